/*
 * Runs one open chat room: message pages and the store's incoming messages go into the timeline, a
 * poll runs while own messages await confirmation, and the menu actions, quoting, phrase saving,
 * recall, auto-reply blocking and the draft live here. open and close bracket everything: open
 * makes a fresh cancel token, registers the room with the store and connects to its incoming
 * signal, and close undoes each of these. Every coroutine re-checks its Guard after each await and
 * returns when it fails. noteLastMessage is where the store and view learn of a new last message.
 */
#include "Features/Chat/ChatRoomController.h"

#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"
#include "Core/ChatStore.h"
#include "Core/Services/BlacklistServices.h"
#include "Core/Services/ChatServices.h"
#include "Core/Services/MessageServices.h"
#include "Core/Services/QuickReplyServices.h"
#include "Core/ToastCenter.h"
#include "Features/Chat/ChatDrafts.h"
#include "Features/Chat/MessageListModel.h"
#include "Platform/Pasteboard.h"

#include <QJsonObject>
#include <QTextBoundaryFinder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kCheckIcon = u"checkmark.circle.fill"_s;

// Tab and space answer at once; the break characters are listed so they never count, and anything
// else counts only as a Unicode space separator.
bool isHorizontalBlank(QChar c)
{
    if (c == u'\t' || c == u' ')
        return true;
    // Line and paragraph breaks are not horizontal.
    switch (c.unicode()) {
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0x2028: case 0x2029:
        return false;
    default:
        return c.category() == QChar::Separator_Space;
    }
}

} // namespace

ChatRoomController::ChatRoomController(ChatStore *store, ChatAccount account, Conversation conv, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_account(std::move(account))
    , m_conv(std::move(conv))
{
    // The model gets the timeline's address and this object as parent.
    m_model = new MessageListModel(&m_timeline, this);
    m_drafts = &ChatDrafts::shared();
    // The composer starts with any draft kept for this account and conversation.
    m_text = m_drafts->draft(ChatDrafts::key(m_account.accountId, m_conv.cid));
    // Single-shot: each pass re-arms the timer through schedulePoll only after it ends, so passes
    // never overlap.
    m_pollTimer.setSingleShot(true);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { pollPass(); });
}

ChatRoomController::~ChatRoomController()
{
    // Closing first cancels requests and releases the store's open room before the members are
    // destroyed.
    close();
    // The model observes the timeline, which goes with this object.
    delete m_model;
    m_model = nullptr;
}

Conversation ChatRoomController::live() const
{
    if (m_store) {
        // The store's current row carries changes made since the room was built; a conversation
        // absent from the store falls back to the copy taken then.
        const qsizetype row = m_store->rowOf(m_account.accountId, m_conv.cid);
        if (row >= 0)
            return m_store->conversations(m_account.accountId).at(row);
    }
    return m_conv;
}

// ---- lifecycle ---------------------------------------------------------------------

void ChatRoomController::open()
{
    // A second open does nothing, so the store connection is never made twice.
    if (m_open)
        return;
    m_open = true;
    ++m_generation;
    // A fresh token each open, since close cancelled the previous one.
    m_cancel = CancelToken::make();
    if (m_store) {
        m_store->setOpenRoom(m_account.accountId, m_conv.cid);
        // Opening marks the conversation read at once.
        m_store->markRead(m_account.accountId, m_conv.cid);
        m_incoming = connect(m_store, &ChatStore::incoming, this, &ChatRoomController::onIncoming);
    }
    firstLoad();
    schedulePoll();
    Q_EMIT opened();
}

void ChatRoomController::close()
{
    if (!m_open)
        return;
    m_open = false;
    ++m_generation;
    m_pollTimer.stop();
    // Drops only the connection open made, held in m_incoming.
    disconnect(m_incoming);
    m_cancel.cancel();
    if (m_store)
        m_store->closeOpenRoom(m_account.accountId, m_conv.cid);
    // A menu left showing would refer to this room's message, so closing dismisses it.
    dismissMenu();
}

QCoro::Task<void> ChatRoomController::firstLoad()
{
    const Guard g = guard();
    // The first page is awaited before the profile, and the avatar request runs only if the guard
    // still holds.
    QCoro::Task<void> page = load(false);
    co_await std::move(page);
    if (!g.ok())
        co_return;
    try {
        QCoro::Task<API::ChatProfile> request = API::accountProfile(m_account.accountId, m_conv.cid, m_cancel);
        const API::ChatProfile profile = co_await std::move(request);
        if (!g.ok())
            co_return;
        // Emits only on a real change of avatar.
        if (profile.avatar != m_selfAvatar) {
            m_selfAvatar = profile.avatar;
            Q_EMIT selfAvatarChanged();
        }
    } catch (const APIError &) {
        // The avatar stays as it was.
    }
}

// ---- the timeline -----------------------------------------------------------------

void ChatRoomController::merge(const QList<ChatMessage> &incoming)
{
    m_timeline.merge(incoming);
    noteLastMessage();
}

void ChatRoomController::noteLastMessage()
{
    if (m_timeline.isEmpty())
        return; // an emptied list asks for no scroll
    const QString id = m_timeline.at(m_timeline.size() - 1).messageId;
    // Messages without id are told apart by arrival: a new one without id is
    // a new last message too.
    const bool anonymousNew = id.isEmpty() && m_hadLast && m_lastId.isEmpty();
    // e.g. last id "m1" and a page ending in "m2" count as new; "m2" again does nothing; an
    // id-less message after an id-less one counts as new.
    if (!m_hadLast || id != m_lastId || anonymousNew) {
        m_hadLast = true;
        m_lastId = id;
        // The conversation's row follows what the room shows last (the echo
        // of a message just sent included).
        if (m_store)
            m_store->followLastMessage(m_account.accountId, m_conv.cid, m_timeline.at(m_timeline.size() - 1));
        Q_EMIT lastMessageChanged();
    }
}

QCoro::Task<void> ChatRoomController::load(bool more)
{
    const Guard g = guard();
    if (!g.ok())
        co_return;
    // The timeline chooses the cursor for a first or a further page.
    const std::optional<qint64> cursor = m_timeline.cursorFor(more);
    try {
        QCoro::Task<ChatCursorPage<ChatMessage>> request =
            API::messages(m_account.accountId, m_conv.cid, cursor, m_cancel);
        const ChatCursorPage<ChatMessage> page = co_await std::move(request);
        if (!g.ok())
            co_return;
        // The page is applied before noteLastMessage, so a page ending in a new message moves the
        // store's row too.
        m_timeline.applyPage(page);
        noteLastMessage();
        Q_EMIT pagingChanged();
    } catch (const APIError &e) {
        if (!g.ok())
            co_return;
        // The guard is checked first because the error may arrive after the room closed.
        m_timeline.loadFailed();
        Q_EMIT pagingChanged();
        setAlert(ResultAlert(u"加载失败"_s, e.message));
    }
}

QString ChatRoomController::ownAvatar() const
{
    // The profile avatar from firstLoad wins; otherwise the store's avatar for the account, empty
    // without a store.
    if (!m_selfAvatar.isEmpty())
        return m_selfAvatar;
    return m_store ? m_store->accountAvatars().value(m_account.accountId) : QString();
}

void ChatRoomController::onIncoming(const IncomingMessage &message)
{
    // The store's signal carries every conversation's messages; only this room's are taken.
    if (message.accountId != m_account.accountId || message.cid != m_conv.cid)
        return;
    m_timeline.merge(message.message);
    noteLastMessage();
    // The room is open, so a message arriving here counts as read at once.
    if (m_store)
        m_store->markRead(m_account.accountId, m_conv.cid);
}

void ChatRoomController::schedulePoll()
{
    // A closed room doesn't re-arm, which ends the poll loop.
    if (m_open)
        m_pollTimer.start(m_pollIntervalMs);
}

// One pass of the poll: at most one request for the latest page, and only
// while an own message still waits for its server copy or its read mark.
QCoro::Task<void> ChatRoomController::pollPass()
{
    const Guard g = guard();
    if (!g.ok())
        co_return;
    // Without a pending own message the pass sends nothing but still re-arms below.
    if (m_timeline.needsPoll(chatNowMs())) {
        try {
            QCoro::Task<ChatCursorPage<ChatMessage>> request =
                API::messages(m_account.accountId, m_conv.cid, std::nullopt, m_cancel);
            const ChatCursorPage<ChatMessage> page = co_await std::move(request);
            if (!g.ok())
                co_return;
            // Goes through merge so a new last message also reaches the store.
            merge(page.items);
        } catch (const APIError &) {
            // A failed poll is ignored; the next pass tries again.
            if (!g.ok())
                co_return;
        }
    }
    schedulePoll();
}

// ---- the message menu ------------------------------------------------------------

void ChatRoomController::showMenu(const ChatMessage &message, QPoint point)
{
    m_menuPoint = point;
    m_menuMessage = message;
    Q_EMIT menuChanged();
}

void ChatRoomController::dismissMenu()
{
    // Emits only when a menu was showing.
    if (!m_menuMessage)
        return;
    m_menuMessage.reset();
    Q_EMIT menuChanged();
}

QList<MenuAction> ChatRoomController::menuActions(const ChatMessage &message)
{
    QList<MenuAction> actions;
    // The actions hold a QPointer, so a click after the room is gone does nothing.
    const QPointer<ChatRoomController> self(this);
    if (!message.text.isEmpty()) {
        actions.append({QUuid::createUuid(), u"doc.on.doc"_s, u"复制"_s, 0, [self, message] {
                            if (self)
                                self->copyMessage(message);
                        }});
        actions.append({QUuid::createUuid(), u"quote.bubble"_s, u"引用"_s, 0, [self, message] {
                            if (self)
                                self->quote(message);
                        }});
        actions.append({QUuid::createUuid(), u"text.badge.plus"_s, u"保存"_s, 0, [self, message] {
                            if (self)
                                self->saveAsPhrase(message);
                        }});
    }
    // Recall is offered only for own messages that did not fail and whose id does not start with
    // "local-".
    if (message.isSelf && !message.failed && !message.messageId.startsWith("local-"_L1)) {
        actions.append({QUuid::createUuid(), u"arrow.uturn.backward"_s, u"撤回"_s, 1, [self, message] {
                            if (self)
                                self->recall(message);
                        }});
    }
    return actions;
}

// ---- the actions -----------------------------------------------------------------

void ChatRoomController::copyMessage(const ChatMessage &message)
{
    // When a selection hook is set and returns true, that copy stands and only the toast shows;
    // otherwise the whole text is copied.
    if (m_copySelection && m_copySelection()) {
        ToastCenter::shared().show(u"已复制"_s, kCheckIcon);
        return;
    }
    Pasteboard::copy(message.text);
    ToastCenter::shared().confirmCopy(u"已复制"_s);
}

QString ChatRoomController::quoteText(const QString &text)
{
    QString line = text;
    // Newlines become spaces first so the quote stays on one line, then horizontal blanks are
    // trimmed: "\n hi\n" gives "  hi " and then "hi".
    line.replace(u'\n', u' ');
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isHorizontalBlank(line.at(begin)))
        ++begin;
    while (end > begin && isHorizontalBlank(line.at(end - 1)))
        --end;
    return line.mid(begin, end - begin);
}

void ChatRoomController::quote(const ChatMessage &message)
{
    QString name;
    if (message.isSelf) {
        name = u"我"_s;
    } else {
        const Conversation c = live();
        name = c.otherUserName.isEmpty() ? c.otherUserId : c.otherUserName;
    }
    m_quoted = Quote{name, quoteText(message.text)};
    // The token changes on every quote, even of the same message.
    ++m_focusToken;
    Q_EMIT quotedChanged();
    Q_EMIT focusRequested();
}

void ChatRoomController::clearQuote()
{
    if (!m_quoted)
        return;
    m_quoted.reset();
    Q_EMIT quotedChanged();
}

QString ChatRoomController::phraseTitle(const QString &content)
{
    QString title = content;
    title.replace(u'\n', u' ');
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, title);
    qsizetype count = 0;
    qsizetype cut = -1;
    // Counts graphemes, not QChars, so an emoji or a combined character is one unit; cut records
    // the offset just after the kPhraseTitleLength-th one.
    while (graphemes.toNextBoundary() >= 0) {
        ++count;
        if (count == kPhraseTitleLength)
            cut = graphemes.position();
    }
    // A title within the limit is returned whole; a longer one keeps exactly kPhraseTitleLength
    // graphemes plus "…".
    if (count <= kPhraseTitleLength)
        return title;
    return title.left(cut) + u"…"_s;
}

QCoro::Task<void> ChatRoomController::saveAsPhrase(ChatMessage message)
{
    const Guard g = guard();
    if (!g.ok())
        co_return;
    // Trimmed first, so a message of only whitespace saves nothing.
    const QString content = message.text.trimmed();
    if (content.isEmpty())
        co_return;
    // The new phrase goes after the highest sort order: existing orders 1 and 3 give 4; no phrases
    // or a failed listing give 1.
    qint64 order = 1;
    try {
        QCoro::Task<QList<QuickPhrase>> request = API::quickPhrases(m_cancel);
        const QList<QuickPhrase> phrases = co_await std::move(request);
        if (!g.ok())
            co_return;
        for (const QuickPhrase &p : phrases)
            order = std::max(order, p.sortOrder + 1);
    } catch (const APIError &) {
        if (!g.ok())
            co_return;
        order = 1; // saved first; nothing is said about the failed listing
    }
    QJsonObject body;
    body.insert(u"title"_s, phraseTitle(content));
    body.insert(u"content"_s, content);
    body.insert(u"category"_s, u"general"_s);
    body.insert(u"sort_order"_s, order);
    try {
        QCoro::Task<void> request = API::createPhrase(body, m_cancel);
        co_await std::move(request);
        if (!g.ok())
            co_return;
        ToastCenter::shared().show(u"已保存到快捷消息"_s, kCheckIcon);
    } catch (const APIError &e) {
        if (!g.ok())
            co_return;
        setAlert(ResultAlert(u"保存失败"_s, e.message));
    }
}

QCoro::Task<void> ChatRoomController::recall(ChatMessage message)
{
    const Guard g = guard();
    if (!g.ok())
        co_return;
    bool recalled = false;
    try {
        QCoro::Task<void> request = API::recall(m_account.accountId, message.messageId, message.time, m_cancel);
        co_await std::move(request);
        recalled = true;
    } catch (const APIError &e) {
        if (!g.ok())
            co_return;
        setAlert(ResultAlert(u"撤回失败"_s, e.message));
    }
    // Only a recall that succeeded, in a room still open, reloads the newest page.
    if (!recalled || !g.ok())
        co_return;
    QCoro::Task<void> reload = load(false);
    co_await std::move(reload);
}

QCoro::Task<void> ChatRoomController::setAutoBlocked(bool on)
{
    const Guard g = guard();
    // m_blockBusy rejects a second change while one runs.
    if (!g.ok() || m_blockBusy)
        co_return;
    m_blockBusy = true;
    Q_EMIT autoBlockedChanged();
    // Starts at the value before the change, so a failure restores it.
    bool result = !on;
    try {
        QCoro::Task<QString> request =
            API::setAutoReplyBlocked(m_account.accountId, m_conv.otherUserId, on, m_conv.otherUserName, m_cancel);
        co_await std::move(request);
        result = on;
    } catch (const APIError &) {
        // Silently back to the value before the change.
    }
    if (!g.ok())
        co_return;
    m_autoBlocked = result;
    m_blockBusy = false;
    Q_EMIT autoBlockedChanged();
}

void ChatRoomController::setAutoBlockedState(bool blocked)
{
    // Takes a state learnt elsewhere without a request, emitting only on change.
    if (m_autoBlocked == blocked)
        return;
    m_autoBlocked = blocked;
    Q_EMIT autoBlockedChanged();
}

void ChatRoomController::setAlert(std::optional<ResultAlert> alert)
{
    m_alert = std::move(alert);
    Q_EMIT alertChanged();
}

// ---- the draft ---------------------------------------------------------------------

void ChatRoomController::setText(const QString &text)
{
    // Unchanged text writes no draft and emits nothing.
    if (text == m_text)
        return;
    m_text = text;
    // Each change is mirrored into the draft table, where an empty text deletes the draft.
    if (m_drafts)
        m_drafts->setDraft(ChatDrafts::key(m_account.accountId, m_conv.cid), text);
    Q_EMIT textChanged();
}

void ChatRoomController::setDrafts(ChatDrafts *drafts)
{
    m_drafts = drafts;
    // Swapping the table reloads the text from it, empty without a table, and always emits, even
    // when the text is the same.
    m_text = drafts ? drafts->draft(ChatDrafts::key(m_account.accountId, m_conv.cid)) : QString();
    Q_EMIT textChanged();
}
