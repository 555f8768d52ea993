/*
 * Fallback implementations, each compiled only when its macro is defined: chat API calls, the
 * account list request, and a file-backed DiskCache. The chat calls build a path under kChatBase,
 * with the account id passed through RequestPath::segment. They send through the shared APIClient
 * with query parameters or a JSON body, and decode the reply into the page and profile types that
 * ChatStore consumes. DiskCache keeps one JSON file per key in the cache directory, kept apart by
 * server and user.
 */
#include "Core/ChatStoreFallback.h"

#include "Core/APIEnvelopes.h"
#include "Core/AuthStore.h"
#include "Core/Lenient.h"
#include "Core/RequestPath.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

#ifdef VELMORA_CHAT_FALLBACK_ENDPOINTS
namespace API {
namespace {
const QString kChatBase = u"/api/v1/chat-new/"_s;

struct AccountsPage
{
    QList<ChatAccount> data;
    bool hasMore = false;
    // A missing hasMore reads as false, which ends the paging in chatAccounts.
    static AccountsPage fromJson(const QJsonObject &obj)
    {
        AccountsPage page;
        page.data = DataList<ChatAccount>::fromJson(obj).data;
        page.hasMore = Lenient::boolean(obj, u"hasMore", false);
        return page;
    }
};

// Built outside the coroutines: brace lists inside a coroutine trip GCC 12.
QByteArray avatarBody(const QList<AvatarQuery> &queries)
{
    QJsonArray list;
    for (const AvatarQuery &q : queries) {
        QJsonObject item;
        item.insert(u"userId"_s, q.userId);
        item.insert(u"cid"_s, q.cid);
        list.append(item);
    }
    QJsonObject body;
    body.insert(u"queries"_s, list);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

Query oneItem(const QString &name, const QString &value)
{
    Query q;
    q.insert(name, value);
    return q;
}

ChatProfile profileOf(const QJsonObject &o)
{
    ChatProfile p;
    p.avatar = Lenient::str(o, u"avatar");
    p.nick = Lenient::str(o, u"nick");
    return p;
}

QJsonObject dataObject(const QByteArray &bytes)
{
    const QJsonValue v = APIClient::parseJson(bytes);
    return v.toObject().value("data"_L1).toObject();
}
} // namespace

QCoro::Task<QList<ChatAccount>> chatAccounts(CancelToken cancel)
{
    QList<ChatAccount> all;
    // Reads at most 10 pages of 50, so at most 500 accounts; a page without hasMore stops the loop
    // early.
    for (int page = 1; page <= 10; ++page) {
        Query query;
        query.insert(u"page"_s, QString::number(page));
        query.insert(u"page_size"_s, u"50"_s);
        const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::GET, kChatBase + u"accounts"_s, query,
                                                                   std::nullopt, {}, std::nullopt, cancel);
        AccountsPage reply = APIClient::decode<AccountsPage>(bytes);
        all.append(std::move(reply.data));
        if (!reply.hasMore)
            break;
    }
    co_return all;
}

QCoro::Task<void> connect(QString accountId, bool on, CancelToken cancel)
{
    co_await API::ok(HTTPMethod::POST,
                     kChatBase + (on ? u"connect/"_s : u"disconnect/"_s) + RequestPath::segment(accountId),
                     std::nullopt, u"操作失败"_s, cancel);
}

// Sends limit 30 and adds cursor, refresh and retry only when they are set. A reply with success
// false throws APIError carrying the server message, or a default text when that message is empty;
// ChatStore::loadConversations looks for a rate-limit hint in this message.
QCoro::Task<ChatCursorPage<Conversation>> conversations(QString accountId, std::optional<qint64> cursor,
                                                        bool refresh, bool retry, CancelToken cancel)
{
    Query query;
    query.insert(u"limit"_s, u"30"_s);
    if (cursor)
        query.insert(u"cursor"_s, QString::number(*cursor));
    if (refresh)
        query.insert(u"refresh"_s, u"true"_s);
    if (retry)
        query.insert(u"retry"_s, u"true"_s);
    const QByteArray bytes = co_await APIClient::shared().send(
        HTTPMethod::GET, kChatBase + u"conversations/"_s + RequestPath::segment(accountId), query, std::nullopt, {},
        std::nullopt, cancel);
    ChatCursorPage<Conversation> page = APIClient::decode<ChatCursorPage<Conversation>>(bytes);
    if (!page.success)
        throw APIError(page.message.isEmpty() ? u"加载会话失败"_s : page.message);
    co_return page;
}

// The reply's data object maps user ids to profiles. Entries that are not objects are dropped, and
// a reply without a data object gives an empty map.
QCoro::Task<QHash<QString, ChatProfile>> avatars(QString accountId, QList<AvatarQuery> queries, CancelToken cancel)
{
    const QByteArray bytes = co_await APIClient::shared().send(
        HTTPMethod::POST, kChatBase + u"avatars/"_s + RequestPath::segment(accountId), {}, avatarBody(queries),
        u"application/json"_s, std::nullopt, cancel);
    QHash<QString, ChatProfile> out;
    const QJsonObject users = dataObject(bytes);
    for (auto it = users.begin(); it != users.end(); ++it) {
        if (it.value().isObject())
            out.insert(it.key(), profileOf(it.value().toObject()));
    }
    co_return out;
}

QCoro::Task<ChatProfile> accountProfile(QString accountId, QString cid, CancelToken cancel)
{
    const QByteArray bytes = co_await APIClient::shared().send(
        HTTPMethod::GET, kChatBase + u"account-profile/"_s + RequestPath::segment(accountId), oneItem(u"cid"_s, cid),
        std::nullopt, {}, std::nullopt, cancel);
    co_return profileOf(dataObject(bytes));
}

// Marking as read is best effort: an APIError is swallowed and the task completes normally.
QCoro::Task<void> markConversationRead(QString accountId, QString cid, qint64 time, CancelToken cancel)
{
    try {
        co_await APIClient::shared().send(
            HTTPMethod::POST,
            kChatBase + u"read/"_s + RequestPath::segment(accountId) + u'/' + RequestPath::segment(cid),
            oneItem(u"time"_s, QString::number(time)), std::nullopt, {}, std::nullopt, cancel);
    } catch (const APIError &) {
    }
}
} // namespace API
#endif

#ifdef VELMORA_CHAT_FALLBACK_ACCOUNTS
namespace API {
QCoro::Task<Page<Account>> accounts(int page, int pageSize, QString keyword, CancelToken cancel)
{
    Query query;
    query.insert(u"page"_s, QString::number(page));
    query.insert(u"page_size"_s, QString::number(pageSize));
    // The keyword is sent as the account_id filter only when it is non-empty.
    if (!keyword.isEmpty())
        query.insert(u"account_id"_s, keyword);
    const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::GET, u"/api/v1/cookies/details/paginated"_s,
                                                               query, std::nullopt, {}, std::nullopt, cancel);
    co_return APIClient::decode<Page<Account>>(bytes);
}
} // namespace API
#endif

#ifdef VELMORA_CHAT_FALLBACK_CACHE
namespace DiskCache {
// The file name is the SHA-256 hex of server URL, username and key, so each server and user gets
// separate entries and keys need no escaping. The directory is created on every call.
QString file(const QString &key)
{
    const AuthStore &auth = AuthStore::shared();
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/ListCache"_s;
    QDir().mkpath(dir);
    const QByteArray digest = QCryptographicHash::hash(
        (auth.serverURL() + u'\n' + auth.username() + u'\n' + key).toUtf8(), QCryptographicHash::Sha256);
    return dir + u'/' + QString::fromLatin1(digest.toHex()) + u".json"_s;
}

void write(const QString &key, const QByteArray &data)
{
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failed
    // open or a short write leaves the previous cache intact.
    QSaveFile out(file(key));
    if (out.open(QIODevice::WriteOnly) && out.write(data) == data.size())
        out.commit();
}

std::optional<QByteArray> read(const QString &key)
{
    // A missing or unreadable file reads as nullopt, which prefillFromCache treats as no cache.
    QFile in(file(key));
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    return in.readAll();
}

// Each write commits at once, so there is nothing left to flush.
void flush() {}
} // namespace DiskCache
#endif
