#pragma once

#include "Models/CardKey.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// What one card-key row shows, decided once for both list layouts and the
// painting delegate: the status colour, the VPN tag, the second line's
// parts and the expiry text.
namespace CardKeyRowText {

// "used" green, "unredeemed" blue, "in_use" red, anything else gray.
QColor statusColor(const QString &status);

struct VPNTag
{
    QString text;  // "在线", "离线" or "未知"
    QColor color;  // invalid: the secondary colour of the palette
    qreal opacity; // 0.5 for a stale state
};
// None when the key carries no VPN state.
std::optional<VPNTag> vpnTag(const CardKey &card);

// Product, "· " channel, "· " redeemer, "· " remote address while online;
// empty parts are left out.
QStringList detailParts(const CardKey &card);

struct Expiry
{
    QString text;
    QColor color; // invalid: the secondary colour of the palette
};
// "永久有效", "未兑换", "已过期" or "到期 " and the time.
Expiry expiry(const CardKey &card, const QDateTime &now);
inline Expiry expiry(const CardKey &card) { return expiry(card, QDateTime::currentDateTime()); }

} // namespace CardKeyRowText
