#include "Models/Lenient.h"

#include "Models/JsonReader.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QTime>

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

// 2^63 as a double: the first value above the signed 64-bit range. Every
// double strictly below it and at or above -2^63 converts without overflow.
constexpr double kTwoPow63 = 9223372036854775808.0;

bool isWhole(double d)
{
    return std::isfinite(d) && d == std::round(d);
}

// Qt keeps a JSON number that is written without fraction or exponent, or
// whose value is whole and fits 64 bits, as an integer; other numbers are
// doubles. `toInteger` gives the exact value of the first kind and of every
// whole double that fits; it answers this marker for every other number
// (and for the one integer equal to it, whose double reads the same).
constexpr qint64 kNotWhole = std::numeric_limits<qint64>::min();

// The text of a number: a whole value that fits 64 bits as its integer text,
// another finite value as its shortest text that reads back as the same
// double. Not finite: none.
std::optional<QString> numberText(double d)
{
    if (!std::isfinite(d))
        return std::nullopt;
    if (isWhole(d)) {
        if (auto i = Lenient::toInt64(d))
            return QString::number(*i);
    }
    return QString::fromLatin1(QByteArray::number(d, 'g', QLocale::FloatingPointShortest));
}

// The readers below take a parsed value (QJsonValue) or a reference into a
// parsed document (QJsonValueConstRef, what iterating an object gives), so
// a record builder reads each field in place without making a value first.
template<class V>
std::optional<QString> numberText(const V &v)
{
    const qint64 i = v.toInteger(kNotWhole);
    if (i != kNotWhole)
        return QString::number(i);
    return numberText(v.toDouble());
}

// A number as a signed 64-bit integer: an integral one as is, another one
// truncated toward zero when it is finite and fits.
template<class V>
std::optional<qint64> numberInteger(const V &v)
{
    const qint64 i = v.toInteger(kNotWhole);
    if (i != kNotWhole)
        return i;
    return Lenient::toInt64(v.toDouble());
}

// A whole number that fits 64 bits, tested for not being zero.
template<class V>
std::optional<bool> wholeNumberFlag(const V &v)
{
    const qint64 i = v.toInteger(kNotWhole);
    if (i != kNotWhole)
        return i != 0;
    const double d = v.toDouble();
    if (!isWhole(d) || !Lenient::toInt64(d))
        return std::nullopt;
    return d != 0;
}

template<class V>
QString readStr(const V &v, const QString &def)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double:
        return numberText(v).value_or(def);
    default:
        return def;
    }
}

template<class V>
qint64 readInteger(const V &v, qint64 def)
{
    switch (v.type()) {
    case QJsonValue::Double:
        return numberInteger(v).value_or(def);
    case QJsonValue::String:
        return Lenient::parseStrictInt(v.toString()).value_or(def);
    default:
        return def;
    }
}

template<class V>
bool readBoolean(const V &v, bool def)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double:
        return wholeNumberFlag(v).value_or(def);
    case QJsonValue::String: {
        const QString lower = v.toString().toLower();
        return lower == u"true" || lower == u"1" || lower == u"yes";
    }
    default:
        return def;
    }
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One floating-point number in the C locale's syntax (decimal with optional
// fraction and exponent, hexadecimal, "inf"/"infinity"/"nan"), using up the
// whole text; independent of the process locale. Out of range: infinity
// for a too large value, zero for a too small one.
std::optional<double> parseCDouble(QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    if (p == end || isBlank(*p))
        return std::nullopt;

    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (p == end || *p == '+' || *p == '-')
        return std::nullopt;

    auto format = std::chars_format::general;
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        // "0x" must be followed by a hexadecimal mantissa (not a sign, not
        // the words for infinity or not-a-number).
        if (p == end || !(isHexDigit(*p) || *p == '.'))
            return std::nullopt;
        format = std::chars_format::hex;
    }

    double value = 0;
    auto [ptr, ec] = std::from_chars(p, end, value, format);
    if (ec == std::errc::result_out_of_range) {
        long double wide = 0;
        auto [wptr, wec] = std::from_chars(p, end, wide, format);
        if (wptr != end)
            return std::nullopt;
        if (wec == std::errc::result_out_of_range) {
            // Beyond even the wide range: decide by the exponent's sign.
            const QByteArray rest(p, end - p);
            const qsizetype e = rest.lastIndexOf(format == std::chars_format::hex ? 'p' : 'e');
            const qsizetype E = rest.lastIndexOf(format == std::chars_format::hex ? 'P' : 'E');
            const qsizetype at = std::max(e, E);
            const bool tiny = at >= 0 && at + 1 < rest.size() && rest.at(at + 1) == '-';
            value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        } else if (wec != std::errc()) {
            return std::nullopt;
        } else if (std::fabs(wide) > static_cast<long double>(std::numeric_limits<double>::max())) {
            value = std::numeric_limits<double>::infinity();
        } else {
            value = static_cast<double>(std::fabs(wide));
        }
        return negative ? -value : value;
    }
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return negative ? -value : value;
}

// Fixed-width ASCII digits at `pos`; false when any is not a digit.
bool digits(QStringView s, qsizetype pos, qsizetype count, int &out)
{
    if (pos + count > s.size())
        return false;
    int value = 0;
    for (qsizetype i = pos; i < pos + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    out = value;
    return true;
}

struct DateTimeParts {
    QDate date;
    QTime time;
    qsizetype next = 0; // index after the seconds
};

// "yyyy-MM-dd", the separator, "HH:mm:ss"; every field of fixed width.
std::optional<DateTimeParts> readDateTime(QStringView s, char16_t separator)
{
    int y, mo, d, h, mi, sec;
    if (!digits(s, 0, 4, y) || s.size() < 19 || s[4] != u'-' || !digits(s, 5, 2, mo) || s[7] != u'-'
        || !digits(s, 8, 2, d) || s[10] != separator || !digits(s, 11, 2, h) || s[13] != u':'
        || !digits(s, 14, 2, mi) || s[16] != u':' || !digits(s, 17, 2, sec))
        return std::nullopt;
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return DateTimeParts{date, time, 19};
}

// "." and one to nine digits, as milliseconds (finer digits are dropped);
// advances `pos` past them. No fraction: nothing read, `pos` unchanged.
std::optional<int> readFraction(QStringView s, qsizetype &pos)
{
    if (pos >= s.size() || s[pos] != u'.')
        return std::nullopt;
    qsizetype i = pos + 1;
    int ms = 0;
    int count = 0;
    while (i < s.size() && s[i].unicode() >= u'0' && s[i].unicode() <= u'9') {
        if (count < 3)
            ms = ms * 10 + (s[i].unicode() - u'0');
        ++count;
        ++i;
    }
    if (count == 0 || count > 9)
        return std::nullopt;
    for (int c = count; c < 3; ++c)
        ms *= 10;
    pos = i;
    return ms;
}

// ISO 8601 internet date-time: a "T" between date and time, an optional
// fraction, and a zone designator ("Z" or an offset "+HH:MM").
std::optional<QDateTime> parseInternetDateTime(QStringView s)
{
    auto parts = readDateTime(s, u'T');
    if (!parts)
        return std::nullopt;
    qsizetype pos = parts->next;
    QTime time = parts->time;
    if (pos < s.size() && s[pos] == u'.') {
        auto ms = readFraction(s, pos);
        if (!ms)
            return std::nullopt;
        time = time.addMSecs(*ms);
    }
    if (pos >= s.size())
        return std::nullopt;
    if (s[pos] == u'Z' && pos + 1 == s.size())
        return QDateTime(parts->date, time, Qt::UTC);
    if ((s[pos] == u'+' || s[pos] == u'-') && pos + 6 == s.size() && s[pos + 3] == u':') {
        int oh, om;
        if (!digits(s, pos + 1, 2, oh) || !digits(s, pos + 4, 2, om) || oh > 23 || om > 59)
            return std::nullopt;
        const int offset = (oh * 3600 + om * 60) * (s[pos] == u'-' ? -1 : 1);
        QDateTime dt(parts->date, time, Qt::OffsetFromUTC, offset);
        if (!dt.isValid())
            return std::nullopt;
        return dt;
    }
    return std::nullopt;
}

std::optional<QDateTime> localDateTime(QDate date, QTime time)
{
    QDateTime dt(date, time, Qt::LocalTime);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

QLocale chineseLocale()
{
    return QLocale(QLocale::Chinese, QLocale::China);
}

QString withBlanksForT(QString text)
{
    return text.replace(QLatin1Char('T'), QLatin1Char(' '));
}

} // namespace

namespace Lenient {

std::optional<qint64> toInt64(double d)
{
    if (!std::isfinite(d))
        return std::nullopt;
    const double t = std::trunc(d);
    if (t < -kTwoPow63 || t >= kTwoPow63)
        return std::nullopt;
    return static_cast<qint64>(t);
}

std::optional<qint64> parseStrictInt(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= text.size())
        return std::nullopt;
    // Accumulate the magnitude unsigned: -2^63 fits, +2^63 does not.
    constexpr quint64 limitPositive = quint64(std::numeric_limits<qint64>::max());
    const quint64 limit = negative ? limitPositive + 1 : limitPositive;
    quint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const quint64 digit = c - u'0';
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (negative)
        return magnitude == limitPositive + 1 ? std::numeric_limits<qint64>::min()
                                              : -static_cast<qint64>(magnitude);
    return static_cast<qint64>(magnitude);
}

QString str(const QJsonValue &v, const QString &def)
{
    return readStr(v, def);
}

qint64 integer(const QJsonValue &v, qint64 def)
{
    return readInteger(v, def);
}

bool boolean(const QJsonValue &v, bool def)
{
    return readBoolean(v, def);
}

QString str(QJsonValueConstRef v, const QString &def)
{
    return readStr(v, def);
}

qint64 integer(QJsonValueConstRef v, qint64 def)
{
    return readInteger(v, def);
}

bool boolean(QJsonValueConstRef v, bool def)
{
    return readBoolean(v, def);
}

QString str(const JsonScalar &v, const QString &def)
{
    return readStr(v, def);
}

qint64 integer(const JsonScalar &v, qint64 def)
{
    return readInteger(v, def);
}

bool boolean(const JsonScalar &v, bool def)
{
    return readBoolean(v, def);
}

QString str(const QJsonObject &obj, QStringView key, const QString &def)
{
    return str(obj.value(key), def);
}

qint64 integer(const QJsonObject &obj, QStringView key, qint64 def)
{
    return integer(obj.value(key), def);
}

qint64 int64(const QJsonObject &obj, QStringView key, qint64 def)
{
    return integer(obj.value(key), def);
}

bool boolean(const QJsonObject &obj, QStringView key, bool def)
{
    return boolean(obj.value(key), def);
}

} // namespace Lenient

namespace PJ {

QString str(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (v.isDouble())
        return numberText(v).value_or(QString());
    return {};
}

qint64 integer(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (v.isDouble())
        return numberInteger(v).value_or(0);
    if (v.isString())
        return Lenient::parseStrictInt(v.toString()).value_or(0);
    return 0;
}

bool boolean(const QJsonValue &v, bool def)
{
    if (v.isBool())
        return v.toBool();
    if (v.isDouble()) {
        const qint64 i = v.toInteger(kNotWhole);
        if (i != kNotWhole)
            return i != 0;
        const double d = v.toDouble();
        return isWhole(d) ? d != 0 : def;
    }
    return def;
}

double dbl(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool() ? 1.0 : 0.0;
    if (v.isDouble())
        return v.toDouble();
    if (v.isString())
        return parseCDouble(v.toString()).value_or(0.0);
    return 0.0;
}

QString price(double amount)
{
    if (!std::isfinite(amount))
        return {};
    if (isWhole(amount)) {
        if (auto i = Lenient::toInt64(amount))
            return QString::number(*i);
        return QString::number(amount, 'f', 0);
    }
    return QString::number(amount, 'f', 2);
}

std::optional<QDateTime> parseDate(const QString &text)
{
    const QStringView s(text);
    if (s.isEmpty())
        return std::nullopt;
    if (auto dt = parseInternetDateTime(s))
        return dt;
    if (auto parts = readDateTime(s, u' '); parts && s.size() == parts->next)
        return localDateTime(parts->date, parts->time);
    if (auto parts = readDateTime(s, u'T')) {
        if (s.size() == parts->next)
            return localDateTime(parts->date, parts->time);
        qsizetype pos = parts->next;
        if (auto ms = readFraction(s, pos); ms && pos == s.size())
            return localDateTime(parts->date, parts->time.addMSecs(*ms));
    }
    return std::nullopt;
}

QString dateTimeText(const QString &text)
{
    if (text.isEmpty())
        return {};
    const auto dt = parseDate(text);
    if (!dt)
        return withBlanksForT(text);
    return chineseLocale().toString(dt->toLocalTime(), u"yyyy-MM-dd HH:mm");
}

QString dateText(const QString &text)
{
    return dateText(text, QDateTime::currentDateTime());
}

QString dateText(const QString &text, const QDateTime &now)
{
    if (text.isEmpty())
        return {};
    const auto dt = parseDate(text);
    if (!dt)
        return withBlanksForT(text);
    const QLocale zh = chineseLocale();
    const QDateTime local = dt->toLocalTime();
    const QDate day = local.date();
    const QDate today = now.toLocalTime().date();
    const QString clock = zh.toString(local, u"HH:mm");
    if (day == today)
        return QStringLiteral("今天 ") + clock;
    if (day == today.addDays(1))
        return QStringLiteral("明天 ") + clock;
    if (day == today.addDays(-1))
        return QStringLiteral("昨天 ") + clock;
    if (day.year() == today.year())
        return zh.toString(local, u"M月d日 HH:mm");
    return zh.toString(local, u"yyyy年M月d日 HH:mm");
}

} // namespace PJ
