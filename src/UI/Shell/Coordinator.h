#pragma once

#include "Models/Chat.h"
#include "Platform/NotificationCoalescer.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

class ChatStore;
class TitleBadge;
class Notifier;
struct IncomingMessage;

// Turns the chat store's events into desktop signals and routes every request
// to show a conversation. While the operator is logged in it shows buyer
// messages the operator is not looking at as desktop notifications (one per
// conversation with its count, a summary for a flood: see
// NotificationCoalescer), keeps
// the badge and the tray item equal to the total of unread messages, watches
// the seller accounts' message service (listing offline accounts in the tray
// item, one notice after five minutes offline and one when back), and opens
// conversations in the main window or in an account's detached window.
//
// One coordinator for the process; it holds the store weakly. Badge and tray
// follow the store's gathered `changed` signal, so they redraw at most once
// per event-loop turn.
class Coordinator : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kListedAfterSeconds = 59;   // offline longer than this: listed
    static constexpr qint64 kNoticeAfterSeconds = 299;  // offline longer than this: one notice

    static Coordinator &shared();
    explicit Coordinator(QObject *parent = nullptr);
    ~Coordinator() override;

    // The desktop services used; the shared ones unless a test sets others.
    void setNotifier(Notifier *notifier);
    void setTitleBadge(TitleBadge *badge);
    // Whether the application is the active one (tests replace the check).
    void setActiveCheck(std::function<bool()> isActive);
    Notifier *notifier() const;
    TitleBadge *titleBadge() const;

    // Starts following `store`; nothing changes while it already follows it.
    void start(ChatStore *store);
    // Stops following the store, empties the selection and clears the badge.
    void stop();
    ChatStore *store() const;
    bool isRunning() const { return !m_connections.isEmpty(); }

    // Shows a conversation: in the account's detached window when it has
    // one, else selects it for the main window.
    void open(const QString &accountId, const QString &cid);
    // Shows the chat with a buyer from a marketplace chat id (which may end
    // in "@goofish"), in the detached window or the main window.
    void openChat(const QString &accountId, const QString &chatId, const QString &buyerId,
                  const QString &buyerName);

    // The conversation each account's chat view shows.
    const QHash<QString, QString> &selected() const { return m_selected; }
    void setSelected(const QString &accountId, const QString &cid);
    // The last conversation `open` selected that no detached window took.
    std::optional<std::pair<QString, QString>> focusRequest() const { return m_focusRequest; }

    // The rail's request to locate the next unread conversation.
    int locateTick() const { return m_locateTick; }
    bool locatePending() const { return m_locatePending; }
    void requestLocate();
    void setLocatePending(bool pending) { m_locatePending = pending; }

    // Unsent composer texts, keyed by account id, "|" and conversation id.
    static QString draftKey(const QString &accountId, const QString &cid) { return accountId + u'|' + cid; }
    QString draft(const QString &key) const { return m_drafts.value(key); }
    // An empty text removes the entry.
    void setDraft(const QString &key, const QString &text);
    const QHash<QString, QString> &drafts() const { return m_drafts; }

    const QSet<QString> &offlineNotified() const { return m_offlineNotified; }
    // What gathers buyer messages into notifications (tests set its clock).
    NotificationCoalescer &coalescer() { return m_coalescer; }

    // The badge text for a total: "", the number up to 99, then "99+".
    static QString badgeLabel(qint64 total);

Q_SIGNALS:
    void selectedChanged();
    void focusRequestChanged();
    void locateTickChanged();
    // A notification this process posted was clicked.
    void notificationClicked(const QVariantMap &userInfo);

private:
    void notify(const IncomingMessage &incoming);
    void handleLiveStatus(const QList<ChatAccount> &accounts);
    void postLocal(const QString &title, const QString &body, const QString &id);
    void badge(qint64 total);
    void disconnectStore();
    bool isActive() const;

    QHash<QString, QString> m_selected;
    std::optional<std::pair<QString, QString>> m_focusRequest;
    int m_locateTick = 0;
    bool m_locatePending = false;
    QHash<QString, QString> m_drafts;
    QPointer<ChatStore> m_store;
    QList<QMetaObject::Connection> m_connections;
    QSet<QString> m_offlineNotified;
    std::optional<qint64> m_lastTotal;

    NotificationCoalescer m_coalescer;
    QPointer<Notifier> m_notifier;
    QPointer<TitleBadge> m_badge;
    QMetaObject::Connection m_clickConnection;
    std::function<bool()> m_isActive;
};
