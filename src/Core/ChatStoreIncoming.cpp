// ChatStore: pushed messages, unread counts and read marks.
#include "Core/ChatStore.h"
#include "Core/DiskCache.h"
#include "Core/Services/AccountServices.h"
#include "Core/Services/ChatServices.h"


using namespace Qt::StringLiterals;

bool ChatStore::raisesUnread(const ChatMessage &msg)
{
    if (msg.isSelf || msg.type == "system"_L1)
        return false;
    return msg.type != "card"_L1 || msg.cardKind == "item"_L1;
}

QString ChatStore::summaryOf(const ChatMessage &msg)
{
    if (msg.type == "image"_L1)
        return u"[图片]"_s;
    if (msg.type == "video"_L1)
        return u"[视频]"_s;
    return msg.text;
}

void ChatStore::handle(const QString &accountId, const QString &cid, const ChatMessage &msg)
{
    // Listeners see the list as it was before this message.
    Q_EMIT incoming(IncomingMessage{accountId, cid, msg});

    const auto list = m_conversations.find(accountId);
    if (list == m_conversations.end())
        return; // the list comes with the account's first load
    const qsizetype row = list->rowOf(cid);
    if (row < 0) {
        loadConversations(accountId, false, true);
        return;
    }
    const auto room = m_openRooms.constFind(accountId);
    const bool roomOpen = room != m_openRooms.cend() && *room == cid;
    // A message no newer than the row's last message is one a reloaded first
    // page already counted.
    const qint64 messageMs = chatTimeMs(msg.time);
    const qint64 rowMs = chatTimeMs(list->items.at(row).lastMessageTime);
    const bool alreadyCounted = messageMs > 0 && rowMs > 0 && messageMs <= rowMs;
    const bool raise = !roomOpen && raisesUnread(msg) && !alreadyCounted;

    list->moveToFront(row);
    Conversation &c = list->items.first();
    c.lastMessageSummary = summaryOf(msg);
    c.lastMessageTime = msg.time;
    if (raise) {
        ++c.unreadCount;
        ++list->unread;
    }
    Q_EMIT conversationTouched(accountId, row, 0);
    markConversations(accountId);
    if (raise)
        markTotals();
}

void ChatStore::followLastMessage(const QString &accountId, const QString &cid, const ChatMessage &msg)
{
    const auto list = m_conversations.find(accountId);
    if (list == m_conversations.end())
        return;
    const qsizetype row = list->rowOf(cid);
    if (row < 0)
        return;
    const qint64 messageMs = chatTimeMs(msg.time);
    const Conversation &current = list->items.at(row);
    const qint64 rowMs = chatTimeMs(current.lastMessageTime);
    const QString summary = summaryOf(msg);
    if (messageMs <= 0 || messageMs < rowMs || (messageMs == rowMs && summary == current.lastMessageSummary))
        return;
    // The newest of the list goes to the top; one that is not (a page
    // loaded late) keeps its place.
    const qint64 topMs = chatTimeMs(list->items.first().lastMessageTime);
    qsizetype to = row;
    if (row > 0 && messageMs >= topMs) {
        list->moveToFront(row);
        to = 0;
    }
    Conversation &c = list->items[to];
    c.lastMessageSummary = summary;
    c.lastMessageTime = msg.time;
    Q_EMIT conversationTouched(accountId, row, to);
    markConversations(accountId);
}

void ChatStore::markRead(const QString &accountId, const QString &cid)
{
    const auto list = m_conversations.find(accountId);
    if (list == m_conversations.end())
        return;
    const qsizetype row = list->rowOf(cid);
    if (row < 0)
        return;
    Conversation &c = list->items[row];
    const bool hadUnread = c.unreadCount > 0;
    list->unread -= c.unreadCount;
    c.unreadCount = 0;
    const qint64 time = c.lastMessageTime;
    Q_EMIT conversationTouched(accountId, row, row);
    markConversations(accountId);
    if (!hadUnread)
        return;
    markTotals();
    API::markConversationRead(accountId, cid, time);
}

qint64 ChatStore::totalUnread() const
{
    qint64 total = 0;
    for (const ConvList &list : m_conversations)
        total += list.unread;
    return total;
}

qint64 ChatStore::unread(const QString &accountId) const
{
    const auto list = m_conversations.constFind(accountId);
    if (list == m_conversations.cend())
        return 0;
    return list->unread;
}
