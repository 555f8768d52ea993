#include "Features/Items/ItemNumbers.h"

#include <cmath>

namespace ItemNumbers {

namespace {

bool isItemDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Sign, digits with at most one point (at least one digit), optional
// exponent with at least one digit.
bool isItemDecimalText(const QString &t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t.at(i) == u'+' || t.at(i) == u'-'))
        ++i;
    int digits = 0;
    while (i < n && isItemDigit(t.at(i))) {
        ++i;
        ++digits;
    }
    if (i < n && t.at(i) == u'.') {
        ++i;
        while (i < n && isItemDigit(t.at(i))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (t.at(i) == u'e' || t.at(i) == u'E')) {
        ++i;
        if (i < n && (t.at(i) == u'+' || t.at(i) == u'-'))
            ++i;
        int expDigits = 0;
        while (i < n && isItemDigit(t.at(i))) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    return i == n;
}

} // namespace

std::optional<double> price(const QString &text)
{
    if (!isItemDecimalText(text))
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok); // the C locale's conversion
    if (!ok || !std::isfinite(value) || !(value > 0))
        return std::nullopt;
    return value;
}

std::optional<qint64> stock(const QString &text)
{
    qsizetype i = 0;
    if (!text.isEmpty() && (text.at(0) == u'+' || text.at(0) == u'-'))
        i = 1;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k) {
        if (!isItemDigit(text.at(k)))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

} // namespace ItemNumbers
