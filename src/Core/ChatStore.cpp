/*
 * Keeps the chat state on the GUI thread: the account list, each account's loaded conversation
 * lists, one ChatSocket per connected account, and the timers that supervise them. Each change
 * emits its own signal at once and is also recorded in m_pending, which a zero-interval
 * single-shot timer flushes as one `changed` per event-loop turn. A monitor timer asks for the
 * account list again and merges it with local connect changes tracked by m_connectStamps. The same
 * step replaces ended sockets and reconnects dropped accounts on a back-off kept in m_attempts.
 * Every coroutine takes a Guard first and checks it after each await, so work from before stopAll
 * or a new login is dropped.
 */
#include "Core/ChatStore.h"
#include "Core/DiskCache.h"
#include "Core/Services/AccountServices.h"
#include "Core/Services/ChatServices.h"

#include "Core/APIClient.h"
#include "Core/AuthStore.h"
#include "Core/ChatSocket.h"
#include "Core/ChatTiming.h"

#include <QCoroTimer>
#include <QSettings>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// A QPointer, so current() returns null once the most recently created store is destroyed instead
// of a dangling pointer.
QPointer<ChatStore> g_current;
// conversations() returns a reference, so an account without a loaded list needs an empty list
// that outlives the call.
const QList<Conversation> kNoConversations;
} // namespace

ChatStore::ChatStore(QObject *parent) : QObject(parent)
{
    // Single-shot, and monitorStep restarts it only after a step ends: steps never overlap and the
    // interval counts from the end of the previous step.
    m_monitorTimer.setSingleShot(true);
    connect(&m_monitorTimer, &QTimer::timeout, this, &ChatStore::runMonitorStep);
    // Interval 0 and single-shot: the first mark of a turn starts it, later marks find it active,
    // so flushChanges runs once after the current event-loop work.
    m_changeTimer.setSingleShot(true);
    m_changeTimer.setInterval(0);
    connect(&m_changeTimer, &QTimer::timeout, this, &ChatStore::flushChanges);
    m_linkTimer.setSingleShot(true);
    // Checks m_linkDown again so a timeout that fires after the link has come back does not show
    // the link as lost.
    connect(&m_linkTimer, &QTimer::timeout, this, [this] {
        if (m_linkDown)
            setLinkLost(true);
    });
    m_statesTimer.setSingleShot(true);
    // Collects the calls of refreshStatesSoon made within kStateRefreshDelay into one
    // refreshStates.
    connect(&m_statesTimer, &QTimer::timeout, this, [this] { refreshStates(); });
    APIClient &client = APIClient::shared();
    connect(&client, &APIClient::serverUnreachable, this, [this] {
        // Only the first of a run of unanswered requests acts; the later ones return until
        // serverAnswered clears the flag.
        if (m_requestsFailing)
            return;
        m_requestsFailing = true;
        evaluateLink();
        // One request without an answer may be a slow endpoint: the account
        // states, asked at once, tell whether the server still answers.
        refreshStatesSoon();
    });
    connect(&client, &APIClient::serverAnswered, this, [this] {
        // Any answer ends the request side of the down state; evaluateLink then decides whether
        // the sockets still keep it down.
        m_requestsFailing = false;
        evaluateLink();
    });
    g_current = this;
}

ChatStore::~ChatStore()
{
    // Sockets close with "going away"; their connections finish on their own.
    for (ChatSocket *socket : std::as_const(m_sockets)) {
        socket->disconnect(this); // nothing reaches a store that is going
        socket->stop();
        delete socket;
    }
    m_sockets.clear();
}

ChatStore *ChatStore::current() { return g_current.data(); }

void ChatStore::followSession(AuthStore &auth)
{
    // stopAll runs first so its generation bump fails every running coroutine's guard before the
    // accounts and lists are emptied under it.
    const auto endSession = [this] {
        stopAll();
        setAccounts({});
        clearConversations();
    };
    connect(&auth, &AuthStore::isLoggedInChanged, this, [endSession](bool loggedIn) {
        if (!loggedIn)
            endSession();
    });
    // Every login starts from an empty store, also one that replaced the
    // session without a logout: what ran belonged to the session that ended.
    connect(&auth, &AuthStore::sessionStarted, this, [this, endSession] {
        // loadAccounts takes its guard after endSession's bump, so its answer counts for the new
        // session only.
        endSession();
        loadAccounts();
    });
}

bool ChatStore::Guard::ok() const
{
    // Three tests: the store still exists, no stopAll ran since the guard was taken, and AuthStore
    // still has the same session; `store` is tested first because the others dereference it.
    return store && store->m_generation == generation
           && AuthStore::shared().sessionGeneration() == authGeneration;
}

ChatStore::Guard ChatStore::guard()
{
    return Guard{QPointer<ChatStore>(this), m_generation, AuthStore::shared().sessionGeneration()};
}

// ---- change notices -------------------------------------------------------------

void ChatStore::markConversations(const QString &accountId)
{
    // Emits at once and records the account for the batch; for example, marks for A, A and B in
    // one turn give one `changed` whose conversations are {A, B}.
    Q_EMIT conversationsChanged(accountId);
    m_pending.conversations.insert(accountId);
    if (!m_changeTimer.isActive())
        m_changeTimer.start();
}

void ChatStore::markAccounts()
{
    Q_EMIT accountsChanged();
    m_pending.accounts = true;
    if (!m_changeTimer.isActive())
        m_changeTimer.start();
}

void ChatStore::markTotals()
{
    Q_EMIT unreadChanged();
    m_pending.totals = true;
    if (!m_changeTimer.isActive())
        m_changeTimer.start();
}

void ChatStore::flushChanges()
{
    // The batch is reset before the signal goes out, so a slot that marks again starts a fresh
    // batch and restarts the timer, which has already fired.
    Changes changes = std::exchange(m_pending, Changes{});
    Q_EMIT changed(changes);
}

// ---- plain state ----------------------------------------------------------------

std::optional<ChatAccount> ChatStore::account(const QString &accountId) const
{
    // Linear search that returns a copy, so the result stays valid after m_accounts changes.
    for (const ChatAccount &a : m_accounts)
        if (a.accountId == accountId)
            return a;
    return std::nullopt;
}

void ChatStore::setAccounts(QList<ChatAccount> accounts)
{
    // The old list is kept to find the accounts that are no longer present.
    const QList<ChatAccount> before = std::exchange(m_accounts, std::move(accounts));
    // A list only a screen can open counts: an account that left takes its
    // conversations, cursor and more-flag along.
    QSet<QString> present;
    for (const ChatAccount &a : std::as_const(m_accounts))
        present.insert(a.accountId);
    // Loads under way for an account that left are dropped when they end.
    for (const ChatAccount &a : before) {
        if (present.contains(a.accountId))
            continue;
        // Bumping the epoch makes a first-page load under way for this account discard its answer
        // when it ends.
        ++m_firstPageEpoch[a.accountId];
        m_convAutoAgain.remove(a.accountId);
    }
    // Keys are copied first because dropAccountData removes entries from m_conversations.
    const QStringList loaded = m_conversations.keys();
    for (const QString &id : loaded)
        if (!present.contains(id))
            dropAccountData(id);
    // erase returns the next iterator, so removal during the walk does not skip entries.
    for (auto it = m_cursors.begin(); it != m_cursors.end();)
        it = present.contains(it.key()) ? std::next(it) : m_cursors.erase(it);
    for (auto it = m_hasMore.begin(); it != m_hasMore.end();)
        it = present.contains(it.key()) ? std::next(it) : m_hasMore.erase(it);
    // Marks the accounts even when the new list equals the old one.
    markAccounts();
}

void ChatStore::dropAccountData(const QString &accountId)
{
    // Read before the list is removed; only a list that held unread messages changes the totals.
    const bool hadUnread = unread(accountId) > 0;
    m_conversations.remove(accountId);
    m_cursors.remove(accountId);
    m_hasMore.remove(accountId);
    markConversations(accountId);
    if (hadUnread)
        markTotals();
}

const QList<Conversation> &ChatStore::conversations(const QString &accountId) const
{
    const auto it = m_conversations.constFind(accountId);
    return it == m_conversations.cend() ? kNoConversations : it->items;
}

qsizetype ChatStore::rowOf(const QString &accountId, const QString &cid) const
{
    const auto it = m_conversations.constFind(accountId);
    return it == m_conversations.cend() ? -1 : it->rowOf(cid);
}

void ChatStore::setConversations(const QString &accountId, QList<Conversation> list)
{
    // operator[] creates the ConvList when the account had none; assign rebuilds its index and
    // unread sum from `list`.
    m_conversations[accountId].assign(std::move(list));
    markConversations(accountId);
    // Totals are marked on every assignment because the account's unread sum may have changed.
    markTotals();
}

void ChatStore::clearConversations()
{
    m_conversations.clear();
    // An empty account id stands for every account; it is inserted directly, and markTotals below
    // starts the change timer for it.
    Q_EMIT conversationsChanged(QString());
    m_pending.conversations.insert(QString());
    markTotals();
}

void ChatStore::setSelectedAccountId(std::optional<QString> id)
{
    // Emits even when the id is unchanged.
    m_selectedAccountId = std::move(id);
    Q_EMIT selectedAccountIdChanged();
}

void ChatStore::setError(std::optional<QString> error)
{
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

std::optional<qint64> ChatStore::pausedUntilMs(const QString &accountId) const
{
    const auto it = m_convBackoff.constFind(accountId);
    // The stored value is a time in milliseconds until which list requests for the account pause.
    return it == m_convBackoff.cend() ? std::nullopt : std::optional<qint64>(*it);
}

std::optional<double> ChatStore::penaltySeconds(const QString &accountId) const
{
    const auto it = m_convPenalty.constFind(accountId);
    return it == m_convPenalty.cend() ? std::nullopt : std::optional<double>(*it);
}

// insert replaces any earlier entry: each account has at most one open room.
void ChatStore::setOpenRoom(const QString &accountId, const QString &cid) { m_openRooms.insert(accountId, cid); }

void ChatStore::closeOpenRoom(const QString &accountId, const QString &cid)
{
    const auto it = m_openRooms.constFind(accountId);
    // Removed only while it still names `cid`, so closing an older room after a newer one opened
    // for the same account keeps the newer entry.
    if (it != m_openRooms.cend() && *it == cid)
        m_openRooms.remove(accountId);
}

std::optional<QString> ChatStore::openRoom(const QString &accountId) const
{
    const auto it = m_openRooms.constFind(accountId);
    return it == m_openRooms.cend() ? std::nullopt : std::optional<QString>(*it);
}

void ChatStore::setBusy(const QString &id, bool busy)
{
    if (busy)
        m_busyAccounts.insert(id);
    else
        m_busyAccounts.remove(id);
    // Emitted on every call, also when the set did not change.
    Q_EMIT busyAccountsChanged();
}

void ChatStore::setAutoConnecting(const QString &id, bool on)
{
    if (on)
        m_autoConnecting.insert(id);
    else
        m_autoConnecting.remove(id);
    Q_EMIT autoConnectingChanged();
}

void ChatStore::setConnectIssue(const QString &id, std::optional<QString> text)
{
    // A text records the issue; nullopt clears it.
    if (text)
        m_connectIssues.insert(id, *text);
    else
        m_connectIssues.remove(id);
    Q_EMIT connectIssuesChanged();
}

void ChatStore::setConnectedFlag(const QString &id, bool on)
{
    // An id not in m_accounts changes nothing and emits nothing.
    for (ChatAccount &a : m_accounts) {
        if (a.accountId == id) {
            a.connected = on;
            markAccounts();
            return;
        }
    }
}

QSet<QString> ChatStore::manualDisconnected()
{
    // A default QSettings reads the application's own settings; the ids are stored as a string
    // list.
    const QStringList list = QSettings().value(kManualDisconnectedKey).toStringList();
    return QSet<QString>(list.begin(), list.end());
}

void ChatStore::setManualDisconnected(const QSet<QString> &ids)
{
    // QSet has no order, so the stored list's order may differ between writes of the same set.
    QSettings().setValue(kManualDisconnectedKey, QStringList(ids.begin(), ids.end()));
}

// ---- errors -----------------------------------------------------------------------

void ChatStore::fail(const APIError &error)
{
    const QString &text = error.message;
    // Cancelled requests and messages containing the listed texts are dropped without setting the
    // error.
    if (error.cancelled || text.contains(u"已取消"_s) || text.toLower().contains("cancel"_L1)
        || text.contains(u"请求过于频繁"_s))
        return;
    setError(text);
}

// ---- accounts -----------------------------------------------------------------------

QCoro::Task<void> ChatStore::loadAccounts()
{
    // A request whose guard matches the current session is already on its way; this call returns
    // and that request's answer serves both.
    const Guard g = guard();
    // The session hook and the chat view's first show both ask for the list
    // at start; a second call while it is on its way returns at once, the
    // answer on its way serves both.
    if (m_accountsRequest && m_accountsRequest->generation == g.generation
        && m_accountsRequest->authGeneration == g.authGeneration)
        co_return;
    m_accountsRequest = g;
    // Connect stamps as of the question, so a connect that lands while the list is on its way
    // keeps its flag through keepConnectChanges.
    const QHash<QString, quint64> asked = m_connectStamps;
    QList<ChatAccount> list;
    try {
        list = co_await API::chatAccounts();
    } catch (const APIError &e) {
        // A stale session leaves m_accountsRequest alone; its generations no longer match, so the
        // next call goes ahead.
        if (g.ok()) {
            m_accountsRequest.reset();
            fail(e);
        }
        co_return;
    }
    if (!g.ok())
        co_return;
    m_accountsRequest.reset();

    keepConnectChanges(list, asked);
    setAccounts(std::move(list));
    // The selection stays when its account is still listed; otherwise the first connected account
    // is picked, then the first account, then none. Example: [A off, B on] with a vanished
    // selection picks B.
    const bool selectionStays = m_selectedAccountId && account(*m_selectedAccountId).has_value();
    if (!selectionStays) {
        std::optional<QString> pick;
        for (const ChatAccount &a : std::as_const(m_accounts)) {
            if (a.connected) {
                pick = a.accountId;
                break;
            }
        }
        if (!pick && !m_accounts.isEmpty())
            pick = m_accounts.first().accountId;
        setSelectedAccountId(pick);
    }
    syncSockets();
    refreshAccountStats();

    // A copy, because each loadConversations awaits and m_accounts may change meanwhile.
    const QList<ChatAccount> snapshot = m_accounts;
    for (const ChatAccount &a : snapshot) {
        if (!a.connected)
            continue;
        // Lists load one account after another, stopping when the session ends.
        co_await loadConversations(a.accountId);
        if (!g.ok())
            co_return;
    }
    startMonitor();
    // force ignores the back-off, so every eligible disconnected account is tried once right after
    // loading.
    autoConnectDisconnected(true);
}

void ChatStore::applyAccountOrder(const QStringList &ids)
{
    QHash<QString, qsizetype> position;
    for (qsizetype i = 0; i < ids.size(); ++i)
        position.insert(ids.at(i), i);
    const qsizetype last = ids.size();
    // Ids not listed get position ids.size(), so they sort after the listed ones; stable_sort
    // keeps their relative order. Example: ids [C, A] on [A, B, C] gives C, A, B. A repeated id
    // takes its last position.
    std::stable_sort(m_accounts.begin(), m_accounts.end(), [&](const ChatAccount &a, const ChatAccount &b) {
        return position.value(a.accountId, last) < position.value(b.accountId, last);
    });
    markAccounts();
}

QCoro::Task<void> ChatStore::refreshAccountStats()
{
    const Guard g = guard();
    Page<Account> page;
    try {
        // Only the first page of 100 accounts is asked for; accounts beyond it get no stat.
        page = co_await API::accounts(1, 100, QString());
    } catch (const APIError &) {
        // Errors are ignored and the previous stats stay.
        co_return;
    }
    if (!g.ok())
        co_return;
    QHash<QString, AccountStat> stats;
    for (const Account &a : std::as_const(page.data))
        stats.insert(a.id, AccountStat{a.todayReplyCount, a.pushEnabled});
    // The whole map is replaced, so an account missing from the page loses its stat.
    m_accountStats = std::move(stats);
    Q_EMIT accountStatsChanged();
}

// ---- monitor ------------------------------------------------------------------------

void ChatStore::startMonitor()
{
    // A logged-out store has nothing to watch.
    if (m_monitorWanted || !AuthStore::shared().isLoggedIn())
        return;
    m_monitorWanted = true;
    m_monitorTimer.start(ChatTiming::timer(ChatTiming::kMonitorInterval));
}

void ChatStore::runMonitorStep()
{
    // A step still running makes the timeout do nothing; monitorStep restarts the timer when it
    // ends.
    if (!m_monitorWanted || m_monitorStepping)
        return;
    monitorStep();
}

QCoro::Task<void> ChatStore::monitorStep()
{
    const Guard g = guard();
    m_monitorStepping = true;
    co_await refreshStatus();
    // A destroyed store is not touched; a live store in a new session keeps its timer stopped
    // because of the ok() check below.
    if (!g.store)
        co_return;
    m_monitorStepping = false;
    if (g.ok() && m_monitorWanted)
        m_monitorTimer.start(ChatTiming::timer(ChatTiming::kMonitorInterval));
}

QCoro::Task<void> ChatStore::refreshStatus()
{
    // With no accounts there is nothing to refresh and no request is sent.
    if (m_accounts.isEmpty())
        co_return;
    const Guard g = guard();
    const QHash<QString, quint64> asked = m_connectStamps;
    QList<ChatAccount> fetched;
    try {
        fetched = co_await API::chatAccounts();
    } catch (const APIError &) {
        // A failed request changes nothing; the next step asks again.
        co_return;
    }
    if (!g.ok())
        co_return;
    mergeFetched(std::move(fetched), asked);

    const QList<ChatAccount> snapshot = m_accounts;
    for (const ChatAccount &a : snapshot) {
        // Only connected accounts without a loaded list are loaded here; loaded lists are left as
        // they are.
        if (!a.connected || m_conversations.contains(a.accountId))
            continue;
        co_await loadConversations(a.accountId);
        if (!g.ok())
            co_return;
    }
    // Without force, the back-off in m_attempts holds.
    co_await autoConnectDisconnected(false);
}

void ChatStore::stampConnectChange(const QString &id)
{
    // A counter per account, bumped when a connect or disconnect starts and again when it lands.
    ++m_connectStamps[id];
}

void ChatStore::keepConnectChanges(QList<ChatAccount> &fetched, const QHash<QString, quint64> &asked) const
{
    for (ChatAccount &f : fetched) {
        // A fetched flag is replaced when the account is busy or its stamp moved since `asked`.
        // Example: asked[A] = 2 and a connect landed at 4, so A keeps its local flag. Accounts
        // unknown locally keep the fetched flag.
        if (!m_busyAccounts.contains(f.accountId)
            && m_connectStamps.value(f.accountId) == asked.value(f.accountId))
            continue;
        if (const std::optional<ChatAccount> mine = account(f.accountId))
            f.connected = mine->connected;
    }
}

void ChatStore::mergeFetched(QList<ChatAccount> fetched, const QHash<QString, quint64> &asked)
{
    keepConnectChanges(fetched, asked);
    bool changedAny = false;
    // Starts from the local list: known accounts are replaced in place and new ones appended, so
    // the local order survives.
    QList<ChatAccount> merged = m_accounts;
    QSet<QString> fetchedIds;
    for (const ChatAccount &f : std::as_const(fetched)) {
        fetchedIds.insert(f.accountId);
        auto it = std::find_if(merged.begin(), merged.end(),
                               [&](const ChatAccount &a) { return a.accountId == f.accountId; });
        if (it == merged.end()) {
            merged.append(f);
            changedAny = true;
        } else if (!(*it == f)) {
            *it = f;
            changedAny = true;
        }
    }
    const qsizetype before = merged.size();
    // Accounts the server no longer returns are removed; a size change counts as a change.
    merged.removeIf([&](const ChatAccount &a) { return !fetchedIds.contains(a.accountId); });
    changedAny = changedAny || merged.size() != before;
    // setAccounts only on a change, so an identical answer sends no account notices.
    if (changedAny)
        setAccounts(std::move(merged));

    bool issuesChanged = false;
    for (const ChatAccount &a : std::as_const(m_accounts)) {
        if (!a.connected)
            continue;
        // An account whose socket ended keeps its back-off until a new
        // socket is live.
        const ChatSocket *socket = m_sockets.value(a.accountId);
        if (socket && socket->hasEnded())
            continue;
        // A connected account with a live or missing socket clears its issue and its back-off.
        issuesChanged = m_connectIssues.remove(a.accountId) || issuesChanged;
        m_attempts.remove(a.accountId);
    }
    if (issuesChanged)
        Q_EMIT connectIssuesChanged();
    // Sockets follow the account list only when it changed; ended sockets are checked on every
    // merge.
    if (changedAny)
        syncSockets();
    replaceEndedSockets();
}

// A socket that opens means the server's view of the account has just
// changed (its message service comes up with it): the states are asked for
// at once instead of at the next monitor step. Sockets opening together
// share one request; one that opens while it runs asks again after it.
void ChatStore::refreshStatesSoon()
{
    // With no accounts there are no states to ask for.
    if (m_accounts.isEmpty())
        return;
    if (m_statesRunning) {
        m_statesAgain = true;
        return;
    }
    // A running timer is not restarted, so the first call's delay holds.
    if (!m_statesTimer.isActive())
        m_statesTimer.start(ChatTiming::timer(ChatTiming::kStateRefreshDelay));
}

QCoro::Task<void> ChatStore::refreshStates()
{
    // A second run never starts while one runs; refreshStatesSoon sets m_statesAgain for that
    // case.
    if (m_accounts.isEmpty() || m_statesRunning)
        co_return;
    const Guard g = guard();
    m_statesRunning = true;
    m_statesAgain = false;
    const QHash<QString, quint64> asked = m_connectStamps;
    std::optional<QList<ChatAccount>> fetched;
    // A failed request leaves `fetched` empty, so only the flags are reset below.
    try {
        fetched = co_await API::chatAccounts();
    } catch (const APIError &) {
    }
    // A session that ended meanwhile has reset the flags itself.
    if (!g.ok())
        co_return;
    m_statesRunning = false;
    // The account list may have been emptied while the request was on its way.
    if (fetched && !m_accounts.isEmpty())
        mergeFetched(std::move(*fetched), asked);
    // Reads and clears the flag in one step, so exactly one follow-up request is scheduled.
    if (std::exchange(m_statesAgain, false))
        refreshStatesSoon();
}

// ---- sockets -------------------------------------------------------------------------

void ChatStore::syncSockets()
{
    // One socket is wanted for each connected account.
    QSet<QString> wanted;
    for (const ChatAccount &a : std::as_const(m_accounts))
        if (a.connected)
            wanted.insert(a.accountId);

    // Keys are copied because dropSocket removes entries from m_sockets.
    const QStringList present = m_sockets.keys();
    for (const QString &id : present) {
        if (wanted.contains(id))
            continue;
        dropSocket(id);
        // A new socket for the account later starts without a pending catch-up load.
        m_socketDropped.remove(id);
    }
    for (const QString &id : std::as_const(wanted)) {
        if (!m_sockets.contains(id))
            startSocket(id);
    }
}

void ChatStore::startSocket(const QString &accountId)
{
    // Parented to the store; the lambdas capture accountId by value, so each socket's signals name
    // its own account.
    auto *socket = new ChatSocket(accountId, this);
    connect(socket, &ChatSocket::messageReceived, this,
            [this, accountId](const QString &cid, const ChatMessage &msg) { handle(accountId, cid, msg); });
    connect(socket, &ChatSocket::stateChanged, this,
            [this, accountId](ChatSocket::State state) { onSocketState(accountId, int(state)); });
    m_sockets.insert(accountId, socket);
    socket->start();
}

void ChatStore::dropSocket(const QString &accountId)
{
    // take removes the entry; an account without a socket is a no-op.
    ChatSocket *socket = m_sockets.take(accountId);
    if (!socket)
        return;
    socket->disconnect(this);
    socket->stop();
    // deleteLater defers deletion to the event loop, so a caller up the stack that still uses the
    // socket is not left with a freed object.
    socket->deleteLater();
    m_socketFailing.remove(accountId);
    // The removed socket no longer counts toward the live sockets.
    evaluateLink();
}

void ChatStore::onSocketState(const QString &accountId, int state)
{
    switch (ChatSocket::State(state)) {
    // Waiting counts as both dropped and failing; Ended counts as dropped only, and evaluateLink
    // skips ended sockets anyway.
    case ChatSocket::State::Waiting:
        m_socketDropped.insert(accountId);
        m_socketFailing.insert(accountId);
        break;
    case ChatSocket::State::Ended:
        m_socketDropped.insert(accountId);
        m_socketFailing.remove(accountId);
        break;
    case ChatSocket::State::Open:
        m_socketFailing.remove(accountId);
        // Messages the server took while the socket was down reach the list
        // through its first page (an automatic load, so the 20-s limit holds).
        if (m_socketDropped.remove(accountId))
            loadConversations(accountId, false, true);
        refreshStatesSoon();
        break;
    case ChatSocket::State::Stopped:
        m_socketFailing.remove(accountId);
        break;
    default:
        break;
    }
    evaluateLink();
    Q_EMIT connectionStateChanged(accountId);
}

void ChatStore::evaluateLink()
{
    // Example: three sockets, one ended and two failing, give live 2 and failing 2, so the sockets
    // count as down. With no live socket they never do.
    int live = 0;
    int failing = 0;
    for (auto it = m_sockets.cbegin(); it != m_sockets.cend(); ++it) {
        if (it.value()->hasEnded())
            continue;
        ++live;
        if (m_socketFailing.contains(it.key()))
            ++failing;
    }
    const bool socketsDown = live > 0 && failing == live;
    // A logged-out store never counts as down.
    const bool down = AuthStore::shared().isLoggedIn() && (socketsDown || m_requestsFailing);
    // Only a change acts, so repeated calls while down do not restart the timer.
    if (down == m_linkDown)
        return;
    m_linkDown = down;
    if (down) {
        m_linkTimer.start(ChatTiming::timer(ChatTiming::kLinkLostAfter));
    } else {
        m_linkTimer.stop();
        setLinkLost(false);
    }
}

void ChatStore::setLinkLost(bool lost)
{
    // Each account's connectionStateChanged is sent because statusText depends on m_linkLost.
    if (m_linkLost == lost)
        return;
    m_linkLost = lost;
    Q_EMIT linkLostChanged(lost);
    for (const ChatAccount &a : std::as_const(m_accounts))
        Q_EMIT connectionStateChanged(a.accountId);
}

void ChatStore::reconnectNow()
{
    for (ChatSocket *socket : std::as_const(m_sockets))
        socket->retryNow();
    // The pending timer is stopped so no second request follows shortly after this one; a run
    // already under way makes refreshStates return at once.
    if (m_statesTimer.isActive())
        m_statesTimer.stop();
    refreshStates();
}

// A socket that ended (4403, or a second 4401) never connects by itself
// again: a connected account gets a new one at a monitor step, on the same
// back-off as an automatic reconnect.
void ChatStore::replaceEndedSockets()
{
    // The same skip rules as autoConnectDisconnected, but for connected accounts whose socket has
    // ended.
    const QSet<QString> manual = manualDisconnected();
    const qint64 now = ChatTiming::nowMs();
    QStringList due;
    for (const ChatAccount &a : std::as_const(m_accounts)) {
        if (!a.connected || a.status == "disabled"_L1 || manual.contains(a.accountId)
            || m_busyAccounts.contains(a.accountId))
            continue;
        const ChatSocket *socket = m_sockets.value(a.accountId);
        if (!socket || !socket->hasEnded())
            continue;
        const auto it = m_attempts.constFind(a.accountId);
        // Waits span(backoff(count)) since the last attempt; an account without an entry is
        // replaced at once and its count starts at 1.
        if (it != m_attempts.cend() && now - it->lastMs < ChatTiming::span(ChatTiming::backoff(it->count)))
            continue;
        m_attempts.insert(a.accountId, Attempt{it == m_attempts.cend() ? 1 : it->count + 1, now});
        due.append(a.accountId);
    }
    // Replacements happen after the scan; dropSocket also re-evaluates the link for each.
    for (const QString &id : std::as_const(due)) {
        dropSocket(id);
        startSocket(id);
    }
}

bool ChatStore::isLive(const QString &accountId) const
{
    const ChatSocket *socket = m_sockets.value(accountId);
    return socket && !socket->hasEnded();
}

void ChatStore::stopAll()
{
    // Everything under way belongs to the session that ends here.
    ++m_generation;
    m_monitorWanted = false;
    m_monitorStepping = false;
    m_monitorTimer.stop();
    const QStringList sockets = m_sockets.keys();
    for (const QString &id : sockets)
        dropSocket(id);
    m_socketDropped.clear();
    m_socketFailing.clear();
    m_requestsFailing = false;
    m_statesTimer.stop();
    m_statesAgain = false;
    m_statesRunning = false;
    // With no sockets and no failing requests the link is not down, so the timer stops and
    // linkLost turns false.
    evaluateLink();
    m_convAutoAgain.clear();
    m_convInFlight.clear();
    m_convRetrying.clear();
    m_convWindowRetrying.clear();
    // Signals are sent only when the set actually held something.
    if (!m_busyAccounts.isEmpty()) {
        m_busyAccounts.clear();
        Q_EMIT busyAccountsChanged();
    }
    if (!m_autoConnecting.isEmpty()) {
        m_autoConnecting.clear();
        Q_EMIT autoConnectingChanged();
    }
}

// ---- connecting ---------------------------------------------------------------------------

QCoro::Task<void> ChatStore::autoConnectDisconnected(bool force)
{
    const Guard g = guard();
    const QSet<QString> manual = manualDisconnected();
    const QList<ChatAccount> snapshot = m_accounts;
    for (const ChatAccount &a : snapshot) {
        if (a.connected || a.status == "disabled"_L1 || manual.contains(a.accountId)
            || m_busyAccounts.contains(a.accountId))
            continue;
        const auto it = m_attempts.constFind(a.accountId);
        const qint64 now = ChatTiming::nowMs();
        // force skips only the back-off check; the attempt is still recorded.
        if (!force && it != m_attempts.cend()
            && now - it->lastMs < ChatTiming::span(ChatTiming::backoff(it->count)))
            continue;
        // Recorded before the connect, so a failure keeps the back-off; connectQuietly removes the
        // entry on success.
        m_attempts.insert(a.accountId, Attempt{it == m_attempts.cend() ? 1 : it->count + 1, now});
        co_await connectQuietly(a.accountId);
        if (!g.ok())
            co_return;
    }
}

QCoro::Task<bool> ChatStore::connectQuietly(QString accountId)
{
    // A busy account gets no second request; the answer is false.
    if (m_busyAccounts.contains(accountId))
        co_return false;
    const Guard g = guard();
    setAutoConnecting(accountId, true);
    setBusy(accountId, true);
    // Stamped at the start, so a list asked for earlier cannot undo this connect; while busy,
    // keepConnectChanges keeps the local flag anyway.
    stampConnectChange(accountId);
    try {
        co_await API::connect(accountId, true);
    } catch (const APIError &e) {
        // A stale session touches nothing; stopAll has already cleared the busy and
        // auto-connecting sets.
        if (!g.ok())
            co_return false;
        // A quiet connect records its failure as the account's connect issue and does not set the
        // store's error.
        setConnectIssue(accountId, e.message);
        setAutoConnecting(accountId, false);
        setBusy(accountId, false);
        co_return false;
    }
    if (!g.ok())
        co_return false;
    // Stamped again at landing, so a list asked for while the request ran keeps the new flag.
    stampConnectChange(accountId);
    setConnectedFlag(accountId, true);
    setConnectIssue(accountId, std::nullopt);
    m_attempts.remove(accountId);
    syncSockets();
    // The account stays busy and auto-connecting until its first list has loaded.
    co_await loadConversations(accountId);
    if (!g.ok())
        co_return false;
    setAutoConnecting(accountId, false);
    setBusy(accountId, false);
    co_return true;
}

QCoro::Task<bool> ChatStore::ensureConnected(QString accountId)
{
    const Guard g = guard();
    // An unknown account goes on to a connect attempt.
    if (const std::optional<ChatAccount> a = account(accountId)) {
        if (a->connected)
            co_return true;
        if (a->status == "disabled"_L1)
            co_return false;
    }
    // The manual flag is cleared first, so automatic reconnects may try this account again later.
    QSet<QString> manual = manualDisconnected();
    manual.remove(accountId);
    setManualDisconnected(manual);
    if (co_await connectQuietly(accountId))
        co_return true;
    // Polls kEnsureSteps times for the connected flag, which a monitor merge or another connect
    // may set.
    for (int i = 0; i < ChatTiming::kEnsureSteps; ++i) {
        co_await QCoro::sleepFor(ChatTiming::timer(ChatTiming::kEnsureStep));
        if (!g.ok())
            co_return false;
        if (const std::optional<ChatAccount> a = account(accountId); a && a->connected)
            co_return true;
    }
    co_return false;
}

QCoro::Task<void> ChatStore::setConnected(QString accountId, bool on)
{
    // A busy account ignores the request.
    if (m_busyAccounts.contains(accountId))
        co_return;
    const Guard g = guard();
    setBusy(accountId, true);
    stampConnectChange(accountId);
    // The manual set is written before the request, so it stays changed even when the request
    // fails.
    QSet<QString> manual = manualDisconnected();
    if (on)
        manual.remove(accountId);
    else
        manual.insert(accountId);
    setManualDisconnected(manual);
    try {
        co_await API::connect(accountId, on);
    } catch (const APIError &e) {
        if (!g.ok())
            co_return;
        // Only a failed connect records an issue; both directions report the error through fail.
        if (on)
            setConnectIssue(accountId, e.message);
        fail(e);
        setBusy(accountId, false);
        co_return;
    }
    if (!g.ok())
        co_return;
    stampConnectChange(accountId);
    setConnectedFlag(accountId, on);
    setConnectIssue(accountId, std::nullopt);
    m_attempts.remove(accountId);
    syncSockets();
    // Only a connect loads the list, and the account stays busy until it has loaded.
    if (on) {
        co_await loadConversations(accountId);
        if (!g.ok())
            co_return;
    }
    setBusy(accountId, false);
}

// ---- status texts ---------------------------------------------------------------------------

QList<ChatAccount> ChatStore::offlineAccounts() const
{
    QList<ChatAccount> out;
    for (const ChatAccount &a : m_accounts)
        if (a.status != "disabled"_L1 && a.liveOnline.has_value() && !*a.liveOnline && a.liveDownSeconds > 59)
            out.append(a);
    return out;
}

ChatStore::StatusLine ChatStore::statusText(const QString &accountId) const
{
    const std::optional<ChatAccount> a = account(accountId);
    if (!a)
        return {};
    // The checks run in precedence order: disabled, link lost, message service down, online,
    // auto-connecting, manually off, connect issue, then waiting.
    if (a->status == "disabled"_L1)
        return a->disableReason.isEmpty() ? StatusLine{u"账号已被禁用"_s, 4}
                                          : StatusLine{u"已禁用："_s + a->disableReason, 4};
    // Nothing reaches a connected account while the server cannot be reached.
    if (m_linkLost && a->connected)
        return {kLinkLostText, 2};
    // The same 60-second threshold as offlineAccounts.
    if (a->liveOnline.has_value() && !*a->liveOnline && a->liveDownSeconds >= 60)
        return {u"消息服务离线 "_s + durationText(a->liveDownSeconds), 2};
    // A connected account whose socket has ended cannot receive anything.
    const ChatSocket *socket = m_sockets.value(accountId);
    // A connected account with no socket, or one that can still deliver, counts as fine.
    if (a->connected && !(socket && socket->hasEnded()))
        return {u"在线"_s, 0};
    if (m_autoConnecting.contains(accountId))
        return {u"正在自动连接…"_s, 1};
    if (manualDisconnected().contains(accountId))
        return {u"已手动断开"_s, 3};
    const QString issue = m_connectIssues.value(accountId);
    if (!issue.isEmpty())
        return {u"连接失败："_s + issue, 2};
    return {u"连接已断开，等待自动重连"_s, 2};
}

QString ChatStore::durationText(qint64 seconds)
{
    // Examples: 30 s gives 1 minute (the minimum), 150 s gives 2 minutes, 3600 s or 3659 s gives 1
    // hour only, 3725 s gives 1 hour 2 minutes.
    if (seconds < 3600)
        return QString::number(std::max<qint64>(1, seconds / 60)) + u" 分钟"_s;
    const qint64 h = seconds / 3600;
    const qint64 r = seconds % 3600;
    if (r >= 60)
        return QString::number(h) + u" 小时 "_s + QString::number(r / 60) + u" 分"_s;
    return QString::number(h) + u" 小时"_s;
}
