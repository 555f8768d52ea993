/*
 * A process-wide coordinator that follows one chat store at a time. start connects the store's
 * incoming signal to notify, which filters messages and feeds the coalescer. The coalescer's sink
 * posts through the current notifier. The store's changed signal redraws the badge and tray and
 * rechecks the accounts' live status. stop reports the final account list, then clears the
 * connections, the selection and the badge. open and openChat route a conversation to an account's
 * detached window through ChatWindows, or else to the main window through focusRequest.
 */
#include "UI/Shell/Coordinator.h"

#include "Core/ChatStore.h"
#include "UI/Shell/ChatWindows.h"
#include "UI/Pages/Navigation.h"
#include "UI/Shell/TrayController.h"
#include "Platform/DesktopNotifier.h"
#include "Platform/TitleBadge.h"
#include "Platform/Notifier.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;

Coordinator &Coordinator::shared()
{
    static Coordinator *coordinator = new Coordinator; // lives as long as the process
    return *coordinator;
}

Coordinator::Coordinator(QObject *parent)
    : QObject(parent)
{
    // The sink calls notifier() at the moment it posts, so a notifier set later through
    // setNotifier is used.
    m_coalescer.setSink([this](const LocalNotification &n) { notifier()->post(n); });
}

Coordinator::~Coordinator() { disconnectStore(); }

ChatStore *Coordinator::store() const { return m_store; }

Notifier *Coordinator::notifier() const
{
    // The shared notifier is used when none was set or when the one that was set has been deleted,
    // which nulls the QPointer.
    return m_notifier ? m_notifier.data() : &Notifier::shared();
}

TitleBadge *Coordinator::titleBadge() const
{
    return m_badge ? m_badge.data() : &TitleBadge::shared();
}

void Coordinator::setNotifier(Notifier *notifier)
{
    m_notifier = notifier;
    // The old click connection is dropped, so only the current notifier's clicks are forwarded.
    disconnect(m_clickConnection);
    m_clickConnection = connect(this->notifier(), &Notifier::clicked, this, &Coordinator::notificationClicked);
}

void Coordinator::setTitleBadge(TitleBadge *badge) { m_badge = badge; }

void Coordinator::setActiveCheck(std::function<bool()> isActive) { m_isActive = std::move(isActive); }

bool Coordinator::isActive() const
{
    // A check set through setActiveCheck overrides the application state.
    if (m_isActive)
        return m_isActive();
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

QString Coordinator::badgeLabel(qint64 total)
{
    // For example, 0 or a negative total gives "", 42 gives "42", and 150 gives "99+".
    if (total < 1)
        return {};
    return total <= 99 ? QString::number(total) : u"99+"_s;
}

// ---- following the store ------------------------------------------------------

void Coordinator::start(ChatStore *store)
{
    // A null store is ignored, and the same store while running is a no-op. The same store after
    // stop connects again.
    if (!store || (store == m_store && isRunning()))
        return;
    disconnectStore();
    m_store = store;
    // Resetting the last total makes the first badge call draw, even when the total equals the
    // previous store's.
    m_lastTotal.reset();

    Notifier *n = notifier();
    // The click connection is made here only when setNotifier has not made one already.
    if (!m_clickConnection)
        m_clickConnection = connect(n, &Notifier::clicked, this, &Coordinator::notificationClicked);
    if (auto *desktop = qobject_cast<DesktopNotifier *>(n))
        desktop->setTrayIcon(TrayController::shared().trayIcon());

    m_connections << connect(store, &ChatStore::incoming, this, &Coordinator::notify);
    m_connections << connect(store, &ChatStore::changed, this, [this](const ChatStore::Changes &changes) {
        if (!m_store)
            return;
        // The badge is recomputed when the totals or any conversation changed; badge itself skips
        // a total equal to the last one.
        if (changes.totals || !changes.conversations.isEmpty())
            badge(m_store->totalUnread());
        if (changes.accounts)
            handleLiveStatus(m_store->accounts());
    });
    // The current state at once, as a new subscriber sees it.
    badge(store->totalUnread());
    handleLiveStatus(store->accounts());
    n->prepare();
}

void Coordinator::disconnectStore()
{
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
}

void Coordinator::stop()
{
    // The account list the store holds now (emptied at logout) is the last
    // one this coordinator sees; the store only announces it on the next
    // event-loop turn, after the subscription has ended.
    if (m_store && isRunning())
        handleLiveStatus(m_store->accounts());
    // disconnectStore runs after the final status report, so the account list it reports is the
    // last one this coordinator handles.
    disconnectStore();
    m_store = nullptr;
    m_lastTotal.reset();
    m_coalescer.clear();
    if (!m_selected.isEmpty()) {
        m_selected.clear();
        Q_EMIT selectedChanged();
    }
    titleBadge()->setLabel(QString());
    // The tray is redrawn with zero unread messages.
    TrayController::shared().refresh(0);
}

void Coordinator::badge(qint64 total)
{
    // An unset optional never equals a total, so the first call after start or stop always draws.
    if (m_lastTotal == total)
        return;
    m_lastTotal = total;
    titleBadge()->setLabel(badgeLabel(total));
    TrayController::shared().refresh(total);
}

// ---- notifications -------------------------------------------------------------

void Coordinator::notify(const IncomingMessage &incoming)
{
    if (!m_store)
        return;
    const ChatMessage &message = incoming.message;
    // System messages and the operator's own messages never notify. Card messages notify only when
    // their card kind is item.
    if (message.type == "system"_L1 || message.isSelf)
        return;
    if (message.type == "card"_L1 && message.cardKind != "item"_L1)
        return;
    // When the application is inactive, a notification is posted even for the open room.
    if (isActive() && m_store->openRoom(incoming.accountId) == incoming.cid)
        return; // the operator is looking at this room

    // The key has the same account-id|cid form as draftKey, and the coalescer groups notifications
    // by it.
    const QString key = incoming.accountId + u'|' + incoming.cid;
    QString title;
    const qsizetype row = m_store->rowOf(incoming.accountId, incoming.cid);
    if (row >= 0) {
        const Conversation &c = m_store->conversations(incoming.accountId).at(row);
        // The buyer's name is used, or the user id when the name is empty. When both are empty,
        // the generic title below applies.
        title = c.otherUserName.isEmpty() ? c.otherUserId : c.otherUserName;
        // The operator has read the conversation since its notification:
        // its count starts again with this message.
        if (c.unreadCount == 0)
            m_coalescer.reset(key);
    } else {
        // The store announces a message before it updates its list: the
        // first message of a new conversation is titled with the sender.
        title = message.senderName;
    }
    // This is the fallback title for a conversation without any name.
    if (title.isEmpty())
        title = u"新消息"_s;

    QString body;
    // Images and videos get placeholder bodies, and an empty text gets a generic one.
    if (message.type == "image"_L1)
        body = u"[图片]"_s;
    else if (message.type == "video"_L1)
        body = u"[视频]"_s;
    else
        body = message.text.isEmpty() ? u"[新消息]"_s : message.text;

    NotificationCoalescer::Message n;
    n.key = key;
    n.messageId = message.messageId; // the same message delivered twice counts once
    n.title = title;
    n.text = body;
    // The account's title becomes the subtitle only when the store holds two or more accounts and
    // the account is found.
    if (m_store->accounts().size() >= 2)
        if (const std::optional<ChatAccount> account = m_store->account(incoming.accountId))
            n.subtitle = account->title();
    n.userInfo = QVariantMap{{u"accountId"_s, incoming.accountId}, {u"cid"_s, incoming.cid}};
    m_coalescer.add(n);
}

void Coordinator::postLocal(const QString &title, const QString &body, const QString &id)
{
    LocalNotification n;
    n.id = id;
    n.title = title;
    n.body = body;
    notifier()->post(n);
}

void Coordinator::handleLiveStatus(const QList<ChatAccount> &accounts)
{
    // An account is listed only when it is not disabled, its status is known and offline, and it
    // has been down for more than 59 seconds. An unknown liveOnline is never listed.
    QList<const ChatAccount *> offline;
    for (const ChatAccount &a : accounts)
        if (a.status != "disabled"_L1 && a.liveOnline.has_value() && !*a.liveOnline
            && a.liveDownSeconds > kListedAfterSeconds)
            offline << &a;

    QStringList entries;
    for (const ChatAccount *a : std::as_const(offline))
        entries << a->title() + u"（"_s + ChatStore::durationText(a->liveDownSeconds) + u"）"_s;
    TrayController &tray = TrayController::shared();
    // The tray is redrawn only when the list changes, and its current unread count is passed back
    // unchanged.
    if (entries != tray.offline()) {
        tray.setOffline(entries);
        tray.refresh(tray.unread());
    }

    for (const ChatAccount *a : std::as_const(offline)) {
        // For example, 120 seconds down means listed but no notice. At 300 seconds one notice goes
        // out and the id is recorded, so later calls skip it.
        if (a->liveDownSeconds <= kNoticeAfterSeconds || m_offlineNotified.contains(a->accountId))
            continue;
        m_offlineNotified.insert(a->accountId);
        postLocal(u"\u26A0\uFE0F 账号已离线"_s,
                  u"「"_s + a->title() + u"」已离线 "_s + ChatStore::durationText(a->liveDownSeconds)
                      + u"，收不到买家消息和推送，自动回复已暂停。"_s,
                  u"offline-"_s + a->accountId);
    }
    // Every account is checked, not only the offline ones. value_or(false) treats an unknown
    // status as not online, so the account stays recorded. Removing the id lets a later outage
    // notify again.
    for (const ChatAccount &a : accounts) {
        if (!m_offlineNotified.contains(a.accountId) || !a.liveOnline.value_or(false))
            continue;
        m_offlineNotified.remove(a.accountId);
        postLocal(u"\u2705 账号已恢复在线"_s, u"「"_s + a.title() + u"」已恢复连接。"_s, u"online-"_s + a.accountId);
    }
}

// ---- opening conversations -------------------------------------------------------

void Coordinator::setSelected(const QString &accountId, const QString &cid)
{
    const auto it = m_selected.constFind(accountId);
    // An unchanged selection emits nothing.
    if (it != m_selected.cend() && *it == cid)
        return;
    m_selected.insert(accountId, cid);
    Q_EMIT selectedChanged();
}

void Coordinator::requestLocate()
{
    m_locatePending = true;
    // The tick rises on every request, so listeners see a change even when a locate is already
    // pending.
    ++m_locateTick;
    Q_EMIT locateTickChanged();
}

void Coordinator::setDraft(const QString &key, const QString &text)
{
    // Empty texts are removed, so the map holds only non-empty drafts.
    if (text.isEmpty())
        m_drafts.remove(key);
    else
        m_drafts.insert(key, text);
}

void Coordinator::open(const QString &accountId, const QString &cid)
{
    setSelected(accountId, cid);
    // When a detached window takes the conversation, neither the store's selected account nor the
    // focus request is touched.
    if (ChatWindows::shared().focus(accountId))
        return; // that window's chat view shows the selection
    if (m_store)
        m_store->setSelectedAccountId(accountId);
    // The request is recorded and announced for the main window to pick up.
    m_focusRequest = std::pair{accountId, cid};
    Q_EMIT focusRequestChanged();
}

void Coordinator::openChat(const QString &accountId, const QString &chatId, const QString &buyerId,
                              const QString &buyerName)
{
    QString cid = chatId;
    // Only the suffix is removed, so "123@goofish" becomes "123". An id that is empty after this
    // is ignored.
    cid.remove(u"@goofish"_s);
    if (cid.isEmpty())
        return;
    // For a conversation the store does not list yet, a hint keyed by cid is stored with the
    // buyer's id and name.
    if (m_store && m_store->rowOf(accountId, cid) < 0) {
        Conversation hint;
        hint.cid = cid;
        hint.otherUserId = buyerId;
        hint.otherUserName = buyerName;
        m_store->hintConversations().insert(cid, hint);
    }
    setSelected(accountId, cid);
    ChatWindows &windows = ChatWindows::shared();
    // A detached account's window switches to its messages section and comes forward; the main
    // window is left untouched.
    if (windows.isDetached(accountId)) {
        windows.requestShowMessages(accountId);
        windows.focus(accountId);
        return;
    }
    // The main window shows the messages section first. open then sets the same selection again,
    // which emits nothing, and the main window comes forward.
    Navigation::shared().show(Section::messages);
    open(accountId, cid);
    TrayController::showMainWindow();
}

#include "moc_Coordinator.cpp"
