#include "Features/CardKeys/CardKeyRowText.h"

#include "Models/Lenient.h"
#include "Models/NamedColor.h"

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
    if (card.vpnState.isEmpty())
        return std::nullopt;
    const qreal opacity = card.vpnStale ? 0.5 : 1.0;
    if (card.vpnState == u"online")
        return VPNTag{u"在线"_s, NamedColor::green(), opacity};
    if (card.vpnState == u"offline")
        return VPNTag{u"离线"_s, QColor(), opacity};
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
    if (card.vpnState == u"online" && !card.vpnRemoteIP.isEmpty())
        parts.append(u"· "_s + card.vpnRemoteIP);
    return parts;
}

Expiry expiry(const CardKey &card, const QDateTime &now)
{
    Expiry out;
    if (card.permanent)
        out.text = u"永久有效"_s;
    else if (card.expiresAt.isEmpty())
        out.text = u"未兑换"_s;
    else if (card.isExpired(now))
        out.text = u"已过期"_s;
    else
        out.text = u"到期 "_s + PJ::dateTimeText(card.expiresAt);
    if (!card.expiresAt.isEmpty() || card.permanent)
        out.color = card.expiryColor(now);
    return out;
}

} // namespace CardKeyRowText
