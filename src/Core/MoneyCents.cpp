/*
 * Reads typed money into exact cents with integer digit work only. normalized maps full-width
 * forms; parse scans sign, digits, point and exponent, rejecting any leftover, then turns the
 * digits and a power of ten into cents with range checks before any multiplication. read maps
 * parse's result onto a form field's refusal lines, and text and yuan turn cents back into yuan.
 */
#include "Core/MoneyCents.h"

using namespace Qt::StringLiterals;

namespace MoneyCents {

namespace {

// kMaxCents has 10 digits, so significant digits plus trailing powers of ten past 10 cannot fit.
constexpr int kMaxCentsDigits = 10; // kMaxCents written out
// Exponents with more digits than this (leading zeros aside) are past any
// amount; they are judged by their sign alone, never converted.
constexpr int kMaxExponentDigits = 9;

bool isMoneyDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString normalized(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // The block FF01–FF5E lies 0xFEE0 above ASCII 0x21–0x7E: full-width "１" (FF11) becomes "1"
        // (0x31).
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0)); // full-width ASCII forms
        else if (u == 0x3002)
            c = u'.'; // the ideographic full stop
    }
    return out.trimmed();
}

bool isBlank(const QString &text)
{
    return normalized(text).isEmpty();
}

std::variant<qint64, Problem> parse(const QString &typed)
{
    const QString t = normalized(typed);
    const qsizetype n = t.size();
    if (n == 0)
        return Problem::Empty;
    qsizetype i = 0;
    bool negative = false;
    // The sign is judged only after the whole text parsed, so "-x" is NotAnAmount and "-1"
    // Negative.
    if (t.at(0) == u'+' || t.at(0) == u'-') {
        negative = t.at(0) == u'-';
        ++i;
    }
    QString digits;
    qsizetype fractionDigits = 0;
    while (i < n && isMoneyDigit(t.at(i)))
        digits.append(t.at(i++));
    if (i < n && t.at(i) == u'.') {
        ++i;
        while (i < n && isMoneyDigit(t.at(i))) {
            digits.append(t.at(i++));
            ++fractionDigits;
        }
    }
    // "." alone, "+" or "e5" have no digits.
    if (digits.isEmpty())
        return Problem::NotAnAmount;
    qint64 exponent = 0;
    bool hugeExponent = false;
    if (i < n && (t.at(i) == u'e' || t.at(i) == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (t.at(i) == u'+' || t.at(i) == u'-')) {
            negativeExponent = t.at(i) == u'-';
            ++i;
        }
        const qsizetype start = i;
        int significant = 0;
        while (i < n && isMoneyDigit(t.at(i))) {
            const int digit = t.at(i).unicode() - u'0';
            // Leading zeros do not count, and digits past nine are not added, so the exponent
            // cannot overflow.
            if (significant > 0 || digit != 0)
                ++significant;
            if (significant <= kMaxExponentDigits)
                exponent = exponent * 10 + digit;
            ++i;
        }
        if (i == start)
            return Problem::NotAnAmount;
        hugeExponent = significant > kMaxExponentDigits;
        if (negativeExponent)
            exponent = -exponent;
        if (hugeExponent)
            exponent = negativeExponent ? -1 : 1; // only the sign is used below
    }
    if (i != n)
        return Problem::NotAnAmount;
    if (negative)
        return Problem::Negative;

    // The amount is digits × 10^scale cents.
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == u'0')
        ++first;
    // Zero returns before the exponent checks, so "0e999999999999" is 0.
    if (first == digits.size())
        return qint64(0); // zero, whatever the exponent
    qsizetype last = digits.size();
    // Cents are digits × 10^(exponent − decimals + 2): "12.5" is 125 with scale 1, 1250; "150e-3"
    // is 150 with scale −1, then 15 with scale 0 after a trailing zero moves into it.
    qint64 scale = exponent - qint64(fractionDigits) + 2;
    while (digits.at(last - 1) == u'0') {
        --last;
        ++scale;
    }
    // A nonzero amount with such an exponent has far too many decimals, or is far too large.
    if (hugeExponent)
        return exponent < 0 ? Problem::ThirdDecimal : Problem::TooLarge;
    if (scale < 0)
        return Problem::ThirdDecimal;
    // "100000000" yuan is 1 with scale 10: 11 digits, TooLarge before any multiplication.
    if (qint64(last - first) + scale > kMaxCentsDigits)
        return Problem::TooLarge;
    qint64 cents = 0;
    for (qsizetype k = first; k < last; ++k)
        cents = cents * 10 + (digits.at(k).unicode() - u'0');
    for (qint64 k = 0; k < scale; ++k)
        cents *= 10;
    if (cents > kMaxCents)
        return Problem::TooLarge;
    return cents;
}

std::variant<qint64, QString> read(const QString &text, const Field &field)
{
    const std::variant<qint64, Problem> parsed = parse(text);
    if (const qint64 *cents = std::get_if<qint64>(&parsed)) {
        // Zero parses, but refuses with the field's line unless zero is allowed.
        if (*cents == 0 && !field.zeroAllowed)
            return field.invalid;
        return *cents;
    }
    // Only a third decimal names the field; Empty, NotAnAmount, Negative and TooLarge share
    // field.invalid.
    if (std::get<Problem>(parsed) == Problem::ThirdDecimal)
        return refusal(field.label);
    return field.invalid;
}

QString refusal(const QString &label)
{
    return label + u"最多保留两位小数"_s;
}

QString text(qint64 cents)
{
    // 1205 gives "12" + "." + "0" + "5", "12.05".
    const qint64 fraction = cents % 100;
    return QString::number(cents / 100) + u'.' + (fraction < 10 ? u"0"_s : QString())
           + QString::number(fraction);
}

double yuan(qint64 cents)
{
    return double(cents) / 100.0;
}

} // namespace MoneyCents
