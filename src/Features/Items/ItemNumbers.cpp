/*
 * Parses a stock text strictly: an optional leading "+" or "-", then ASCII digits only, read as
 * base 10 into a non-negative 64-bit value, with no value on any other input.
 */
#include "Features/Items/ItemNumbers.h"

namespace ItemNumbers {

namespace {

bool isItemDigit(QChar c)
{
    // Only ASCII 0 to 9 count, so digits from other scripts are refused before toLongLong ever
    // sees the text.
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<qint64> stock(const QString &text)
{
    qsizetype i = 0;
    if (!text.isEmpty() && (text.at(0) == u'+' || text.at(0) == u'-'))
        i = 1;
    // An empty text, or a lone "+" or "-", has no digits left and is refused.
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k) {
        if (!isItemDigit(text.at(k)))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // A too-long number fails with ok false, and a negative one is refused; "-0" reads as 0 and
    // passes.
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

} // namespace ItemNumbers
