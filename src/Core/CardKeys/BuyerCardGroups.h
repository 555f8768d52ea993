#pragma once

#include "Models/CardStatus.h"

#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <optional>

// Which card keys a buyer holds, grouped by order: the codes the seller
// server delivered per order, plus the keys issued by hand from a chat,
// which the card-key system finds by the buyer id in their note ("手动发卡").
// Both calls never throw: each failure drops only what depended on it.
namespace API {

inline const QString kHandIssuedGroup = QStringLiteral("手动发卡");

struct BuyerCardGroups
{
    bool configured = false;
    QList<OrderCardStatus> orders;
    // The seller server's query failed (told apart from "no keys").
    bool serverFailed = false;
};

// `refresh` asks the server for fresh data. The VPN state of up to six
// keys in use is read from the card-key system.
QCoro::Task<BuyerCardGroups> buyerCardGroups(QString accountId, QString buyerId, bool refresh);

// The groups with `vpnState` / `vpnStale` read afresh for up to `limit`
// codes that are in use or used and not expired (only those in `only` when
// given), each code read once and all reads at the same time. A failed read
// leaves its items as they were.
QCoro::Task<QList<OrderCardStatus>> enrichVPN(QList<OrderCardStatus> groups, std::optional<QSet<QString>> only,
                                              int limit);

// The codes enrichVPN would read, in order.
QStringList vpnCandidates(const QList<OrderCardStatus> &groups, const std::optional<QSet<QString>> &only, int limit,
                          const QDateTime &now);

} // namespace API
