#pragma once

#include "Core/CancelToken.h"
#include "Core/ChatStore.h"
#include "Core/ResultAlert.h"
#include "Features/Chat/ChatTimeline.h"
#include "Features/Chat/MenuAction.h"
#include "Models/CardStatus.h"
#include "Models/Chat.h"
#include "Models/ChatSide.h"

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <functional>
#include <optional>

class ChatDrafts;
class MessageListModel;

// The state of one open chat room: the timeline of one conversation of one
// seller account and everything that feeds it (the first load, older pages,
// live messages of the chat store, the 8-second poll of unconfirmed own
// messages), the room's registration as the account's open room, the message
// menu and its actions, the quotation, the draft and the auto-reply switch.
//
// `open` starts the room's work; `close` (also the destructor) ends it: the
// poll stops, running requests are cancelled and every task that comes back
// afterwards is dropped, so nothing touches a closed room.
class ChatRoomController : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPollIntervalMs = 8000;
    static constexpr int kPhraseTitleLength = 12;

    struct Quote
    {
        QString name;
        QString text;
        friend bool operator==(const Quote &, const Quote &) = default;
    };

    ChatRoomController(ChatStore *store, ChatAccount account, Conversation conv, QObject *parent = nullptr);
    ~ChatRoomController() override;

    const ChatAccount &account() const { return m_account; }
    const Conversation &conversation() const { return m_conv; }
    // The chat store's current copy of the conversation, else the one given.
    Conversation live() const;
    ChatStore *store() const { return m_store; }

    // ---- lifecycle -----------------------------------------------------------------
    void open();
    void close();
    bool isOpen() const { return m_open; }
    // Tests shorten the poll.
    void setPollIntervalMs(int ms) { m_pollIntervalMs = ms; }

    // ---- the timeline -----------------------------------------------------------------
    const ChatTimeline &timeline() const { return m_timeline; }
    MessageListModel *model() const { return m_model; }
    bool isLoading() const { return m_timeline.isLoading(); }
    bool hasMore() const { return m_timeline.hasMore(); }
    void merge(const QList<ChatMessage> &incoming);
    // The latest page (`more` false) or the next older one.
    QCoro::Task<void> load(bool more);
    // The seller's avatar in this conversation (empty until known).
    QString selfAvatar() const { return m_selfAvatar; }
    // What own bubbles show: the room's avatar, else the account's.
    QString ownAvatar() const;

    // ---- the message menu ------------------------------------------------------------
    // A right-click on a row: the point in the room's coordinates, then the
    // message (kept as it was at the click).
    void showMenu(const ChatMessage &message, QPoint point);
    void dismissMenu();
    const std::optional<ChatMessage> &menuMessage() const { return m_menuMessage; }
    QPoint menuPoint() const { return m_menuPoint; }
    QList<MenuAction> menuActions(const ChatMessage &message);

    // ---- the actions -----------------------------------------------------------------
    // Copies the list's text selection when there is one (the copier returns
    // true when it copied), else the message's whole text.
    void setSelectionCopier(std::function<bool()> copier) { m_copySelection = std::move(copier); }
    void copyMessage(const ChatMessage &message);
    void quote(const ChatMessage &message);
    void clearQuote();
    QCoro::Task<void> saveAsPhrase(ChatMessage message);
    QCoro::Task<void> recall(ChatMessage message);
    QCoro::Task<void> setAutoBlocked(bool on);
    // The state loaded with the room (its frame asks the server).
    void setAutoBlockedState(bool blocked);

    const std::optional<Quote> &quoted() const { return m_quoted; }
    int focusToken() const { return m_focusToken; }
    bool autoBlocked() const { return m_autoBlocked; }
    bool blockBusy() const { return m_blockBusy; }
    const std::optional<ResultAlert> &alert() const { return m_alert; }
    void setAlert(std::optional<ResultAlert> alert);

    // ---- the draft ---------------------------------------------------------------------
    QString text() const { return m_text; }
    void setText(const QString &text);
    void setDrafts(ChatDrafts *drafts);

    // ---- sending ------------------------------------------------------------------------
    static constexpr int kReconcileDelayMs = 1500;
    static constexpr int kQuoteLength = 40;

    // Not while a send runs; otherwise when the text holds more than blanks
    // or images wait.
    bool canSend() const;
    bool isSending() const { return m_sending; }
    // Sends what the composer holds: the pending images one by one, then a
    // reload, then the text (quote prefix in front) as a local echo first and
    // the request after it; one resend after reconnecting the account when
    // the server says it is not connected. The composer is cleared at once.
    QCoro::Task<void> send();
    // A phrase sent without going through the composer: it goes out with the
    // quote and the pending images; the earlier composer text comes back
    // afterwards unless something was typed meanwhile (that stays).
    QCoro::Task<void> sendPhrase(QString phrase);
    // A quick image: downloaded, prepared and sent at once; no echo.
    QCoro::Task<void> sendQuickImage(QuickImage image);
    // Marks the echo failed (when it is still there) and says why.
    void failSend(const QString &localId, const QString &message);
    // The latest page again after a short pause (not when the room closed).
    void reconcileAfterSend();
    // A text another sheet sent into this chat (a card key issued to the
    // buyer): shown at once as a local echo, then the latest page replaces it.
    void acceptSentText(const QString &text);
    void setReconcileDelayMs(int ms) { m_reconcileDelayMs = ms; }
    // The server's refusal says the seller account is not connected.
    static bool isNotConnected(const QString &message);
    // "「name：text」" and a line feed; the text cut to 40 characters and "…".
    static QString quotePrefix(const Quote &quote);

    const QList<QByteArray> &pendingImages() const { return m_pendingImages; }
    void addPendingImages(const QList<QByteArray> &images);
    void removePendingImage(int index);
    // An input method holds uncommitted text in the composer.
    bool isComposing() const { return m_composing; }
    void setComposing(bool composing);

    // ---- the buyer ------------------------------------------------------------------------
    // The buyer summary (cached copy first, then the server's) and the
    // auto-reply block state; started by the room's frame when it shows.
    void startBuyerLookups();
    QCoro::Task<void> loadBuyerSummary();
    QCoro::Task<void> loadAutoBlocked();
    const std::optional<BuyerSummary> &buyerSummary() const { return m_buyerSummary; }
    // The buyer panel's refresh hands its answer here.
    void setBuyerSummary(const std::optional<BuyerSummary> &summary);
    static QString summaryCacheKey(const QString &accountId, const QString &buyerId);

    // The title a saved phrase gets: line feeds as spaces, cut to 12
    // characters and "…" when longer.
    static QString phraseTitle(const QString &content);
    // The quoted text: line feeds as spaces, trimmed of horizontal blanks.
    static QString quoteText(const QString &text);

Q_SIGNALS:
    void opened();              // the room started its work
    void pagingChanged();       // loading, hasMore
    void lastMessageChanged();  // the id of the newest message changed
    void selfAvatarChanged();
    void menuChanged();
    void quotedChanged();
    void focusRequested();
    void autoBlockedChanged();  // also when a failed change puts the old value back
    void alertChanged();
    void textChanged();
    void sendingChanged();
    void pendingImagesChanged();
    void composingChanged();
    void buyerSummaryChanged();

private:
    struct Guard
    {
        QPointer<ChatRoomController> self;
        quint64 generation = 0;
        bool ok() const { return self && self->m_open && self->m_generation == generation; }
    };
    Guard guard() { return Guard{this, m_generation}; }

    QCoro::Task<void> firstLoad();
    void setSending(bool sending);
    QCoro::Task<void> pollPass();
    void onIncoming(const IncomingMessage &message);
    void noteLastMessage();
    void schedulePoll();

    QPointer<ChatStore> m_store;
    ChatAccount m_account;
    Conversation m_conv;
    ChatTimeline m_timeline;
    MessageListModel *m_model = nullptr;
    ChatDrafts *m_drafts = nullptr;

    bool m_open = false;
    quint64 m_generation = 0;
    CancelToken m_cancel;
    QMetaObject::Connection m_incoming;
    QTimer m_pollTimer;
    int m_pollIntervalMs = kPollIntervalMs;
    QString m_lastId;
    bool m_hadLast = false;

    QString m_selfAvatar;
    std::optional<ChatMessage> m_menuMessage;
    QPoint m_menuPoint;
    std::function<bool()> m_copySelection;
    std::optional<Quote> m_quoted;
    int m_focusToken = 1;
    bool m_autoBlocked = false;
    bool m_blockBusy = false;
    std::optional<ResultAlert> m_alert;
    QString m_text;

    QList<QByteArray> m_pendingImages;
    bool m_sending = false;
    bool m_composing = false;
    int m_reconcileDelayMs = kReconcileDelayMs;
    std::optional<BuyerSummary> m_buyerSummary;
};
