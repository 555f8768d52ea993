#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Shared pieces of the record builders: list readings that several records
// use, the strict readers of our own cache forms, and the generic element
// decoding behind `Page` and the chat cursor pages.
namespace RecordJson {

// The array itself when `v` is an array whose every element is an object;
// nothing when it is not an array or one element is not an object.
std::optional<QJsonArray> objectArray(const QJsonValue &v);

// Each element of an array read as `PJ::str` reads it (a text as is, a number
// as its text, anything else empty); not an array: the empty list.
QStringList textList(const QJsonValue &v);

// A JSON number with a whole value that fits a signed 64-bit integer.
std::optional<qint64> wholeNumber(const QJsonValue &v);

// Strict readers for cache forms: a key must be present with exactly the
// JSON type asked for, otherwise the reader returns false and leaves `out`.
bool takeText(const QJsonObject &o, QStringView key, QString &out);
bool takeInt(const QJsonObject &o, QStringView key, qint64 &out);
bool takeBool(const QJsonObject &o, QStringView key, bool &out);
bool takeNumber(const QJsonObject &o, QStringView key, double &out);
bool takeTextList(const QJsonObject &o, QStringView key, QStringList &out);
bool takeIntList(const QJsonObject &o, QStringView key, QList<qint64> &out);

// One element of a list decoded as record T. A record may offer
// `static std::optional<T> fromJsonValue(const QJsonValue &, QString *error)`
// with its own failure rule (the same hook APIClient::decode uses); otherwise
// only an element that is not an object fails.
template<class T>
std::optional<T> decodeRecord(const QJsonValue &v)
{
    if constexpr (requires(QString *e) {
                      { T::fromJsonValue(v, e) } -> std::same_as<std::optional<T>>;
                  }) {
        return T::fromJsonValue(v, nullptr);
    } else {
        if (!v.isObject())
            return std::nullopt;
        return T::fromJson(v.toObject());
    }
}

// A whole list of records, all or nothing: nothing when `v` is not an array or
// any one element fails to decode.
template<class T>
std::optional<QList<T>> decodeList(const QJsonValue &v)
{
    if (!v.isArray())
        return std::nullopt;
    const QJsonArray arr = v.toArray();
    QList<T> out;
    out.reserve(arr.size());
    for (qsizetype i = 0, n = arr.size(); i < n; ++i) {
        std::optional<T> rec = decodeRecord<T>(arr.at(i));
        if (!rec)
            return std::nullopt;
        out.append(std::move(*rec));
    }
    return out;
}

} // namespace RecordJson
