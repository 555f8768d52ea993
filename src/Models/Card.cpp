/*
 * Turns a delivery-card reply object into a Card, maps the four raw kind texts to CardType and its
 * labels, and counts the usable lines of batch stock. fromJson never fails: numeric fields go
 * through cardInt, most text fields accept only strings, images come from image_urls or else the
 * single image_url, and API settings are read only when api_config is an object. blank() runs a
 * minimal object through fromJson, so a new form gets the same defaults as a received card.
 */
#include "Models/Card.h"

#include "Models/Lenient.h"
#include "Models/RecordJson.h"

#include <QJsonArray>

namespace {

// A whole number as is; any other value through its text form as a strict
// decimal integer; else 0.
qint64 cardInt(const QJsonValue &v)
{
    // true gives 1 and false 0; a string falls to Lenient::parseStrictInt, with 0 when that yields
    // nothing.
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (std::optional<qint64> n = RecordJson::wholeNumber(v))
        return *n;
    if (v.isString())
        return Lenient::parseStrictInt(v.toString()).value_or(0);
    return 0;
}

QString stringOnly(const QJsonValue &v, const QString &def = {})
{
    return v.isString() ? v.toString() : def;
}

// Tab plus every Unicode space separator such as U+0020, U+00A0 and U+3000; line breaks are not in
// this set, which is why remaining() splits on them first.
bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

namespace CardTypes {

std::optional<CardType> fromRaw(const QString &raw)
{
    // Linear search over the four kinds; case matters, so "Text" finds nothing.
    for (CardType t : all) {
        if (raw == rawValue(t))
            return t;
    }
    return std::nullopt;
}

QString rawValue(CardType type)
{
    switch (type) {
    case CardType::Text: return QStringLiteral("text");
    case CardType::Data: return QStringLiteral("data");
    case CardType::Api: return QStringLiteral("api");
    case CardType::Image: return QStringLiteral("image");
    }
    // Only reached for a value outside the four enumerators, giving an empty text.
    return {};
}

QString label(CardType type)
{
    switch (type) {
    case CardType::Text: return QStringLiteral("固定文字");
    case CardType::Data: return QStringLiteral("批量数据");
    case CardType::Api: return QStringLiteral("API 接口");
    case CardType::Image: return QStringLiteral("图片");
    }
    return {};
}

QString subtitle(CardType type)
{
    switch (type) {
    case CardType::Text: return QStringLiteral("固定内容");
    case CardType::Data: return QStringLiteral("逐条取用");
    case CardType::Api: return QStringLiteral("接口取码");
    case CardType::Image: return QStringLiteral("发送图片");
    }
    return {};
}

} // namespace CardTypes

Card Card::fromJson(const QJsonObject &o)
{
    Card c;
    c.id = cardInt(o.value(Key("id")));
    c.name = PJ::str(o.value(Key("name")));
    // The kind stays raw so an unknown kind survives the round trip; cardType() interprets it.
    c.type = PJ::str(o.value(Key("type")));
    c.description = stringOnly(o.value(Key("description")));
    c.enabled = PJ::boolean(o.value(Key("enabled")), false);
    c.delaySeconds = cardInt(o.value(Key("delay_seconds")));
    c.useNoLogisticsForm = PJ::boolean(o.value(Key("use_no_logistics_form")), false);
    c.deliveryCount = cardInt(o.value(Key("delivery_count")));
    c.isMultiSpec = PJ::boolean(o.value(Key("is_multi_spec")), false);
    c.specName = stringOnly(o.value(Key("spec_name")));
    c.specValue = stringOnly(o.value(Key("spec_value")));
    c.textContent = stringOnly(o.value(Key("text_content")));
    c.dataContent = stringOnly(o.value(Key("data_content")));

    const QJsonValue urls = o.value(Key("image_urls"));
    if (urls.isArray()) {
        const QJsonArray arr = urls.toArray();
        // Entries that read as empty text are dropped.
        for (qsizetype i = 0, n = arr.size(); i < n; ++i) {
            QString s = PJ::str(arr.at(i));
            if (!s.isEmpty())
                c.imageUrls.append(std::move(s));
        }
    }
    // The single image_url is consulted only when the list gave nothing usable.
    if (c.imageUrls.isEmpty()) {
        const QString single = stringOnly(o.value(Key("image_url")));
        if (!single.isEmpty())
            c.imageUrls.append(single);
    }

    const QJsonValue api = o.value(Key("api_config"));
    // Without an object api_config the API fields keep their member defaults, GET and a timeout of
    // 10.
    if (api.isObject()) {
        const QJsonObject a = api.toObject();
        c.apiUrl = stringOnly(a.value(Key("url")));
        c.apiMethod = stringOnly(a.value(Key("method")), QStringLiteral("GET"));
        c.apiTimeout = RecordJson::wholeNumber(a.value(Key("timeout"))).value_or(10);
        c.apiHeaders = stringOnly(a.value(Key("headers")));
        c.apiParams = stringOnly(a.value(Key("params")));
        c.apiResponseField = stringOnly(a.value(Key("response_field")));
    }
    c.isDockable = PJ::boolean(o.value(Key("is_dockable")), false);
    return c;
}

// Only name, type text and enabled are set; every other field gets what fromJson gives a missing
// key.
Card Card::blank()
{
    QJsonObject o;
    o.insert(QLatin1StringView("name"), QString());
    o.insert(QLatin1StringView("type"), QStringLiteral("text"));
    o.insert(QLatin1StringView("enabled"), true);
    return fromJson(o);
}

// Counts lines that keep content after trimming horizontal space; e.g. "a\n \nb" has lines "a", "
// " and "b" and counts 2.
qint64 Card::remaining() const
{
    qint64 count = 0;
    const QStringView text(dataContent);
    qsizetype start = 0;
    // The <= also visits the piece after the last break: for "a\n" the final empty piece at start
    // == size is checked and not counted, and an empty dataContent gives 0.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QStringView line = text.sliced(start, end - start);
        while (!line.isEmpty() && isHorizontalSpace(line.front()))
            line = line.sliced(1);
        while (!line.isEmpty() && isHorizontalSpace(line.back()))
            line.chop(1);
        if (!line.isEmpty())
            ++count;
        start = end + 1;
    }
    return count;
}

size_t qHash(const Card &c, size_t seed)
{
    // Two chained qHashMulti calls, the first result seeding the second, together cover all
    // twenty-one fields the defaulted == compares.
    seed = qHashMulti(seed, c.id, c.name, c.type, c.description, c.enabled, c.delaySeconds,
                      c.useNoLogisticsForm, c.deliveryCount, c.isMultiSpec, c.specName,
                      c.specValue);
    return qHashMulti(seed, c.textContent, c.dataContent, c.imageUrls, c.apiUrl, c.apiMethod,
                      c.apiTimeout, c.apiHeaders, c.apiParams, c.apiResponseField, c.isDockable);
}
