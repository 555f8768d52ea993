#include "Models/RecordJson.h"

#include "Core/Lenient.h"

#include <cmath>

namespace RecordJson {

std::optional<QJsonArray> objectArray(const QJsonValue &v)
{
    if (!v.isArray())
        return std::nullopt;
    QJsonArray arr = v.toArray();
    for (qsizetype i = 0, n = arr.size(); i < n; ++i) {
        if (!arr.at(i).isObject())
            return std::nullopt;
    }
    return arr;
}

QStringList textList(const QJsonValue &v)
{
    QStringList out;
    if (!v.isArray())
        return out;
    const QJsonArray arr = v.toArray();
    out.reserve(arr.size());
    for (qsizetype i = 0, n = arr.size(); i < n; ++i)
        out.append(PJ::str(arr.at(i)));
    return out;
}

std::optional<qint64> wholeNumber(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d))
        return std::nullopt;
    // Integers beyond 2^53 keep their exact value inside QJsonValue.
    const qint64 exact = v.toInteger(0);
    if (exact != 0 || d == 0)
        return exact;
    return Lenient::toInt64(d);
}

bool takeText(const QJsonObject &o, QStringView key, QString &out)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

bool takeInt(const QJsonObject &o, QStringView key, qint64 &out)
{
    const std::optional<qint64> n = wholeNumber(o.value(key));
    if (!n)
        return false;
    out = *n;
    return true;
}

bool takeBool(const QJsonObject &o, QStringView key, bool &out)
{
    const QJsonValue v = o.value(key);
    if (!v.isBool())
        return false;
    out = v.toBool();
    return true;
}

bool takeNumber(const QJsonObject &o, QStringView key, double &out)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return false;
    out = v.toDouble();
    return true;
}

bool takeTextList(const QJsonObject &o, QStringView key, QStringList &out)
{
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return false;
    const QJsonArray arr = v.toArray();
    QStringList list;
    list.reserve(arr.size());
    for (qsizetype i = 0, n = arr.size(); i < n; ++i) {
        const QJsonValue e = arr.at(i);
        if (!e.isString())
            return false;
        list.append(e.toString());
    }
    out = std::move(list);
    return true;
}

bool takeIntList(const QJsonObject &o, QStringView key, QList<qint64> &out)
{
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return false;
    const QJsonArray arr = v.toArray();
    QList<qint64> list;
    list.reserve(arr.size());
    for (qsizetype i = 0, n = arr.size(); i < n; ++i) {
        const std::optional<qint64> e = wholeNumber(arr.at(i));
        if (!e)
            return false;
        list.append(*e);
    }
    out = std::move(list);
    return true;
}

} // namespace RecordJson
