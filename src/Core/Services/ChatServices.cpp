/*
 * Calls the /api/v1/chat-new/ endpoints for chat accounts, connection switching, conversation
 * pages, buyer avatars, the seller's profile and read marks. Each call sends through
 * APIClient::shared().send and decodes the bytes with APIClient::decode into a local reply type or
 * a shared envelope. Calls whose envelope carries a success flag hand a refusal to
 * JsonReply::refuse with a fallback text. The account list loops over pages until the server
 * reports no more or the page cap is reached, while read marks drop every APIError.
 */
#include "Core/Services/ChatServices.h"

#include "Core/APIEnvelopes.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"
#include "Models/Lenient.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace API {

namespace {

// Ends with "/", so every tail below is appended without a leading slash.
const QString kChatBase = u"/api/v1/chat-new/"_s;

// One page of the chat account list. An element that is not an object empties
// the page's list.
struct ChatAccountsPage
{
    QList<ChatAccount> data;
    bool hasMore = false;

    // hasMore defaults to false, so a reply that lacks it ends the paging loop after this page.
    static ChatAccountsPage fromJson(const QJsonObject &obj)
    {
        ChatAccountsPage page;
        page.data = DataList<ChatAccount>::fromJson(obj).data;
        page.hasMore = Lenient::boolean(obj, u"hasMore", false);
        return page;
    }
};

struct AvatarMap
{
    QHash<QString, ChatProfile> map;

    // Keys of the "data" object are the user ids. Entries that are not objects are skipped, and
    // non-object "data" gives an empty map rather than an error.
    static AvatarMap fromJson(const QJsonObject &obj)
    {
        AvatarMap out;
        const QJsonValue data = obj.value("data"_L1);
        if (!data.isObject())
            return out;
        const QJsonObject users = data.toObject();
        for (auto it = users.begin(); it != users.end(); ++it) {
            if (!it.value().isObject())
                continue;
            const QJsonObject user = it.value().toObject();
            out.map.insert(it.key(), ChatProfile{Lenient::str(user, u"avatar"), Lenient::str(user, u"nick")});
        }
        return out;
    }
};

struct ProfileReply
{
    ChatProfile profile;

    // Non-object "data" leaves both avatar and nick empty instead of failing.
    static ProfileReply fromJson(const QJsonObject &obj)
    {
        ProfileReply out;
        const QJsonValue data = obj.value("data"_L1);
        if (data.isObject()) {
            const QJsonObject inner = data.toObject();
            out.profile = ChatProfile{Lenient::str(inner, u"avatar"), Lenient::str(inner, u"nick")};
        }
        return out;
    }
};

} // namespace

QCoro::Task<QList<ChatAccount>> chatAccounts(CancelToken cancel)
{
    QList<ChatAccount> all;
    // At most 10 pages of 50, i.e. 500 accounts. If page 10 still reports more, the rest is
    // dropped without error.
    for (int page = 1; page <= kChatAccountMaxPages; ++page) {
        Query query;
        query.insert(u"page"_s, QString::number(page));
        query.insert(u"page_size"_s, QString::number(kChatAccountPageSize));
        // cancel is not moved, since every later page uses the same token again.
        const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::GET, kChatBase + u"accounts"_s, query,
                                                                   std::nullopt, JsonReply::kJsonType, std::nullopt,
                                                                   cancel);
        ChatAccountsPage reply = APIClient::decode<ChatAccountsPage>(bytes);
        // Appended before the hasMore check, so the last page's accounts are kept.
        all.append(std::move(reply.data));
        if (!reply.hasMore)
            break;
    }
    co_return all;
}

QCoro::Task<void> connect(QString accountId, bool on, CancelToken cancel)
{
    // on selects "connect/", otherwise "disconnect/"; both are POSTs with no body.
    const QString path = kChatBase + (on ? u"connect/"_s : u"disconnect/"_s) + RequestPath::segment(accountId);
    const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::POST, path, {}, std::nullopt,
                                                               JsonReply::kJsonType, std::nullopt, cancel);
    const BasicResponse reply = APIClient::decode<BasicResponse>(bytes);
    // A refusal goes to JsonReply::refuse with the server's message and "操作失败" as the fallback.
    if (!reply.success)
        JsonReply::refuse(reply.message, u"操作失败"_s);
}

QCoro::Task<ChatCursorPage<Conversation>> conversations(QString accountId, std::optional<qint64> cursor,
                                                        bool refresh, bool retry, CancelToken cancel)
{
    Query query;
    // The limit is fixed at 30. The cursor is left out on the first page, and refresh and retry
    // are only sent when true.
    query.insert(u"limit"_s, u"30"_s);
    if (cursor)
        query.insert(u"cursor"_s, QString::number(*cursor));
    if (refresh)
        query.insert(u"refresh"_s, u"true"_s);
    if (retry)
        query.insert(u"retry"_s, u"true"_s);
    const QString path = kChatBase + u"conversations/"_s + RequestPath::segment(accountId);
    const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::GET, path, query, std::nullopt,
                                                               JsonReply::kJsonType, std::nullopt, cancel);
    // Decoded first and checked after, so the success flag and message come from the same envelope
    // as the items.
    ChatCursorPage<Conversation> page = APIClient::decode<ChatCursorPage<Conversation>>(bytes);
    if (!page.success)
        JsonReply::refuse(page.message, u"加载会话失败"_s);
    co_return page;
}

QCoro::Task<QHash<QString, ChatProfile>> avatars(QString accountId, QList<AvatarQuery> queries, CancelToken cancel)
{
    QJsonArray list;
    // Items keep the caller's order, each with only userId and cid.
    for (const AvatarQuery &q : queries) {
        QJsonObject item;
        item.insert(u"userId"_s, q.userId);
        item.insert(u"cid"_s, q.cid);
        list.append(item);
    }
    QJsonObject body;
    body.insert(u"queries"_s, list);
    const QString path = kChatBase + u"avatars/"_s + RequestPath::segment(accountId);
    const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::POST, path, {}, JsonReply::body(body),
                                                               JsonReply::kJsonType, std::nullopt, cancel);
    // Only users the server described appear; callers must treat a missing key as unknown.
    co_return APIClient::decode<AvatarMap>(bytes).map;
}

QCoro::Task<ChatProfile> accountProfile(QString accountId, QString cid, CancelToken cancel)
{
    const QString path = kChatBase + u"account-profile/"_s + RequestPath::segment(accountId);
    // "cid" goes out even when empty, so it is not left out like a missing value.
    Query query;
    query.insert(u"cid"_s, cid);
    const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::GET, path, query, std::nullopt,
                                                               JsonReply::kJsonType, std::nullopt, cancel);
    co_return APIClient::decode<ProfileReply>(bytes).profile;
}

QCoro::Task<void> markConversationRead(QString accountId, QString cid, qint64 time, CancelToken cancel)
{
    // The try covers building the path as well as sending, but only APIError is caught; other
    // exceptions still propagate.
    try {
        const QString path =
            kChatBase + u"read/"_s + RequestPath::segment(accountId) + u"/"_s + RequestPath::segment(cid);
        Query query;
        query.insert(u"time"_s, QString::number(time));
        // The reply body is ignored; no success flag is checked.
        co_await APIClient::shared().send(HTTPMethod::POST, path, query, std::nullopt, JsonReply::kJsonType,
                                          std::nullopt, cancel);
    } catch (const APIError &) {
        // A read mark is a hint to the server; the next load sends it again.
    }
}

} // namespace API
