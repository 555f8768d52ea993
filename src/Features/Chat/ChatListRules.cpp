/*
 * Implements the widget-free rules of the conversation lists as free functions over plain values
 * and the chat store. Search text becomes a trimmed, lower-cased query that matches and passes
 * test against a conversation. moveTarget and locateTarget pick rows for keyboard moves, content
 * and the text helpers choose what the sidebar says, and the palette and switcher helpers format
 * accounts. Only the palette holds state, a static list built on first use.
 */
#include "Features/Chat/ChatListRules.h"

#include "Core/ChatStore.h"
#include "Models/NamedColor.h"

#include <algorithm>

namespace ChatListRules {

namespace {

// Tabs and the space separators of Unicode (not line breaks).
bool isBlank(QChar c)
{
    // Separator_Space covers the plain and the no-break space; line and paragraph separators fall
    // in other categories, so trimming keeps them.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString searchQuery(const QString &search)
{
    qsizetype begin = 0;
    qsizetype end = search.size();
    while (begin < end && isBlank(search.at(begin)))
        ++begin;
    while (end > begin && isBlank(search.at(end - 1)))
        --end;
    // e.g. "\t Foo  " becomes "foo"; a text of only blanks becomes empty, which matches every
    // conversation.
    return search.sliced(begin, end - begin).toLower();
}

bool matches(const Conversation &conv, const QString &query)
{
    if (query.isEmpty())
        return true;
    // The query is already lower-case while the id is compared as stored, so capital letters in an
    // id never match.
    return conv.otherUserName.toLower().contains(query) || conv.lastMessageSummary.toLower().contains(query)
        || conv.itemTitle.toLower().contains(query) || conv.otherUserId.contains(query);
}

bool passes(const Conversation &conv, bool onlyUnread, const QString &query)
{
    // In unread mode, counts of zero or below are dropped before the query is tried.
    if (onlyUnread && conv.unreadCount <= 0)
        return false;
    return matches(conv, query);
}

int moveTarget(int count, int current, int step)
{
    if (count <= 0)
        return -1;
    int position = current;
    // Without a valid current row the start sits just outside the list, so one step lands on an
    // end: count 5 and step -1 give 5 - 1 = 4, step +1 gives -1 + 1 = 0.
    if (position < 0 || position >= count)
        position = step < 0 ? count : -1;
    // Clamping holds a step past an end on that end: count 5, current 4, step +1 gives 5, clamped
    // to 4.
    return std::clamp(position + step, 0, count - 1);
}

int locateTarget(const QList<qint64> &unreadCounts)
{
    if (unreadCounts.isEmpty())
        return -1;
    const auto first = std::find_if(unreadCounts.cbegin(), unreadCounts.cend(), [](qint64 n) { return n > 0; });
    // With no unread conversation at all, row 0 is chosen.
    return first == unreadCounts.cend() ? 0 : int(first - unreadCounts.cbegin());
}

Content content(bool accountsEmpty, bool hasError, bool mainWindow, bool merged,
                const std::optional<ChatAccount> &account)
{
    // Order matters: an empty account list with an error falls through to the later cases.
    if (accountsEmpty && !hasError)
        return Content::Progress;
    if (mainWindow && merged)
        return Content::Merged;
    // A disabled account that is still connected shows its list, not the disabled view.
    if (account && isDisabled(*account) && !account->connected)
        return Content::Disabled;
    if (account && !account->connected)
        return Content::Disconnected;
    return Content::List;
}

QString emptyText(bool searching, bool loaded)
{
    if (searching)
        return QStringLiteral("没有匹配的会话");
    if (!loaded)
        return QStringLiteral("正在加载会话…");
    return QStringLiteral("暂无会话");
}

QString mergedEmptyText(bool searching)
{
    return searching ? QStringLiteral("没有匹配的会话") : QStringLiteral("暂无会话");
}

bool offersRetry(bool searching, bool loaded, bool hasAccount)
{
    return !loaded && !searching && hasAccount;
}

QString unreadTabTitle(qint64 count)
{
    return count < 1 ? QStringLiteral("未读") : QStringLiteral("未读 ") + QString::number(count);
}

qint64 unreadCount(const ChatStore &store, const std::optional<QString> &fixedAccountId, bool merged)
{
    if (fixedAccountId)
        return store.unread(*fixedAccountId);
    if (merged) {
        qint64 sum = 0;
        for (const ChatAccount &a : store.accounts())
            sum += store.unread(a.accountId);
        return sum;
    }
    // With no selected account, the empty id is asked for its count.
    return store.unread(store.selectedAccountId().value_or(QString()));
}

QString offlineLine(const ChatAccount &account)
{
    return account.title() + QStringLiteral(" · 已离线 ") + ChatStore::durationText(account.liveDownSeconds);
}

QString offlineHeading(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" 个账号消息服务离线");
}

const QList<QColor> &tagPalette()
{
    static const QList<QColor> palette{
        NamedColor::blue(),  NamedColor::orange(), NamedColor::green(),  NamedColor::purple(),
        NamedColor::pink(),  NamedColor::teal(),   NamedColor::indigo(), NamedColor::brown(),
        NamedColor::red(),   QColor(0x00, 0xC7, 0xBE) /* mint */,
    };
    return palette;
}

QColor tagColor(const QList<ChatAccount> &accounts, const QString &accountId)
{
    const auto found = std::find_if(accounts.cbegin(), accounts.cend(),
                                    [&](const ChatAccount &a) { return a.accountId == accountId; });
    const qsizetype index = found == accounts.cend() ? 0 : found - accounts.cbegin();
    // Wraps around the ten colours: index 10 gets the first colour again, as does an id not in the
    // list.
    return tagPalette().at(index % tagPalette().size());
}

int switcherListHeight(qsizetype count)
{
    // Computed in 64 bits before the min so a large count can't overflow: 3 accounts give 182, 7
    // give 414, capped at 360.
    return int(std::min<qint64>(qint64(count) * 58 + 8, 360));
}

QString switcherSubtitle(const ChatStore &store, const ChatAccount &account)
{
    if (account.connected && !isDisabled(account)) {
        const auto stat = store.accountStats().constFind(account.accountId);
        // A missing stats entry or zero replies today give plain "在线".
        if (stat != store.accountStats().cend() && stat->todayReplies > 0)
            return QStringLiteral("在线 · 今日回复 ") + QString::number(stat->todayReplies);
        return QStringLiteral("在线");
    }
    return store.statusText(account.accountId).text;
}

QString shortcutHint(int index)
{
    // Only indexes 0 to 8 get a hint, "Ctrl+1" to "Ctrl+9".
    if (index < 0 || index > 8)
        return {};
    return QStringLiteral("Ctrl+") + QString::number(index + 1);
}

} // namespace ChatListRules
