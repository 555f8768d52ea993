#pragma once

#include "Models/JsonReader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstring>
#include <optional>

// Shared pieces of the record builders: list readings that several records
// use, the strict readers of our own cache forms, and the generic element
// decoding behind `Page` and the chat cursor pages.
// JSON keys are ASCII: a Latin-1 view compares faster with the parsed keys
// than a UTF-16 one and builds no QString.
using Key = QLatin1StringView;

namespace RecordJson {

// The array itself when `v` is an array whose every element is an object;
// nothing when it is not an array or one element is not an object.
std::optional<QJsonArray> objectArray(const QJsonValue &v);

// Each element of an array read as `PJ::str` reads it (a text as is, a number
// as its text, anything else empty); not an array: the empty list.
QStringList textList(const QJsonValue &v);

// The display form of a server time, exactly as PJ::dateTimeText gives it.
// The plain local forms ("yyyy-MM-dd HH:mm:ss", also with a "T") skip the
// date machinery when their hour has no time-zone transition (that answer is
// cached per hour for a minute); everything else goes to PJ::dateTimeText.
QString displayDateTime(const QString &text);
// Forgets the cached hours (after the process's time zone changed).
void resetDisplayDateCache();

// A JSON number with a whole value that fits a signed 64-bit integer.
std::optional<qint64> wholeNumber(const QJsonValue &v);

// Strict readers for cache forms: a key must be present with exactly the
// JSON type asked for, otherwise the reader returns false and leaves `out`.
bool takeText(const QJsonObject &o, Key key, QString &out);
bool takeInt(const QJsonObject &o, Key key, qint64 &out);
bool takeBool(const QJsonObject &o, Key key, bool &out);
bool takeNumber(const QJsonObject &o, Key key, double &out);
bool takeTextList(const QJsonObject &o, Key key, QStringList &out);
bool takeIntList(const QJsonObject &o, Key key, QList<qint64> &out);

// Calls `visit(index, value)` for every key of `o` that is among `keys`,
// where `index` is the key's position in `keys` and `value` a
// QJsonValueConstRef into the document (read it in place with the lenient
// readers; no value is made per field). One pass over the object costs less
// than one binary search per field when a record reads many keys; keys the
// object lacks are simply never visited.
inline bool sameKey(const QString &text, Key key)
{
    const qsizetype n = key.size();
    if (text.size() != n)
        return false;
    const QChar *a = text.constData();
    const char *b = key.data();
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i].unicode() != uchar(b[i]))
            return false;
    }
    return true;
}

// Replaces `text` by the equal word of `known`, whose data is shared: the
// many records that carry the same word (a status, a kind) then hold one
// copy of it instead of one each.
template<qsizetype N>
void shareKnown(QString &text, const QString (&known)[N])
{
    for (const QString &word : known) {
        if (text.size() == word.size() && text == word) {
            text = word;
            return;
        }
    }
}

// An object holds its keys in byte order; a table listed in that order too
// finds each key at its first comparison, as the search for the next key
// starts after the one found last.
template<qsizetype N, class Visit>
void visitKeys(const QJsonObject &o, const Key (&keys)[N], Visit &&visit)
{
    qsizetype start = 0;
    for (auto it = o.constBegin(), end = o.constEnd(); it != end; ++it) {
        const QString k = it.key();
        for (qsizetype n = 0; n < N; ++n) {
            const qsizetype i = start + n < N ? start + n : start + n - N;
            if (sameKey(k, keys[i])) {
                visit(i, it.value());
                start = i + 1 < N ? i + 1 : 0;
                break;
            }
        }
    }
}

// The reader's counterpart of visitKeys: steps into the object that is the
// reader's next value and calls `visit(index, reader)` for every key among
// `keys`, with the reader at that key's value (`visit` reads or skips it);
// the values of other keys are skipped. A key of the table met twice makes
// the reader give up: a parsed document keeps the last of them, and the
// general decoder, which the caller then falls back to, decides.
template<qsizetype N, class Visit>
void readKeys(JsonReader &reader, const Key (&keys)[N], Visit &&visit)
{
    static_assert(N <= 64, "one bit per key");
    if (!reader.enterObject())
        return;
    quint64 seen = 0;
    qsizetype start = 0;
    QLatin1StringView key;
    while (reader.nextKey(key)) {
        qsizetype found = -1;
        for (qsizetype n = 0; n < N; ++n) {
            const qsizetype i = start + n < N ? start + n : start + n - N;
            if (keys[i].size() == key.size()
                && std::memcmp(keys[i].data(), key.data(), size_t(key.size())) == 0) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            reader.skip();
            continue;
        }
        const quint64 bit = quint64(1) << found;
        if (seen & bit) {
            reader.fail();
            return;
        }
        seen |= bit;
        start = found + 1 < N ? found + 1 : 0;
        visit(found, reader);
    }
}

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

// The reader's counterpart of decodeList, for records read with
// `static T read(JsonReader &)` that have no failure rule of their own: the
// array that is the reader's next value, all or nothing (nothing when it is
// not an array or one element is not an object; the rest is still stepped
// over).
template<class T>
std::optional<QList<T>> readList(JsonReader &reader)
{
    if (reader.peek() != QJsonValue::Array) {
        reader.skip();
        return std::nullopt;
    }
    reader.enterArray();
    QList<T> out;
    bool whole = true;
    while (reader.nextElement()) {
        if (whole && reader.peek() == QJsonValue::Object) {
            out.append(T::read(reader));
        } else {
            whole = false;
            reader.skip();
        }
    }
    if (!whole)
        return std::nullopt;
    return out;
}

} // namespace RecordJson
