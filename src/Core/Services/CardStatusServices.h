#pragma once

#include "Core/APIClient.h"
#include "Models/CardStatus.h"

#include <QList>
#include <QString>

#include <QCoroTask>

// The card-key state of delivered goods per order (for one order or for every
// order of one buyer) and the statistics of one buyer beside a chat.
namespace API {

struct CardStatuses
{
    bool configured = true;        // the card-key system is set up on the server
    QList<OrderCardStatus> orders;
};

QCoro::Task<CardStatuses> cardStatusForOrder(QString orderNo, bool refresh, CancelToken cancel = {});
QCoro::Task<CardStatuses> cardStatusForBuyer(QString accountId, QString buyerId, bool refresh,
                                             CancelToken cancel = {});
QCoro::Task<BuyerSummary> buyerSummary(QString accountId, QString buyerId, bool refresh, CancelToken cancel = {});

} // namespace API
