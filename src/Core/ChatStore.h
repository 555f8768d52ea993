#pragma once

#include "Core/APIError.h"
#include "Models/Chat.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <QCoroTask>

#include <optional>

class AuthStore;
class ChatSocket;

// One message a socket received, announced before any list changes.
struct IncomingMessage
{
    QString accountId;
    QString cid;
    ChatMessage message;
};

// The one chat state of the application, on the GUI thread: the seller
// accounts as the chat sees them, each account's loaded conversation list
// with unread counts, one live socket per connected account, and the
// supervision that reconnects dropped accounts and paces list requests.
//
// Every asynchronous step carries the store's session generation, which
// `stopAll` bumps: an answer that comes back after a logout is dropped, so a
// closed session never comes back.
//
// Change signals name what changed (conversations of one account, the
// account list, totals); `changed` repeats them gathered once per event-loop
// turn, for views that redraw at most once per turn.
class ChatStore : public QObject
{
    Q_OBJECT

public:
    struct AccountStat
    {
        qint64 todayReplies = 0;
        bool pushEnabled = true;
        friend bool operator==(const AccountStat &, const AccountStat &) = default;
    };

    struct Attempt
    {
        int count = 0;
        qint64 lastMs = 0; // ChatTiming clock
    };

    // What changed since the last `changed` signal.
    struct Changes
    {
        QSet<QString> conversations; // accounts whose list changed
        bool accounts = false;       // the account list or an account's state
        bool totals = false;         // unread counts
    };

    struct StatusLine
    {
        QString text;
        int level = 0; // 0 fine, 1 connecting, 2 problem, 3 switched off, 4 disabled
        friend bool operator==(const StatusLine &, const StatusLine &) = default;
    };

    static inline const QString kManualDisconnectedKey = QStringLiteral("chat_manual_disconnected");
    // The status line of a connected account while the server cannot be reached.
    static inline const QString kLinkLostText = QStringLiteral("与服务器的连接已断开");

    explicit ChatStore(QObject *parent = nullptr);
    ~ChatStore() override;

    // The most recently created store that still exists.
    static ChatStore *current();

    // Follows the session: at logout `stopAll` and the store is emptied; at
    // every login (also one that replaces a session without a logout) the
    // store is emptied the same way and the accounts are loaded again. The
    // application calls it once.
    void followSession(AuthStore &auth);

    // ---- state ---------------------------------------------------------------
    const QList<ChatAccount> &accounts() const { return m_accounts; }
    std::optional<ChatAccount> account(const QString &accountId) const;
    void setAccounts(QList<ChatAccount> accounts);

    bool hasConversations(const QString &accountId) const { return m_conversations.contains(accountId); }
    // Newest first; empty when not loaded.
    const QList<Conversation> &conversations(const QString &accountId) const;
    QStringList loadedAccounts() const { return m_conversations.keys(); }
    // The row of a conversation in its account's list, or -1.
    qsizetype rowOf(const QString &accountId, const QString &cid) const;
    void setConversations(const QString &accountId, QList<Conversation> list);
    void clearConversations();

    std::optional<QString> selectedAccountId() const { return m_selectedAccountId; }
    void setSelectedAccountId(std::optional<QString> id);
    const QSet<QString> &busyAccounts() const { return m_busyAccounts; }
    const QHash<QString, QString> &accountAvatars() const { return m_accountAvatars; }
    const QHash<QString, AccountStat> &accountStats() const { return m_accountStats; }
    std::optional<QString> error() const { return m_error; }
    void setError(std::optional<QString> error);
    const QSet<QString> &autoConnecting() const { return m_autoConnecting; }
    const QHash<QString, QString> &connectIssues() const { return m_connectIssues; }
    const QHash<QString, QString> &convNotice() const { return m_convNotice; }
    const QHash<QString, Attempt> &attempts() const { return m_attempts; }
    std::optional<qint64> cursor(const QString &accountId) const { return m_cursors.value(accountId); }
    bool hasMore(const QString &accountId) const { return m_hasMore.value(accountId, false); }
    std::optional<qint64> pausedUntilMs(const QString &accountId) const;
    std::optional<double> penaltySeconds(const QString &accountId) const;
    QHash<QString, std::pair<QString, QString>> userInfo() const { return m_userInfo; }

    // The conversation shown in an open room of each account.
    void setOpenRoom(const QString &accountId, const QString &cid);
    // Removes the entry only while it still names `cid`.
    void closeOpenRoom(const QString &accountId, const QString &cid);
    std::optional<QString> openRoom(const QString &accountId) const;
    // Placeholders the coordinator stores for conversations not in a list.
    QHash<QString, Conversation> &hintConversations() { return m_hintConversations; }

    // ---- accounts and connections ---------------------------------------------
    QCoro::Task<void> loadAccounts();
    void applyAccountOrder(const QStringList &ids);
    QCoro::Task<void> refreshAccountStats();
    void startMonitor();
    bool monitorRunning() const { return m_monitorWanted; }
    QCoro::Task<void> refreshStatus();
    void syncSockets();
    QCoro::Task<void> autoConnectDisconnected(bool force);
    QCoro::Task<bool> connectQuietly(QString accountId);
    QCoro::Task<bool> ensureConnected(QString accountId);
    QCoro::Task<void> setConnected(QString accountId, bool on);
    QList<ChatAccount> offlineAccounts() const;
    StatusLine statusText(const QString &accountId) const;
    static QString durationText(qint64 seconds);
    // True when the account's socket exists and can still deliver.
    bool isLive(const QString &accountId) const;
    // The application's own link to the server is down: every socket that
    // should be open has lost its connection and not got it back, or the
    // latest request got no answer at all. `linkLost` turns true once it has
    // been down for `ChatTiming::kLinkLostAfter` (shorter drops show
    // nothing) and false as soon as a socket opens or a request is answered.
    bool linkDown() const { return m_linkDown; }
    bool linkLost() const { return m_linkLost; }
    // "立即重连": every socket waiting for its next attempt tries now, and
    // the account states are asked for at once.
    void reconnectNow();
    ChatSocket *socket(const QString &accountId) const { return m_sockets.value(accountId); }
    int socketCount() const { return int(m_sockets.size()); }
    void fail(const APIError &error);
    void stopAll();
    quint64 generation() const { return m_generation; }

    static QSet<QString> manualDisconnected();
    static void setManualDisconnected(const QSet<QString> &ids);

    // ---- conversation lists -----------------------------------------------------
    QCoro::Task<void> loadConversations(QString accountId, bool more = false, bool autoLoad = false,
                                        bool manual = false, bool retry = false);
    QCoro::Task<void> retryConversations(QString accountId);
    QCoro::Task<void> enrichUserInfo(QString accountId);
    QCoro::Task<void> refreshAccountProfile(QString accountId);
    static bool isMasked(const QString &name) { return name.contains(QStringLiteral("***")); }
    static bool isNumeric(const QString &name);
    // The pause, in seconds, taken from a rate-limit text; capped.
    static double waitFromText(const QString &text, double pause);
    static QString cacheKey(const QString &accountId) { return QStringLiteral("conv|") + accountId; }

    // ---- incoming messages and unread counts --------------------------------------
    // Every message a socket delivers (public for the benchmark).
    void handle(const QString &accountId, const QString &cid, const ChatMessage &msg);
    void markRead(const QString &accountId, const QString &cid);
    // An open room shows `msg` as its newest message (an own message's echo,
    // or a page that is newer than the list): the conversation's row takes
    // its summary and time, and goes to the top when it is the newest of the
    // list. Older messages and unknown conversations change nothing; unread
    // counts never change here.
    void followLastMessage(const QString &accountId, const QString &cid, const ChatMessage &msg);
    qint64 totalUnread() const;
    qint64 unread(const QString &accountId) const;
    static bool raisesUnread(const ChatMessage &msg);
    static QString summaryOf(const ChatMessage &msg);

Q_SIGNALS:
    void incoming(const IncomingMessage &message);
    void accountsChanged();
    void conversationsChanged(const QString &accountId); // empty: every account
    // One conversation changed on its own: the one at `fromRow` of the
    // account's list now sits at `toRow` (0 for a pushed message, the same row
    // for a read mark) and every other conversation kept its place and data.
    // Sent right before the `conversationsChanged` of the same change, so a
    // list can move one row instead of comparing the whole list.
    void conversationTouched(const QString &accountId, qsizetype fromRow, qsizetype toRow);
    void unreadChanged();
    void selectedAccountIdChanged();
    void busyAccountsChanged();
    void accountAvatarsChanged();
    void accountStatsChanged();
    void errorChanged();
    void autoConnectingChanged();
    void connectIssuesChanged();
    void convNoticeChanged();
    void connectionStateChanged(const QString &accountId);
    void linkLostChanged(bool lost);
    // The change signals above, gathered once per event-loop turn.
    void changed(const ChatStore::Changes &changes);

private:
    struct Guard
    {
        QPointer<ChatStore> store;
        quint64 generation = 0;
        quint64 authGeneration = 0;
        bool ok() const;
    };
    Guard guard();
    // The account-list request on its way, keyed by the session it belongs to.
    std::optional<Guard> m_accountsRequest;

    // One account's list, newest first, with an index from cid to position:
    // every entry carries a stamp, descending along the list, so a row is
    // found by binary search and moving one conversation to the top touches
    // no other entry's index.
    struct ConvList
    {
        QList<Conversation> items;
        QList<qint64> stamps;
        QHash<QString, qint64> stampOf;
        qint64 top = 0;
        qint64 bottom = 1;
        qint64 unread = 0; // the sum of the items' unread counts
        void assign(QList<Conversation> list);
        void append(const QList<Conversation> &more);
        qsizetype rowOf(const QString &cid) const;
        void moveToFront(qsizetype row);
    };

    void markConversations(const QString &accountId);
    void markAccounts();
    void markTotals();
    void flushChanges();
    void dropAccountData(const QString &accountId);
    void setBusy(const QString &id, bool busy);
    void setAutoConnecting(const QString &id, bool on);
    void setConnectIssue(const QString &id, std::optional<QString> text);
    void setConnectedFlag(const QString &id, bool on);
    void setNotice(const QString &id, std::optional<QString> text);
    void runMonitorStep();
    QCoro::Task<void> monitorStep();
    void startSocket(const QString &accountId);
    void dropSocket(const QString &accountId);
    void onSocketState(const QString &accountId, int state);
    void replaceEndedSockets();
    void evaluateLink();
    void setLinkLost(bool lost);
    void refreshStatesSoon();
    QCoro::Task<void> refreshStates();
    // Merges a fetched account list into `accounts` (a monitor step's merge);
    // `asked` are the connect stamps of when the list was asked for.
    void mergeFetched(QList<ChatAccount> fetched, const QHash<QString, quint64> &asked);
    // A connect or disconnect of the account starts or lands: an account list
    // asked for before no longer tells whether it is connected.
    void stampConnectChange(const QString &id);
    // Takes this store's connected flag into `fetched` for every account
    // whose connect or disconnect runs, or landed after the list was asked
    // for (`asked`): the older answer never undoes the newer change.
    void keepConnectChanges(QList<ChatAccount> &fetched, const QHash<QString, quint64> &asked) const;
    void finishLoad(const QString &accountId, bool more);
    void scheduleConvRetry(const QString &accountId, double seconds);
    void scheduleWindowReload(const QString &accountId, qint64 delayMs);
    void applyUserInfo(const QString &accountId);
    void prefillFromCache(const QString &accountId);
    static QString loadKey(const QString &accountId, bool more);

    QList<ChatAccount> m_accounts;
    QHash<QString, ConvList> m_conversations;
    std::optional<QString> m_selectedAccountId;
    QSet<QString> m_busyAccounts;
    QHash<QString, QString> m_accountAvatars;
    QHash<QString, AccountStat> m_accountStats;
    std::optional<QString> m_error;
    QSet<QString> m_autoConnecting;
    QHash<QString, QString> m_connectIssues;
    QHash<QString, Attempt> m_attempts;
    QHash<QString, quint64> m_connectStamps; // see stampConnectChange
    QHash<QString, QString> m_openRooms;
    QHash<QString, Conversation> m_hintConversations;
    QHash<QString, ChatSocket *> m_sockets;
    QHash<QString, std::optional<qint64>> m_cursors;
    QHash<QString, bool> m_hasMore;
    QHash<QString, std::pair<QString, QString>> m_userInfo; // user id → (avatar, nick)
    QSet<QString> m_queriedAccountProfiles;
    QSet<QString> m_queriedUsers;
    QSet<QString> m_convInFlight;
    QHash<QString, qint64> m_convLastLoad;
    QHash<QString, qint64> m_convBackoff;
    QHash<QString, QString> m_convNotice;
    QHash<QString, double> m_convPenalty;
    QSet<QString> m_convRetrying;
    QSet<QString> m_convWindowRetrying;
    // Bumped when a first-page load starts and when the account leaves
    // `accounts`: a load that finds it changed belongs to a list that is gone.
    QHash<QString, quint64> m_firstPageEpoch;
    QSet<QString> m_convAutoAgain;  // an automatic first-page load was refused while one ran
    QSet<QString> m_socketDropped;  // the account's socket lost its connection since it last opened
    QSet<QString> m_socketFailing;  // the account's socket is waiting to try again after a failure
    bool m_requestsFailing = false; // the latest request got no answer
    bool m_linkDown = false;
    bool m_linkLost = false;
    QTimer m_linkTimer;
    QTimer m_statesTimer;
    bool m_statesRunning = false;
    bool m_statesAgain = false;

    quint64 m_generation = 1;
    bool m_monitorWanted = false;
    bool m_monitorStepping = false;
    QTimer m_monitorTimer;

    Changes m_pending;
    QTimer m_changeTimer;
};

Q_DECLARE_METATYPE(IncomingMessage)
Q_DECLARE_METATYPE(ChatStore::Changes)
