#pragma once

// The chat store's view of the endpoint catalogue and the list cache. While
// the catalogue's chat and account endpoints or the list cache are not part
// of the tree yet, small stand-ins with the same names and shapes fill in
// (ChatStoreFallback.cpp); they compile away as soon as the real ones exist.

#if __has_include("Core/Services/ChatServices.h")
#include "Core/Services/ChatServices.h"
#else
#define VELMORA_CHAT_FALLBACK_ENDPOINTS 1
#include "Core/APIClient.h"
#include "Models/Chat.h"

#include <QHash>

namespace API {
struct ChatProfile
{
    QString avatar;
    QString nick;
    friend bool operator==(const ChatProfile &, const ChatProfile &) = default;
};
struct AvatarQuery
{
    QString userId;
    QString cid;
};
QCoro::Task<QList<ChatAccount>> chatAccounts(CancelToken cancel = {});
QCoro::Task<void> connect(QString accountId, bool on, CancelToken cancel = {});
QCoro::Task<ChatCursorPage<Conversation>> conversations(QString accountId, std::optional<qint64> cursor,
                                                        bool refresh, bool retry, CancelToken cancel = {});
QCoro::Task<QHash<QString, ChatProfile>> avatars(QString accountId, QList<AvatarQuery> queries,
                                                 CancelToken cancel = {});
QCoro::Task<ChatProfile> accountProfile(QString accountId, QString cid, CancelToken cancel = {});
QCoro::Task<void> markConversationRead(QString accountId, QString cid, qint64 time, CancelToken cancel = {});
} // namespace API
#endif

#if __has_include("Core/Services/AccountServices.h")
#include "Core/Services/AccountServices.h"
#else
#define VELMORA_CHAT_FALLBACK_ACCOUNTS 1
#include "Core/APIClient.h"
#include "Models/Account.h"
namespace API {
QCoro::Task<Page<Account>> accounts(int page, int pageSize, QString keyword, CancelToken cancel = {});
} // namespace API
#endif

#if __has_include("Core/DiskCache.h")
#include "Core/DiskCache.h"
#else
#define VELMORA_CHAT_FALLBACK_CACHE 1
#include <QByteArray>
#include <QString>
#include <optional>
namespace DiskCache {
QString file(const QString &key);
void write(const QString &key, const QByteArray &data);
std::optional<QByteArray> read(const QString &key);
void flush();
} // namespace DiskCache
#endif
