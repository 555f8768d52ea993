/*
 * Registers the fake server's seller-account routes over one shared AccountsState, which
 * installAccounts creates, fills with buildState and hands to every install function before any
 * request arrives. Each handler captures the shared pointer, so a change made through one route
 * shows up in every later answer for the life of the server. Most handlers pass through signedIn,
 * split the path below their prefix with segmentsAfter, find the target by linear search and
 * answer through data, ok, refused or notFound. A single counter, nextId, hands out ids for new
 * cards, webhooks, QR sessions and upload names.
 */
#include "FakeServerDemo.h"
#include "QrCode.h"
#include "TestImages.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QTimeZone>
#include <QJsonDocument>
#include <QUrl>

#include <algorithm>

// The seller-account side of the demo data set: the account list with its
// switches and notes, per-account automation (receipt message, automatic
// rating, default reply, delivery-block rules, proxy, refund cancellation,
// deliver after agreement), delivery cards with their linked items and refund
// webhooks, QR login with a face verification, face screenshots, the
// operator's device sessions and the risk-control log. Everything keeps its
// state for the life of the server.
namespace FakeServerDemo {

namespace {

using Request = FakeServer::Request;
using Response = FakeServer::Response;

// The three seeded account ids. The demo items, risk logs, rule copies and per-account upload
// routes are all built from this list, so an account added later through the API gets none of
// them.
const QStringList kAccountIds = {QStringLiteral("demo-shop-1"), QStringLiteral("demo-shop-2"),
                                 QStringLiteral("demo-shop-3")};

// Local wall-clock time, moved back by the given minutes, in the same text form the seeded
// created_at fields use. For example, nowText(90) is an hour and a half ago.
QString nowText(qint64 minutesAgo = 0)
{
    return QDateTime::currentDateTime().addSecs(-60 * minutesAgo).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The path below `prefix`, split at "/", each segment decoded.
QStringList segmentsAfter(const Request &r, const QString &prefix)
{
    // A path that does not start with the prefix gives an empty list, so callers that check the
    // segment count or look up an id reject it.
    QString raw = r.rawPath;
    if (!raw.startsWith(prefix))
        return {};
    // If nothing follows the prefix, splitting the empty remainder still gives one empty segment,
    // and no account or card matches that. A trailing slash adds one more empty segment to the
    // count.
    raw = raw.mid(prefix.size());
    QStringList out;
    for (const QString &piece : raw.split(u'/'))
        out.append(QUrl::fromPercentEncoding(piece.toUtf8()));
    return out;
}

// The common success envelope: success is always true, the message is empty unless one is given,
// and the payload sits under "data".
Response data(const QJsonValue &value, const QString &message = {})
{
    return Response::json(QJsonObject{{"success", true}, {"message", message}, {"data", value}});
}

// A 404 whose "detail" is the given noun with a fixed suffix appended.
Response notFound(const QString &what)
{
    return Response::json(QJsonObject{{"detail", what + QStringLiteral("不存在")}}, 404);
}

// All mutable demo data behind the account routes. Every map keyed by a string uses the account
// id, and every map keyed by qint64 uses the card id.
struct AccountsState
{
    // The order of this list is the display order, which sort-order rewrites. Code that uses a
    // position, such as the AI settings extras for index 0, therefore follows the order and not a
    // particular id.
    QList<QJsonObject> accounts;
    // One record per account for each automation page. A missing entry means the route answers its
    // defaults.
    QHash<QString, QJsonObject> receipt, rate, reply, proxy, refund, agree;
    // Each account holds its own copy of the five-rule template. Qt's copy-on-write means a saved
    // change touches only that account's array.
    QHash<QString, QJsonArray> rules;
    // The face-verification screenshot record per account, seeded only for the second account.
    QHash<QString, QJsonObject> faceShots;
    QHash<QString, QJsonObject> ai; // AI reply settings by account

    // Ids 1 to 25 are seeded. New cards take ids from nextId, which starts above all of them.
    QList<QJsonObject> cards;
    // The item ids linked to each card, replaced whole on save.
    QHash<qint64, QStringList> cardItems;
    QHash<qint64, QJsonObject> webhooks; // by card id
    // Each seeded item is assigned to the first or second account in turn. The third account
    // therefore has none.
    QList<QJsonObject> items;           // selectable items of the accounts

    // Created at 0 and raised on every status poll. Entries are never removed, so a finished
    // session keeps answering success.
    QHash<QString, int> qrPolls; // QR session -> polls so far
    // Uploaded bytes keyed by the generated file name, served back under the static uploads path.
    QHash<QString, QByteArray> uploads;
    // Kept newest first. Ids fall from 500 as the created_at time moves further back.
    QList<QJsonObject> riskLogs;
    // Shared by cards, webhooks, QR sessions and upload names, so their ids never collide.
    // Starting at 100 keeps it above the seeded card ids (up to 25) and the seeded webhook id 7.
    qint64 nextId = 100;

    // Linear search by id. Returns the position in the current order, or -1 when the id is
    // unknown.
    int account(const QString &id) const
    {
        for (int i = 0; i < accounts.size(); ++i) {
            if (accounts.at(i).value("id").toString() == id)
                return i;
        }
        return -1;
    }
    // Linear search on the numeric "id" field. Returns -1 when no card has that id.
    int card(qint64 id) const
    {
        for (int i = 0; i < cards.size(); ++i) {
            if (cards.at(i).value("id").toInteger() == id)
                return i;
        }
        return -1;
    }
    QJsonObject item(const QString &id) const
    {
        for (const QJsonObject &i : items) {
            if (i.value("item_id").toString() == id)
                return i;
        }
        // For example, "660999" gives a record with only item_id and a title built from that id.
        return QJsonObject{{"item_id", id}, {"item_title", QStringLiteral("商品 ") + id}};
    }
};
using StatePtr = std::shared_ptr<AccountsState>;

// Most flags are derived from pk so the three accounts differ. today_reply_count 40 / pk gives 40,
// 20 and 13, and keyword_count 12 - 3 * pk gives 9, 6 and 3.
QJsonObject demoAccount(int pk, const QString &id, bool enabled, bool online, const QString &remark)
{
    // delivery_disabled and disable_reason mirror enabled, matching what the status route writes
    // later.
    return QJsonObject{
        {"pk", pk},
        {"id", id},
        {"enabled", enabled},
        {"online", online},
        {"remark", remark},
        {"auto_confirm", true},
        {"ai_enabled", pk == 1},
        {"auto_polish", pk != 3},
        {"scheduled_redelivery", false},
        {"scheduled_rate", pk == 1},
        {"delivery_disabled", !enabled},
        {"disable_reason", enabled ? QString() : QStringLiteral("账号已停用")},
        {"today_reply_count", 40 / pk},
        {"keyword_count", 12 - 3 * pk},
        {"owner_username", "demo"},
        {"confirm_before_send", pk == 1},
        {"send_before_confirm", false},
        {"only_send_card", pk == 2},
        {"only_send_card_delivery_delay_hours", pk == 2 ? 24 : 0},
        {"auto_red_flower", false},
        {"push_enabled", true},
        {"ai_reply_block_ordered_users", false},
        {"pause_duration", 10},
        {"message_expire_time", 300},
        {"reply_delay_seconds", 2},
    };
}

// Fills the state with the demo data. It runs once, before any route is installed, and every
// timestamp is measured from the moment it runs.
void buildState(AccountsState &s)
{
    // The names and online states the chat's account switcher shows for
    // the same accounts (FakeServerDemoChat.cpp).
    s.accounts = {demoAccount(1, kAccountIds[0], true, true, QStringLiteral("主店")),
                  demoAccount(2, kAccountIds[1], true, false, QStringLiteral("数码回收站")),
                  demoAccount(3, kAccountIds[2], false, false, QStringLiteral("暂停营业"))};

    // Only the first account gets seeded automation records. The other accounts answer the
    // defaults given in installAutomationRoutes.
    s.receipt.insert(kAccountIds[0], {{"enabled", true},
                                      {"message_content", QStringLiteral("感谢确认收货，欢迎再来！")},
                                      {"message_image", ""}});
    s.rate.insert(kAccountIds[0], {{"enabled", true}, {"rate_type", "text"},
                                   {"text_content", QStringLiteral("买家很爽快，好评！")}, {"api_url", ""}});
    s.reply.insert(kAccountIds[0], {{"enabled", true}, {"reply_once", true}, {"reply_type", "text"},
                                    {"reply_content", QStringLiteral("在的，请问有什么可以帮您？")},
                                    {"reply_image", ""}, {"api_url", ""}, {"api_timeout", 80}});
    // The proxy record belongs to the second account, so that account's proxy page shows filled-in
    // values instead of the defaults.
    s.proxy.insert(kAccountIds[1], {{"proxy_type", "socks5"}, {"proxy_host", "10.0.0.8"}, {"proxy_port", 1080},
                                    {"proxy_user", "shop2"}, {"proxy_pass", ""}});
    s.refund.insert(kAccountIds[0], {{"enabled", false}, {"url", ""}, {"timeout", 10}});
    s.agree.insert(kAccountIds[0], {{"enabled", false}, {"notify_message", ""}, {"pickup_url", ""}});

    // The four kinds the client knows, and one it does not (its config
    // travels back unchanged).
    const auto rule = [](const char *code, const QString &name, const QString &desc, bool enabled, int priority) {
        return QJsonObject{{"rule_code", code}, {"rule_name", name}, {"rule_description", desc},
                           {"enabled", enabled}, {"priority", priority}, {"block_reason", ""},
                           {"auto_close_order", false}, {"only_card_after_close", false},
                           {"excluded_item_ids", QJsonArray{}}};
    };
    // Every rule starts with the same shared fields from the lambda. Each kind then adds its own
    // default_config or config, and for some kinds a block reason, auto-close or excluded items.
    QJsonObject credit = rule("buyer_credit_zero", QStringLiteral("零信用买家"),
                              QStringLiteral("买家信用为 0 时不自动发货"), true, 1);
    credit.insert("block_reason", QStringLiteral("您的账号暂无评价，请联系客服人工发货"));
    credit.insert("default_config", QJsonObject{{"threshold", 0}});
    QJsonObject hasOrder = rule("buyer_has_order", QStringLiteral("重复下单"),
                                QStringLiteral("买家在本账号已有其他订单"), false, 2);
    hasOrder.insert("default_config", QJsonObject{{"same_item_only", true}});
    QJsonObject global = rule("buyer_has_order_global", QStringLiteral("跨账号重复下单"),
                              QStringLiteral("买家在同用户的任一账号已有订单"), false, 3);
    global.insert("default_config", QJsonObject{{"same_item_only", false}});
    QJsonObject unconfirmed = rule("buyer_unconfirmed", QStringLiteral("未确认收货"),
                                   QStringLiteral("买家有未确认收货的订单"), true, 4);
    unconfirmed.insert("config", QJsonObject{{"min_count", 2}, {"same_item_only", true}});
    unconfirmed.insert("auto_close_order", true);
    // Only "661001" of these two exists among the seeded items.
    unconfirmed.insert("excluded_item_ids", QJsonArray{"661001", "660999"});
    QJsonObject night = rule("night_order", QStringLiteral("夜间下单"), QStringLiteral("凌晨下单的订单暂缓发货"),
                             false, 5);
    night.insert("config", QJsonObject{{"from", "01:00"}, {"to", "06:00"}});
    // The same array is copied to every account, so each one starts with the same five rules in
    // priority order 1 to 5.
    const QJsonArray ruleTemplate{credit, hasOrder, global, unconfirmed, night};
    for (const QString &id : kAccountIds)
        s.rules.insert(id, ruleTemplate);

    s.faceShots.insert(kAccountIds[1], {{"path", "/static/uploads/accounts/face-demo.png"},
                                        {"created_time_str", nowText(90)}});

    // Five titles for items 661000 to 661004. The id is "66" followed by 1000 + i.
    const char *titles[] = {"九成新机械键盘", "蓝牙耳机 Pro", "二手游戏卡带", "考研资料全套", "会员月卡"};
    for (int i = 0; i < 5; ++i) {
        // The owner alternates with i % 2, which gives 661000, 661002 and 661004 to the first
        // account and 661001 and 661003 to the second.
        s.items.append(QJsonObject{{"item_id", QStringLiteral("66%1").arg(1000 + i)},
                                   {"cookie_id", kAccountIds[i % 2]},
                                   {"item_title", QString::fromUtf8(titles[i])},
                                   {"item_price", QString::number(20 + 15 * i)},
                                   {"item_image", ""}});
    }

    // Six hand-made cards cover every card type, a disabled card, multi-spec fields and a data
    // card with empty content.
    s.cards = {
        QJsonObject{{"id", 1}, {"name", QStringLiteral("会员月卡")}, {"type", "data"},
                    {"description", QStringLiteral("每行一个卡密")}, {"enabled", true}, {"delay_seconds", 0},
                    {"data_content", "VIP-0001\nVIP-0002\nVIP-0003"}, {"created_at", nowText(600)}},
        QJsonObject{{"id", 2}, {"name", QStringLiteral("使用说明")}, {"type", "text"},
                    {"description", ""}, {"enabled", true}, {"delay_seconds", 5},
                    {"text_content", QStringLiteral("感谢购买，资料链接见下方。")}, {"created_at", nowText(300)}},
        QJsonObject{{"id", 3}, {"name", QStringLiteral("激活码接口")}, {"type", "api"},
                    {"description", ""}, {"enabled", false},
                    {"api_config", QJsonObject{{"url", "http://127.0.0.1:9/code"}, {"method", "GET"}, {"timeout", 10}}},
                    {"created_at", nowText(60)}},
        QJsonObject{{"id", 4}, {"name", QStringLiteral("安装教程截图")}, {"type", "image"},
                    {"description", QStringLiteral("按图操作即可")}, {"enabled", true}, {"delivery_count", 6},
                    {"image_urls", QJsonArray{"/static/uploads/accounts/demo-card-guide.png"}}, {"created_at", nowText(50)}},
        QJsonObject{{"id", 5}, {"name", QStringLiteral("蓝牙耳机 · 白色款说明")}, {"type", "text"},
                    {"description", ""}, {"enabled", true}, {"delay_seconds", 3}, {"delivery_count", 41},
                    {"is_multi_spec", true}, {"spec_name", QStringLiteral("颜色")},
                    {"spec_value", QStringLiteral("白色")}, {"is_dockable", true},
                    {"text_content", QStringLiteral("白色款配对说明：长按耳机 3 秒进入配对。")},
                    {"created_at", nowText(40)}},
        QJsonObject{{"id", 6}, {"name", QStringLiteral("季卡（已发完）")}, {"type", "data"},
                    {"description", ""}, {"enabled", true}, {"delivery_count", 200}, {"data_content", ""},
                    {"created_at", nowText(30)}},
    };
    // More cards, so the card list pages (20 a page).
    const QStringList moreCards = {
        QStringLiteral("Steam 充值卡 50 元"), QStringLiteral("网盘会员周卡"),     QStringLiteral("字体授权说明"),
        QStringLiteral("视频会员兑换码"),     QStringLiteral("耳机保修卡"),       QStringLiteral("激活教程（图文）"),
        QStringLiteral("VPN 年卡"),           QStringLiteral("电子书合集链接"),   QStringLiteral("课程兑换码"),
        QStringLiteral("PS 插件安装包"),      QStringLiteral("游戏礼包码"),       QStringLiteral("售后说明"),
        QStringLiteral("外卖红包券"),         QStringLiteral("打印店代金券"),     QStringLiteral("设计素材包"),
        QStringLiteral("云服务器兑换码"),     QStringLiteral("键盘驱动下载"),     QStringLiteral("会员半年卡"),
        QStringLiteral("配件清单"),
    };
    // The extra cards cycle through these four types in order, so card 7 is data, card 8 text,
    // card 9 api, card 10 image, and so on.
    const QStringList moreTypes = {QStringLiteral("data"), QStringLiteral("text"), QStringLiteral("api"),
                                   QStringLiteral("image")};
    // Nineteen extras take ids 7 to 25, giving 25 cards in all. With 20 cards a page, the list has
    // two pages: 20 cards, then 5.
    for (int i = 0; i < moreCards.size(); ++i) {
        const QString type = moreTypes.at(i % moreTypes.size());
        // The flags come from i. i % 5 == 3 disables i = 3, 8, 13 and 18. i % 4 == 1 gives a 5 s
        // delay. The delivery count is (i * 13) % 90, so i = 7 gives 91 % 90 = 1.
        QJsonObject card{{"id", 7 + i},
                         {"name", moreCards.at(i)},
                         {"type", type},
                         {"description", ""},
                         {"enabled", i % 5 != 3},
                         {"delay_seconds", i % 4 == 1 ? 5 : 0},
                         {"delivery_count", (i * 13) % 90},
                         {"is_multi_spec", i % 6 == 2},
                         {"is_dockable", i % 7 == 4},
                         {"created_at", nowText(20 - i)}};
        // Each type gets the content field its kind uses. Data cards get two codes built from the
        // card id, for example CODE-7-1 and CODE-7-2.
        if (type == QLatin1String("data"))
            card.insert("data_content", QStringLiteral("CODE-%1-1\nCODE-%1-2").arg(7 + i));
        else if (type == QLatin1String("text"))
            card.insert("text_content", QStringLiteral("感谢购买！"));
        else if (type == QLatin1String("api"))
            card.insert("api_config", QJsonObject{{"url", "http://127.0.0.1:9/code"}, {"method", "GET"}, {"timeout", 10}});
        else
            card.insert("image_urls", QJsonArray{"/static/uploads/accounts/demo-card-guide.png"});
        s.cards.append(card);
    }
    // Card 1 starts linked to item 661004 and owns the only seeded refund webhook.
    s.cardItems.insert(1, {QStringLiteral("661004")});
    s.webhooks.insert(1, QJsonObject{{"id", 7}, {"name", QStringLiteral("会员月卡退款通知")},
                                     {"webhook_url", "https://example.invalid/refund"}, {"http_method", "POST"},
                                     {"headers", QJsonObject{{"X-Token", "demo"}}}, {"payload_template", ""},
                                     {"secret", ""}, {"is_active", true}, {"query_url", ""},
                                     {"query_http_method", "POST"}, {"query_template", ""}});

    // The server keeps its log in its own day (Asia/Shanghai), which the
    // page asks for whatever the machine's zone: the entries lie within that
    // day so far, so the list and the day's rate cards count the same 30.
    const QDateTime serverNow = QDateTime::currentDateTime().toTimeZone(QTimeZone(QByteArrayLiteral("Asia/Shanghai")));
    // Whole minutes since midnight in the server's zone. It bounds how far back the 30 entries may
    // reach.
    const qint64 minutesToday = serverNow.time().msecsSinceStartOfDay() / 60000;
    // Because step * 30 <= minutesToday, the oldest entry, 29 steps back, stays in today. At
    // 00:30, step is 1 and the last entry falls at 00:01. From 08:30 onward, step stays at 17 and
    // the entries span 493 minutes. Just after midnight, step is 0 and all entries share the
    // current minute.
    const qint64 step = std::clamp<qint64>(minutesToday / 30, 0, 17);
    // Six statuses in a cycle give 15 success, 5 failed, 5 processing and 5 cancelled over 30
    // rows.
    const char *statuses[] = {"success", "failed", "processing", "success", "cancelled", "success"};
    for (int i = 0; i < 30; ++i) {
        // Odd rows are slider events and even rows face verifications. Rows with i % 3 == 0 are
        // remote calls (10 rows), and the other 20 are local.
        const char *status = statuses[i % 6];
        s.riskLogs.append(QJsonObject{
            {"id", 500 - i},
            {"cookie_id", kAccountIds[i % 3]},
            {"event_type", i % 2 ? "slider" : "face_verify"},
            {"event_description", i % 2 ? QStringLiteral("滑块验证") : QStringLiteral("人脸验证")},
            {"processing_result", QString::fromLatin1(status) == QLatin1String("success") ? QStringLiteral("已通过")
                                                                                            : QString()},
            {"processing_status", status},
            {"captcha_engine", i % 2 ? "local-cv" : ""},
            {"call_type", i % 3 ? "local" : "remote"},
            {"call_user", "demo"},
            {"error_message", QString::fromLatin1(status) == QLatin1String("failed") ? QStringLiteral("识别超时")
                                                                                      : QString()},
            {"created_at", serverNow.addSecs(-60 * step * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        });
    }
}

// GET of a per-account record with its defaults, PUT replacing the record.
FakeServer::Handler settingsRoute(const StatePtr &s, QHash<QString, QJsonObject> AccountsState::*table,
                                  const QString &prefix, QJsonObject defaults, bool envelope)
{
    // The returned handler keeps its own copy of the shared pointer, the member pointer and the
    // defaults. One helper therefore serves all six per-account tables.
    return [s, table, prefix, defaults, envelope](const Request &r) {
        const QStringList seg = segmentsAfter(r, prefix);
        // Exactly one segment naming a known account is required. Deeper paths, such as the upload
        // paths under the same prefix, are refused here.
        if (seg.size() != 1 || s->account(seg.first()) < 0)
            return refused(QStringLiteral("账号不存在"));
        // Picks the table the member pointer names, so a write lands in the same hash the next
        // read uses.
        QHash<QString, QJsonObject> &records = (*s).*table;
        // Only PUT writes. Any other method reaching this prefix route is answered as a read.
        if (r.method == QLatin1String("PUT")) {
            // A PUT builds the record from the defaults plus the body. A field left out of the
            // body falls back to its default, not to the earlier stored value.
            QJsonObject record = defaults;
            const QJsonObject body = r.json().toObject();
            for (auto it = body.begin(); it != body.end(); ++it)
                record.insert(it.key(), it.value());
            records.insert(seg.first(), record);
            return ok(QStringLiteral("保存成功"));
        }
        // Reads layer the stored record over the defaults, so an account with nothing saved still
        // gets every field.
        QJsonObject record = defaults;
        const QJsonObject stored = records.value(seg.first());
        for (auto it = stored.begin(); it != stored.end(); ++it)
            record.insert(it.key(), it.value());
        // Unwrapped tables answer the record itself with success added. Wrapped ones put it under
        // "data".
        if (!envelope) {
            record.insert("success", true);
            return Response::json(record);
        }
        return data(record);
    };
}

// Stores an uploaded image (the form's file part) and answers its address.
Response storeUpload(const StatePtr &s, const Request &r, const QString &stem)
{
    // Needs a multipart content type carrying a boundary parameter. Without one, no file can be
    // located.
    const QByteArray type = r.header("content-type");
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return refused(QStringLiteral("缺少图片"));
    // The file bytes start after the first blank line in the body. That is the end of the first
    // part's headers, so the file is taken from the first part.
    const qsizetype start = r.body.indexOf("\r\n\r\n");
    // The content ends where the last delimiter line begins. 9 is the length of "boundary=", so
    // mid(at + 9) is the boundary text itself.
    const qsizetype end = r.body.lastIndexOf("\r\n--" + type.mid(at + 9));
    if (start < 0 || end <= start)
        return refused(QStringLiteral("缺少图片"));
    // For example, with headers ending at offset 100 and the closing delimiter at 140, the bytes
    // are mid(104, 36), without the CRLF that comes before the delimiter.
    const QByteArray bytes = r.body.mid(start + 4, end - start - 4);
    // The name combines the stem with a fresh nextId, so a repeat upload never overwrites an
    // earlier one. The static route below serves it back.
    const QString name = stem + QString::number(++s->nextId) + QStringLiteral(".img");
    s->uploads.insert(name, bytes);
    return Response::json(QJsonObject{{"success", true},
                                      {"image_url", QStringLiteral("/static/uploads/accounts/") + name}});
}

// Account list, ordering, AI reply settings and the per-account switches. All of these routes read
// and write entries of s->accounts in place.
void installAccountRoutes(FakeServer &server, const SessionPtr &session, const StatePtr &s)
{
    server.route("GET", "/api/v1/cookies/details/paginated", signedIn(session, [s](const Request &r) {
        // Filters by substring of the account id. An empty keyword keeps all accounts.
        const QString keyword = r.queryValue("account_id");
        const int page = qMax(1, r.queryValue("page").toInt());
        // A missing page_size parses as 0 and is raised to 1, so a client that leaves it out gets
        // one account per page. The cap is 200.
        const int size = qBound(1, r.queryValue("page_size").toInt(), 200);
        QList<QJsonObject> hits;
        for (const QJsonObject &a : s->accounts) {
            if (keyword.isEmpty() || a.value("id").toString().contains(keyword))
                hits.append(a);
        }
        QJsonArray page1;
        // Page p covers hits (p-1)*size up to p*size-1. For example, page 2 with size 2 over three
        // accounts returns only the third.
        for (int i = (page - 1) * size; i < hits.size() && i < page * size; ++i)
            page1.append(hits.at(i));
        // total_pages rounds up and is at least 1, so an empty result still reports one page.
        return Response::json(QJsonObject{{"success", true}, {"data", page1}, {"total", hits.size()},
                                          {"total_pages", qMax(1, int((hits.size() + size - 1) / size))}});
    }));

    // Listed ids come first, in the order given. Unknown and repeated ids are skipped, and every
    // unlisted account follows in its old order. For example, ids ["demo-shop-3"] gives 3, 1, 2.
    server.route("PUT", "/api/v1/cookies/sort-order", signedIn(session, [s](const Request &r) {
        QList<QJsonObject> sorted;
        for (const QJsonValue &v : r.json().toObject().value("ids").toArray()) {
            const int i = s->account(v.toString());
            if (i >= 0 && !sorted.contains(s->accounts.at(i)))
                sorted.append(s->accounts.at(i));
        }
        for (const QJsonObject &a : std::as_const(s->accounts)) {
            if (!sorted.contains(a))
                sorted.append(a);
        }
        s->accounts = sorted;
        return ok(QStringLiteral("排序已保存"));
    }));
    // The account flag is set from the body's ai_enabled, and every field of the body is merged
    // into the stored AI record for that account.
    server.routePrefix("PUT", "/api/v1/ai-reply-settings/", signedIn(session, [s](const Request &r) {
        const int index = s->account(segmentsAfter(r, QStringLiteral("/api/v1/ai-reply-settings/")).value(0));
        if (index < 0)
            return refused(QStringLiteral("账号不存在"));
        QJsonObject a = s->accounts.at(index);
        const QJsonObject body = r.json().toObject();
        a.insert("ai_enabled", body.value("ai_enabled").toBool());
        s->accounts[index] = a;
        // The account detail's switch sends only "ai_enabled"; the AI settings page the whole record.
        const QString id = a.value("id").toString();
        QJsonObject stored = s->ai.value(id);
        for (auto it = body.begin(); it != body.end(); ++it)
            stored.insert(it.key(), it.value());
        s->ai.insert(id, stored);
        return ok(QStringLiteral("AI 回复已更新"));
    }));
    // Builds the answer in layers: fixed defaults, extra values for whichever account is currently
    // first, the fields stored by the PUT, then the account's own flag.
    server.routePrefix("GET", "/api/v1/ai-reply-settings/", signedIn(session, [s](const Request &r) {
        const int index = s->account(segmentsAfter(r, QStringLiteral("/api/v1/ai-reply-settings/")).value(0));
        if (index < 0)
            return refused(QStringLiteral("账号不存在"));
        const QJsonObject a = s->accounts.at(index);
        QJsonObject settings{{"ai_enabled", a.value("ai_enabled").toBool()},
                             {"bargain_enabled", true},
                             {"provider_type", "openai_compatible"},
                             {"base_url", ""},
                             {"api_key", ""},
                             {"model_name", "qwen-plus"},
                             {"max_discount_percent", 10},
                             {"max_discount_amount", 100},
                             {"max_bargain_rounds", 3},
                             {"custom_prompts", ""},
                             {"ai_time_range_start", ""},
                             {"ai_time_range_end", ""},
                             {"credit_check_enabled", false}};
        // This depends on position, so after a reorder the channel and time window go to the new
        // first account.
        if (index == 0) {
            settings.insert("ai_channel_id", 1);
            settings.insert("ai_time_range_start", "08:00");
            settings.insert("ai_time_range_end", "23:00");
        }
        const QJsonObject stored = s->ai.value(a.value("id").toString());
        for (auto it = stored.begin(); it != stored.end(); ++it)
            settings.insert(it.key(), it.value());
        // Written last, so the account's switch wins over any ai_enabled left in the stored
        // record.
        settings.insert("ai_enabled", a.value("ai_enabled").toBool());
        settings.insert("success", true);
        return Response::json(settings);
    }));
    // A non-blank api_key is all that is checked. Any such key gets the same fixed model list.
    server.route("POST", "/api/v1/ai-reply-settings/models", signedIn(session, [](const Request &r) {
        const QJsonObject body = r.json().toObject();
        // A key made only of whitespace counts as empty after trimming.
        if (body.value("api_key").toString().trimmed().isEmpty())
            return refused(QStringLiteral("API Key 无效"));
        QJsonArray models;
        for (const char *name : {"qwen-plus", "qwen-max", "qwen-turbo", "qwen-vl-plus"})
            models.append(QJsonObject{{"id", name}});
        return Response::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"models", models}}}});
    }));
    // Only checks that the account exists and then answers a fixed success message.
    server.routePrefix("POST", "/api/v1/ai-reply-test/", signedIn(session, [s](const Request &r) {
        const int index = s->account(segmentsAfter(r, QStringLiteral("/api/v1/ai-reply-test/")).value(0));
        if (index < 0)
            return refused(QStringLiteral("账号不存在"));
        return ok(QStringLiteral("AI 连接正常，模型回复：您好！"));
    }));

    // Handles every method on /api/v1/cookies/<account>/<what>. Any other depth answers 404 before
    // the account is looked up.
    server.routePrefix("*", "/api/v1/cookies/", signedIn(session, [s](const Request &r) {
        const QStringList seg = segmentsAfter(r, QStringLiteral("/api/v1/cookies/"));
        if (seg.size() != 2)
            return notFound(QStringLiteral("接口"));
        const int index = s->account(seg.at(0));
        if (index < 0)
            return refused(QStringLiteral("账号不存在"));
        const QString what = seg.at(1);
        const QJsonObject body = r.json().toObject();
        // One switch drives two fields: delivery_disabled is always stored as the opposite of
        // enabled.
        if (what == QLatin1String("status") && r.method == QLatin1String("PUT")) {
            QJsonObject a = s->accounts.at(index);
            a.insert("enabled", body.value("enabled").toBool());
            a.insert("delivery_disabled", !body.value("enabled").toBool());
            s->accounts[index] = a;
            return ok(QStringLiteral("状态已更新"));
        }
        // The switches and numbers of the account page: one key each, stored
        // as sent. Card-only turns the three delivery orders off.
        static const QHash<QString, QString> kSettings{
            {"push-enabled", "push_enabled"}, {"scheduled-redelivery", "scheduled_redelivery"},
            {"scheduled-rate", "scheduled_rate"}, {"auto-polish", "auto_polish"}, {"auto-confirm", "auto_confirm"},
            {"confirm-before-send", "confirm_before_send"}, {"send-before-confirm", "send_before_confirm"},
            {"only-send-card", "only_send_card"}, {"auto-red-flower", "auto_red_flower"},
            {"ai-reply-block-ordered-users", "ai_reply_block_ordered_users"}, {"pause-duration", "pause_duration"},
            {"message-expire-time", "message_expire_time"}, {"reply-delay", "reply_delay_seconds"},
            {"only-send-card-delay", "only_send_card_delivery_delay_hours"}};
        // The path name maps to the stored field, and the value is read from the body under that
        // field name. For example, PUT .../pause-duration with {"pause_duration": 15} stores 15.
        if (kSettings.contains(what) && r.method == QLatin1String("PUT")) {
            const QString key = kSettings.value(what);
            // The card-only delay is the one exception: it is read from "hours" but stored as
            // only_send_card_delivery_delay_hours.
            const QJsonValue value = body.value(what == QLatin1String("only-send-card-delay") ? "hours" : key);
            if (value.isUndefined())
                return refused(QStringLiteral("缺少参数"));
            QJsonObject a = s->accounts.at(index);
            a.insert(key, value);
            // Turning card-only on clears the three confirm and delivery-order switches. Turning
            // it off leaves them as they were.
            if (key == QLatin1String("only_send_card") && value.toBool()) {
                for (const char *off : {"auto_confirm", "confirm_before_send", "send_before_confirm"})
                    a.insert(QLatin1String(off), false);
            }
            s->accounts[index] = a;
            return ok(QStringLiteral("已更新"));
        }
        if (what == QLatin1String("remark") && r.method == QLatin1String("PUT")) {
            QJsonObject a = s->accounts.at(index);
            a.insert("remark", body.value("remark").toString());
            s->accounts[index] = a;
            return ok(QStringLiteral("备注已更新"));
        }
        // PUT merges and saves. Any other method returns the account's current rules.
        if (what == QLatin1String("delivery-block-rules")) {
            if (r.method == QLatin1String("PUT")) {
                // Merges by rule_code into the stored array. Only sent fields change, and a change
                // whose code matches no stored rule is dropped. No rule is ever added or removed.
                QJsonArray merged = s->rules.value(seg.at(0));
                for (const QJsonValue &v : body.value("rules").toArray()) {
                    const QJsonObject change = v.toObject();
                    for (int i = 0; i < merged.size(); ++i) {
                        QJsonObject rule = merged.at(i).toObject();
                        if (rule.value("rule_code") != change.value("rule_code"))
                            continue;
                        for (auto it = change.begin(); it != change.end(); ++it)
                            rule.insert(it.key(), it.value());
                        merged.replace(i, rule);
                    }
                }
                s->rules.insert(seg.at(0), merged);
                return ok(QStringLiteral("规则已保存"));
            }
            // An account with no saved rules would give an empty array here. Each seeded account
            // has a copy of the template.
            return data(s->rules.value(seg.at(0)));
        }
        return notFound(QStringLiteral("接口"));
    }));
}

// One settings route per automation table, image uploads for two of them, the pickup-url
// suggestion and the static file route that serves uploads.
void installAutomationRoutes(FakeServer &server, const SessionPtr &session, const StatePtr &s)
{
    // Captures the server by reference. That is sound only because every call to add happens
    // before this function returns.
    const auto add = [&](const QString &prefix, QHash<QString, QJsonObject> AccountsState::*table,
                         const QJsonObject &defaults, bool envelope) {
        server.routePrefix("*", prefix, signedIn(session, settingsRoute(s, table, prefix, defaults, envelope)));
    };
    // The last argument chooses the answer shape: false answers the bare record and true wraps it
    // in the data envelope.
    add(QStringLiteral("/api/v1/confirm-receipt-messages/"), &AccountsState::receipt,
        {{"enabled", false}, {"message_content", ""}, {"message_image", ""}}, false);
    add(QStringLiteral("/api/v1/auto-rate/"), &AccountsState::rate,
        {{"enabled", false}, {"rate_type", "text"}, {"text_content", ""}, {"api_url", ""}}, true);
    add(QStringLiteral("/api/v1/default-replies/"), &AccountsState::reply,
        {{"enabled", false}, {"reply_once", false}, {"reply_type", "text"}, {"reply_content", ""},
         {"reply_image", ""}, {"api_url", ""}, {"api_timeout", 80}},
        false);
    add(QStringLiteral("/api/v1/proxy/"), &AccountsState::proxy,
        {{"proxy_type", "none"}, {"proxy_host", ""}, {"proxy_port", 0}, {"proxy_user", ""}, {"proxy_pass", ""}}, true);
    add(QStringLiteral("/api/v1/refund-cancel/"), &AccountsState::refund,
        {{"enabled", false}, {"url", ""}, {"timeout", 10}}, true);
    add(QStringLiteral("/api/v1/agree-deliver/"), &AccountsState::agree,
        {{"enabled", false}, {"notify_message", ""}, {"pickup_url", ""}}, true);

    // The two image uploads sit below the receipt and default-reply prefixes.
    for (const QString &prefix : {QStringLiteral("/api/v1/confirm-receipt-messages/"),
                                 QStringLiteral("/api/v1/default-replies/")}) {
        // Upload routes are registered only for the seeded account ids, so an account created
        // later has no exact upload route.
        for (const QString &id : kAccountIds) {
            server.route("POST", prefix + id + QStringLiteral("/upload-image"),
                         signedIn(session, [s](const Request &r) { return storeUpload(s, r, QStringLiteral("auto-")); }));
        }
    }

    // Builds the suggestion from the request's Host header. Without that header it falls back to
    // the loopback address.
    server.route("GET", "/api/v1/agree-deliver/pickup-url/suggestion", signedIn(session, [](const Request &r) {
        // The address the client reached this server at (its own port).
        const QByteArray host = r.header("host").isEmpty() ? QByteArrayLiteral("127.0.0.1") : r.header("host");
        return data(QJsonObject{{"pickup_url", QStringLiteral("http://%1/pickup").arg(QString::fromLatin1(host))},
                                {"warning", QStringLiteral("演示服务器仅本机可访问")}});
    }));

    // Not wrapped in signedIn, so stored images load without a session. An unknown name gets a
    // plain-text 404.
    server.routePrefix("GET", "/static/uploads/accounts/", [s](const Request &r) {
        const QString name = segmentsAfter(r, QStringLiteral("/static/uploads/accounts/")).value(0);
        if (!s->uploads.contains(name))
            return Response::text("not found", 404);
        return Response::text(s->uploads.value(name), 200, "application/octet-stream");
    });
}

// Card list, creation, image upload, per-card read, update and delete, and the card-to-item links.
void installCardRoutes(FakeServer &server, const SessionPtr &session, const StatePtr &s)
{
    // Filters by substring of the name and by exact type, then pages. The answer carries no
    // success flag.
    server.route("GET", "/api/v1/cards", signedIn(session, [s](const Request &r) {
        const QString search = r.queryValue("search");
        const QString type = r.queryValue("type");
        const int page = qMax(1, r.queryValue("page").toInt());
        // As with accounts, a missing page_size becomes 1. The cap here is 100.
        const int size = qBound(1, r.queryValue("page_size").toInt(), 100);
        QList<QJsonObject> hits;
        for (const QJsonObject &c : s->cards) {
            if (!search.isEmpty() && !c.value("name").toString().contains(search))
                continue;
            if (!type.isEmpty() && c.value("type").toString() != type)
                continue;
            hits.append(c);
        }
        QJsonArray list;
        // For example, page 2 with size 20 over the 25 seeded cards returns cards 21 to 25, and
        // total_pages is (25 + 19) / 20 = 2.
        for (int i = (page - 1) * size; i < hits.size() && i < page * size; ++i)
            list.append(hits.at(i));
        return Response::json(QJsonObject{{"list", list}, {"total", hits.size()},
                                          {"total_pages", qMax(1, int((hits.size() + size - 1) / size))}});
    }));
    // Stores the body as sent, then overwrites id and created_at so a client cannot choose either.
    server.route("POST", "/api/v1/cards", signedIn(session, [s](const Request &r) {
        QJsonObject card = r.json().toObject();
        // The first card created gets 101 unless QR sessions, uploads or webhooks have already
        // used ids.
        const qint64 id = ++s->nextId;
        card.insert("id", id);
        card.insert("created_at", nowText());
        s->cards.append(card);
        return Response::json(QJsonObject{{"success", true}, {"id", id}, {"message", QStringLiteral("创建成功")}});
    }));
    server.route("POST", "/api/v1/cards/upload-image", signedIn(session, [s](const Request &r) {
        return storeUpload(s, r, QStringLiteral("card-"));
    }));
    // A non-numeric or unknown first segment gives 404 before anything else is checked.
    server.routePrefix("*", "/api/v1/cards/", signedIn(session, [s](const Request &r) {
        const QStringList seg = segmentsAfter(r, QStringLiteral("/api/v1/cards/"));
        bool numeric = false;
        const qint64 id = seg.value(0).toLongLong(&numeric);
        const int index = numeric ? s->card(id) : -1;
        if (index < 0)
            return notFound(QStringLiteral("卡券"));
        // /<id>/items reads or replaces the card's linked item ids. The ids are stored as sent,
        // without checking that the items exist.
        if (seg.size() == 2 && seg.at(1) == QLatin1String("items")) {
            if (r.method == QLatin1String("PUT")) {
                QStringList ids;
                for (const QJsonValue &v : r.json().toObject().value("item_ids").toArray())
                    ids.append(v.toString());
                s->cardItems.insert(id, ids);
                return ok(QStringLiteral("关联已保存"));
            }
            return data(QJsonObject{{"item_ids", QJsonArray::fromStringList(s->cardItems.value(id))}});
        }
        if (seg.size() != 1)
            return notFound(QStringLiteral("接口"));
        // Merges the body into the card, then rewrites id so the body cannot move the card to
        // another id.
        if (r.method == QLatin1String("PUT")) {
            QJsonObject card = s->cards.at(index);
            const QJsonObject body = r.json().toObject();
            for (auto it = body.begin(); it != body.end(); ++it)
                card.insert(it.key(), it.value());
            card.insert("id", id);
            s->cards[index] = card;
            return ok(QStringLiteral("保存成功"));
        }
        // Removing the card also drops its item links and refund webhook, so a later card can
        // never inherit them.
        if (r.method == QLatin1String("DELETE")) {
            s->cards.removeAt(index);
            s->cardItems.remove(id);
            s->webhooks.remove(id);
            return ok(QStringLiteral("已删除"));
        }
        // Any other method on /<id> returns the card record itself.
        return Response::json(s->cards.at(index));
    }));
}

// Item lists for choosing which items a card delivers: per account, all items with a title filter,
// and the items linked to a card.
void installItemSelectionRoutes(FakeServer &server, const SessionPtr &session, const StatePtr &s)
{
    // Maps the stored fields to the short names title and price. An unknown account gets an empty
    // list.
    server.routePrefix("GET", "/api/v1/items/cookie/", signedIn(session, [s](const Request &r) {
        const QString account = segmentsAfter(r, QStringLiteral("/api/v1/items/cookie/")).value(0);
        QJsonArray items;
        for (const QJsonObject &i : s->items) {
            if (i.value("cookie_id").toString() == account)
                items.append(QJsonObject{{"item_id", i.value("item_id")}, {"title", i.value("item_title")},
                                         {"price", i.value("item_price")}});
        }
        return Response::json(QJsonObject{{"success", true}, {"items", items}});
    }));
    // An empty keyword returns all five seeded items with their full fields.
    server.route("GET", "/api/v1/items/selectable/all", signedIn(session, [s](const Request &r) {
        const QString keyword = r.queryValue("keyword");
        QJsonArray list;
        for (const QJsonObject &i : s->items) {
            if (keyword.isEmpty() || i.value("item_title").toString().contains(keyword))
                list.append(i);
        }
        return Response::json(QJsonObject{{"success", true}, {"list", list}});
    }));
    server.routePrefix("GET", "/api/v1/items/by-card/", signedIn(session, [s](const Request &r) {
        // A non-numeric id parses as 0, which no card uses, so the list comes back empty.
        const qint64 card = segmentsAfter(r, QStringLiteral("/api/v1/items/by-card/")).value(0).toLongLong();
        QJsonArray list;
        for (const QString &id : s->cardItems.value(card))
            list.append(s->item(id));
        return Response::json(QJsonObject{{"success", true}, {"list", list}});
    }));
}

// Refund webhooks are stored one per card and reached either by card (card/<id>) or by the
// webhook's own id.
void installWebhookRoutes(FakeServer &server, const SessionPtr &session, const StatePtr &s)
{
    server.routePrefix("*", "/api/v1/custom-webhooks/", signedIn(session, [s](const Request &r) {
        const QStringList seg = segmentsAfter(r, QStringLiteral("/api/v1/custom-webhooks/"));
        // card/<id>: PUT replaces the card's webhook, and any other method reads it.
        if (seg.size() == 2 && seg.at(0) == QLatin1String("card")) {
            const qint64 card = seg.at(1).toLongLong();
            if (s->card(card) < 0)
                return notFound(QStringLiteral("卡券"));
            if (r.method == QLatin1String("PUT")) {
                QJsonObject hook = r.json().toObject();
                // Replacing keeps the existing webhook's id, so links made with that id stay
                // valid. A new webhook takes the next shared id.
                hook.insert("id", s->webhooks.contains(card) ? s->webhooks.value(card).value("id")
                                                             : QJsonValue(++s->nextId));
                s->webhooks.insert(card, hook);
                return ok(QStringLiteral("退款通知已保存"));
            }
            // A card with no webhook still succeeds, with null data, instead of an error.
            if (!s->webhooks.contains(card))
                return Response::json(QJsonObject{{"success", true}, {"data", QJsonValue::Null}});
            return data(s->webhooks.value(card));
        }
        // Other paths use the webhook id. A non-numeric id becomes 0 and matches nothing.
        const qint64 id = seg.value(0).toLongLong();
        // Linear search over all webhooks by the id field. Only test (POST) and delete (DELETE)
        // act on a match.
        for (auto it = s->webhooks.begin(); it != s->webhooks.end(); ++it) {
            if (it.value().value("id").toInteger() != id)
                continue;
            if (seg.size() == 2 && seg.at(1) == QLatin1String("test") && r.method == QLatin1String("POST"))
                return ok(QStringLiteral("测试通知已发送到 ") + it.value().value("webhook_url").toString());
            if (seg.size() == 1 && r.method == QLatin1String("DELETE")) {
                s->webhooks.erase(it);
                return ok(QStringLiteral("已删除"));
            }
            // A matching webhook with any other method or path ends the search and falls through
            // to the refusal below.
            break;
        }
        return refused(QStringLiteral("退款通知不存在"));
    }));
}

void installVerificationRoutes(FakeServer &server, const SessionPtr &session, const StatePtr &s)
{
    // Captcha register and validate answer fixed bodies with no sign-in and no state.
    server.route("GET", "/api/v1/geetest/register", Response::json(QJsonObject{
        {"success", true},
        {"data", QJsonObject{{"gt", "demo-gt"}, {"challenge", "demo-challenge"}, {"success", 1}, {"new_captcha", true}}},
    }));
    server.route("POST", "/api/v1/geetest/validate", ok(QStringLiteral("验证通过")));

    // A QR login goes: waiting, scanned, face verification, success (one step per poll).
    server.route("POST", "/api/v1/qr-login/generate", signedIn(session, [s](const Request &) {
        // Session ids come from the shared counter, for example "qr-101", and start at poll count
        // 0.
        const QString id = QStringLiteral("qr-") + QString::number(++s->nextId);
        s->qrPolls.insert(id, 0);
        // A real code (of a demo address) that a phone can read.
        return data(QJsonObject{{"session_id", id},
                                {"qr_code_url", QrCode::pngDataUrl("https://demo.invalid/qr-login/" + id.toUtf8())}});
    }));
    // Each poll moves the session on. Polls 1 and 2 answer waiting, 3 and 4 scanned, 5 and 6 a
    // face-verification request, and 7 onward success for the second seeded account.
    server.routePrefix("GET", "/api/v1/qr-login/status/", signedIn(session, [s](const Request &r) {
        const QString id = segmentsAfter(r, QStringLiteral("/api/v1/qr-login/status/")).value(0);
        // An id that was never generated answers expired inside a successful envelope, not as an
        // error.
        if (!s->qrPolls.contains(id))
            return data(QJsonObject{{"status", "expired"}}, QStringLiteral("二维码已过期"));
        const int poll = ++s->qrPolls[id];
        if (poll < 3)
            return data(QJsonObject{{"status", "waiting"}});
        if (poll < 5)
            return data(QJsonObject{{"status", "scanned"}}, QStringLiteral("已扫码，请在手机上确认"));
        if (poll < 7)
            return data(QJsonObject{{"status", "verification_required"},
                                    {"face_qr_url", QrCode::pngDataUrl("https://demo.invalid/face-verify/" + id.toUtf8())}},
                        QStringLiteral("需要人脸验证"));
        return data(QJsonObject{{"status", "success"},
                                {"account_info", QJsonObject{{"account_id", kAccountIds[1]}, {"is_new_account", false}}}},
                    QStringLiteral("登录成功"));
    }));

    // GET returns the account's screenshot record and DELETE removes it. The account id is not
    // checked against the account list.
    server.routePrefix("*", "/api/v1/face-verification/screenshot/", signedIn(session, [s](const Request &r) {
        const QString account = segmentsAfter(r, QStringLiteral("/api/v1/face-verification/screenshot/")).value(0);
        // Deleting reports success even when the account had no screenshot.
        if (r.method == QLatin1String("DELETE")) {
            s->faceShots.remove(account);
            return ok(QStringLiteral("已删除"));
        }
        if (!s->faceShots.contains(account))
            return refused(QStringLiteral("暂无验证截图"));
        return data(QJsonObject{{"screenshot", s->faceShots.value(account)}});
    }));
}

// A short, stable id for a token: the first 12 hex digits of its SHA-256. The list and delete
// routes can then name sessions without exposing the token.
QString sessionId(const QByteArray &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex().left(12));
}

// Device sessions are read from and removed in the sign-in session's token table, so these routes
// need no AccountsState.
void installDeviceSessionRoutes(FakeServer &server, const SessionPtr &session)
{
    server.route("GET", "/api/v1/auth/sessions", signedIn(session, [session](const Request &r) {
        const QByteArray mine = bearerToken(r);
        QJsonArray list;
        for (auto it = session->accessTokens.cbegin(); it != session->accessTokens.cend(); ++it) {
            // Tokens that accessTokenValid rejects are left off the list, though they stay in the
            // table.
            if (!session->accessTokenValid(it.key()))
                continue;
            // Only the caller's own bearer token is marked current and described as this machine.
            // Every other token is shown as a browser.
            const bool current = it.key() == mine;
            list.append(QJsonObject{{"sid", sessionId(it.key())},
                                    {"platform", current ? "mac" : "web"},
                                    {"device_name", current ? QStringLiteral("本机") : QStringLiteral("浏览器")},
                                    {"app_version", current ? "0.1.0" : ""},
                                    {"ip", "127.0.0.1"},
                                    {"login_at", QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODate)},
                                    {"last_active_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                                    {"is_current", current}});
        }
        return Response::json(QJsonObject{{"success", true}, {"data", list}});
    }));
    server.routePrefix("DELETE", "/api/v1/auth/sessions/", signedIn(session, [session](const Request &r) {
        const QString sid = segmentsAfter(r, QStringLiteral("/api/v1/auth/sessions/")).value(0);
        // Finds the token whose hash prefix matches and erases it. This also works for the
        // caller's own session.
        for (auto it = session->accessTokens.begin(); it != session->accessTokens.end(); ++it) {
            if (sessionId(it.key()) == sid) {
                session->accessTokens.erase(it);
                return ok(QStringLiteral("已下线"));
            }
        }
        return refused(QStringLiteral("会话不存在"));
    }));
    // Erases every token except the caller's, counting each one. Tokens the list hides are also
    // erased and counted, so the count can be larger than the number of other sessions shown.
    server.route("POST", "/api/v1/auth/sessions/revoke-others", signedIn(session, [session](const Request &r) {
        const QByteArray mine = bearerToken(r);
        int removed = 0;
        for (auto it = session->accessTokens.begin(); it != session->accessTokens.end();) {
            if (it.key() != mine) {
                it = session->accessTokens.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
        return ok(QStringLiteral("已下线 %1 台设备").arg(removed));
    }));
}

// Risk-control log listing with filters, today's success rates and deletion, all over s->riskLogs.
void installRiskLogRoutes(FakeServer &server, const SessionPtr &session, const StatePtr &s)
{
    server.route("GET", "/api/v1/risk-control-logs", signedIn(session, [s](const Request &r) {
        // A missing limit parses as 0 and is raised to 1, and limit is capped at 100. A negative
        // offset is treated as 0.
        const int limit = qBound(1, r.queryValue("limit").toInt(), 100);
        const int offset = qMax(0, r.queryValue("offset").toInt());
        const QString account = r.queryValue("cookie_id");
        const QString status = r.queryValue("processing_status");
        const QString callType = r.queryValue("call_type");
        const QString start = r.queryValue("start_date");
        const QString end = r.queryValue("end_date");
        QList<QJsonObject> hits;
        for (const QJsonObject &row : s->riskLogs) {
            // The date part of created_at. Comparing it as text against start_date and end_date
            // works because both use the yyyy-MM-dd form.
            const QString day = row.value("created_at").toString().left(10);
            if ((!account.isEmpty() && row.value("cookie_id").toString() != account)
                || (!status.isEmpty() && row.value("processing_status").toString() != status)
                || (!callType.isEmpty() && row.value("call_type").toString() != callType)
                || (!start.isEmpty() && day < start) || (!end.isEmpty() && day > end))
                continue;
            hits.append(row);
        }
        QJsonArray rows;
        // Rows offset to offset + limit - 1 of the filtered list. total counts all matches, not
        // just the returned page.
        for (int i = offset; i < hits.size() && i < offset + limit; ++i)
            rows.append(hits.at(i));
        return Response::json(QJsonObject{{"success", true}, {"data", rows}, {"total", hits.size()}});
    }));
    // Counts only entries whose created_at starts with today's date in the same zone the logs were
    // built in.
    server.route("GET", "/api/v1/risk-control-logs/today-success-rate", signedIn(session, [s](const Request &) {
        const QString today = QDateTime::currentDateTime()
                                  .toTimeZone(QTimeZone(QByteArrayLiteral("Asia/Shanghai")))
                                  .toString(QStringLiteral("yyyy-MM-dd"));
        // Row 0 counts all entries, row 1 local ones and row 2 remote ones. Each entry adds to row
        // 0 and to its own kind.
        qint64 counts[3][2] = {}; // all, local, remote × total, success
        qint64 processing = 0;
        for (const QJsonObject &row : s->riskLogs) {
            if (!row.value("created_at").toString().startsWith(today))
                continue;
            const bool success = row.value("processing_status").toString() == QLatin1String("success");
            // Any call type other than "local" counts as remote.
            const int kind = row.value("call_type").toString() == QLatin1String("local") ? 1 : 2;
            processing += row.value("processing_status").toString() == QLatin1String("processing");
            // With all 30 seeded rows today, the totals are 30 with 15 successes (50%), local 20
            // with 5 (25%, from rows with i % 6 == 5), and remote 10 with 10 (100%). processing is
            // 5.
            for (int k : {0, kind}) {
                ++counts[k][0];
                counts[k][1] += success;
            }
        }
        // A kind with no entries reports a 0 rate instead of dividing by zero.
        const auto rate = [](const qint64 *c) { return c[0] ? 100.0 * double(c[1]) / double(c[0]) : 0.0; };
        return data(QJsonObject{{"total", counts[0][0]}, {"success", counts[0][1]}, {"rate", rate(counts[0])},
                                {"local_total", counts[1][0]}, {"local_success", counts[1][1]},
                                {"local_rate", rate(counts[1])}, {"remote_total", counts[2][0]},
                                {"remote_success", counts[2][1]}, {"remote_rate", rate(counts[2])},
                                {"processing", processing}});
    }));
    server.route("DELETE", "/api/v1/admin/risk-control-logs", signedIn(session, [s](const Request &r) {
        // Without a cookie_id query item, every log is cleared. With one, even an empty one, only
        // rows with exactly that cookie_id are removed.
        if (!r.hasQueryItem("cookie_id")) {
            const qsizetype removed = s->riskLogs.size();
            s->riskLogs.clear();
            return data(QJsonObject{{"deleted", removed}}, QStringLiteral("已清空"));
        }
        const QString account = r.queryValue("cookie_id");
        qsizetype removed = 0;
        // Walks backwards so removeAt never shifts a row that has not been checked yet.
        for (qsizetype i = s->riskLogs.size() - 1; i >= 0; --i) {
            if (s->riskLogs.at(i).value("cookie_id").toString() == account) {
                s->riskLogs.removeAt(i);
                ++removed;
            }
        }
        return data(QJsonObject{{"deleted", removed}}, QStringLiteral("已清空"));
    }));
}

} // namespace

// Builds the shared state once and installs every route group on it. The state lives as long as
// the handlers that hold it.
void installAccounts(FakeServer &server, const SessionPtr &session)
{
    auto state = std::make_shared<AccountsState>();
    buildState(*state);
    // The picture of the demo's image card.
    state->uploads.insert(QStringLiteral("demo-card-guide.png"), TestImages::png(QSize(480, 320), 7));
    // The state is complete before the first route is registered, so no handler ever sees
    // half-built data.
    installAccountRoutes(server, session, state);
    installAutomationRoutes(server, session, state);
    installCardRoutes(server, session, state);
    installItemSelectionRoutes(server, session, state);
    installWebhookRoutes(server, session, state);
    installVerificationRoutes(server, session, state);
    installDeviceSessionRoutes(server, session);
    installRiskLogRoutes(server, session, state);
}

} // namespace FakeServerDemo
