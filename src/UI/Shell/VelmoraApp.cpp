#include "UI/Shell/VelmoraApp.h"

#include "Core/AuthStore.h"
#include "Core/ChatStore.h"
#include "Core/URLCache.h"
#include "UI/CardKeys/CardKeyDetailView.h"
#include "UI/CardKeys/CardKeysScreen.h"
#include "UI/Chat/BuyerOrdersSheet.h"
#include "UI/Orders/CustomerOrdersSheet.h"
#include "UI/Orders/OrderDetailPane.h"
#include "UI/Shell/CardKeyLinks.h"
#include "UI/Shell/ImageLibraryLinks.h"
#include "UI/Shell/AccountChatWindow.h"
#include "UI/Shell/AppLifecycle.h"
#include "UI/Shell/ChatWindows.h"
#include "UI/Shell/AccountCommands.h"
#include "UI/Shell/Coordinator.h"
#include "UI/SignIn/LoginView.h"
#include "UI/Shell/RootView.h"
#include "UI/Pages/AppWindow.h"
#include "UI/Shell/SettingsTabs.h"
#include "UI/Shell/TrayController.h"
#include "UI/Look/ToastHost.h"
#include "UI/Shell/ChatShellHost.h"
#include "UI/Shell/Rail.h"
#include "Platform/TitleBadge.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QKeySequence>
#include <QList>
#include <QPointer>

#include <functional>
#include <utility>

namespace {

VelmoraApp *s_instance = nullptr;

VelmoraApp::ChatWindowContent &chatContent()
{
    static VelmoraApp::ChatWindowContent factory;
    return factory;
}

void bringForward(QWidget *window)
{
    ChatWindows::bringForward(window);
}

// Runs `then` a moment after a window's first paint (the window is on screen
// and answers input first), or after a second and a half when the window is
// not painted by then (kept hidden).
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget *window, std::function<void()> then)
        : QObject(window)
        , m_then(std::move(then))
    {
        window->installEventFilter(this);
        QTimer::singleShot(kLatestMs, this, [this] { fire(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_fired) {
            watched->removeEventFilter(this);
            QTimer::singleShot(kAfterPaintMs, this, [this] { fire(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int kAfterPaintMs = 200;
    static constexpr int kLatestMs = 1500;

    void fire()
    {
        if (m_fired)
            return;
        m_fired = true;
        if (m_then)
            m_then();
        deleteLater();
    }

    std::function<void()> m_then;
    bool m_fired = false;
};

void whenFirstPainted(QWidget *window, std::function<void()> then)
{
    new FirstPaintWatch(window, std::move(then));
}

} // namespace

VelmoraApp::VelmoraApp(QObject *parent)
    : QObject(parent)
{
    ChatShellHost::install();
    // The session comes first, then the one chat store of the run.
    m_auth = &AuthStore::shared();
    m_chat = new ChatStore(this);
    m_chat->followSession(*m_auth);
    URLCache::configure(URLCache::kDefaultMemoryBytes, URLCache::kDefaultDiskBytes);
    installScreenLinks();
    s_instance = this;
}

void VelmoraApp::installScreenLinks()
{
    // The chat opens the buyer's orders; an order opens the chat with its buyer.
    BuyerOrdersSheet::setOpener([](QWidget *parent, const QString &accountId, const QString &buyerId,
                                   const QString &chatId) {
        CustomerOrdersSheet::present(parent, accountId, buyerId, chatId);
    });
    // The 卡密 section shows the selected key's detail beside the list.
    CardKeysScreen::setDetailFactory(
        [](const CardKey &card, QWidget *parent) -> QWidget * { return new CardKeyDetailView(card, parent); });
    // The order pane's and the chat's card-key screens.
    CardKeyLinks::install();
    // The image library's picker and the material categories manager.
    ImageLibraryLinks::install();
    OrderDetailPane::setChatOpener([](const QString &accountId, const QString &chatId, const QString &buyerId,
                                         const QString &buyerName) {
        Coordinator::shared().openChat(accountId, chatId, buyerId, buyerName);
    });
}

VelmoraApp::~VelmoraApp()
{
    // The process-wide services outlive this object: leave them following nothing.
    if (Coordinator::shared().store() == m_chat)
        Coordinator::shared().stop();
    // A window's destruction removes it from the hash: delete from a copy.
    const QList<QPointer<AppWindow>> chatWindows = m_chatWindows.values();
    for (const QPointer<AppWindow> &window : chatWindows)
        delete window.data();
    delete m_main.data();
    if (s_instance == this)
        s_instance = nullptr;
}

VelmoraApp *VelmoraApp::instance()
{
    return s_instance;
}

void VelmoraApp::setChatWindowContent(ChatWindowContent factory)
{
    chatContent() = std::move(factory);
}

void VelmoraApp::start()
{
    if (!m_main) {
        m_main = new AppWindow(QStringLiteral("main"));
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        m_main->setWindowTitle(QStringLiteral("Velmora"));
        m_main->setDefaultSize(kMainSize);
        // Only this window's title carries the unread count.
        TitleBadge::markBadgedWindow(m_main);
        // The account commands: their keys work in the main window while
        // signed in, and the rail's avatar offers them as its menu; there is
        // no menu bar strip.
        m_commands = new AccountCommands(m_chat, [this](const QString &accountId) { openChatWindow(accountId); }, this);
        // The application's own keys, also on the sign-in screen: the
        // settings window and quitting (the tray menu offers both too).
        auto *settings = new QAction(QStringLiteral("设置…"), m_main);
        settings->setObjectName(QStringLiteral("openSettingsAction"));
        settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
        connect(settings, &QAction::triggered, this, [this] { openSettings(); });
        m_main->addAction(settings);
        auto *quit = new QAction(QStringLiteral("退出 Velmora"), m_main);
        quit->setObjectName(QStringLiteral("quitAction"));
        quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        m_main->addAction(quit);
        // The chat store empties itself first (it follows the session from
        // construction on); the coordinator stops after that, so the emptied
        // account list reaches it while it still listens.
        connect(m_auth, &AuthStore::isLoggedInChanged, this, [this](bool loggedIn) {
            if (!loggedIn)
                Coordinator::shared().stop();
            showMainContent();
            for (const QPointer<AppWindow> &window : std::as_const(m_chatWindows)) {
                if (window)
                    refreshChatWindow(window);
            }
            followLogin();
        });
        connect(&TrayController::shared(), &TrayController::mainWindowRequested, this,
                &VelmoraApp::showMainWindow);
        showMainContent();
        followLogin();
        whenFirstPainted(m_main, [this] {
            m_firstPainted = true;
            TrayController::shared().install(m_chat);
        });
        // Started with a stored login: the accounts load at once (a sign-in
        // during the run loads them through the chat store's session hook).
        if (m_auth->isLoggedIn() && m_chat->accounts().isEmpty())
            m_chat->loadAccounts();
        AppLifecycle::shared().applicationDidFinishLaunching();
    }
    m_main->resize(kMainSize);
    bringForward(m_main);
}

void VelmoraApp::followLogin()
{
    // The tray item exists whatever the login state; it only takes the store.
    // Until the main window's first paint (or a sign-in) the item itself
    // waits: its icon and, on most desktops, a D-Bus question whether a tray
    // exists come after the sign-in window is on screen.
    if (m_auth->isLoggedIn() || m_firstPainted)
        TrayController::shared().install(m_chat);
    else
        TrayController::shared().follow(m_chat);
    if (m_auth->isLoggedIn())
        Coordinator::shared().start(m_chat);
}

void VelmoraApp::showMainWindow()
{
    if (!m_main) {
        start();
        return;
    }
    bringForward(m_main);
}

void VelmoraApp::showMainContent()
{
    if (!m_main)
        return;
    QWidget *content = nullptr;
    if (m_auth->isLoggedIn()) {
        auto *root = new RootView(m_auth, m_chat);
        root->setMinimumHeight(kRootMinimumHeight);
        if (m_commands) {
            root->rail()->setAccountMenu(m_commands->menu());
            // A screen that takes Ctrl+R turns the conversations' command off.
            QPointer<AccountCommands> commands(m_commands);
            connect(root, &RootView::screenRefreshChanged, m_commands,
                    [commands](bool refreshes) { commands->setConversationRefreshEnabled(!refreshes); });
            m_commands->setConversationRefreshEnabled(!root->screenRefreshes());
        }
        ToastHost::attach(root);
        content = root;
    } else {
        auto *login = new LoginView(m_auth);
        login->setMinimumSize(kLoginMinimum);
        content = login;
    }
    m_main->setContent(content);
    // Signed in, typing goes to the conversation list at once.
    if (auto *root = qobject_cast<RootView *>(content))
        root->focusScreen();
    // The account commands only mean something while signed in.
    if (m_commands)
        m_commands->setHost(m_auth->isLoggedIn() ? m_main.data() : nullptr);
    Q_EMIT mainContentChanged(m_auth->isLoggedIn());
}

AppWindow *VelmoraApp::openChatWindow(const QString &accountId)
{
    if (AppWindow *existing = m_chatWindows.value(accountId)) {
        bringForward(existing);
        return existing;
    }
    auto *window = new AppWindow(QStringLiteral("chat"), accountId);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("账号聊天"));
    window->setDefaultSize(kChatSize);
    m_chatWindows.insert(accountId, window);
    connect(window, &QObject::destroyed, this, [this, accountId] { m_chatWindows.remove(accountId); });
    refreshChatWindow(window);
    window->resize(kChatSize);
    bringForward(window);
    return window;
}

void VelmoraApp::refreshChatWindow(AppWindow *window)
{
    // Without an account id, or while logged out, the window stays empty.
    QWidget *content = nullptr;
    if (m_auth->isLoggedIn() && !window->value().isEmpty()) {
        content = chatContent() ? chatContent()(window->value(), m_chat)
                                : new AccountChatWindow(window->value(), m_chat);
    }
    if (content)
        content->setMinimumSize(kChatMinimum);
    window->setContent(content);
}

SettingsTabs *VelmoraApp::openSettings()
{
    return SettingsTabs::showWindow();
}

SettingsTabs *VelmoraApp::settingsWindow() const
{
    return SettingsTabs::window();
}

#include "moc_VelmoraApp.cpp"
