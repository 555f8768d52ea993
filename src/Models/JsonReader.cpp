/*
 * A forward-only pull parser over UTF-8 bytes. The caller drives it with enterObject or
 * enterArray, nextKey or nextElement, and value or skip, and every step moves the one shared
 * cursor m_p toward m_end. Open containers are tracked only as a depth and a bitmask of levels
 * still waiting for their first member, so each enter must be followed by a loop of nextKey or
 * nextElement until it returns false. Scalars come back as JsonScalar views into the input,
 * decoded only on request, so the bytes must outlive them. Any error sets m_failed and moves the
 * cursor to the end, so every later step fails and finish() returns false.
 */
#include "Models/JsonReader.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <system_error>

namespace {

// 2^63 as a double: the first value above the signed 64-bit range.
constexpr double kJsonReaderTwoPow63 = 9223372036854775808.0;

// The value of a whole double when it fits a signed 64-bit integer (-2^63
// itself is left out: it is where a lossy conversion lands too).
bool jsonReaderWholeFits(double d, qint64 &out)
{
    // Rejects NaN, infinities and fractions: 2.5 gives false, 3.0 gives 3.
    if (!std::isfinite(d) || d != std::trunc(d))
        return false;
    // Both bounds are exclusive, so the cast below can never overflow.
    if (d <= -kJsonReaderTwoPow63 || d >= kJsonReaderTwoPow63)
        return false;
    out = static_cast<qint64>(d);
    return true;
}

// Gives -1 for any byte that is not a hex digit. readString tests for that before toString trusts
// the digits.
int jsonReaderHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One UTF-8 sequence starting at `p` (a byte of 0x80 or more): its length
// when it is well formed (shortest form, no surrogate, at most U+10FFFF, no
// noncharacter), else 0. `cp` receives the code point.
int jsonReaderUtf8(const unsigned char *p, const unsigned char *end, char32_t &cp)
{
    const unsigned char b = p[0];
    int n;
    char32_t min;
    // The lead byte fixes the length and the smallest code point allowed. C0, C1, F5 to FF and
    // bare continuation bytes fall through to 0.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is rejected.
    if (end - p < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Comparing with `min` catches overlong forms: E0 80 80 decodes to 0, which is below 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    // This rejects U+FDD0 to U+FDEF and every code point ending in FFFE or FFFF, such as U+1FFFF.
    if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE)
        return 0;
    return n;
}

} // namespace

// JsonScalar

qint64 JsonScalar::toInteger(qint64 def) const
{
    if (m_type != QJsonValue::Double)
        return def;
    // An integer read from the text is returned exactly. A double must pass the same
    // whole-and-fits test that readNumber used.
    if (m_isInteger)
        return m_integer;
    qint64 whole = 0;
    return jsonReaderWholeFits(m_double, whole) ? whole : def;
}

double JsonScalar::toDouble(double def) const
{
    if (m_type != QJsonValue::Double)
        return def;
    return m_isInteger ? double(m_integer) : m_double;
}

QString JsonScalar::toString(const QString &def) const
{
    if (m_type != QJsonValue::String)
        return def;
    // Without escapes the bytes convert in one call, and text known to be all ASCII takes the
    // cheaper Latin-1 path.
    if (!m_escaped)
        return m_ascii ? QString::fromLatin1(m_text, m_size) : QString::fromUtf8(m_text, m_size);
    // The reader has checked every escape and sequence already.
    QString out(m_size, Qt::Uninitialized);
    QChar *o = out.data();
    const auto *p = reinterpret_cast<const unsigned char *>(m_text);
    const auto *end = p + m_size;
    while (p < end) {
        const unsigned char c = *p;
        if (c == '\\') {
            // The byte after the backslash is within the text, because readString checked each
            // escape when it was read.
            const char e = char(p[1]);
            p += 2;
            switch (e) {
            case 'b': *o++ = QChar(0x08); break;
            case 'f': *o++ = QChar(0x0C); break;
            case 'n': *o++ = QChar(0x0A); break;
            case 'r': *o++ = QChar(0x0D); break;
            case 't': *o++ = QChar(0x09); break;
            case 'u': {
                char16_t unit = 0;
                for (int i = 0; i < 4; ++i)
                    unit = char16_t((unit << 4) | jsonReaderHex(char(p[i])));
                p += 4;
                *o++ = QChar(unit);
                break;
            }
            default: *o++ = QChar(char16_t(e)); break; // '"', '\\', '/'
            }
        } else if (c < 0x80) {
            *o++ = QChar(char16_t(c));
            ++p;
        } else {
            char32_t cp = 0;
            // The sequence was validated while reading, so the step is its real length. Code
            // points above U+FFFF are split into a surrogate pair.
            p += jsonReaderUtf8(p, end, cp);
            if (cp > 0xFFFF) {
                *o++ = QChar(QChar::highSurrogate(cp));
                *o++ = QChar(QChar::lowSurrogate(cp));
            } else {
                *o++ = QChar(char16_t(cp));
            }
        }
    }
    // The string is cut back to the units actually written.
    out.truncate(o - out.constData());
    return out;
}

bool JsonScalar::textEquals(QLatin1StringView word) const
{
    if (m_type != QJsonValue::String)
        return false;
    // Text without escapes is compared byte for byte. Escaped text is decoded first.
    if (!m_escaped)
        return m_size == word.size() && std::memcmp(m_text, word.data(), size_t(m_size)) == 0;
    return toString() == word;
}

// JsonReader

JsonReader::JsonReader(QByteArrayView bytes)
    : m_p(bytes.data())
    , m_end(bytes.data() + bytes.size())
{
    // A null view becomes an empty range over a valid pointer, so peek sees the end and gives
    // Undefined.
    if (!m_p)
        m_p = m_end = "";
}

void JsonReader::fail()
{
    m_failed = true;
    // Parking the cursor at the end makes every later step find no input.
    m_p = m_end;
}

void JsonReader::skipSpace()
{
    // Only the four JSON whitespace bytes are skipped.
    while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
        ++m_p;
}

QJsonValue::Type JsonReader::peek()
{
    skipSpace();
    if (m_failed || m_p == m_end)
        return QJsonValue::Undefined;
    // The kind is judged by the first byte alone. The full word or number is checked only when it
    // is read.
    switch (*m_p) {
    case '{': return QJsonValue::Object;
    case '[': return QJsonValue::Array;
    case '"': return QJsonValue::String;
    case 't':
    case 'f': return QJsonValue::Bool;
    case 'n': return QJsonValue::Null;
    default:
        if (*m_p == '-' || (*m_p >= '0' && *m_p <= '9'))
            return QJsonValue::Double;
        return QJsonValue::Undefined;
    }
}

bool JsonReader::enter(char open)
{
    skipSpace();
    // The depth test keeps levels at 0 to 63, so each level's bit fits in m_first.
    if (m_failed || m_p == m_end || *m_p != open || m_depth >= kMaxDepth) {
        fail();
        return false;
    }
    ++m_p;
    // The new level starts with its first-member bit set.
    m_first |= std::uint64_t(1) << m_depth;
    ++m_depth;
    return true;
}

bool JsonReader::enterObject()
{
    return enter('{');
}

bool JsonReader::enterArray()
{
    return enter('[');
}

// Before the next member of the innermost level: its end (stepped over,
// false) or, after the first member, the comma before the next one.
bool JsonReader::next(char close)
{
    // Asking for a member with no open container is treated as failure.
    if (m_failed || m_depth == 0) {
        fail();
        return false;
    }
    skipSpace();
    if (m_p == m_end) {
        fail();
        return false;
    }
    // Selects the innermost level's bit: at depth 1 that is bit 0.
    const std::uint64_t bit = std::uint64_t(1) << (m_depth - 1);
    const bool first = m_first & bit;
    // An empty container such as "{}" closes at once.
    if (*m_p == close && first) {
        ++m_p;
        --m_depth;
        return false;
    }
    // After a member, only the closing byte or a comma may follow. With "[1,]" the comma is
    // accepted, and the element read that follows fails on "]".
    if (!first) {
        if (*m_p == close) {
            ++m_p;
            --m_depth;
            return false;
        }
        if (*m_p != ',') {
            fail();
            return false;
        }
        ++m_p;
        skipSpace();
    }
    // Clearing the bit makes the next call demand a comma.
    m_first &= ~bit;
    return true;
}

bool JsonReader::nextKey(QLatin1StringView &key)
{
    if (!next('}'))
        return false;
    JsonScalar name;
    // Keys holding escapes are left to the general decoder, so a key can be handed out as raw
    // bytes.
    if (m_p == m_end || *m_p != '"' || !readString(name) || name.m_escaped) {
        fail();
        return false;
    }
    skipSpace();
    if (m_p == m_end || *m_p != ':') {
        fail();
        return false;
    }
    ++m_p;
    // The view points into the input bytes, between the quotes.
    key = QLatin1StringView(name.m_text, name.m_size);
    return true;
}

bool JsonReader::nextElement()
{
    return next(']');
}

bool JsonReader::readWord(const char *word, qsizetype size)
{
    // A word cut short by the end, such as "tru", fails the length test before any comparison.
    if (m_end - m_p < size || std::memcmp(m_p, word, size_t(size)) != 0) {
        fail();
        return false;
    }
    m_p += size;
    return true;
}

bool JsonReader::readString(JsonScalar &out)
{
    // At the opening quote.
    const char *p = m_p + 1;
    const char *const start = p;
    bool ascii = true;
    bool escaped = false;
    for (;;) {
        // Plain ASCII runs first: everything below 0x80 but the quote and
        // the backslash stands for itself (control characters included, as
        // QJsonDocument takes them).
        while (p < m_end && static_cast<unsigned char>(*p) < 0x80 && *p != '"' && *p != '\\')
            ++p;
        // A string with no closing quote fails.
        if (p == m_end) {
            fail();
            return false;
        }
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"')
            break;
        if (c == '\\') {
            // A backslash as the last byte fails.
            if (m_end - p < 2) {
                fail();
                return false;
            }
            escaped = true;
            switch (p[1]) {
            case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                p += 2;
                break;
            case 'u':
                if (m_end - p < 6 || jsonReaderHex(p[2]) < 0 || jsonReaderHex(p[3]) < 0
                    || jsonReaderHex(p[4]) < 0 || jsonReaderHex(p[5]) < 0) {
                    fail();
                    return false;
                }
                p += 6;
                break;
            default:
                fail();
                return false;
            }
            continue;
        }
        // A byte of 0x80 or more must start a well-formed UTF-8 sequence, or reading stops.
        char32_t cp = 0;
        const int n = jsonReaderUtf8(reinterpret_cast<const unsigned char *>(p),
                                     reinterpret_cast<const unsigned char *>(m_end), cp);
        if (n == 0) {
            fail();
            return false;
        }
        ascii = false;
        p += n;
    }
    out.m_type = QJsonValue::String;
    out.m_text = start;
    out.m_size = p - start;
    out.m_ascii = ascii;
    out.m_escaped = escaped;
    // The cursor moves past the closing quote.
    m_p = p + 1;
    return true;
}

bool JsonReader::readNumber(JsonScalar &out)
{
    const char *p = m_p;
    const char *const start = p;
    if (p < m_end && *p == '-')
        ++p;
    if (p == m_end)
        return fail(), false;
    // A leading zero ends the integer part. In "01" only "0" is read, and the following "1" then
    // fails where a comma or close was expected.
    if (*p == '0') {
        ++p;
    } else if (*p >= '1' && *p <= '9') {
        while (p < m_end && *p >= '0' && *p <= '9')
            ++p;
    } else {
        return fail(), false;
    }
    // Skips the digits at p; whether there was at least one.
    const auto skipDigits = [&p, this] {
        const char *const from = p;
        while (p < m_end && *p >= '0' && *p <= '9')
            ++p;
        return p != from;
    };
    bool plainInteger = true;
    if (p < m_end && *p == '.') {
        plainInteger = false;
        ++p;
        // "1." fails, because a fraction needs at least one digit.
        if (!skipDigits())
            return fail(), false;
    }
    if (p < m_end && (*p == 'e' || *p == 'E')) {
        plainInteger = false;
        ++p;
        if (p < m_end && (*p == '+' || *p == '-'))
            ++p;
        // "1e" and "1e+" fail, because an exponent needs at least one digit.
        if (!skipDigits())
            return fail(), false;
    }
    // A number is never the last byte of a document QJsonDocument takes.
    if (p == m_end)
        return fail(), false;
    out.m_type = QJsonValue::Double;
    // A plain integer that fits is kept exactly. "9223372036854775808" overflows here and goes on
    // to the double path, where 2^63 is stored as a double.
    if (plainInteger) {
        qint64 i = 0;
        const auto [ptr, ec] = std::from_chars(start, p, i);
        if (ec == std::errc() && ptr == p) {
            out.m_isInteger = true;
            out.m_integer = i;
            m_p = p;
            return true;
        }
    }
    double d = 0;
    const auto [ptr, ec] = std::from_chars(start, p, d);
    // Beyond the double range, or so small that only a subnormal holds it:
    // left to the general decoder.
    if (ec != std::errc() || ptr != p || !std::isfinite(d) || (d != 0 && std::fabs(d) < DBL_MIN))
        return fail(), false;
    // Out of the double range towards zero: left to the general decoder.
    if (d == 0) {
        // A zero result with a nonzero mantissa digit means the value underflowed. "0.000e5" has
        // none and stays zero.
        for (const char *q = start; q < p && *q != 'e' && *q != 'E'; ++q) {
            if (*q >= '1' && *q <= '9')
                return fail(), false;
        }
    }
    qint64 whole = 0;
    // Whole doubles such as "1.0" or "1e3" become the integers 1 and 1000, matching QJsonValue.
    if (jsonReaderWholeFits(d, whole)) {
        out.m_isInteger = true;
        out.m_integer = whole;
    } else if (d == -kJsonReaderTwoPow63) {
        return fail(), false;
    } else {
        out.m_double = d;
    }
    m_p = p;
    return true;
}

JsonScalar JsonReader::value()
{
    JsonScalar out;
    switch (peek()) {
    case QJsonValue::String:
        readString(out);
        break;
    case QJsonValue::Double:
        readNumber(out);
        break;
    case QJsonValue::Bool:
    {
        // peek has just checked that the cursor rests on 't' or 'f'.
        const bool isTrue = *m_p == 't';
        if (isTrue ? readWord("true", 4) : readWord("false", 5)) {
            out.m_type = QJsonValue::Bool;
            out.m_bool = isTrue;
        }
        break;
    }
    case QJsonValue::Null:
        if (readWord("null", 4))
            out.m_type = QJsonValue::Null;
        break;
    case QJsonValue::Object:
        // Containers are checked all the way through, but only their kind is returned.
        skip();
        out.m_type = QJsonValue::Object;
        break;
    case QJsonValue::Array:
        skip();
        out.m_type = QJsonValue::Array;
        break;
    default:
        fail();
        break;
    }
    // Any failure along the way, including partial fields, gives an Undefined scalar.
    if (m_failed)
        return JsonScalar();
    return out;
}

void JsonReader::skip()
{
    switch (peek()) {
    case QJsonValue::Object: {
        enterObject();
        QLatin1StringView key;
        // The recursion stays shallow, because enter refuses to go past kMaxDepth levels.
        while (nextKey(key))
            skip();
        break;
    }
    case QJsonValue::Array:
        enterArray();
        while (nextElement())
            skip();
        break;
    // A first byte that starts no value fails here.
    case QJsonValue::Undefined:
        fail();
        break;
    default:
        // Scalars are read through value(), so they are checked just as fully.
        value();
        break;
    }
}

bool JsonReader::finish()
{
    skipSpace();
    // The input is accepted only with every container closed and nothing but white space left.
    if (m_failed || m_depth != 0 || m_p != m_end)
        return false;
    return true;
}
