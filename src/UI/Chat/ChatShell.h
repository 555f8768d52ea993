#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class ChatStore;

// What the chat screens need of the shell that hosts them: the conversation
// selected per account (shared by every window), the pending "locate the
// first unread" request, and the per-account chat windows. The shell
// installs its implementation (UI/Shell/ChatShellHost) before it builds a chat
// screen; until then a stand-in keeps a selection of its own and knows of no
// windows, so a chat screen also works on its own.
class ChatShell : public QObject
{
    Q_OBJECT

public:
    // The installed shell, else the stand-in; never null.
    static ChatShell &current();
    // Installs `shell` (nullptr goes back to the stand-in). The shell outlives
    // every chat screen.
    static void install(ChatShell *shell);

    // The selected conversation id per account id.
    virtual QHash<QString, QString> selected() const = 0;
    virtual void setSelected(const QString &accountId, const QString &cid) = 0;

    // A request to scroll the shown list to its first unread conversation
    // that came while no list was on screen.
    virtual bool locatePending() const = 0;
    virtual void setLocatePending(bool pending) = 0;

    // Starts the shell's work on the store (notifications, badge) if it has
    // not started yet.
    virtual void start(ChatStore *store) = 0;

    // Whether the account has its own chat window.
    virtual bool isDetached(const QString &accountId) const = 0;
    // Brings the account's own window to the front; false when it has none.
    virtual bool focusWindow(const QString &accountId) = 0;
    // Closes the account's own window; its chat goes back to the main window.
    virtual void mergeWindow(const QString &accountId) = 0;
    // Opens the account's own chat window.
    virtual void openWindow(const QString &accountId) = 0;

Q_SIGNALS:
    void selectedChanged();
    void locateRequested();
    void detachedChanged();

protected:
    explicit ChatShell(QObject *parent = nullptr);
};
