/*
 * Builds and reads the quick-reply drag payloads. `image` writes the image prefix and then the id.
 * `imageId` checks the prefix and hands the rest to `decimal`, which reads a signed 64-bit decimal
 * and refuses anything else.
 */
#include "Features/QuickReply/QuickReplyPayload.h"

#include <limits>

namespace QuickReplyPayload {

QString image(qint64 id) { return kImagePrefix + QString::number(id); }

std::optional<qint64> imageId(const QString &text)
{
    if (!text.startsWith(kImagePrefix))
        return std::nullopt;
    return decimal(QStringView(text).mid(kImagePrefix.size()));
}

std::optional<qint64> decimal(QStringView text)
{
    bool negative = false;
    // A lone sign leaves nothing behind, so "+" and "-" on their own fail at the emptiness check
    // below.
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number, so the smallest value fits too.
    qint64 value = 0;
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // The bound is checked before multiplying so the step cannot overflow. Reading
        // "-9223372036854775808", the last step meets value -922337203685477580 and digit 8, which
        // equals the bound, so the result lands exactly on the minimum.
        if (value < (kMin + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The same digits without "-" also reach the minimum, which has no positive counterpart, so
    // they are refused.
    if (value == kMin)
        return std::nullopt;
    return -value;
}

} // namespace QuickReplyPayload
