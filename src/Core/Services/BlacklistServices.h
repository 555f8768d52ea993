#pragma once

#include "Core/APIClient.h"
#include "Models/ChatSide.h"

#include <QList>
#include <QString>

#include <QCoroTask>

// One buyer of one seller account: the marketplace's own blacklist for the
// conversation, the block of automatic replies to the buyer, and the buyer's
// orders with the seller.
namespace API {

// Puts the conversation on the blacklist (`add`) or takes it off; returns the
// server's text (possibly empty).
QCoro::Task<QString> changeOfficialBlacklist(QString accountId, QString cid, bool add, CancelToken cancel = {});
QCoro::Task<bool> officialBlacklisted(QString accountId, QString cid, CancelToken cancel = {});
QCoro::Task<bool> autoReplyBlocked(QString accountId, QString buyerId, CancelToken cancel = {});
// An empty nickname goes out as JSON null. Returns the server's text.
QCoro::Task<QString> setAutoReplyBlocked(QString accountId, QString buyerId, bool blocked, QString buyerNick,
                                         CancelToken cancel = {});
// The buyer's orders in server order; an unusable list reads as empty, a
// refusal ("success" false) throws its message or "加载订单失败".
QCoro::Task<QList<CustomerOrder>> customerOrders(QString accountId, QString buyerId, QString chatId,
                                                 CancelToken cancel = {});

} // namespace API
