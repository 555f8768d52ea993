#pragma once

#include "UI/Pages/AppWindow.h"

#include <QHash>
#include <QSize>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class AuthStore;
class ChatStore;
class AccountCommands;
class SettingsTabs;
class QWidget;

// The application: the session store, the one chat store for the whole run
// and its three kinds of window — the main window ("main": the sign-in
// screen while logged out, the root view while logged in), one chat window
// per seller account ("chat", keyed by the account id, titled "账号聊天"), and
// the settings window. The chat store follows the session: a sign-in loads
// the accounts, a logout stops every socket and the monitor and empties it.
// Around the windows it runs the shell's services: the tray item (installed
// at start and rebound at every change of the login state), the notification
// coordinator (running while logged in, stopped after a logout has emptied
// the chat store) and the application lifecycle's launch steps.
class VelmoraApp : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize kMainSize{1280, 780};
    static constexpr QSize kChatSize{1120, 760};
    static constexpr QSize kSettingsSize{720, 560};
    static constexpr QSize kLoginMinimum{960, 620};
    static constexpr int kRootMinimumHeight = 640;
    static constexpr QSize kChatMinimum{960, 600};

    // Content of a per-account chat window, built for a signed-in session
    // (AccountChatWindow unless a test sets another).
    using ChatWindowContent = std::function<QWidget *(const QString &accountId, ChatStore *store)>;

    explicit VelmoraApp(QObject *parent = nullptr);
    ~VelmoraApp() override;

    // The running application (null before one exists).
    static VelmoraApp *instance();

    AuthStore &auth() const { return *m_auth; }
    ChatStore &chat() const { return *m_chat; }

    // Opens the main window (and, with a stored login, loads the accounts),
    // installs the tray item and runs the delegate's launch steps.
    void start();

    AppWindow *mainWindow() const { return m_main; }
    // The main window's "账号" menu.
    AccountCommands *commands() const { return m_commands; }
    // Brings the main window forward (the tray item's and the delegate's
    // request when no main window is visible).
    void showMainWindow();
    // Brings the account's chat window forward, creating it when needed.
    AppWindow *openChatWindow(const QString &accountId);
    AppWindow *chatWindow(const QString &accountId) const { return m_chatWindows.value(accountId); }
    // The one settings window (it does not depend on the login state).
    SettingsTabs *openSettings();
    SettingsTabs *settingsWindow() const;

    // Hook for the screen that fills the chat windows.
    static void setChatWindowContent(ChatWindowContent factory);

Q_SIGNALS:
    // After the main window switched for a login state.
    void mainContentChanged(bool loggedIn);

private:
    // Hands the area screens what they need of each other and of the shell.
    static void installScreenLinks();
    void showMainContent();
    void refreshChatWindow(AppWindow *window);
    // Runs at start and at every change of the login state.
    void followLogin();

    AuthStore *m_auth = nullptr;
    ChatStore *m_chat = nullptr;
    QPointer<AppWindow> m_main;
    bool m_firstPainted = false; // the main window has been painted once
    AccountCommands *m_commands = nullptr;
    QHash<QString, QPointer<AppWindow>> m_chatWindows;
};
