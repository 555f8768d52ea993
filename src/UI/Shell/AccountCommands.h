#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ChatStore;
class QAction;
class QMenu;
class QWidget;

// The account commands of the main window: the first nine seller accounts
// (Ctrl+1 … Ctrl+9 select one, or bring its detached window forward),
// "在新窗口打开当前账号" (Ctrl+Shift+N), "合并所有账号窗口" (only while some
// account has a window of its own) and "刷新会话" (Ctrl+R, a manual reload of
// the current account's conversation list). They live in one menu, "账号",
// which the rail's avatar offers as its context menu; their shortcuts work in
// the host window (the main window while signed in) without a menu bar. The
// menu is rebuilt whenever the accounts or the detached windows change, so
// its shortcuts always name the current list.
class AccountCommands : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxAccounts = 9;
    // Opens an account's chat window (the chat window).
    using OpenWindow = std::function<void(const QString &accountId)>;

    AccountCommands(ChatStore *store, OpenWindow openWindow, QObject *parent = nullptr);
    ~AccountCommands() override;

    QMenu *menu() const { return m_menu; }
    // The window whose keys trigger the commands; null turns them off.
    void setHost(QWidget *host);
    QWidget *host() const { return m_host; }
    // The account items, in menu order (at most nine).
    QList<QAction *> accountActions() const { return m_accountActions; }
    QAction *openInWindowAction() const { return m_openInWindow; }
    QAction *mergeAllAction() const { return m_mergeAll; }
    QAction *refreshAction() const { return m_refresh; }

    void selectAccount(const QString &accountId);
    void openCurrentInWindow();
    void mergeAll();
    void refreshConversations();
    // Off while the main window shows a page that takes Ctrl+R for itself.
    void setConversationRefreshEnabled(bool enabled);
    bool conversationRefreshEnabled() const { return m_refreshEnabled; }

    void rebuild();

private:
    QPointer<ChatStore> m_store;
    OpenWindow m_openWindow;
    QMenu *m_menu;
    QPointer<QWidget> m_host;
    QList<QAction *> m_accountActions;
    QAction *m_openInWindow = nullptr;
    QAction *m_mergeAll = nullptr;
    QAction *m_refresh = nullptr;
    bool m_refreshEnabled = true;
    bool m_built = false;
};
