#pragma once

#include "Core/APIClient.h"
#include "Models/Chat.h"

#include <QHash>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// The chat side of the seller accounts: the chat account list, switching an
// account's chat connection, conversation pages, buyers' avatars, the seller's
// own profile and read marks.
namespace API {

// A buyer (or the seller account itself) as the avatar lookups return it.
struct ChatProfile
{
    QString avatar;
    QString nick;

    friend bool operator==(const ChatProfile &, const ChatProfile &) = default;
};

// One buyer to look up: the buyer's user id and the conversation it is in.
struct AvatarQuery
{
    QString userId;
    QString cid;
};

// Every chat account, read 50 per page, at most 10 pages. A failing page
// fails the whole call; nothing partial is returned.
QCoro::Task<QList<ChatAccount>> chatAccounts(CancelToken cancel = {});
inline constexpr int kChatAccountPageSize = 50;
inline constexpr int kChatAccountMaxPages = 10;

// Switches the server's chat connection of an account on or off.
QCoro::Task<void> connect(QString accountId, bool on, CancelToken cancel = {});

// One page of an account's conversations (30 per page).
QCoro::Task<ChatCursorPage<Conversation>> conversations(QString accountId, std::optional<qint64> cursor,
                                                        bool refresh, bool retry, CancelToken cancel = {});

// Buyers' avatars and nicknames by user id; users the server does not
// describe are missing from the map.
QCoro::Task<QHash<QString, ChatProfile>> avatars(QString accountId, QList<AvatarQuery> queries,
                                                 CancelToken cancel = {});

// The seller account's own avatar and nickname.
QCoro::Task<ChatProfile> accountProfile(QString accountId, QString cid, CancelToken cancel = {});

// Tells the server a conversation was read up to `time` (ms). Never fails:
// every error is dropped.
QCoro::Task<void> markConversationRead(QString accountId, QString cid, qint64 time, CancelToken cancel = {});

} // namespace API
