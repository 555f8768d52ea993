#pragma once

#include "mac/MacSceneWindow.h"

#include <QHash>
#include <QSize>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class AuthStore;
class ChatStore;
class QWidget;

// The application: the session store, the one chat store for the whole run
// and the three scenes as windows — the main window ("main": the sign-in
// screen while logged out, the root view while logged in), one chat window
// per seller account ("chat", keyed by the account id, titled "账号聊天"), and
// the settings window. The chat store follows the session: a sign-in loads
// the accounts, a logout stops every socket and the monitor and empties it.
class VelmoraMacApp : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize kMainSize{1280, 780};
    static constexpr QSize kChatSize{1120, 760};
    static constexpr QSize kSettingsSize{720, 560};
    static constexpr QSize kLoginMinimum{960, 620};
    static constexpr int kRootMinimumHeight = 640;
    static constexpr QSize kChatMinimum{960, 600};

    // Content of a per-account chat window, built for a signed-in session.
    using ChatWindowContent = std::function<QWidget *(const QString &accountId, ChatStore *store)>;
    // Content of the settings window.
    using SettingsContent = std::function<QWidget *()>;

    explicit VelmoraMacApp(QObject *parent = nullptr);
    ~VelmoraMacApp() override;

    // The running application (null before one exists).
    static VelmoraMacApp *instance();

    AuthStore &auth() const { return *m_auth; }
    ChatStore &chat() const { return *m_chat; }

    // Opens the main window (and, with a stored login, loads the accounts).
    void start();

    MacSceneWindow *mainWindow() const { return m_main; }
    // Brings the account's chat window forward, creating it when needed.
    MacSceneWindow *openChatWindow(const QString &accountId);
    MacSceneWindow *chatWindow(const QString &accountId) const { return m_chatWindows.value(accountId); }
    MacSceneWindow *openSettings();
    MacSceneWindow *settingsWindow() const { return m_settings; }

    // Hooks for the screens that fill the chat and settings windows.
    static void setChatWindowContent(ChatWindowContent factory);
    static void setSettingsContent(SettingsContent factory);

Q_SIGNALS:
    // After the main window switched for a login state.
    void mainContentChanged(bool loggedIn);

private:
    void showMainContent();
    void refreshChatWindow(MacSceneWindow *window);

    AuthStore *m_auth = nullptr;
    ChatStore *m_chat = nullptr;
    QPointer<MacSceneWindow> m_main;
    QHash<QString, QPointer<MacSceneWindow>> m_chatWindows;
    QPointer<MacSceneWindow> m_settings;
};
