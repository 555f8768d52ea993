/*
 * Reads card-key statuses and buyer summaries with GET requests, optionally asking the server to
 * refresh. readData sends the request, parses the bytes as an object and passes it with a fallback
 * failure text to the envelope helper data(); its result is the payload that readStatuses or
 * BuyerSummary::fromJson read. The per-order and per-buyer status queries differ only in their
 * path and share cardStatuses and its failure text.
 */
#include "Core/Services/CardStatusServices.h"

#include "Core/APIEnvelopes.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"
#include "Models/Lenient.h"

using namespace Qt::StringLiterals;

namespace API {

namespace {

QString withRefresh(const QString &path, bool refresh)
{
    // Appends with "?", so the path must not already carry a query; every caller here passes a
    // bare path. Example: ".../order/A1" becomes ".../order/A1?refresh=true".
    return refresh ? path + u"?refresh=true"_s : path;
}

QCoro::Task<QJsonObject> readData(QString path, QString fallback, CancelToken cancel)
{
    // No query parameters and no body; everything the server needs is in the path.
    const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::GET, path, {}, std::nullopt,
                                                               JsonReply::kJsonType, std::nullopt, cancel);
    co_return data(JsonReply::object(bytes), fallback);
}

CardStatuses readStatuses(const QJsonObject &data)
{
    CardStatuses out;
    // Defaults to true when the flag is absent, so a server that omits it is treated as set up.
    out.configured = PJ::boolean(data.value("configured"_L1), true);
    const auto orders = JsonReply::objects(data.value("orders"_L1));
    // Without an "orders" array the configured flag is still returned, with an empty order list.
    if (!orders)
        return out;
    for (const QJsonObject &o : *orders) {
        OrderCardStatus status;
        status.orderNo = PJ::str(o.value("order_no"_L1));
        // An order whose "cards" is missing or unusable is still kept, with an empty card list.
        if (const auto cards = JsonReply::objects(o.value("cards"_L1))) {
            for (const QJsonObject &c : *cards)
                status.cards.append(CardStatusItem::fromJson(c));
        }
        out.orders.append(std::move(status));
    }
    return out;
}

QCoro::Task<CardStatuses> cardStatuses(QString path, bool refresh, CancelToken cancel)
{
    // The one failure text shared by the order and buyer status queries.
    const QJsonObject data = co_await readData(withRefresh(path, refresh), u"查询卡密状态失败"_s, cancel);
    co_return readStatuses(data);
}

} // namespace

QCoro::Task<CardStatuses> cardStatusForOrder(QString orderNo, bool refresh, CancelToken cancel)
{
    co_return co_await cardStatuses(u"/api/v1/card-status/order/"_s + RequestPath::segment(orderNo), refresh,
                                    std::move(cancel));
}

QCoro::Task<CardStatuses> cardStatusForBuyer(QString accountId, QString buyerId, bool refresh, CancelToken cancel)
{
    // Account and buyer ids are each passed through RequestPath::segment before being joined with
    // "/".
    const QString path =
        u"/api/v1/card-status/buyer/"_s + RequestPath::segment(accountId) + u'/' + RequestPath::segment(buyerId);
    co_return co_await cardStatuses(path, refresh, std::move(cancel));
}

QCoro::Task<BuyerSummary> buyerSummary(QString accountId, QString buyerId, bool refresh, CancelToken cancel)
{
    const QString path = u"/api/v1/chat-new/buyer-summary/"_s + RequestPath::segment(accountId) + u'/'
        + RequestPath::segment(buyerId);
    // The summary carries its own failure text, separate from the status queries.
    const QJsonObject data = co_await readData(withRefresh(path, refresh), u"加载买家信息失败"_s, cancel);
    co_return BuyerSummary::fromJson(data);
}

} // namespace API
