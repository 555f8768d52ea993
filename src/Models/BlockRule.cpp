/*
 * Reads a delivery-block rule and its item references from server objects, and writes the rule
 * back as a save body. Fields of the wrong JSON type take their defaults, the name falls back to
 * the code, and config falls back to default_config when it is empty. The per-kind accessors read
 * and write inside config, so those settings travel in the object that payload sends back whole.
 */
#include "Models/BlockRule.h"

#include "Models/Lenient.h"
#include "Models/RecordJson.h"

#include <QJsonArray>

namespace {

// Only a real JSON string counts; numbers and null give the default and are not converted.
QString stringOr(const QJsonValue &v, const QString &def = {})
{
    return v.isString() ? v.toString() : def;
}

bool flag(const QJsonObject &o, Key key)
{
    return PJ::boolean(o.value(key), false);
}

} // namespace

BlockRule BlockRule::fromJson(const QJsonObject &o)
{
    BlockRule r;
    r.code = stringOr(o.value(Key("rule_code")));
    // A rule without a string name shows its code instead.
    r.name = stringOr(o.value(Key("rule_name")), r.code);
    r.desc = stringOr(o.value(Key("rule_description")));
    r.enabled = flag(o, Key("enabled"));
    r.priority = RecordJson::wholeNumber(o.value(Key("priority"))).value_or(0);
    r.reason = stringOr(o.value(Key("block_reason")));
    r.autoClose = flag(o, Key("auto_close_order"));
    r.onlyCard = flag(o, Key("only_card_after_close"));
    r.excluded = RecordJson::textList(o.value(Key("excluded_item_ids")));
    const QJsonValue config = o.value(Key("config"));
    if (config.isObject())
        r.config = config.toObject();
    // A config that is missing, not an object or {} is replaced by default_config when that is an
    // object, so the per-kind getters see the server's defaults.
    if (r.config.isEmpty()) {
        const QJsonValue fallback = o.value(Key("default_config"));
        if (fallback.isObject())
            r.config = fallback.toObject();
    }
    return r;
}

QJsonObject BlockRule::payload() const
{
    QJsonObject o;
    o.insert(QLatin1StringView("rule_code"), code);
    o.insert(QLatin1StringView("enabled"), enabled);
    o.insert(QLatin1StringView("priority"), priority);
    // A disabled rule, or a reason that is blank after trimming, sends null instead of text; e.g.
    // reason "  " sends null.
    const QString trimmed = reason.trimmed();
    o.insert(QLatin1StringView("block_reason"),
             enabled && !trimmed.isEmpty() ? QJsonValue(trimmed) : QJsonValue(QJsonValue::Null));
    // Dependent switches go out only as far as their parents are on: enabled=true,
    // autoClose=false, onlyCard=true sends false for both close keys.
    o.insert(QLatin1StringView("auto_close_order"), enabled && autoClose);
    o.insert(QLatin1StringView("only_card_after_close"), enabled && autoClose && onlyCard);
    o.insert(QLatin1StringView("excluded_item_ids"),
             enabled ? QJsonArray::fromStringList(excluded) : QJsonArray());
    // An empty config goes out as null rather than {}.
    o.insert(QLatin1StringView("config"),
             config.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(config));
    return o;
}

qint64 BlockRule::threshold() const
{
    // When wholeNumber yields nothing the threshold reads as 0; min_count below reads as 1 in that
    // case.
    return RecordJson::wholeNumber(config.value(Key("threshold"))).value_or(0);
}

void BlockRule::setThreshold(qint64 value)
{
    config.insert(QLatin1StringView("threshold"), value);
}

qint64 BlockRule::minCount() const
{
    return RecordJson::wholeNumber(config.value(Key("min_count"))).value_or(1);
}

void BlockRule::setMinCount(qint64 value)
{
    config.insert(QLatin1StringView("min_count"), value);
}

bool BlockRule::sameItemOnly() const
{
    // A JSON bool is taken as is; otherwise only the whole number 1 means true, so 0, 2, strings
    // and absence read as false.
    const QJsonValue v = config.value(Key("same_item_only"));
    if (v.isBool())
        return v.toBool();
    const std::optional<qint64> n = RecordJson::wholeNumber(v);
    return n && *n == 1;
}

void BlockRule::setSameItemOnly(bool value)
{
    config.insert(QLatin1StringView("same_item_only"), value);
}

SimpleItem SimpleItem::fromJson(const QJsonObject &o)
{
    SimpleItem i;
    i.id = PJ::str(o.value(Key("item_id")));
    const QJsonValue title = o.value(Key("title"));
    const QJsonValue itemTitle = o.value(Key("item_title"));
    // title wins only when it is a string; otherwise item_title when it is a string, else empty.
    i.title = title.isString() ? title.toString() : stringOr(itemTitle);
    // The price key is used whenever present, whatever its type, before item_price; with neither
    // the price stays empty.
    if (o.contains(Key("price")))
        i.price = PJ::str(o.value(Key("price")));
    else if (o.contains(Key("item_price")))
        i.price = PJ::str(o.value(Key("item_price")));
    return i;
}

size_t qHash(const SimpleItem &i, size_t seed)
{
    // Hashes the same three fields the defaulted == compares.
    return qHashMulti(seed, i.id, i.title, i.price);
}
