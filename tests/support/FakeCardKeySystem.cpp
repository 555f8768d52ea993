/*
 * A fake card-key server for tests, built on FakeServer. Every route under the external root first
 * checks the bearer key held in the member key, and only then runs its handler. installDemoData
 * builds one in-memory set of demo cards, and all its handlers share that set. As a result,
 * changes made by update, generate, kick and the VPN session poll show up in later list and detail
 * replies. The static card and page helpers build bodies for tests that route their own replies,
 * and installDemoAndConnect installs the demo data and then stores the domain and key in
 * CardKeyConfig.
 */
#include "FakeCardKeySystem.h"

#include "Core/CardKeys/CardKeyConfig.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The prefix of every external route; externalRequests adds it too, so tests name paths relative
// to it, such as "/cards/list".
const QString kCardKeyExternalRoot = QStringLiteral("/api/external");

// The mutable demo state: cards in list order (generated cards are prepended), next numbers
// generated codes, and polls counts calls to the VPN sessions route.
struct DemoCardKeys
{
    QList<QJsonObject> cards;
    QJsonArray products;
    QJsonArray channels;
    int next = 1;
    int polls = 0;

    // Returns the first card whose code matches exactly, or null; the pointer points into cards,
    // so it must not be used after cards gains or loses entries.
    QJsonObject *find(const QString &code)
    {
        for (QJsonObject &c : cards) {
            if (c.value(QLatin1String("code")).toString() == code)
                return &c;
        }
        return nullptr;
    }
};

// A local time this many seconds from now in the format the handlers also parse; for example
// -86400 * 10 gives ten days ago.
QString cardKeyDemoTime(qint64 secondsFromNow)
{
    return QDateTime::currentDateTime().addSecs(secondsFromNow).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Counts statuses over the cards it is given; a status outside the five named ones counts only
// towards total. For example, cards in_use, in_use and used give total 3, in_use 2, used 1 and the
// rest 0.
QJsonObject cardKeyDemoStats(const QList<QJsonObject> &cards)
{
    QHash<QString, qint64> counts;
    for (const QJsonObject &c : cards)
        ++counts[c.value(QLatin1String("status")).toString()];
    return QJsonObject{{"total", qint64(cards.size())},       {"unredeemed", counts.value("unredeemed")},
                       {"in_use", counts.value("in_use")},     {"used", counts.value("used")},
                       {"expired", counts.value("expired")},   {"disabled", counts.value("disabled")}};
}

// An unknown status is returned as its own text.
QString cardKeyDemoStatusText(const QString &status)
{
    static const QHash<QString, QString> texts{{"unredeemed", QStringLiteral("未兑换")},
                                               {"in_use", QStringLiteral("使用中")},
                                               {"used", QStringLiteral("已使用")},
                                               {"expired", QStringLiteral("已过期")},
                                               {"disabled", QStringLiteral("已冻结")}};
    return texts.value(status, status);
}

// Fills an empty state with products, channels and cards; the cards cover every status, online VPN
// sessions, a form, a bundle, and enough plain keys to need a second page.
void buildCardKeyDemo(DemoCardKeys &d)
{
    d.products = QJsonArray{
        QJsonObject{{"id", "p-month"}, {"name", QStringLiteral("月卡 · 30 天")}},
        QJsonObject{{"id", "p-week"}, {"name", QStringLiteral("周卡 · 7 天")}},
        QJsonObject{{"id", "p-bundle"}, {"name", QStringLiteral("全家桶（月卡 + 加速）")}, {"bundle", true}},
    };
    d.channels = QJsonArray{
        QJsonObject{{"id", "c-hk"}, {"name", QStringLiteral("香港线路")}, {"type", "ikev2"}},
        QJsonObject{{"id", "c-jp"}, {"name", QStringLiteral("日本线路")}, {"type", "ikev2"}},
    };
    // The two-field form is given only to the first card, so only that card has fields for the
    // "variables" action to change.
    const QJsonArray form{
        QJsonObject{{"key", "email"}, {"label", QStringLiteral("邮箱")}, {"type", "text"},
                    {"value", "buyer@example.com"}, {"required", true}},
        QJsonObject{{"key", "device"}, {"label", QStringLiteral("设备")}, {"type", "select"}, {"value", "2"},
                    {"options", QJsonArray{QJsonObject{{"label", "iPhone"}, {"value", 1}},
                                           QJsonObject{{"label", "Android"}, {"value", 2}}}}},
    };
    // add takes extra by value and sets code, status and its text. It keeps a product or
    // created_at given in extra, and otherwise defaults to the monthly product and ten days ago;
    // it always sets duration_minutes to 43200, which is 30 days.
    const auto add = [&d](const QString &code, const QString &status, QJsonObject extra) {
        extra.insert("code", code);
        extra.insert("status", status);
        extra.insert("status_text", cardKeyDemoStatusText(status));
        if (!extra.contains("product_id")) {
            extra.insert("product_id", "p-month");
            extra.insert("product_name", QStringLiteral("月卡 · 30 天"));
        }
        // Only the hand-issued key below passes its own created_at, one hour ago.
        if (!extra.contains("created_at"))
            extra.insert("created_at", cardKeyDemoTime(-86400 * 10));
        extra.insert("duration_minutes", 43200);
        d.cards.append(extra);
    };
    // The first three cards are online with rates and byte counts; the sessions route advances
    // these numbers on every poll.
    add("VK-7F3A-21C8-0001", "in_use",
        {{"channel_id", "c-hk"}, {"channel_name", QStringLiteral("香港线路")}, {"redeemed_by", QStringLiteral("买家小林")},
         {"redeemed_at", cardKeyDemoTime(-86400 * 3)}, {"injected_at", cardKeyDemoTime(-86400 * 3)},
         {"expires_at", cardKeyDemoTime(86400 * 27)}, {"note", QStringLiteral("老客户，续费两次")}, {"form", form},
         {"vpn_state", "online"}, {"vpn_connections", 1}, {"vpn_online_seconds", 5400},
         {"vpn_remote_ip", "203.0.113.24"}, {"vpn_has_rate", true}, {"vpn_rate_in_bps", 182000},
         {"vpn_rate_out_bps", 24000}, {"vpn_bytes_in", 734003200.0}, {"vpn_bytes_out", 52428800.0}});
    add("VK-7F3A-21C8-0002", "in_use",
        {{"channel_id", "c-jp"}, {"channel_name", QStringLiteral("日本线路")}, {"redeemed_by", QStringLiteral("阿杰")},
         {"redeemed_at", cardKeyDemoTime(-86400)}, {"injected_at", cardKeyDemoTime(-86400)}, {"expires_at", cardKeyDemoTime(86400 * 6)},
         {"product_id", "p-week"}, {"product_name", QStringLiteral("周卡 · 7 天")}, {"vpn_state", "online"},
         {"vpn_stale", true}, {"vpn_connections", 2}, {"vpn_online_seconds", 86461},
         {"vpn_remote_ip", "198.51.100.7"}, {"vpn_has_rate", true}, {"vpn_rate_in_bps", 1300000},
         {"vpn_rate_out_bps", 160000}, {"vpn_bytes_in", 3.2e9}, {"vpn_bytes_out", 2.1e8}});
    // Its vpn_injection and vpn_inject_css override the defaults that the sessions route otherwise
    // reports.
    add("VK-7F3A-21C8-0010", "in_use",
        {{"channel_id", "c-hk"}, {"channel_name", QStringLiteral("香港线路")}, {"redeemed_by", QStringLiteral("Mia")},
         {"redeemed_at", cardKeyDemoTime(-3600 * 5)}, {"injected_at", cardKeyDemoTime(-3600 * 5)},
         {"expires_at", cardKeyDemoTime(86400 * 29)}, {"note", QStringLiteral("新客户")}, {"vpn_state", "online"},
         {"vpn_connections", 1}, {"vpn_online_seconds", 1260}, {"vpn_remote_ip", "192.0.2.61"},
         {"vpn_has_rate", true}, {"vpn_rate_in_bps", 9000}, {"vpn_rate_out_bps", 2000}, {"vpn_bytes_in", 4.5e6},
         {"vpn_bytes_out", 1.1e6}, {"vpn_injection", QStringLiteral("待注入")}, {"vpn_inject_css", "warn"}});
    add("VK-7F3A-21C8-0003", "used",
        {{"redeemed_by", QStringLiteral("买家小林")}, {"redeemed_at", cardKeyDemoTime(-86400 * 40)},
         {"injected_at", cardKeyDemoTime(-86400 * 40)}, {"expires_at", cardKeyDemoTime(-86400 * 10)}, {"used", true},
         {"vpn_state", "offline"}});
    // Unredeemed keys differ by note, bundle with an extra product, and the permanent flag.
    add("VK-7F3A-21C8-0004", "unredeemed", {{"note", QStringLiteral("活动赠送")}});
    add("VK-7F3A-21C8-0005", "unredeemed",
        {{"product_id", "p-bundle"}, {"product_name", QStringLiteral("全家桶（月卡 + 加速）")},
         {"extra_product_id", "p-week"}, {"extra_product_name", QStringLiteral("周卡 · 7 天")}});
    add("VK-7F3A-21C8-0006", "unredeemed", {{"permanent", true}, {"note", QStringLiteral("内部测试用")}});
    // Two disabled keys: one never used, and one used with both injected_at and expires_at, which
    // unfreeze turns back into in_use.
    add("VK-7F3A-21C8-0007", "disabled", {{"disabled", true}, {"used", false}});
    add("VK-7F3A-21C8-0008", "disabled",
        {{"disabled", true}, {"used", true}, {"redeemed_at", cardKeyDemoTime(-86400 * 5)},
         {"injected_at", cardKeyDemoTime(-86400 * 5)}, {"expires_at", cardKeyDemoTime(86400 * 2)}, {"vpn_state", "unknown"}});
    add("VK-7F3A-21C8-0009", "expired",
        {{"redeemed_at", cardKeyDemoTime(-86400 * 60)}, {"expires_at", cardKeyDemoTime(-86400 * 30)}, {"used", true}});
    // The codes the demo seller server reports for its delivered orders.
    for (const QString &number : {QStringLiteral("4010010"), QStringLiteral("4010011"), QStringLiteral("4010020")})
        add(QStringLiteral("DEMO-%1").arg(number), "unredeemed", {{"expires_at", cardKeyDemoTime(86400 * 3)}});
    // Each tail yields a used key and a disabled key; the disabled one has injected_at but no
    // expires_at, so unfreeze makes it used, not in_use.
    for (const QString &tail : {QStringLiteral("0011"), QStringLiteral("0020")}) {
        add(QStringLiteral("VPN-%1-1234").arg(tail), "used",
            {{"redeemed_at", cardKeyDemoTime(-86400)}, {"injected_at", cardKeyDemoTime(-86400 * 2)},
             {"expires_at", cardKeyDemoTime(86400 * 28)}, {"used", true}});
        add(QStringLiteral("VPN-%1-9012").arg(tail), "disabled",
            {{"disabled", true}, {"used", true}, {"injected_at", cardKeyDemoTime(-86400 * 5)}});
    }
    // A key issued by hand from the chat with 晚风 (buyer_1002): the seller
    // server knows no order for it; it is found by the buyer id in its note.
    add("VK-HAND-1002-0001", "in_use",
        {{"note", QStringLiteral("买家：晚风（buyer_1002）")}, {"created_at", cardKeyDemoTime(-3600)},
         {"channel_id", "c-hk"}, {"channel_name", QStringLiteral("香港线路")}, {"redeemed_by", QStringLiteral("晚风")},
         {"redeemed_at", cardKeyDemoTime(-1800)}, {"injected_at", cardKeyDemoTime(-1800)},
         {"expires_at", cardKeyDemoTime(86400 * 3 + 3600 * 5 + 600)}, {"vpn_state", "online"}, {"vpn_connections", 1},
         {"vpn_online_seconds", 1500}, {"vpn_remote_ip", "192.0.2.88"}});
    // Enough plain keys for a second page.
    for (int i = 10; i < 40; ++i)
        add(QStringLiteral("VK-8B20-55D1-%1").arg(i, 4, 10, QLatin1Char('0')), "unredeemed", {});
}

// An empty or missing query value leaves that filter off. status must match exactly, vpn=online
// keeps only online cards, and keyword matches code or note without regard to case; for example,
// keyword "1002" finds the hand-issued key through its note.
bool cardKeyDemoMatches(const QJsonObject &c, const FakeServer::Request &r)
{
    const QString status = r.queryValue(QStringLiteral("status"));
    if (!status.isEmpty() && c.value(QLatin1String("status")).toString() != status)
        return false;
    if (r.queryValue(QStringLiteral("vpn")) == QLatin1String("online")
        && c.value(QLatin1String("vpn_state")).toString() != QLatin1String("online"))
        return false;
    const QString keyword = r.queryValue(QStringLiteral("keyword"));
    if (!keyword.isEmpty() && !c.value(QLatin1String("code")).toString().contains(keyword, Qt::CaseInsensitive)
        && !c.value(QLatin1String("note")).toString().contains(keyword, Qt::CaseInsensitive))
        return false;
    return true;
}

// Sets success to true in the given object, overriding any success it already had.
FakeServer::Response cardKeyDemoOk(QJsonObject extra = {})
{
    extra.insert("success", true);
    return FakeServer::Response::json(extra);
}

// The HTTP status defaults to 200, so most failures are told only through the envelope's success
// and message.
FakeServer::Response cardKeyDemoFail(const QString &message, int status = 200)
{
    return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", message}}, status);
}

} // namespace

FakeCardKeySystem::FakeCardKeySystem(QObject *parent)
    : FakeServer(parent)
{
}

// Wraps the handler so the key is compared when each request arrives, not when the route is added.
// A missing or wrong "Bearer <key>" header gets 401 "invalid key" and the handler never runs.
void FakeCardKeySystem::routeExternal(const QString &method, const QString &path, Handler handler)
{
    route(method, kCardKeyExternalRoot + path, [this, handler = std::move(handler)](const Request &r) {
        if (r.header("authorization") != QByteArray("Bearer ") + m_key.toUtf8())
            return Response::json(QJsonObject{{"success", false}, {"message", "invalid key"}}, 401);
        return handler(r);
    });
}

// The fixed reply is captured by copy and returned for every authorised request.
void FakeCardKeySystem::routeExternal(const QString &method, const QString &path, const Response &fixed)
{
    routeExternal(method, path, [fixed](const Request &) { return fixed; });
}

// The recorded requests with this method and the full external path, so tests pass the same
// relative path they routed.
QList<FakeServer::Request> FakeCardKeySystem::externalRequests(const QString &method, const QString &path) const
{
    return requestsTo(method, kCardKeyExternalRoot + path);
}

// status_text is filled in only when extra does not already carry one, so a test can set its own
// text.
QJsonObject FakeCardKeySystem::card(const QString &code, const QString &status, QJsonObject extra)
{
    extra.insert("code", code);
    extra.insert("status", status);
    if (!extra.contains("status_text"))
        extra.insert("status_text", cardKeyDemoStatusText(status));
    return extra;
}

// An empty stats object is left out of the body entirely rather than sent empty.
FakeServer::Response FakeCardKeySystem::page(const QJsonArray &items, qint64 total, const QJsonObject &stats)
{
    QJsonObject body{{"success", true}, {"items", items}, {"total", total}};
    if (!stats.isEmpty())
        body.insert("stats", stats);
    return Response::json(body);
}

// Sets the key before any route can check it. The state is held by a shared pointer that every
// handler captures, so it lives as long as the routes do and each route sees the others' changes.
void FakeCardKeySystem::installDemoData()
{
    m_key = kDemoKey;
    auto d = std::make_shared<DemoCardKeys>();
    buildCardKeyDemo(*d);

    // Filters all cards; with ids_only=1 it returns every matching code, unpaged, and always
    // reports truncated as false.
    routeExternal("GET", "/cards/list", [d](const Request &r) {
        QList<QJsonObject> hits;
        for (const QJsonObject &c : d->cards) {
            if (cardKeyDemoMatches(c, r))
                hits.append(c);
        }
        if (r.queryValue(QStringLiteral("ids_only")) == QLatin1String("1")) {
            QJsonArray codes;
            for (const QJsonObject &c : hits)
                codes.append(c.value(QLatin1String("code")));
            return cardKeyDemoOk({{"codes", codes}, {"truncated", false}});
        }
        // A missing page becomes 1, and page_size is clamped to 1..100, so a missing size gives
        // one item per page. For example, page 2 with size 20 and 45 hits returns indices 20 to
        // 39. The stats always count every card, not only the hits.
        const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
        const int size = std::clamp(r.queryValue(QStringLiteral("page_size")).toInt(), 1, 100);
        QJsonArray items;
        for (qsizetype i = qsizetype(page - 1) * size; i < hits.size() && i < qsizetype(page) * size; ++i)
            items.append(hits.at(i));
        return cardKeyDemoOk({{"items", items}, {"total", qint64(hits.size())}, {"stats", cardKeyDemoStats(d->cards)}});
    });
    // An unknown or missing code gets a failure envelope with HTTP 404.
    routeExternal("GET", "/cards/detail", [d](const Request &r) {
        if (QJsonObject *c = d->find(r.queryValue(QStringLiteral("code"))))
            return cardKeyDemoOk({{"item", *c}});
        return cardKeyDemoFail(QStringLiteral("卡密不存在"), 404);
    });
    // Actions listed in the unsupported set are refused with 400 before the card is looked up, so
    // they fail even for unknown codes. An unknown code then fails with HTTP 200.
    routeExternal("POST", "/cards/update", [this, d](const Request &r) {
        const QJsonObject body = r.json().toObject();
        const QString code = body.value(QLatin1String("code")).toString();
        const QString action = body.value(QLatin1String("action")).toString();
        if (m_unsupported.contains(action))
            return cardKeyDemoFail(QStringLiteral("unsupported action: ") + action, 400);
        QJsonObject *c = d->find(code);
        if (!c)
            return cardKeyDemoFail(QStringLiteral("卡密不存在"));
        // Removes every card with that code and returns at once, because c no longer points at a
        // valid card after removal.
        if (action == QLatin1String("delete")) {
            d->cards.removeIf([&code](const QJsonObject &o) { return o.value(QLatin1String("code")).toString() == code; });
            return cardKeyDemoOk({{"message", QStringLiteral("已删除")}, {"deleted", true}});
        }
        QString message = QStringLiteral("已完成");
        // Sets the note to whatever the body holds, including undefined when the body has no note.
        if (action == QLatin1String("note")) {
            c->insert("note", body.value(QLatin1String("note")));
            message = QStringLiteral("备注已保存");
        } else if (action == QLatin1String("freeze")) {
            c->insert("disabled", true);
            c->insert("status", "disabled");
            message = QStringLiteral("已冻结");
        } else if (action == QLatin1String("unfreeze")) {
            c->insert("disabled", false);
            c->insert("status", c->value(QLatin1String("used")).toBool() ? "used" : "unredeemed");
            if (!c->value(QLatin1String("injected_at")).toString().isEmpty()
                && !c->value(QLatin1String("expires_at")).toString().isEmpty())
                c->insert("status", "in_use");
            message = QStringLiteral("已解冻");
        } else if (action == QLatin1String("permanent")) {
            c->insert("permanent", true);
            c->insert("expires_at", QStringLiteral("2099-12-31 23:59:59"));
            message = QStringLiteral("已设为永久有效");
        } else if (action == QLatin1String("renew")) {
            const qint64 hours = body.value(QLatin1String("hours")).toInteger();
            const QDateTime from = std::max(QDateTime::currentDateTime(),
                                            QDateTime::fromString(c->value(QLatin1String("expires_at")).toString(),
                                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            c->insert("expires_at", from.addSecs(hours * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            message = QStringLiteral("已续期 %1 小时").arg(hours);
        } else if (action == QLatin1String("channel")) {
            const QString id = body.value(QLatin1String("channel_id")).toString();
            c->insert("channel_id", id);
            for (const QJsonValue &ch : std::as_const(d->channels)) {
                if (ch.toObject().value(QLatin1String("id")).toString() == id)
                    c->insert("channel_name", ch.toObject().value(QLatin1String("name")));
            }
            message = QStringLiteral("通道已切换");
        } else if (action == QLatin1String("product") || action == QLatin1String("extra_product")) {
            const QString id = body.value(QLatin1String("product_id")).toString();
            const bool main = action == QLatin1String("product");
            QString name;
            for (const QJsonValue &p : std::as_const(d->products)) {
                if (p.toObject().value(QLatin1String("id")).toString() == id)
                    name = p.toObject().value(QLatin1String("name")).toString();
            }
            c->insert(main ? "product_id" : "extra_product_id", id);
            c->insert(main ? "product_name" : "extra_product_name", name);
            if (main)
                c->insert("product_pending", false);
            message = main ? QStringLiteral("产品已更换") : QStringLiteral("附加产品已更新");
        } else if (action == QLatin1String("variables")) {
            const QJsonObject values = body.value(QLatin1String("values")).toObject();
            QJsonArray form = c->value(QLatin1String("form")).toArray();
            for (qsizetype i = 0; i < form.size(); ++i) {
                QJsonObject field = form.at(i).toObject();
                const QString key = field.value(QLatin1String("key")).toString();
                if (values.contains(key))
                    field.insert("value", values.value(key));
                form.replace(i, field);
            }
            c->insert("form", form);
            message = QStringLiteral("表单已更新");
        } else {
            return cardKeyDemoFail(QStringLiteral("unsupported action: ") + action, 400);
        }
        // Refreshed after every successful action, since freeze and unfreeze change the status.
        c->insert("status_text", cardKeyDemoStatusText(c->value(QLatin1String("status")).toString()));
        return cardKeyDemoOk({{"message", message}, {"item", *c}});
    });
    // Only checks that each code exists and changes nothing; failed is the number of codes minus
    // those found, counting duplicates each time.
    routeExternal("POST", "/cards/batch", [d](const Request &r) {
        const QJsonObject body = r.json().toObject();
        QJsonArray results;
        qint64 ok = 0;
        for (const QJsonValue &v : body.value(QLatin1String("codes")).toArray()) {
            const bool found = d->find(v.toString()) != nullptr;
            ok += found ? 1 : 0;
            results.append(QJsonObject{{"code", v}, {"ok", found}, {"message", found ? QString() : QStringLiteral("卡密不存在")}});
        }
        return cardKeyDemoOk({{"succeeded", ok}, {"failed", qint64(results.size()) - ok}, {"results", results}});
    });
    // num is clamped to 1..50, so a missing num makes one card.
    routeExternal("POST", "/cards/generate", [d](const Request &r) {
        const QJsonObject body = r.json().toObject();
        const int count = std::clamp(body.value(QLatin1String("num")).toInt(), 1, 50);
        QJsonArray codes;
        for (int i = 0; i < count; ++i) {
            // The code is prefix, then "NEW-", then the zero-padded counter; for example prefix
            // "T" with next 1 gives "TNEW-0001". The counter is shared across calls, so codes
            // never repeat.
            const QString code = QStringLiteral("%1NEW-%2").arg(body.value(QLatin1String("prefix")).toString()).arg(d->next++, 4, 10, QLatin1Char('0'));
            // Prepended, so new cards lead page one of the list. The product comes from the body's
            // "id" and no product_name is set.
            d->cards.prepend(FakeCardKeySystem::card(code, QStringLiteral("unredeemed"),
                                                     {{"note", body.value(QLatin1String("note"))},
                                                      {"product_id", body.value(QLatin1String("id"))},
                                                      {"created_at", cardKeyDemoTime(0)}}));
            codes.append(code);
        }
        return cardKeyDemoOk({{"items", codes}});
    });
    // A fixed reply; the default duration matches the 43200 minutes every demo card carries.
    routeExternal("GET", "/products", [d](const Request &) {
        return cardKeyDemoOk({{"items", d->products}, {"channels", d->channels}, {"default_channel_id", "c-hk"},
                       {"default_duration_minutes", 43200}, {"default_free_renewals", 1}});
    });
    // Each poll advances every online card by 3 seconds and by 3 seconds' worth of bytes at the
    // wobbled rate, and writes these back into the card.
    routeExternal("GET", "/vpn/sessions", [d](const Request &) {
        // The connections move on every poll: time and bytes grow, rates wobble.
        ++d->polls;
        QJsonArray sessions;
        double in = 0;
        double out = 0;
        int index = 0;
        for (QJsonObject &c : d->cards) {
            if (c.value(QLatin1String("vpn_state")).toString() != QLatin1String("online"))
                continue;
            // The wobble stays between 0.75 and 1.25 and shifts per card. On the first poll the
            // first online card gets 1 + 0.25 · sin(0.9) ≈ 1.196, so its 182000 bps inbound
            // becomes about 217600.
            const double wobble = 1.0 + 0.25 * std::sin(d->polls * 0.9 + index * 1.7);
            // A card without rate fields reads 0, so its bytes do not grow.
            const double rin = c.value(QLatin1String("vpn_rate_in_bps")).toDouble() * wobble;
            const double rout = c.value(QLatin1String("vpn_rate_out_bps")).toDouble() * wobble;
            c.insert("vpn_online_seconds", c.value(QLatin1String("vpn_online_seconds")).toInteger() + 3);
            c.insert("vpn_bytes_in", c.value(QLatin1String("vpn_bytes_in")).toDouble() + rin * 3);
            c.insert("vpn_bytes_out", c.value(QLatin1String("vpn_bytes_out")).toDouble() + rout * 3);
            in += rin;
            out += rout;
            ++index;
            // ike ids are numbered from 1 in list order. A card without its own injection fields
            // reports the "已注入" text and "ok".
            sessions.append(QJsonObject{
                {"username", c.value(QLatin1String("code"))}, {"ike_id", QStringLiteral("ike-%1").arg(sessions.size() + 1)},
                {"remote_ip", c.value(QLatin1String("vpn_remote_ip"))}, {"note", c.value(QLatin1String("note"))},
                {"name", c.value(QLatin1String("redeemed_by"))},
                {"status", "ESTABLISHED"}, {"injection", c.value(QLatin1String("vpn_injection")).toString(QStringLiteral("已注入"))},
                {"inject_css", c.value(QLatin1String("vpn_inject_css")).toString(QStringLiteral("ok"))},
                {"expires_at", c.value(QLatin1String("expires_at"))},
                {"established_seconds", c.value(QLatin1String("vpn_online_seconds"))},
                {"has_rate", c.value(QLatin1String("vpn_has_rate"))}, {"rate_in_bps", rin}, {"rate_out_bps", rout},
                {"bytes_in", c.value(QLatin1String("vpn_bytes_in"))}, {"bytes_out", c.value(QLatin1String("vpn_bytes_out"))}});
        }
        // The totals are the sums of the wobbled rates of this poll.
        return cardKeyDemoOk({{"sessions", sessions}, {"total_rate_in_bps", in}, {"total_rate_out_bps", out}});
    });
    // Setting the card offline drops it from later session polls and from vpn=online list filters;
    // an unknown code fails with HTTP 200.
    routeExternal("POST", "/vpn/kick", [d](const Request &r) {
        if (QJsonObject *c = d->find(r.json().toObject().value(QLatin1String("code")).toString())) {
            c->insert("vpn_state", "offline");
            return cardKeyDemoOk({{"message", QStringLiteral("已断开连接")}});
        }
        return cardKeyDemoFail(QStringLiteral("没有这个连接"));
    });
}

// The demo is installed first, so its key is in place before domain() and key() are stored in
// CardKeyConfig.
void FakeCardKeySystem::installDemoAndConnect()
{
    installDemoData();
    CardKeyConfig::store(domain(), key());
}
