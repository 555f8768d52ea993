/*
 * Seeds the shared DemoState with orders and items derived from each account's conversations, plus
 * fixed AI agents, tool servers and channels, then registers the HTTP routes that read and update
 * that state. buildOrders and buildItems walk s.accounts, so they produce nothing unless accounts
 * and conversations are already filled. installShopDemoRoutes runs every builder before any route
 * is installed. The order routes filter, page and modify entries of s.orders in place, and the
 * card-status routes rebuild card lists from an order's current status on each request. The trend
 * and summary routes work their figures out from the date and request body alone, and the order
 * and item lists share the same paging arithmetic.
 */
#include "FakeServerDemoState.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

using Request = FakeServer::Request;
using Response = FakeServer::Response;
using namespace DemoSupport;

namespace {

// Makes two orders per conversation across all accounts, with n counting conversations. Status
// cycles through the six values by n + k: the first conversation gives pending_ship and shipped,
// the second shipped and completed.
void buildOrders(DemoState &s)
{
    static const char *const statuses[] = {"pending_ship", "shipped", "completed", "pending_payment", "refunding",
                                           "cancelled"};
    int n = 0;
    for (const DemoState::Account &a : s.accounts) {
        const QString accountId = a.json.value(QLatin1String("account_id")).toString();
        for (const DemoState::Conversation &c : a.conversations) {
            for (int k = 0; k < 2; ++k) {
                const QString status = QString::fromLatin1(statuses[(n + k) % 6]);
                const bool delivered = status == QLatin1String("shipped") || status == QLatin1String("completed");
                const QString itemId = c.json.value(QLatin1String("itemId")).toString();
                // For n = 2 and k = 1, order_id is "4010021", amount is 39.9 × 3 + 1 = "120.70",
                // and placed_at is 60 × 6 = 360 minutes ago. Each order is an hour older than the
                // one before it.
                s.orders.append(QJsonObject{
                    {"order_id", QStringLiteral("40%1%2").arg(1000 + n).arg(k)},
                    {"cookie_id", accountId},
                    {"item_id", itemId},
                    {"item_title", c.json.value(QLatin1String("itemTitle"))},
                    {"item_image", c.json.value(QLatin1String("itemImage"))},
                    {"buyer_id", c.json.value(QLatin1String("otherUserId"))},
                    {"buyer_fish_nick", c.json.value(QLatin1String("otherUserName"))},
                    {"buyer_avatar", c.json.value(QLatin1String("otherUserAvatar"))},
                    {"chat_id", c.json.value(QLatin1String("cid"))},
                    {"sku_info", k == 0 ? QStringLiteral("颜色:白色") : QString()},
                    {"quantity", 1 + k},
                    {"amount", QString::number(39.9 * (n + 1) + k, 'f', 2)},
                    {"status", status},
                    {"is_bargain", k == 1},
                    {"is_rated", status == QLatin1String("completed")},
                    {"receiver_name", QStringLiteral("张三")},
                    {"receiver_phone", QStringLiteral("138****0000")},
                    {"receiver_address", QStringLiteral("浙江省杭州市西湖区文三路 1 号")},
                    {"delivery_method", delivered ? QStringLiteral("auto") : QString()},
                    {"delivery_content", delivered ? QStringLiteral("兑换码：DEMO-%1").arg(n) : QString()},
                    {"delivery_fail_reason", QString()},
                    {"placed_at", minutesAgoText(60 * (n * 2 + k + 1))}});
            }
            // n advances per conversation, not per order, so both orders of a conversation share
            // its amount base and its delivery-code number.
            ++n;
        }
    }
    // One order whose automatic delivery failed, and one delivered without
    // logistics (no card keys to look up for it).
    if (s.orders.size() >= 2) {
        QJsonObject &failed = s.orders[0];
        failed.insert(QLatin1String("status"), QStringLiteral("paid"));
        failed.insert(QLatin1String("is_rated"), true);
        failed.insert(QLatin1String("delivery_fail_reason"), QStringLiteral("自动发货失败：卡券库存不足，请补货后点「重发卡密」"));
        QJsonObject &plain = s.orders[1];
        plain.insert(QLatin1String("status"), QStringLiteral("shipped"));
        plain.insert(QLatin1String("delivery_method"), QStringLiteral("manual"));
        plain.insert(QLatin1String("delivery_content"), QStringLiteral("无物流发货"));
    }
    // Earlier orders of other buyers, so the order list has a second page.
    static const char *const earlierStatuses[] = {"completed", "completed", "refunded", "cancelled",
                                                  "shipped",   "completed", "refunding", "pending_payment"};
    static const char *const earlierBuyers[] = {"青柠", "阿木", "Momo", "", "一只鹅", "北方的雪", "小林"};
    // recent is fixed before the loop appends, so copies are only ever taken from the conversation
    // orders, cycling through them with e % recent. When recent is 0 the loop adds nothing and no
    // modulo by zero happens.
    const qsizetype recent = s.orders.size();
    for (int e = 0; recent > 0 && e < 14; ++e) {
        QJsonObject o = s.orders.at(e % recent);
        const QString status = QString::fromLatin1(earlierStatuses[e % 8]);
        const bool delivered = status == QLatin1String("shipped") || status == QLatin1String("completed")
                               || status == QLatin1String("refunded");
        o.insert(QLatin1String("order_id"), QStringLiteral("39%1").arg(2000 + e));
        // Orders exist only when some account exists, so when this runs the account list is not
        // empty and the modulo is defined.
        o.insert(QLatin1String("cookie_id"), s.accounts.at(e % s.accounts.size()).json.value(QLatin1String("account_id")));
        // Both buyer_id and the nickname use e % 7, so a given buyer id is always paired with the
        // same name.
        o.insert(QLatin1String("buyer_id"), QStringLiteral("buyer_3%1").arg(100 + e % 7));
        o.insert(QLatin1String("buyer_fish_nick"), QString::fromUtf8(earlierBuyers[e % 7]));
        o.insert(QLatin1String("buyer_avatar"), QString());
        o.insert(QLatin1String("chat_id"), QString());
        o.insert(QLatin1String("status"), status);
        o.insert(QLatin1String("quantity"), e % 5 == 0 ? 2 : 1);
        o.insert(QLatin1String("is_bargain"), e % 3 == 0);
        o.insert(QLatin1String("is_rated"), status == QLatin1String("completed"));
        // For e = 3 this gives "59.90"; each copy is 10 more than the one before it.
        o.insert(QLatin1String("amount"), QString::number(29.9 + 10 * e, 'f', 2));
        o.insert(QLatin1String("delivery_method"), delivered ? QStringLiteral("auto") : QString());
        o.insert(QLatin1String("delivery_content"), delivered ? QStringLiteral("兑换码：DEMO-OLD-%1").arg(e) : QString());
        o.insert(QLatin1String("delivery_fail_reason"), QString());
        // Copies are placed 2 to 15 days back, one day apart, since e runs from 0 to 13.
        o.insert(QLatin1String("placed_at"), minutesAgoText(60 * 24 * (e + 2)));
        s.orders.append(o);
    }
}

// One item per conversation. k restarts for each account, so an account's first item is the
// multi-spec one with a card and SKUs, its second has the default reply and AI prompt, and its
// third has multi-quantity delivery. Price and stock grow with k: k = 1 gives "79" and "4".
void buildItems(DemoState &s)
{
    for (const DemoState::Account &a : s.accounts) {
        const QString accountId = a.json.value(QLatin1String("account_id")).toString();
        int k = 0;
        for (const DemoState::Conversation &c : a.conversations) {
            const QString itemId = c.json.value(QLatin1String("itemId")).toString();
            QJsonObject item{{"cookie_id", accountId},
                             {"item_id", itemId},
                             {"item_title", c.json.value(QLatin1String("itemTitle"))},
                             {"item_description", QStringLiteral("成色很好，支持验货，诚心出。")},
                             {"item_image", c.json.value(QLatin1String("itemImage"))},
                             {"item_price", QString::number(59 + 20 * k)},
                             {"item_quantity", QString::number(3 + k)},
                             {"item_status_desc", QStringLiteral("在售")},
                             {"item_category", QStringLiteral("数码")},
                             {"is_seller_item", true},
                             {"is_polished", k % 2 == 0},
                             {"is_multi_spec", k == 0},
                             {"multi_quantity_delivery", k == 2},
                             {"has_card", k == 0},
                             {"has_default_reply", k == 1},
                             {"default_reply_enabled", k == 1},
                             {"has_ai_prompt", k == 1},
                             {"updated_at", minutesAgoText(30 * (k + 1))}};
            // The two SKU ids are the item id plus "-w" and "-b". Their quantities, 2 and 1, add
            // up to the item_quantity of "3" that k = 0 gives.
            if (k == 0) {
                item.insert(QLatin1String("item_sku_list"),
                            QJsonArray{QJsonObject{{"sku_id", itemId + QStringLiteral("-w")},
                                                   {"price", QStringLiteral("59")},
                                                   {"quantity", QStringLiteral("2")},
                                                   {"specs", QJsonArray{QJsonObject{{"name", "颜色"}, {"value", "白色"}}}}},
                                       QJsonObject{{"sku_id", itemId + QStringLiteral("-b")},
                                                   {"price", QStringLiteral("65")},
                                                   {"quantity", QStringLiteral("1")},
                                                   {"specs", QJsonArray{QJsonObject{{"name", "颜色"}, {"value", "黑色"}}}}}});
            }
            s.items.append(item);
            ++k;
        }
    }
}

// Fixed lists of two tool servers, three agents and three channels. The first agent names tool
// server 1 by id and name and links one item by account and id, so those values have to be kept in
// step with the entries they point to. The second agent carries only a handful of keys.
void buildAI(DemoState &s)
{
    s.mcpServers = {QJsonObject{{"id", 1}, {"name", "订单查询"}, {"description", "查询买家订单状态"}, {"is_active", true}},
                    QJsonObject{{"id", 2}, {"name", "物流跟踪"}, {"description", "查询快递进度"}, {"is_active", false}}};
    s.agents = {QJsonObject{{"id", 1},
                            {"name", "数码客服"},
                            {"description", "回答数码产品的售前售后问题"},
                            {"content", "你是一名耐心的二手数码卖家。"},
                            {"pre_sale_content", "介绍成色与配件。"},
                            {"after_sale_content", "收到问题先安抚再处理。"},
                            {"risk_content", ""},
                            {"active_time_start", "08:00"},
                            {"active_time_end", "23:00"},
                            {"is_active", true},
                            {"priority", 100},
                            {"item_count", 1},
                            {"linked_items", QJsonArray{QJsonObject{{"cookie_id", "demo-shop-1"},
                                                                    {"item_id", "item_2001"},
                                                                    {"item_title", "AirPods Pro 二代 全新未拆"},
                                                                    {"item_image", "/static/demo/item-item_2001.png"},
                                                                    {"account_remark", "主号"}}}},
                            {"mcp_servers", QJsonArray{QJsonObject{{"id", 1}, {"name", "订单查询"}}}}},
                QJsonObject{{"id", 2}, {"name", "图书助手"}, {"description", "二手书问答"}, {"is_active", false},
                            {"priority", 50}},
                QJsonObject{{"id", 3},
                            {"name", "夜间值守"},
                            {"description", ""},
                            {"content", "夜间只回答发货与售后问题，其余留言次日处理。"},
                            {"active_time_start", "09:00"},
                            {"active_time_end", "18:00"},
                            {"is_active", true},
                            {"priority", 80},
                            {"item_count", 0}}};
    s.channels = {QJsonObject{{"id", 1},
                              {"name", "通义千问"},
                              {"provider_type", "openai_compatible"},
                              {"base_url", "https://dashscope.aliyuncs.com/compatible-mode/v1"},
                              {"api_key", "sk-demo-not-a-real-key"},
                              {"default_model_name", "qwen-plus"},
                              {"is_default_chat", true},
                              {"enabled", true},
                              {"account_count", 2}},
                  QJsonObject{{"id", 2},
                              {"name", "素材生成"},
                              {"provider_type", "openai_compatible"},
                              {"base_url", "https://api.openai.com/v1"},
                              {"api_key", "sk-demo-material"},
                              {"default_model_name", "gpt-4o-mini"},
                              {"default_vision_model_name", "gpt-4o"},
                              {"image_generation_model_name", "dall-e-3"},
                              {"image_generation_size", "1024x1792"},
                              {"is_default_material", true},
                              {"enabled", true},
                              {"account_count", 0}},
                  QJsonObject{{"id", 3},
                              {"name", "Claude 备用"},
                              {"provider_type", "anthropic"},
                              {"base_url", "https://api.anthropic.com"},
                              {"api_key", ""},
                              {"default_model_name", "claude-sonnet-4-20250514"},
                              {"enabled", false},
                              {"account_count", 1}}};
}

// The server counts its days in China Standard Time.
QDate demoServerToday()
{
    // Takes the date in that zone whatever the machine's own zone is, so near midnight it can
    // differ from the local date.
    return QDateTime::currentDateTime().toTimeZone(QTimeZone(QByteArrayLiteral("Asia/Shanghai"))).date();
}

// Exact match on order_id. It returns a pointer into s.orders, so callers change the stored order
// in place, and it returns nullptr when no order matches.
QJsonObject *findOrder(DemoState &s, const QString &orderNo)
{
    for (QJsonObject &o : s.orders) {
        if (o.value(QLatin1String("order_id")).toString() == orderNo)
            return &o;
    }
    return nullptr;
}

// Only shipped or completed orders have cards, and not those whose delivery content is the
// no-logistics text. The base card is one unredeemed code expiring in 3 days. A completed order
// gets a used code before it and a disabled one after it, each built from the last four characters
// of the order number: "4010021" gives "0021". All times are relative to the call, so they move
// with every request.
QJsonArray cardsFor(const QJsonObject &order)
{
    const QString status = order.value(QLatin1String("status")).toString();
    if (status != QLatin1String("shipped") && status != QLatin1String("completed"))
        return {};
    if (order.value(QLatin1String("delivery_content")).toString() == QLatin1String("无物流发货"))
        return {};
    const QDateTime now = QDateTime::currentDateTime();
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QString number = order.value(QLatin1String("order_id")).toString();
    QJsonArray cards{QJsonObject{{"code", QStringLiteral("DEMO-%1").arg(number)},
                                 {"status", "unredeemed"},
                                 {"status_text", "未兑换"},
                                 {"injected_at", ""},
                                 {"redeemed_at", ""},
                                 {"expires_at", now.addDays(3).toString(format)}}};
    if (status == QLatin1String("completed")) {
        // A finished order: one code used, one disabled after use.
        cards.prepend(QJsonObject{{"code", QStringLiteral("VPN-%1-1234").arg(number.right(4))},
                                  {"status", "used"},
                                  {"status_text", "已使用"},
                                  {"injected_at", now.addDays(-2).toString(format)},
                                  {"redeemed_at", now.addDays(-1).toString(format)},
                                  {"expires_at", now.addDays(28).toString(format)}});
        cards.append(QJsonObject{{"code", QStringLiteral("VPN-%1-9012").arg(number.right(4))},
                                 {"status", "disabled"},
                                 {"status_text", "已禁用"},
                                 {"injected_at", now.addDays(-5).toString(format)},
                                 {"redeemed_at", ""},
                                 {"expires_at", ""}});
    }
    return cards;
}

void installOrderRoutes(Routes &server, const std::shared_ptr<DemoState> &s)
{
    // Filters on account, status, and a substring search over order id, item title or buyer
    // nickname. An empty parameter turns its filter off.
    server.route(QStringLiteral("GET"), QStringLiteral("/api/v1/orders"), [s](const Request &r) {
        const QString account = r.queryValue(QStringLiteral("cookie_id"));
        const QString status = r.queryValue(QStringLiteral("status"));
        const QString search = r.queryValue(QStringLiteral("search"));
        // page is at least 1, and page_size is clamped to 1..100, so a missing size gives pages of
        // one order. With 30 hits and size 10, page 3 returns indices 20 to 29 and total_pages is
        // 3. Page 4 returns empty data, and zero hits still report one page.
        const qint64 page = std::max<qint64>(1, r.queryValue(QStringLiteral("page")).toLongLong());
        const qint64 size = std::clamp<qint64>(r.queryValue(QStringLiteral("page_size")).toLongLong(), 1, 100);
        QList<QJsonObject> hits;
        for (const QJsonObject &o : s->orders) {
            if (!account.isEmpty() && o.value(QLatin1String("cookie_id")).toString() != account)
                continue;
            if (!status.isEmpty() && o.value(QLatin1String("status")).toString() != status)
                continue;
            if (!search.isEmpty() && !o.value(QLatin1String("order_id")).toString().contains(search)
                && !o.value(QLatin1String("item_title")).toString().contains(search)
                && !o.value(QLatin1String("buyer_fish_nick")).toString().contains(search))
                continue;
            hits.append(o);
        }
        QJsonArray data;
        for (qint64 i = (page - 1) * size; i < std::min<qint64>(hits.size(), page * size); ++i)
            data.append(hits.at(i));
        return ok({{"data", data}, {"total", hits.size()}, {"total_pages", std::max<qint64>(1, (hits.size() + size - 1) / size)}});
    });
    // The order id is the first path segment. A miss answers with a 404 and a "detail" object
    // instead of the fail() envelope.
    server.routePrefix(QStringLiteral("GET"), QStringLiteral("/api/v1/orders/"), [s](const Request &r) {
        QJsonObject *o = findOrder(*s, segments(r, QStringLiteral("/api/v1/orders/")).value(0));
        if (!o)
            return Response::json(QJsonObject{{"detail", "订单不存在"}}, 404);
        return ok({{"data", *o}});
    });
    // Two forms share this prefix. "/orders/{id}/chat" returns the stored chat_id. Anything else
    // reads the first segment as an action and takes the order number from the body's "order_no".
    // That lookup runs before the action is checked, so an unknown order fails before an unknown
    // action does.
    server.routePrefix(QStringLiteral("POST"), QStringLiteral("/api/v1/orders/"), [s](const Request &r) {
        const QStringList seg = segments(r, QStringLiteral("/api/v1/orders/"));
        if (seg.size() == 2 && seg.at(1) == QLatin1String("chat")) {
            QJsonObject *o = findOrder(*s, seg.at(0));
            if (!o)
                return fail(QStringLiteral("订单不存在"));
            return ok({{"data", QJsonObject{{"chat_id", o->value(QLatin1String("chat_id"))}}}});
        }
        const QJsonObject body = r.json().toObject();
        QJsonObject *o = findOrder(*s, body.value(QLatin1String("order_no")).toString());
        if (!o)
            return fail(QStringLiteral("订单不存在"));
        const QString action = seg.value(0);
        if (action == QLatin1String("cancel")) {
            o->insert(QLatin1String("status"), QStringLiteral("cancelled"));
            return ok({{"message", "订单已取消"}});
        }
        if (action == QLatin1String("manual-delivery") || action == QLatin1String("no-logistics-delivery")) {
            const bool plain = action == QLatin1String("no-logistics-delivery");
            o->insert(QLatin1String("status"), QStringLiteral("shipped"));
            o->insert(QLatin1String("delivery_method"), plain ? QStringLiteral("no_logistics") : QStringLiteral("manual"));
            // The pre-increment gives each manual delivery a new code number. The resend_card flag
            // only changes the reply text; the order is updated the same way either way.
            o->insert(QLatin1String("delivery_content"),
                      plain ? QStringLiteral("无物流发货") : QStringLiteral("兑换码：DEMO-%1").arg(++s->nextId));
            const bool resend = body.value(QLatin1String("resend_card")).toBool();
            return ok({{"message", resend ? "已重新发货" : "发货成功"}});
        }
        return fail(QStringLiteral("不支持的操作"));
    });
    // Thirty days of orders ending today (the server's day, UTC+8), "MM-dd"
    // as the server writes them.
    server.route(QStringLiteral("GET"), QStringLiteral("/api/v1/cookies/stats/order-trend"), [](const Request &) {
        // Builds 30 points, oldest first: d counts down from 29, so the dates run from 29 days ago
        // to today, while day counts up from 0.
        QJsonArray trend;
        const QDate today = demoServerToday();
        for (int d = 29; d >= 0; --d) {
            const int day = 29 - d;
            // At day 0, sin is 0 and cos is 1, so count is 16 + 4 = 20 and amount is 20 × 52 =
            // 1040.00. The floor of 2 keeps every count positive, and day / 3 adds a slow upward
            // drift.
            const int count = std::max(2, 16 + int(std::lround(7 * std::sin(day / 3.1) + 4 * std::cos(day / 1.7))) + day / 3);
            const double amount = std::round(count * (52 + 11 * std::sin(day * 0.9)) * 100) / 100;
            trend.append(QJsonObject{{"date", today.addDays(-d).toString(QStringLiteral("MM-dd"))},
                                     {"amount", amount},
                                     {"count", count}});
        }
        return ok({{"data", QJsonObject{{"trend", trend}}}});
    });
    // Each account's figures of the period, made up from the account and the
    // period's length; the third account cannot be counted over 30 days.
    server.route(QStringLiteral("POST"), QStringLiteral("/api/v1/data-analysis/order-summary"), [](const Request &r) {
        const QJsonObject body = r.json().toObject();
        const qint64 pk = body.value(QLatin1String("account_id")).toInteger();
        // account_id 3 with a 30-day range is refused. Any date_type not handled below, such as a
        // single day, keeps first and last at today.
        const QString dateType = body.value(QLatin1String("date_type")).toString();
        if (pk == 3 && dateType == QLatin1String("recent30d"))
            return fail(QStringLiteral("该账号登录已失效，无法统计"));
        const QDate today = demoServerToday();
        QDate first = today, last = today;
        if (dateType == QLatin1String("recent7d"))
            first = today.addDays(-6);
        else if (dateType == QLatin1String("recent30d"))
            first = today.addDays(-29);
        else if (dateType == QLatin1String("customDate")) {
            // A custom range is "yyyyMMdd|yyyyMMdd". A missing half, a date that does not parse,
            // or a start after the end is refused.
            const QStringList range = body.value(QLatin1String("date_range")).toString().split(QLatin1Char('|'));
            first = QDate::fromString(range.value(0), QStringLiteral("yyyyMMdd"));
            last = QDate::fromString(range.value(1), QStringLiteral("yyyyMMdd"));
            if (!first.isValid() || !last.isValid() || first > last)
                return fail(QStringLiteral("日期范围无效"));
        }
        // The day count includes both ends, so the same day gives 1, and it is capped at 366.
        const qint64 days = std::min<qint64>(first.daysTo(last) + 1, 366);
        const qint64 perDay = pk == 1 ? 9 : (pk == 2 ? 5 : 3);
        // For account 1 over 7 days: total = 9 × 7 + (7 + 1) % 4 = 63, and each is 50.8. The parts
        // are 2, 5, 5, 9, 4 and 12, which leaves 26 completed. refund is 7 and revenue 56.
        const qint64 total = perDay * days + (pk * days + 1) % 4;
        const double each = 38.5 + 12.3 * double(pk);
        const auto part = [total](double share) { return qint64(std::floor(double(total) * share)); };
        const qint64 refunding = part(0.04), refunded = part(0.08), pendingPayment = part(0.08),
                     pendingShip = part(0.15), paid = part(0.07), shipped = part(0.2);
        // completed takes what flooring leaves over, so the seven statuses always add up to total.
        // The fixed shares add up to 0.62, which keeps completed above zero.
        const qint64 completed = total - refunding - refunded - pendingPayment - pendingShip - paid - shipped;
        const auto metric = [each](qint64 count) {
            return QJsonObject{{"count", count}, {"amount", std::round(double(count) * each * 100) / 100}};
        };
        const qint64 refund = refunding + refunded;
        return ok({{"data", QJsonObject{{"start", first.toString(QStringLiteral("yyyy-MM-dd"))},
                                         {"end", last.toString(QStringLiteral("yyyy-MM-dd"))},
                                         {"total", metric(total)},
                                         {"revenue", metric(total - refund)},
                                         {"refund", metric(refund)},
                                         {"statuses", QJsonObject{{"pending_payment", metric(pendingPayment)},
                                                                  {"pending_ship", metric(pendingShip)},
                                                                  {"paid", metric(paid)},
                                                                  {"shipped", metric(shipped)},
                                                                  {"completed", metric(completed)},
                                                                  {"refunding", metric(refunding)},
                                                                  {"refunded", metric(refunded)}}}}}});
    });
    // An unknown order number still succeeds, with an empty orders array.
    server.routePrefix(QStringLiteral("GET"), QStringLiteral("/api/v1/card-status/order/"), [s](const Request &r) {
        const QString orderNo = segments(r, QStringLiteral("/api/v1/card-status/order/")).value(0);
        QJsonArray orders;
        if (QJsonObject *o = findOrder(*s, orderNo))
            orders.append(QJsonObject{{"order_no", orderNo}, {"cards", cardsFor(*o)}});
        return ok({{"data", QJsonObject{{"configured", true}, {"orders", orders}}}});
    });
    // The path is ".../buyer/{account}/{buyer}". Every order of that buyer under that account is
    // listed, including orders whose card list is empty.
    server.routePrefix(QStringLiteral("GET"), QStringLiteral("/api/v1/card-status/buyer/"), [s](const Request &r) {
        const QStringList seg = segments(r, QStringLiteral("/api/v1/card-status/buyer/"));
        QJsonArray orders;
        for (const QJsonObject &o : s->orders) {
            if (o.value(QLatin1String("cookie_id")).toString() == seg.value(0)
                && o.value(QLatin1String("buyer_id")).toString() == seg.value(1))
                orders.append(QJsonObject{{"order_no", o.value(QLatin1String("order_id"))}, {"cards", cardsFor(o)}});
        }
        return ok({{"data", QJsonObject{{"configured", true}, {"orders", orders}}}});
    });
}

void installItemRoutes(Routes &server, const std::shared_ptr<DemoState> &s)
{
    // Same filtering and paging rules as the order list. Each of the three flags filters only when
    // its parameter is present, and any value other than "true" asks for items where the flag is
    // false.
    server.route(QStringLiteral("GET"), QStringLiteral("/api/v1/items/paginated"), [s](const Request &r) {
        const QString account = r.queryValue(QStringLiteral("cookie_id"));
        const QString keyword = r.queryValue(QStringLiteral("keyword"));
        const qint64 page = std::max<qint64>(1, r.queryValue(QStringLiteral("page")).toLongLong());
        const qint64 size = std::clamp<qint64>(r.queryValue(QStringLiteral("page_size")).toLongLong(), 1, 100);
        QList<QJsonObject> hits;
        for (const QJsonObject &item : s->items) {
            if (!account.isEmpty() && item.value(QLatin1String("cookie_id")).toString() != account)
                continue;
            if (!keyword.isEmpty() && !item.value(QLatin1String("item_title")).toString().contains(keyword))
                continue;
            bool passes = true;
            for (const char *flag : {"is_polished", "is_multi_spec", "multi_quantity_delivery"}) {
                const QString wanted = r.queryValue(QLatin1String(flag));
                if (!wanted.isEmpty() && item.value(QLatin1String(flag)).toBool() != (wanted == QLatin1String("true")))
                    passes = false;
            }
            if (passes)
                hits.append(item);
        }
        QJsonArray data;
        for (qint64 i = (page - 1) * size; i < std::min<qint64>(hits.size(), page * size); ++i)
            data.append(hits.at(i));
        return ok({{"data", data}, {"total", hits.size()}, {"total_pages", std::max<qint64>(1, (hits.size() + size - 1) / size)}});
    });
    // Reports the current item count and saves nothing; the state is not changed.
    server.route(QStringLiteral("POST"), QStringLiteral("/api/v1/items/get-all-from-account"), [s](const Request &) {
        return ok({{"total_count", s->items.size()}, {"saved_count", 0}, {"message", "同步完成"}});
    });
}

void installAgentRoutes(Routes &server, const std::shared_ptr<DemoState> &s)
{
    // Matches the keyword as a substring of the name; an empty keyword returns every agent.
    server.route(QStringLiteral("GET"), QStringLiteral("/api/v1/ai-knowledge-bases"), [s](const Request &r) {
        const QString keyword = r.queryValue(QStringLiteral("keyword"));
        QJsonArray items;
        for (const QJsonObject &a : s->agents) {
            if (keyword.isEmpty() || a.value(QLatin1String("name")).toString().contains(keyword))
                items.append(a);
        }
        return ok({{"items", items}, {"total", items.size()}});
    });
    // Sends the agent object itself rather than the ok() envelope. A non-numeric id reads as 0,
    // which matches no agent, so it gets the 404.
    server.routePrefix(QStringLiteral("GET"), QStringLiteral("/api/v1/ai-knowledge-bases/"), [s](const Request &r) {
        const qint64 id = segments(r, QStringLiteral("/api/v1/ai-knowledge-bases/")).value(0).toLongLong();
        for (const QJsonObject &a : s->agents) {
            if (a.value(QLatin1String("id")).toInteger() == id)
                return Response::json(a);
        }
        return Response::json(QJsonObject{{"detail", "智能体不存在"}}, 404);
    });
    server.route(QStringLiteral("GET"), QStringLiteral("/api/v1/mcp-servers"), [s](const Request &) {
        QJsonArray items;
        for (const QJsonObject &m : s->mcpServers)
            items.append(m);
        return ok({{"items", items}, {"total", items.size()}});
    });
    // Each channel object is sent exactly as stored.
    server.route(QStringLiteral("GET"), QStringLiteral("/api/v1/ai-channels"), [s](const Request &) {
        QJsonArray data;
        for (const QJsonObject &c : s->channels)
            data.append(c);
        return ok({{"data", data}});
    });
}

} // namespace

// The builders have to run before the routes are installed, since the handlers read the lists they
// fill. Calling this twice on the same state would append a second set of orders and items.
void installShopDemoRoutes(Routes &server, const std::shared_ptr<DemoState> &state)
{
    buildOrders(*state);
    buildItems(*state);
    buildAI(*state);
    installOrderRoutes(server, state);
    installItemRoutes(server, state);
    installItemDemoRoutes(server, state);
    installAgentRoutes(server, state);
    installAIDemoRoutes(server, state);
}
