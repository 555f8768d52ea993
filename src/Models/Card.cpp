#include "Models/Card.h"

#include "Core/Lenient.h"
#include "Models/RecordJson.h"

#include <QJsonArray>

namespace {

// A whole number as is; any other value through its text form as a strict
// decimal integer; else 0.
qint64 cardInt(const QJsonValue &v)
{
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

bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

namespace CardTypes {

std::optional<CardType> fromRaw(const QString &raw)
{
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
    c.id = cardInt(o.value(u"id"));
    c.name = PJ::str(o.value(u"name"));
    c.type = PJ::str(o.value(u"type"));
    c.description = stringOnly(o.value(u"description"));
    c.enabled = PJ::boolean(o.value(u"enabled"), false);
    c.delaySeconds = cardInt(o.value(u"delay_seconds"));
    c.useNoLogisticsForm = PJ::boolean(o.value(u"use_no_logistics_form"), false);
    c.deliveryCount = cardInt(o.value(u"delivery_count"));
    c.isMultiSpec = PJ::boolean(o.value(u"is_multi_spec"), false);
    c.specName = stringOnly(o.value(u"spec_name"));
    c.specValue = stringOnly(o.value(u"spec_value"));
    c.textContent = stringOnly(o.value(u"text_content"));
    c.dataContent = stringOnly(o.value(u"data_content"));

    const QJsonValue urls = o.value(u"image_urls");
    if (urls.isArray()) {
        const QJsonArray arr = urls.toArray();
        for (qsizetype i = 0, n = arr.size(); i < n; ++i) {
            QString s = PJ::str(arr.at(i));
            if (!s.isEmpty())
                c.imageUrls.append(std::move(s));
        }
    }
    if (c.imageUrls.isEmpty()) {
        const QString single = stringOnly(o.value(u"image_url"));
        if (!single.isEmpty())
            c.imageUrls.append(single);
    }

    const QJsonValue api = o.value(u"api_config");
    if (api.isObject()) {
        const QJsonObject a = api.toObject();
        c.apiUrl = stringOnly(a.value(u"url"));
        c.apiMethod = stringOnly(a.value(u"method"), QStringLiteral("GET"));
        c.apiTimeout = RecordJson::wholeNumber(a.value(u"timeout")).value_or(10);
        c.apiHeaders = stringOnly(a.value(u"headers"));
        c.apiParams = stringOnly(a.value(u"params"));
        c.apiResponseField = stringOnly(a.value(u"response_field"));
    }
    c.isDockable = PJ::boolean(o.value(u"is_dockable"), false);
    return c;
}

Card Card::blank()
{
    QJsonObject o;
    o.insert(QLatin1StringView("name"), QString());
    o.insert(QLatin1StringView("type"), QStringLiteral("text"));
    o.insert(QLatin1StringView("enabled"), true);
    return fromJson(o);
}

qint64 Card::remaining() const
{
    qint64 count = 0;
    const QStringView text(dataContent);
    qsizetype start = 0;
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
    seed = qHashMulti(seed, c.id, c.name, c.type, c.description, c.enabled, c.delaySeconds,
                      c.useNoLogisticsForm, c.deliveryCount, c.isMultiSpec, c.specName,
                      c.specValue);
    return qHashMulti(seed, c.textContent, c.dataContent, c.imageUrls, c.apiUrl, c.apiMethod,
                      c.apiTimeout, c.apiHeaders, c.apiParams, c.apiResponseField, c.isDockable);
}
