/*
 * Controls one buyer in the chat view: the official blacklist, blocking auto-replies, and the
 * buyer's orders. buyerPath builds every address under "/api/v1/chat-new/" with the account and
 * buyer ids encoded as separate segments. Blacklist and auto-reply calls go through blockedCall,
 * which sends the request, decodes a BlockedResponse and hands a false "success" to
 * JsonReply::refuse with the operation's fallback. The order list checks for a refusal itself
 * before decoding the rows under "data".
 */
#include "Core/Services/BlacklistServices.h"

#include "Core/APIEnvelopes.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"
#include "Models/Lenient.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace API {

namespace {

// Base of every address in this file.
const QString kChatBase = u"/api/v1/chat-new/"_s;

struct BlockedResponse
{
    // Defaults to true, so a reply without "success" is taken as accepted.
    bool success = true;
    QString message;
    bool blocked = false;

    static BlockedResponse fromJson(const QJsonObject &obj)
    {
        BlockedResponse r;
        r.success = Lenient::boolean(obj, u"success", true);
        r.message = Lenient::str(obj, u"message");
        const QJsonValue data = obj.value("data"_L1);
        // "blocked" is read only from a "data" object; a missing or non-object "data" leaves it
        // false.
        if (data.isObject())
            r.blocked = Lenient::boolean(data.toObject(), u"blocked", false);
        return r;
    }
};

// Example: resource "official-blacklist", account "a", buyer "c" gives
// "/api/v1/chat-new/official-blacklist/a/c", each id encoded by RequestPath::segment.
QString buyerPath(const char *resource, const QString &accountId, const QString &second)
{
    return kChatBase + QLatin1String(resource) + u'/' + RequestPath::segment(accountId) + u'/'
        + RequestPath::segment(second);
}

QCoro::Task<BlockedResponse> blockedCall(HTTPMethod method, QString path, std::optional<QByteArray> body,
                                         QString fallback, CancelToken cancel)
{
    const QByteArray bytes = co_await APIClient::shared().send(method, path, {}, std::move(body),
                                                               JsonReply::kJsonType, std::nullopt, cancel);
    // Decoding comes before the success check, so a reply that cannot be decoded fails before any
    // fallback text is applied.
    BlockedResponse reply = APIClient::decode<BlockedResponse>(bytes);
    if (!reply.success)
        JsonReply::refuse(reply.message, fallback);
    co_return reply;
}

} // namespace

QCoro::Task<QString> changeOfficialBlacklist(QString accountId, QString cid, bool add, CancelToken cancel)
{
    // The action is chosen by a path suffix, not a body: "/add" when `add` is true, otherwise
    // "/remove".
    const QString path = buyerPath("official-blacklist", accountId, cid) + (add ? u"/add"_s : u"/remove"_s);
    const BlockedResponse reply =
        co_await blockedCall(HTTPMethod::POST, path, std::nullopt, u"黑名单操作失败"_s, cancel);
    // Returns the server's message, which may be empty, for the caller to show.
    co_return reply.message;
}

QCoro::Task<bool> officialBlacklisted(QString accountId, QString cid, CancelToken cancel)
{
    const BlockedResponse reply = co_await blockedCall(HTTPMethod::GET, buyerPath("official-blacklist", accountId, cid),
                                                       std::nullopt, u"查询黑名单状态失败"_s, cancel);
    co_return reply.blocked;
}

QCoro::Task<bool> autoReplyBlocked(QString accountId, QString buyerId, CancelToken cancel)
{
    // Same shape as officialBlacklisted, but on the "auto-reply-block" resource keyed by buyer id.
    const BlockedResponse reply = co_await blockedCall(HTTPMethod::GET, buyerPath("auto-reply-block", accountId, buyerId),
                                                       std::nullopt, u"查询自动回复状态失败"_s, cancel);
    co_return reply.blocked;
}

QCoro::Task<QString> setAutoReplyBlocked(QString accountId, QString buyerId, bool blocked, QString buyerNick,
                                         CancelToken cancel)
{
    QJsonObject body;
    body.insert(u"blocked"_s, blocked);
    // An empty nickname is sent as JSON null rather than "".
    body.insert(u"buyer_nick"_s, buyerNick.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(buyerNick));
    const BlockedResponse reply = co_await blockedCall(HTTPMethod::PUT, buyerPath("auto-reply-block", accountId, buyerId),
                                                       JsonReply::body(body), u"操作失败"_s, cancel);
    co_return reply.message;
}

QCoro::Task<QList<CustomerOrder>> customerOrders(QString accountId, QString buyerId, QString chatId,
                                                 CancelToken cancel)
{
    Query query;
    query.insert(u"chat_id"_s, chatId);
    // chat_id always travels as a query value, even when empty.
    const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::GET,
                                                               buyerPath("customer-orders", accountId, buyerId), query,
                                                               std::nullopt, JsonReply::kJsonType, std::nullopt, cancel);
    // A refusal is a failure, never an empty list of orders.
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // Only an object reply is checked here; any other body goes straight to the decode below,
    // which decides whether it is usable.
    if (doc.isObject() && JsonReply::isFalse(doc.object()))
        JsonReply::refuse(Lenient::str(doc.object(), u"message"), u"加载订单失败"_s);
    co_return APIClient::decode<DataList<CustomerOrder>>(bytes).data;
}

} // namespace API
