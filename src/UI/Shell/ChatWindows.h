#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>


// Which seller accounts have their chat in a window of their own (a detached
// chat window), bringing such a window forward, and closing it again
// (merging it back into the main window). One registry for the process.
//
// Windows are told apart by their object name: a detached chat window is
// named "vm-chat-" and the account id (its content names it so; until then it
// carries its kind's name, "window-chat-" and the id), the settings window
// "window-settings"; any other ordinary top-level window counts as a main
// window, the one named "window-main" first.
class ChatWindows : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList detached READ detachedList NOTIFY detachedChanged)

public:
    static inline const QString kChatWindowPrefix = QStringLiteral("vm-chat-");
    static inline const QString kChatWindowKindPrefix = QStringLiteral("window-chat-");
    static inline const QString kSettingsWindowName = QStringLiteral("window-settings");
    static inline const QString kMainWindowName = QStringLiteral("window-main");

    static ChatWindows &shared();
    explicit ChatWindows(QObject *parent = nullptr);
    ~ChatWindows() override;

    const QSet<QString> &detached() const { return m_detached; }
    QStringList detachedList() const;
    bool isDetached(const QString &accountId) const { return m_detached.contains(accountId); }
    // The registered window of each detached account.
    QList<QString> windowKeys() const { return m_windows.keys(); }
    QWidget *window(const QString &accountId) const { return m_windows.value(accountId); }

    // Brings the account's detached window forward (restoring it when
    // minimised); false when it has none.
    bool focus(const QString &accountId);
    // Closes the account's detached window and brings the main window forward.
    void merge(const QString &accountId);
    // Records the account's detached window. A window that has closed is
    // never registered again.
    void registerWindow(const QString &accountId, QWidget *window);
    void unregisterWindow(const QString &accountId);

    // The window name of an account's detached window.
    static QString chatWindowName(const QString &accountId) { return kChatWindowPrefix + accountId; }
    // An ordinary top-level window that is neither a detached chat window nor
    // the settings window.
    static bool isMainWindow(const QWidget *window);
    // The main window: the one named "window-main" when there is one, else the
    // first other visible main window; null when there is none.
    static QWidget *firstMainWindow();
    // Raises a window, restores it when minimised and gives it the focus.
    static void bringForward(QWidget *window);

    // Asks the detached window of an account to show its messages section.
    void requestShowMessages(const QString &accountId) { Q_EMIT showMessagesRequested(accountId); }

Q_SIGNALS:
    void detachedChanged();
    // For the account's detached window: switch to the messages section.
    void showMessagesRequested(const QString &accountId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *liveWindow(const QString &accountId);
    bool isClosed(const QWidget *window) const;
    void markClosed(QWidget *window);
    void windowClosed(QWidget *window);

    QSet<QString> m_detached;
    QHash<QString, QPointer<QWidget>> m_windows;
    // Windows that closed or were merged; a deleted window drops out of the
    // list by itself, so a new window at the same address is a new window.
    QList<QPointer<QWidget>> m_closed;
};
