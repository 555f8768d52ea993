#pragma once

#include "Models/Chat.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class ChatStore;

// The decisions of the conversation lists that do not depend on a widget:
// search and filter, keyboard moves, what the sidebar shows, the texts of the
// empty list and of the tabs, the accounts' tag colours and the account
// switcher's subtitles. The chat view and the switcher only lay them out.
namespace ChatListRules {

// ---- search and filter -----------------------------------------------------------
// The query of a search text: spaces, tabs and the other space separators
// taken off both ends (line breaks stay), then lower-cased.
QString searchQuery(const QString &search);
// A conversation matches a non-empty query when the lower-cased buyer name,
// summary or item title contains it, or the buyer id does as it is.
bool matches(const Conversation &conv, const QString &query);
// The unread filter and the query together (an empty query keeps all).
bool passes(const Conversation &conv, bool onlyUnread, const QString &query);
// "Searching" is any search text at all, also one of only spaces.
inline bool isSearching(const QString &search) { return !search.isEmpty(); }

// ---- keyboard moves ---------------------------------------------------------------
// The row an Alt+Up (-1) or Alt+Down (+1) selects in a list of `count` rows
// whose selected row is `current` (-1: none or filtered out): the last or the
// first row on the first press, else one step clamped to the ends. -1 for an
// empty list.
int moveTarget(int count, int current, int step);
// The row that locating scrolls to: the first unread conversation, else the
// first row, else -1.
int locateTarget(const QList<qint64> &unreadCounts);

// ---- what the sidebar shows -------------------------------------------------------------
enum class Content { Progress, Merged, Disabled, Disconnected, List };
// The first matching case: no accounts and no error → progress; merged mode
// in the main window → the merged list; the account disabled and not
// connected → the disabled view; not connected → the disconnected view; else
// the account's list (also when there is no account).
Content content(bool accountsEmpty, bool hasError, bool mainWindow, bool merged,
                const std::optional<ChatAccount> &account);
inline bool isDisabled(const ChatAccount &a) { return a.status == QStringLiteral("disabled"); }

// The empty list's text: searching first, then a list never loaded, else none.
QString emptyText(bool searching, bool loaded);
// The merged list's empty text.
QString mergedEmptyText(bool searching);
// Whether the empty list offers "立即重试": nothing loaded, not searching, and
// an account to load.
bool offersRetry(bool searching, bool loaded, bool hasAccount);

// The unread tab: "未读" for no unread conversation, else "未读 N".
QString unreadTabTitle(qint64 count);
// The unread count the tabs show: the fixed account's in a detached window,
// every account's in merged mode, else the selected account's.
qint64 unreadCount(const ChatStore &store, const std::optional<QString> &fixedAccountId, bool merged);

// A line of the offline banner: the title, " · 已离线 " and the duration.
QString offlineLine(const ChatAccount &account);
// The banner's heading: the count and " 个账号消息服务离线".
QString offlineHeading(qsizetype count);

// ---- colours ---------------------------------------------------------------------
// The ten tag colours, by position.
const QList<QColor> &tagPalette();
// The tag colour of an account: its position in the store's accounts modulo
// ten (blue for an id not there).
QColor tagColor(const QList<ChatAccount> &accounts, const QString &accountId);

// ---- the account switcher -------------------------------------------------------------
// The switcher's list height for `count` accounts: min(count × 58 + 8, 360).
int switcherListHeight(qsizetype count);
// A row's subtitle: "在线" (with " · 今日回复 N" when the account replied
// today) for a connected account that is not disabled, else the store's
// status text.
QString switcherSubtitle(const ChatStore &store, const ChatAccount &account);
// The shortcut hint of the row at `index`: "⌘1" … "⌘9", then nothing.
QString shortcutHint(int index);

} // namespace ChatListRules
