#pragma once

#include "Models/CardKey.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the card-key detail shows, as pure functions of a key: the VPN rows,
// the renew menu, the summary strip and the rows of the sections.
namespace CardKeyDetailText {

struct Row
{
    QString label;
    QString value;
    friend bool operator==(const Row &, const Row &) = default;
};

// "状态" always; while exactly "online" also "来源 IP" (with an address),
// "在线时长", "实时速率" (with rates) and "本次流量".
QList<Row> vpnRows(const CardKey &card);

// The renew presets in hours, in menu order: 1, 6, 12, 24, 72, 168.
QList<int> renewPresets();
// "续期 1 小时" … "续期 7 天".
QString renewLabel(int hours);
// Renewing needs a redeemed key that is not frozen.
bool canRenew(const CardKey &card);

// "永久有效", "-", "已过期" or the expiry's date and time.
QString expiryText(const CardKey &card, const QDateTime &now);
// Used first, allowance second: "1 / 3".
QString freeRenewalText(const CardKey &card);
// A whole number of minutes: "N 天", "N 小时" or "N 分钟".
QString durationText(qint64 minutes);

// The custom renewal as typed (nothing cut): an optionally signed run of
// ASCII digits within 1 … 720; anything else gives none.
std::optional<int> customHours(const QString &typed);

QString channelShown(const CardKey &card);
QString mainProductShown(const CardKey &card);
QString extraProductShown(const CardKey &card);
// The date and time, or empty while the key has none.
QString redeemedText(const CardKey &card);
QString injectedText(const CardKey &card);

} // namespace CardKeyDetailText
