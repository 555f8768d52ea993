/*
 * Pure functions that turn one CardKey into the pieces a row paints: a colour from NamedColor, a
 * short text, and the second line's parts with empty fields dropped. Only the expiry path keeps
 * state, a parse cache shared by every call in the process.
 */
#include "Features/CardKeys/CardKeyRowText.h"

#include "Models/Lenient.h"
#include "Models/NamedColor.h"
#include "Models/RecordJson.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace CardKeyRowText {

QColor statusColor(const QString &status)
{
    if (status == u"used")
        return NamedColor::green();
    if (status == u"unredeemed")
        return NamedColor::blue();
    if (status == u"in_use")
        return NamedColor::red();
    return NamedColor::gray();
}

std::optional<VPNTag> vpnTag(const CardKey &card)
{
    // A key without a VPN state gets no tag; the stale flag only halves the opacity and never
    // changes the text.
    if (card.vpnState.isEmpty())
        return std::nullopt;
    const qreal opacity = card.vpnStale ? 0.5 : 1.0;
    if (card.vpnState == u"online")
        return VPNTag{u"在线"_s, NamedColor::green(), opacity};
    if (card.vpnState == u"offline")
        return VPNTag{u"离线"_s, QColor(), opacity};
    // Any state other than "online" or "offline" shows as 未知 in orange.
    return VPNTag{u"未知"_s, NamedColor::orange(), opacity};
}

QStringList detailParts(const CardKey &card)
{
    QStringList parts;
    if (!card.productName.isEmpty())
        parts.append(card.productName);
    if (!card.channelName.isEmpty())
        parts.append(u"· "_s + card.channelName);
    if (!card.redeemedBy.isEmpty())
        parts.append(u"· "_s + card.redeemedBy);
    // The remote address is left out unless the state is "online", even when the key still carries
    // one.
    if (card.vpnState == u"online" && !card.vpnRemoteIP.isEmpty())
        parts.append(u"· "_s + card.vpnRemoteIP);
    return parts;
}

namespace {

// Rows are painted again and again while a list scrolls; each expiry text is
// parsed once (the cache is emptied when it grows large).
std::optional<QDateTime> cardKeyExpiryTime(const QString &text)
{
    // Keyed by the raw text; an unparsable or invalid time is stored as nullopt, so it is not
    // parsed again either.
    static QHash<QString, std::optional<QDateTime>> parsed;
    if (const auto it = parsed.constFind(text); it != parsed.constEnd())
        return *it;
    // Emptying the whole map past 8192 entries bounds its size without tracking age; later lookups
    // simply parse again.
    if (parsed.size() > 8192)
        parsed.clear();
    const std::optional<QDateTime> time = PJ::parseDate(text);
    parsed.insert(text, time && time->isValid() ? time : std::nullopt);
    return parsed.value(text);
}

} // namespace

Expiry expiry(const CardKey &card, const QDateTime &now)
{
    // The same rules as CardKey::isExpired and CardKey::expiryColor, with
    // the parsed time kept.
    Expiry out;
    // A permanent key ignores any expiry text it carries.
    if (card.permanent) {
        out.text = u"永久有效"_s;
        out.color = NamedColor::green();
        return out;
    }
    // No expiry on a non-permanent key means it has not been redeemed; the colour stays invalid,
    // so the palette's secondary colour is used.
    if (card.expiresAt.isEmpty()) {
        out.text = u"未兑换"_s;
        return out;
    }
    const std::optional<QDateTime> time = cardKeyExpiryTime(card.expiresAt);
    // A time that fails to parse never counts as expired, so the row shows 到期 with the formatted
    // text in green.
    const bool expired = time && *time < now;
    out.text = expired ? u"已过期"_s : u"到期 "_s + RecordJson::displayDateTime(card.expiresAt);
    out.color = expired ? NamedColor::red() : NamedColor::green();
    return out;
}

} // namespace CardKeyRowText
