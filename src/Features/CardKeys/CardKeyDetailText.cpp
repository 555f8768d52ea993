/*
 * Formats what the card-key detail pane shows, as stateless functions of a key. `vpnRows` turns
 * the VPN fields into label–value rows. The renew helpers give the menu presets, labels and
 * whether renewing is allowed. `customHours` parses the typed renewal by hand. Names fall back to
 * ids where the key lacks them.
 */
#include "Features/CardKeys/CardKeyDetailText.h"

#include "Features/CardKeys/VPNFormat.h"
#include "Models/Lenient.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace CardKeyDetailText {

QList<Row> vpnRows(const CardKey &card)
{
    QString state;
    // A state other than these three leaves the label empty. The stale note is still appended
    // after it.
    if (card.vpnState == u"online")
        state = u"VPN 在线"_s;
    else if (card.vpnState == u"offline")
        state = u"VPN 未连接"_s;
    else if (card.vpnState == u"unknown")
        state = u"VPN 状态未知"_s;
    if (card.vpnStale)
        state += u"（网关暂不可达，显示的是旧数据）"_s;
    QList<Row> rows{{u"状态"_s, state}};
    // A key that is not online shows only the status row.
    if (card.vpnState != u"online")
        return rows;
    if (!card.vpnRemoteIP.isEmpty()) {
        QString ip = card.vpnRemoteIP;
        // The count is appended only from two connections up, for example "（3 个连接）" after the
        // address.
        if (card.vpnConnections >= 2)
            ip += u"（"_s + QString::number(card.vpnConnections) + u" 个连接）"_s;
        rows.append({u"来源 IP"_s, ip});
    }
    rows.append({u"在线时长"_s, VPNFormat::duration(card.vpnOnlineSeconds)});
    if (card.vpnHasRate) {
        rows.append({u"实时速率"_s, u"↑ "_s + VPNFormat::bytes(card.vpnRateIn) + u"/s  ↓ "_s
                                      + VPNFormat::bytes(card.vpnRateOut) + u"/s"_s});
    }
    rows.append({u"本次流量"_s,
                 u"↑ "_s + VPNFormat::bytes(card.vpnBytesIn) + u"  ↓ "_s + VPNFormat::bytes(card.vpnBytesOut)});
    return rows;
}

QList<int> renewPresets()
{
    return {1, 6, 12, 24, 72, 168};
}

QString renewLabel(int hours)
{
    // Days use integer division: 72 gives "续期 3 天", but 36 would give "续期 1 天". Every preset from
    // 24 up is a whole number of days.
    if (hours >= 24)
        return u"续期 "_s + QString::number(hours / 24) + u" 天"_s;
    return u"续期 "_s + QString::number(hours) + u" 小时"_s;
}

bool canRenew(const CardKey &card)
{
    // The key must have a redemption time and must not be frozen.
    return !card.redeemedAt.isEmpty() && !card.disabled;
}

QString expiryText(const CardKey &card, const QDateTime &now)
{
    // Permanent wins over everything. A missing expiry shows "-" before the expiry is checked
    // against `now`.
    if (card.permanent)
        return u"永久有效"_s;
    if (card.expiresAt.isEmpty())
        return u"-"_s;
    if (card.isExpired(now))
        return u"已过期"_s;
    return PJ::dateTimeText(card.expiresAt);
}

QString freeRenewalText(const CardKey &card)
{
    return QString::number(card.freeRenewalsUsed) + u" / "_s + QString::number(card.freeRenewals);
}

QString durationText(qint64 minutes)
{
    // Examples: 2880 gives "2 天", 120 gives "2 小时", 90 gives "90 分钟" and 0 gives "0 天".
    if (minutes % 1440 == 0)
        return QString::number(minutes / 1440) + u" 天"_s;
    if (minutes % 60 == 0)
        return QString::number(minutes / 60) + u" 小时"_s;
    return QString::number(minutes) + u" 分钟"_s;
}

std::optional<int> customHours(const QString &typed)
{
    qsizetype i = 0;
    bool negative = false;
    // A lone sign, or an empty string, leaves no digits and gives none.
    if (!typed.isEmpty() && (typed.at(0) == u'+' || typed.at(0) == u'-')) {
        negative = typed.at(0) == u'-';
        i = 1;
    }
    if (i >= typed.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        // Any other character, including a space or a full-width digit, rejects the whole string.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Anything past 720 is refused, so the number never needs to grow large.
        value = std::min<qint64>(value * 10 + (c.unicode() - u'0'), 1'000'000);
    }
    if (negative)
        value = -value;
    // Examples: "+0012" gives 12; "0", "-5" and "721" give none. "99999999999" is capped at
    // 1,000,000 and then fails the range.
    if (value < 1 || value > 720)
        return std::nullopt;
    return int(value);
}

QString channelShown(const CardKey &card)
{
    // The name falls back to the id when the name is empty.
    return card.channelName.isEmpty() ? card.channelId : card.channelName;
}

QString mainProductShown(const CardKey &card)
{
    return card.productName.isEmpty() ? card.productId : card.productName;
}

QString extraProductShown(const CardKey &card)
{
    // Without an extra product id, the result is empty even if a name is set.
    if (card.extraProductId.isEmpty())
        return {};
    return card.extraProductName.isEmpty() ? card.extraProductId : card.extraProductName;
}

QString redeemedText(const CardKey &card)
{
    return card.redeemedAt.isEmpty() ? QString() : PJ::dateTimeText(card.redeemedAt);
}

QString injectedText(const CardKey &card)
{
    return card.injectedAt.isEmpty() ? QString() : PJ::dateTimeText(card.injectedAt);
}

} // namespace CardKeyDetailText
