/*
 * Decodes and encodes the server's agent records. The `fromJson` readers for Agent, LinkedItem and
 * MCPServer go through small file-local helpers that fall back to defaults on missing or mistyped
 * values. `Agent::payload` builds the body sent back, with the name trimmed of horizontal space.
 * The hash functions combine the fields with qHashMulti.
 */
#include "Models/Agent.h"

#include "Models/Lenient.h"
#include "Models/RecordJson.h"

#include <QJsonArray>

namespace {

// Only a JSON string counts; a number or null gives `def`.
QString text(const QJsonObject &o, Key key, const QString &def = {})
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : def;
}

// A JSON string as is, a number in its decimal form, anything else empty.
QString anyAsText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return Lenient::str(v);
    return {};
}

// Any value that wholeNumber cannot read gives `def`.
qint64 integerRule(const QJsonObject &o, Key key, qint64 def)
{
    return RecordJson::wholeNumber(o.value(key)).value_or(def);
}

// A bool is taken as it is. A whole number counts as on when it is non-zero, so 2 reads true and 0
// reads false. Anything else keeps `def`.
bool switchRule(const QJsonObject &o, Key key, bool def)
{
    const QJsonValue v = o.value(key);
    if (v.isBool())
        return v.toBool();
    if (std::optional<qint64> n = RecordJson::wholeNumber(v))
        return *n != 0;
    return def;
}

// Tabs and Unicode space separators such as the no-break space count as horizontal space. Newlines
// do not, since they are not in that category.
bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

// Only leading and trailing horizontal space is removed: "\t abc \n" becomes "abc \n", because the
// final newline stops the backward scan.
QString trimHorizontal(const QString &s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isHorizontalSpace(s.at(begin)))
        ++begin;
    while (end > begin && isHorizontalSpace(s.at(end - 1)))
        --end;
    return s.mid(begin, end - begin);
}

// The ids accept either a string or a number, so 123 and "123" decode alike. The title, image and
// remark must be strings.
LinkedItem LinkedItem::fromJson(const QJsonObject &o)
{
    LinkedItem l;
    l.cookieId = anyAsText(o.value(Key("cookie_id")));
    l.itemId = anyAsText(o.value(Key("item_id")));
    l.title = text(o, Key("item_title"));
    l.image = text(o, Key("item_image"));
    l.accountRemark = text(o, Key("account_remark"));
    return l;
}

// The ids are always written back as strings.
QJsonObject LinkedItem::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1StringView("cookie_id"), cookieId);
    o.insert(QLatin1StringView("item_id"), itemId);
    o.insert(QLatin1StringView("item_title"), title);
    o.insert(QLatin1StringView("item_image"), image);
    o.insert(QLatin1StringView("account_remark"), accountRemark);
    return o;
}

size_t qHash(const LinkedItem &l, size_t seed)
{
    return qHashMulti(seed, l.cookieId, l.itemId, l.title, l.image, l.accountRemark);
}

MCPServer MCPServer::fromJson(const QJsonObject &o)
{
    MCPServer s;
    s.id = integerRule(o, Key("id"), 0);
    s.name = text(o, Key("name"));
    s.description = text(o, Key("description"));
    // is_active changes only for a bool or for exactly 0 or 1; a number such as 2 leaves the
    // field's default.
    const QJsonValue active = o.value(Key("is_active"));
    if (active.isBool()) {
        s.isActive = active.toBool();
    } else if (std::optional<qint64> n = RecordJson::wholeNumber(active); n && (*n == 0 || *n == 1)) {
        s.isActive = *n == 1;
    }
    return s;
}

size_t qHash(const MCPServer &s, size_t seed)
{
    return qHashMulti(seed, s.id, s.name, s.description, s.isActive);
}

Agent Agent::fromJson(const QJsonObject &o)
{
    Agent a;
    a.id = integerRule(o, Key("id"), 0);
    a.name = text(o, Key("name"));
    a.description = text(o, Key("description"));
    a.content = text(o, Key("content"));
    a.preSale = text(o, Key("pre_sale_content"));
    a.afterSale = text(o, Key("after_sale_content"));
    a.risk = text(o, Key("risk_content"));
    a.activeStart = text(o, Key("active_time_start"));
    a.activeEnd = text(o, Key("active_time_end"));
    // Unlike the other two risk switches, skipping refund orders defaults to on.
    a.skipRefund = switchRule(o, Key("risk_skip_refund_orders"), true);
    a.skipPaid = switchRule(o, Key("risk_skip_paid_orders"), false);
    a.keywordsEnabled = switchRule(o, Key("risk_skip_keywords_enabled"), false);
    const QJsonValue keywords = o.value(Key("risk_keywords"));
    // Elements that are neither strings nor numbers become empty strings rather than being
    // skipped, so the keyword count matches the array.
    if (keywords.isArray()) {
        const QJsonArray arr = keywords.toArray();
        for (qsizetype i = 0, n = arr.size(); i < n; ++i)
            a.keywords.append(anyAsText(arr.at(i)));
    }
    // An absent or non-string risk_action reads as "skip_all".
    a.riskAction = text(o, Key("risk_action"), QStringLiteral("skip_all"));
    a.isActive = switchRule(o, Key("is_active"), true);
    a.priority = integerRule(o, Key("priority"), 100);
    a.itemCount = integerRule(o, Key("item_count"), 0);
    if (std::optional<QJsonArray> links = RecordJson::objectArray(o.value(Key("linked_items")))) {
        for (qsizetype i = 0, n = links->size(); i < n; ++i)
            a.linked.append(LinkedItem::fromJson(links->at(i).toObject()));
    }
    if (std::optional<QJsonArray> servers = RecordJson::objectArray(o.value(Key("mcp_servers")))) {
        for (qsizetype i = 0, n = servers->size(); i < n; ++i) {
            const QJsonObject server = servers->at(i).toObject();
            // A server object without a readable id is skipped.
            if (std::optional<qint64> id = RecordJson::wholeNumber(server.value(Key("id"))))
                a.mcpIds.append(*id);
        }
    }
    // The flat id list is read only when the server objects gave no id, so the two sources are
    // never merged.
    if (a.mcpIds.isEmpty()) {
        const QJsonValue ids = o.value(Key("mcp_server_ids"));
        if (ids.isArray()) {
            const QJsonArray arr = ids.toArray();
            for (qsizetype i = 0, n = arr.size(); i < n; ++i) {
                if (std::optional<qint64> id = RecordJson::wholeNumber(arr.at(i)))
                    a.mcpIds.append(*id);
            }
        }
    }
    return a;
}

// The image reply fields are always sent as off and empty. The prompt texts travel only when
// `prompts` is true.
QJsonObject Agent::payload(bool prompts) const
{
    QJsonObject o;
    // Only the name is trimmed, and only of horizontal space; the description and prompts go as
    // typed.
    o.insert(QLatin1StringView("name"), trimHorizontal(name));
    o.insert(QLatin1StringView("description"), description);
    o.insert(QLatin1StringView("active_time_start"), activeStart);
    o.insert(QLatin1StringView("active_time_end"), activeEnd);
    o.insert(QLatin1StringView("risk_skip_refund_orders"), skipRefund);
    o.insert(QLatin1StringView("risk_skip_paid_orders"), skipPaid);
    o.insert(QLatin1StringView("risk_skip_keywords_enabled"), keywordsEnabled);
    o.insert(QLatin1StringView("risk_keywords"), QJsonArray::fromStringList(keywords));
    o.insert(QLatin1StringView("risk_action"), riskAction);
    o.insert(QLatin1StringView("image_reply_enabled"), false);
    o.insert(QLatin1StringView("image_url"), QString());
    o.insert(QLatin1StringView("image_trigger_keywords"), QString());
    o.insert(QLatin1StringView("image_reply_text"), QString());
    o.insert(QLatin1StringView("is_active"), isActive);
    o.insert(QLatin1StringView("priority"), priority);
    if (prompts) {
        o.insert(QLatin1StringView("content"), content);
        o.insert(QLatin1StringView("pre_sale_content"), preSale);
        o.insert(QLatin1StringView("after_sale_content"), afterSale);
        o.insert(QLatin1StringView("risk_content"), risk);
    }
    return o;
}

// Two chained qHashMulti calls, with the first result seeding the second; the linked items and MCP
// ids are included.
size_t qHash(const Agent &a, size_t seed)
{
    seed = qHashMulti(seed, a.id, a.name, a.description, a.content, a.preSale, a.afterSale, a.risk,
                      a.activeStart, a.activeEnd, a.skipRefund);
    return qHashMulti(seed, a.skipPaid, a.keywordsEnabled, a.keywords, a.riskAction, a.isActive,
                      a.priority, a.itemCount, a.linked, a.mcpIds);
}
