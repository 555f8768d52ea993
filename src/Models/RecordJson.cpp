/*
 * Reading helpers for the record types, in three groups. displayDateTime shows a server time text:
 * when the local hour has no clock change, it keeps the text's own digits; otherwise it falls back
 * to PJ::dateTimeText. Whether an hour has a change is kept in a cache per thread that expires.
 * objectArray and textList are tolerant: they yield nullopt or an empty list instead of failing.
 * wholeNumber and the take* readers are strict and are used by the cache decoders. Each take*
 * reader writes its output only on success and returns whether it did.
 */
#include "Models/RecordJson.h"

#include "Models/Lenient.h"

#include <QDateTime>
#include <QHash>

#include <chrono>
#include <cmath>

namespace {

// Any non-digit gives -1, for example "0a". The range is not checked, so from + count must not
// pass the text's size. displayDateTime ensures this by requiring 19 characters.
int digitsAt(const QString &t, int from, int count)
{
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = t.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// Whether a whole local hour is ordinary: its start and its end exist and
// share one offset from UTC, so no transition falls inside it.
struct HourCache
{
    QHash<qint64, bool> plain;
    std::chrono::steady_clock::time_point filled = std::chrono::steady_clock::now();
};

// Each thread has its own cache, so no lock is needed. resetDisplayDateCache clears only the
// calling thread's cache.
thread_local HourCache hourCache;

bool plainLocalHour(QDate date, int hour)
{
    using namespace std::chrono;
    HourCache &cache = hourCache;
    const auto now = steady_clock::now();
    // After a minute, or after more than 20000 entries, the cache is dropped. This bounds its size
    // and lets a change of local time zone show up within about a minute.
    if (now - cache.filled > minutes(1) || cache.plain.size() > 20000) {
        cache.plain.clear();
        cache.filled = now;
    }
    // The hour is 0 to 23, so each date and hour pair maps to a distinct key.
    const qint64 key = date.toJulianDay() * 24 + hour;
    const auto it = cache.plain.constFind(key);
    if (it != cache.plain.constEnd())
        return it.value();
    const QDateTime start(date, QTime(hour, 0, 0), Qt::LocalTime);
    const QDateTime end(date, QTime(hour, 59, 59, 999), Qt::LocalTime);
    // An hour that falls in a skipped gap has an invalid start. An hour repeated when clocks go
    // back has differing offsets at its two ends. Either case makes the hour not plain.
    const bool plain = start.isValid() && end.isValid() && start.offsetFromUtc() == end.offsetFromUtc();
    cache.plain.insert(key, plain);
    return plain;
}

} // namespace

namespace RecordJson {

QString displayDateTime(const QString &text)
{
    // "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-ddTHH:mm:ss" read and shown in local
    // time: in an ordinary hour the display form is the same digits.
    if (text.size() == 19 && text.at(4) == u'-' && text.at(7) == u'-'
        && (text.at(10) == u' ' || text.at(10) == u'T') && text.at(13) == u':'
        && text.at(16) == u':') {
        // A non-digit gives -1, which makes the date or time invalid and sends the text to the
        // fallback.
        const int y = digitsAt(text, 0, 4), mo = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
        const int h = digitsAt(text, 11, 2), mi = digitsAt(text, 14, 2), s = digitsAt(text, 17, 2);
        const QDate date(y, mo, d);
        // The year must have four digits, so "0999" falls back. The fast path returns the first 16
        // characters with the separator made a space, which drops the seconds.
        if (y >= 1000 && date.isValid() && QTime::isValid(h, mi, s) && plainLocalHour(date, h)) {
            QString out = text.left(16);
            out[10] = u' ';
            return out;
        }
    }
    // Texts of any other shape, and hours with a clock change, are left to PJ::dateTimeText.
    return PJ::dateTimeText(text);
}

void resetDisplayDateCache()
{
    // Only the entries are cleared. The fill time is kept, so the one-minute expiry still counts
    // from the earlier fill.
    hourCache.plain.clear();
}


std::optional<QJsonArray> objectArray(const QJsonValue &v)
{
    if (!v.isArray())
        return std::nullopt;
    QJsonArray arr = v.toArray();
    for (qsizetype i = 0, n = arr.size(); i < n; ++i) {
        // An empty array passes and gives an empty array, not nullopt.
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
    // No element is skipped, so the output has the array's length. A non-array gives an empty
    // list.
    for (qsizetype i = 0, n = arr.size(); i < n; ++i)
        out.append(PJ::str(arr.at(i)));
    return out;
}

std::optional<qint64> wholeNumber(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // Non-finite and fractional numbers are rejected: 3.0 gives 3, but 3.5 gives nullopt.
    if (!std::isfinite(d) || d != std::trunc(d))
        return std::nullopt;
    // Integers beyond 2^53 keep their exact value inside QJsonValue.
    const qint64 exact = v.toInteger(0);
    // toInteger returns the default 0 for a value outside qint64, such as 1e19. Only that case
    // reaches Lenient::toInt64.
    if (exact != 0 || d == 0)
        return exact;
    return Lenient::toInt64(d);
}

bool takeText(const QJsonObject &o, Key key, QString &out)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

bool takeInt(const QJsonObject &o, Key key, qint64 &out)
{
    const std::optional<qint64> n = wholeNumber(o.value(key));
    if (!n)
        return false;
    out = *n;
    return true;
}

bool takeBool(const QJsonObject &o, Key key, bool &out)
{
    const QJsonValue v = o.value(key);
    if (!v.isBool())
        return false;
    out = v.toBool();
    return true;
}

bool takeNumber(const QJsonObject &o, Key key, double &out)
{
    const QJsonValue v = o.value(key);
    // Unlike takeInt, any finite JSON number is accepted here, fractional ones included.
    if (!v.isDouble())
        return false;
    out = v.toDouble();
    return true;
}

bool takeTextList(const QJsonObject &o, Key key, QStringList &out)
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
    // The list is built separately and moved in only after every element passes, so a failed call
    // leaves out unchanged.
    out = std::move(list);
    return true;
}

bool takeIntList(const QJsonObject &o, Key key, QList<qint64> &out)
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
    // As in takeTextList, out changes only when every element is a whole number.
    out = std::move(list);
    return true;
}

} // namespace RecordJson
