/*
 * Drives the whole application against FakeServer instances, from start through sign-in and logout
 * to the extra windows. initTestCase starts one shared server with the demo routes. init clears
 * the login, the stored server address, the saved credentials and the remembered section, so each
 * test starts on an empty sign-in screen. Tests that need a refusing, hanging, slow or
 * captcha-enabled server start their own FakeServer and point the login at it. cleanupTestCase
 * logs out and makes one last request before dropping the shared server.
 */
#include "Core/APIClient.h"
#include "UI/Form/FormConfirmBox.h"
#include "Core/AuthStore.h"
#include "Core/ChatStore.h"
#include "Core/Services/AuthServices.h"
#include "UI/SignIn/CaptchaWebLoader.h"
#include "UI/Form/FormCheckbox.h"
#include "UI/SignIn/LoginButton.h"
#include "UI/SignIn/LoginField.h"
#include "UI/SignIn/LoginView.h"
#include "UI/Pages/Navigation.h"
#include "UI/Chat/ChatScreen.h"
#include "UI/Chat/ConversationList.h"
#include "Features/Chat/ConversationListModel.h"
#include "UI/Shell/Rail.h"
#include "UI/Shell/RailItem.h"
#include "UI/Shell/RootView.h"
#include "UI/Settings/DeviceSessionsView.h"
#include "UI/Shell/AccountCommands.h"
#include "UI/Shell/Coordinator.h"
#include "UI/Pages/AppWindow.h"
#include "UI/Shell/SettingsTabs.h"
#include "UI/Shell/TrayController.h"
#include "UI/Settings/ThemeSettingsView.h"
#include "UI/Form/FormImagesEditor.h"
#include "UI/Overview/TrendChartLoader.h"
#include "UI/Shell/VelmoraApp.h"
#include "Platform/Appearance.h"
#include "Platform/MediaKitLoader.h"

#include "FakeServer.h"
#include "FakeServerDemo.h"
#include "ScreenTest.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Returns the first descendant button whose text matches exactly, or nullptr when none does.
QAbstractButton *buttonWithText(QWidget *root, const QString &text)
{
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Focus and selectAll make the typed text replace whatever the field already holds, such as a
// remembered user name.
void type(LoginView *login, LoginView::Field field, const QString &text)
{
    QLineEdit *edit = login->field(field)->edit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Screenshots of a window in the light and the dark appearance.
void captureBoth(QWidget *window, const QString &name, QSize size = {})
{
    // The palette is reset to the default afterwards, so the window keeps no forced appearance for
    // later checks.
    window->setPalette(Appearance::lightPalette());
    QVERIFY(!ScreenTest::capture(window, name + u"-light"_s, size).isEmpty());
    window->setPalette(Appearance::darkPalette());
    QVERIFY(!ScreenTest::capture(window, name + u"-dark"_s, size).isEmpty());
    window->setPalette(QPalette());
}

} // namespace

class TestAppStart : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> server;

    // The shared store is one object across every test, which is why init and cleanupTestCase
    // reset it.
    AuthStore &auth() { return AuthStore::shared(); }

    // Each cast gives null while the main window shows the other screen, and tests poll on this to
    // see sign-in or logout take effect.
    LoginView *loginOf(VelmoraApp &app) { return qobject_cast<LoginView *>(app.mainWindow()->content()); }
    RootView *rootOf(VelmoraApp &app) { return qobject_cast<RootView *>(app.mainWindow()->content()); }

    // Signs in through the screen with the demo user.
    void signIn(VelmoraApp &app, const QString &password = u"demo"_s)
    {
        LoginView *login = loginOf(app);
        QVERIFY(login);
        // The server row is typed every time because init cleared the stored address.
        type(login, LoginView::Field::server, server->baseUrl());
        type(login, LoginView::Field::user, u"demo"_s);
        type(login, LoginView::Field::password, password);
        QVERIFY(login->canSubmit());
        QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase()
    {
        APIClient::shared();
        server = std::make_unique<FakeServer>();
        FakeServerDemo::installAll(*server);
        QVERIFY(server->listen());
    }

    void init()
    {
        // Each test starts logged out, with no stored server address, no saved credentials and no
        // remembered section, so the sign-in screen opens empty.
        if (auth().isLoggedIn())
            auth().logout();
        auth().setServerURL(QString());
        auth().clearSavedCredentials();
        QSettings().remove(Navigation::kSectionKey);
    }

    void cleanupTestCase()
    {
        if (auth().isLoggedIn())
            auth().logout();
        // One more round trip, so the last server logout is answered before
        // the server goes.
        server->route(u"GET"_s, u"/drain"_s, FakeServer::Response::json(QJsonObject{}));
        // Logout cleared the address the drain request needs. Any exception is swallowed, so the
        // server below is still released.
        auth().setServerURL(server->baseUrl());
        try {
            awaitTask(APIClient::shared().send(HTTPMethod::GET, u"/drain"_s));
        } catch (...) {
        }
        server.reset();
    }

    void startsOnTheLoginWindow()
    {
        VelmoraApp app;
        app.start();
        AppWindow *window = app.mainWindow();
        QVERIFY(window);
        QCOMPARE(window->windowKind(), u"main"_s);
        QCOMPARE(window->size(), VelmoraApp::kMainSize);
        LoginView *login = loginOf(app);
        QVERIFY(login);
        // The main window must keep at least 960 × 620.
        QVERIFY(window->minimumWidth() >= 960 && window->minimumHeight() >= 620);
        QVERIFY(login->findChild<QWidget *>(u"LoginBrandPanel"_s));
        QVERIFY(!login->canSubmit());
        QVERIFY(!login->loginButton()->isEnabled());
        QVERIFY(!login->errorLine()->isVisibleTo(login));
        // No server yet: the address row has the focus.
        ScreenTest::settle(window);
        // QTRY because the focus lands only after the window is shown and settled.
        QTRY_COMPARE(window->focusWidget(), login->field(LoginView::Field::server)->edit());
        // The web engine stays unloaded until a captcha opens, the media
        // players until a video shows, the charts until the statistics page
        // draws its trend.
        QVERIFY(!CaptchaWebLoader::isLoaded());
        QVERIFY(!MediaKitLoader::isLoaded());
        QVERIFY(!TrendChartLoader::isLoaded());
        // Every product-image editor offers the image library.
        QVERIFY(FormImagesEditor::hasDefaultLibraryPicker());
        captureBoth(window, u"login"_s, VelmoraApp::kMainSize);
    }

    // A server that refuses the connection: the form says so in Chinese of
    // our own, with Qt's words only as the tooltip.
    void refusedConnectionReadsInChinese()
    {
        // The server listened and then went out of scope, so its address now refuses connections.
        QString closed;
        {
            FakeServer gone;
            QVERIFY(gone.listen());
            closed = gone.baseUrl();
        }
        VelmoraApp app;
        app.start();
        LoginView *login = loginOf(app);
        QVERIFY(login);
        type(login, LoginView::Field::server, closed);
        type(login, LoginView::Field::user, u"demo"_s);
        type(login, LoginView::Field::password, u"demo"_s);
        QTest::mouseClick(login->loginButton(), Qt::LeftButton);
        QTRY_VERIFY(login->errorLine()->isVisibleTo(login));
        // The error text is fixed. The tooltip carries the network layer's own message and is only
        // checked for being non-empty.
        QCOMPARE(login->errorLabel()->text(), u"网络错误：连接被拒绝"_s);
        QVERIFY(!login->errorLabel()->toolTip().isEmpty());
        captureBoth(app.mainWindow(), u"login-refused"_s, VelmoraApp::kMainSize);
    }

    void loginWithoutCaptchaFillsTheRootView()
    {
        VelmoraApp app;
        app.start();
        signIn(app);
        QTRY_VERIFY(rootOf(app));
        QVERIFY(auth().isLoggedIn());
        QCOMPARE(auth().username(), u"demo"_s);
        RootView *root = rootOf(app);
        QVERIFY(root->minimumHeight() >= 640);
        // The keyboard goes to the conversation list right away.
        auto *chatScreen = qobject_cast<ChatScreen *>(root->screen());
        QVERIFY(chatScreen);
        QCOMPARE(app.mainWindow()->focusWidget(), static_cast<QWidget *>(chatScreen->list()));
        // The chat store followed the session: accounts and their lists load.
        QTRY_VERIFY(!app.chat().accounts().isEmpty());
        // The unread counts come from the demo server's conversation lists, hence the ten-second
        // wait.
        QTRY_VERIFY_WITH_TIMEOUT(app.chat().totalUnread() > 0, 10000);
        Rail *rail = root->rail();
        // The messages tile's badge must equal the store's total unread count.
        QTRY_COMPARE(rail->tile(Section::messages)->badge(), int(app.chat().totalUnread()));
        QTRY_VERIFY(rail->currentAccount().has_value());
        QVERIFY(rail->tile(Section::messages)->selected());
        captureBoth(app.mainWindow(), u"root"_s, VelmoraApp::kMainSize);

        // "退出" asks first; cancelling keeps the session.
        QTest::mouseClick(rail->logoutEntry(), Qt::LeftButton);
        QTRY_VERIFY(root->logoutDialog());
        FormConfirmBox *box = root->logoutDialog();
        QCOMPARE(box->text(), u"退出登录？"_s);
        QCOMPARE(box->informativeText(), u"当前账号：demo"_s);
        ScreenTest::settle(box);
        QVERIFY(!ScreenTest::capture(app.mainWindow(), u"logout-ask"_s).isEmpty());
        QVERIFY(!ScreenTest::capture(box, u"logout-ask-dialog"_s).isEmpty());
        buttonWithText(box, u"取消"_s)->click();
        QTRY_VERIFY(!root->logoutDialog());
        QVERIFY(auth().isLoggedIn());
        // Cancelling rebuilt nothing: the main window still holds the same RootView.
        QCOMPARE(rootOf(app), root);

        // Confirmed, the session ends and the sign-in screen comes back with
        // an empty chat store.
        root->confirmLogout();
        QTRY_VERIFY(root->logoutDialog());
        buttonWithText(root->logoutDialog(), u"退出登录"_s)->click();
        // The login state drops right after the click, while the swap back to the sign-in screen
        // is waited for.
        QVERIFY(!auth().isLoggedIn());
        QTRY_VERIFY(loginOf(app));
        QVERIFY(app.chat().accounts().isEmpty());
        // Logout also empties the chat store: no accounts, no sockets, no monitor.
        QCOMPARE(app.chat().socketCount(), 0);
        QVERIFY(!app.chat().monitorRunning());
        // Remembered: the next sign-in screen is filled in.
        LoginView *again = loginOf(app);
        ScreenTest::settle(app.mainWindow());
        // User and password are refilled from the saved credentials, so the form can be sent again
        // at once.
        QCOMPARE(again->field(LoginView::Field::user)->text(), u"demo"_s);
        QCOMPARE(again->field(LoginView::Field::password)->text(), u"demo"_s);
        QVERIFY(again->canSubmit());
    }

    void refusedLoginShowsTheServerText()
    {
        VelmoraApp app;
        app.start();
        signIn(app, u"wrong"_s);
        LoginView *login = loginOf(app);
        // The error shown is the server's refusal text. The typed fields stay, and the address is
        // already stored under server_url.
        QTRY_VERIFY(login->error().has_value());
        QCOMPARE(*login->error(), u"用户名或密码错误"_s);
        QTRY_VERIFY(!login->loading());
        QVERIFY(login->errorLine()->isVisibleTo(login));
        QVERIFY(!auth().isLoggedIn());
        QVERIFY(!auth().token());
        // The typed texts stay, and the address was stored as typed.
        QCOMPARE(login->field(LoginView::Field::password)->text(), u"wrong"_s);
        QCOMPARE(QSettings().value(u"server_url"_s).toString(), server->baseUrl());
        captureBoth(app.mainWindow(), u"login-error"_s, VelmoraApp::kMainSize);
    }

    void captchaRegistrationRefusedShowsItsText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("with a message") << u"验证服务维护中"_s << u"验证服务维护中"_s;
        // With no message in the register answer, the fixed fallback text is shown.
        QTest::newRow("without") << QString() << u"获取验证参数失败"_s;
    }

    void captchaRegistrationRefusedShowsItsText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        FakeServer captchaServer;
        QVERIFY(captchaServer.listen());
        captchaServer.route(u"GET"_s, u"/api/v1/system-settings/public"_s,
                            FakeServer::Response::json(QJsonObject{{"login_captcha_enabled", "true"}}));
        captchaServer.route(u"GET"_s, u"/api/v1/geetest/register"_s,
                            FakeServer::Response::json(QJsonObject{{"success", true}, {"message", message},
                                                                   {"data", QJsonObject{{"gt", ""}}}}));
        VelmoraApp app;
        app.start();
        LoginView *login = loginOf(app);
        type(login, LoginView::Field::server, captchaServer.baseUrl());
        type(login, LoginView::Field::user, u"demo"_s);
        type(login, LoginView::Field::password, u"demo"_s);
        // Return in the password field submits just as the button does.
        QTest::keyClick(login->field(LoginView::Field::password)->edit(), Qt::Key_Return);
        QTRY_VERIFY(login->error().has_value());
        QCOMPARE(*login->error(), shown);
        QTRY_VERIFY(!login->loading());
        QVERIFY(!login->captchaSheet());
        QCOMPARE(captchaServer.requestCount(u"/api/v1/auth/login"_s), 0);
    }

    // A server that takes the connection and never answers: one wait, which
    // ends with the client's time-out text; nothing is asked a second time.
    void silentServerEndsInOneWait_data()
    {
        QTest::addColumn<bool>("settingsAnswer");
        QTest::addColumn<int>("logins");
        QTest::newRow("silent from the start") << false << 0;
        QTest::newRow("silent at the login") << true << 1;
    }

    void silentServerEndsInOneWait()
    {
        QFETCH(bool, settingsAnswer);
        QFETCH(int, logins);
        // The sign-in time-out is a global. It is cut to 400 ms here, and the scope guard puts it
        // back even when a failed check returns early.
        const auto timeout = API::signInTimeout;
        API::signInTimeout = std::chrono::milliseconds(400);
        const auto restore = qScopeGuard([timeout] { API::signInTimeout = timeout; });
        FakeServer silent;
        QVERIFY(silent.listen());
        // hang keeps a request open with no answer, and the prefix route catches every path. When
        // settingsAnswer is set, the settings route answers, so the wait moves on to the login
        // request.
        FakeServer::Response hang = FakeServer::Response::json(QJsonObject{});
        hang.hang = true;
        silent.routePrefix(u"*"_s, u"/"_s, hang);
        if (settingsAnswer)
            silent.route(u"GET"_s, u"/api/v1/system-settings/public"_s,
                         FakeServer::Response::json(QJsonObject{{"login_captcha_enabled", "false"}}));
        auth().setServerURL(silent.baseUrl());
        // A bare LoginView bound to the shared store, whose address is already the silent server,
        // so no server field is typed.
        LoginView login(&auth());
        login.resize(VelmoraApp::kMainSize);
        login.show();
        type(&login, LoginView::Field::user, u"demo"_s);
        type(&login, LoginView::Field::password, u"demo"_s);
        QTest::keyClick(login.field(LoginView::Field::password)->edit(), Qt::Key_Return);
        QVERIFY(login.loading());
        QVERIFY(login.cancelButton()->isVisible());
        QCOMPARE(login.cancelButton()->text(), u"取消"_s);
        QTRY_VERIFY(login.error().has_value());
        QCOMPARE(*login.error(), u"网络错误：请求超时"_s);
        QVERIFY(!login.loading());
        QVERIFY(!login.cancelButton()->isVisible());
        // Exactly one settings request, no captcha register, and one login request only when the
        // settings answered: nothing is sent again after the time-out.
        QCOMPARE(silent.requestCount(u"/api/v1/system-settings/public"_s), 1);
        QCOMPARE(silent.requestCount(u"/api/v1/geetest/register"_s), 0);
        QCOMPARE(silent.requestCount(u"/api/v1/auth/login"_s), logins);
        QVERIFY(!auth().isLoggedIn());
        QVERIFY(login.canSubmit());
    }

    // "取消" while the sign-in waits: the request is dropped, no error line,
    // the form can be sent again.
    void cancelStopsTheWait()
    {
        // The time-out is left as it is, so only the cancel button ends this wait.
        FakeServer silent;
        QVERIFY(silent.listen());
        FakeServer::Response hang = FakeServer::Response::json(QJsonObject{});
        hang.hang = true;
        silent.routePrefix(u"*"_s, u"/"_s, hang);
        auth().setServerURL(silent.baseUrl());
        LoginView login(&auth());
        login.resize(VelmoraApp::kMainSize);
        login.show();
        type(&login, LoginView::Field::user, u"demo"_s);
        type(&login, LoginView::Field::password, u"demo"_s);
        QTest::mouseClick(login.loginButton(), Qt::LeftButton);
        // Waiting for the settings request makes sure the sign-in is under way before the cancel.
        QTRY_COMPARE(silent.requestCount(u"/api/v1/system-settings/public"_s), 1);
        QVERIFY(login.loading());
        QVERIFY(!login.canSubmit());
        captureBoth(&login, u"login-waiting"_s, VelmoraApp::kMainSize);
        QTest::mouseClick(login.cancelButton(), Qt::LeftButton);
        // Cancel acts at once: loading and the cancel button go, and no error is set.
        QVERIFY(!login.loading());
        QVERIFY(!login.error().has_value());
        QVERIFY(!login.cancelButton()->isVisible());
        QVERIFY(login.canSubmit());
        QCOMPARE(silent.requestCount(u"/api/v1/geetest/register"_s), 0);
    }

    void logoutDuringTheAccountLoadEndsEmpty()
    {
        // The accounts answer is held 300 ms, so the logout lands while it is still pending.
        FakeServer slow;
        QVERIFY(slow.listen());
        slow.route(u"POST"_s, u"/api/v1/auth/logout"_s, FakeServer::Response::json(QJsonObject{{"success", true}}));
        slow.route(u"GET"_s, u"/api/v1/chat-new/accounts"_s,
                   FakeServer::Response::json(QJsonObject{
                                                  {"success", true},
                                                  {"data", QJsonArray{QJsonObject{{"account_id", "acc1"},
                                                                                  {"connected", true},
                                                                                  {"status", "active"}}}},
                                                  {"hasMore", false}})
                       .after(300));
        VelmoraApp app;
        app.start();
        auth().setServerURL(slow.baseUrl());
        // Saving a token signs in without the form, and the app swaps to RootView on its own.
        auth().save(u"tok"_s, u"ref"_s, u"operator"_s, false);
        QTRY_VERIFY(rootOf(app));
        // The session and the chat screen both ask for the accounts.
        QTRY_VERIFY(slow.requestCount(u"/api/v1/chat-new/accounts"_s) >= 1);
        auth().logout();
        QTRY_VERIFY(loginOf(app));
        // The answer arrives after the logout and is dropped.
        QVERIFY(!QTest::qWaitFor([&] { return !app.chat().accounts().isEmpty(); }, 800));
        QVERIFY(app.chat().accounts().isEmpty());
        QVERIFY(app.chat().loadedAccounts().isEmpty());
        QCOMPARE(app.chat().socketCount(), 0);
        QVERIFY(!app.chat().monitorRunning());
        QCOMPARE(slow.requestCount(u"/api/v1/chat-new/conversations/acc1"_s), 0);
    }

    void chatWindowIsKeyedAndEmptyWhileLoggedOut()
    {
        VelmoraApp app;
        app.start();
        int built = 0;
        // The content factory is static. This one counts builds and shows the account id, and it
        // is cleared at the end of the test.
        VelmoraApp::setChatWindowContent([&built](const QString &accountId, ChatStore *) {
            ++built;
            auto *w = new QLabel(accountId);
            return w;
        });
        AppWindow *first = app.openChatWindow(u"acc1"_s);
        QCOMPARE(first->windowTitle(), u"账号聊天"_s);
        QCOMPARE(first->windowKind(), u"chat"_s);
        QVERIFY(!first->content()); // logged out: empty
        // The same account gives back the same window, while another account gets its own.
        QCOMPARE(app.openChatWindow(u"acc1"_s), first);
        QVERIFY(app.openChatWindow(u"acc2"_s) != first);

        auth().setServerURL(server->baseUrl());
        auth().save(u"tok"_s, u"ref"_s, u"demo"_s, false);
        // Once a token is saved, the chat window fills from the factory, and logout empties it
        // again.
        QTRY_VERIFY(first->content());
        QCOMPARE(qobject_cast<QLabel *>(first->content())->text(), u"acc1"_s);
        auth().logout();
        QTRY_VERIFY(!first->content());
        VelmoraApp::setChatWindowContent({});

        // The settings window opens while logged out too.
        SettingsTabs *settings = app.openSettings();
        QVERIFY(settings->isVisible());
        // A second openSettings returns the window that is already open.
        QCOMPARE(app.openSettings(), settings);
        QCOMPARE(app.settingsWindow(), settings);
        settings->close();
    }

    // The tray item, the coordinator and the delegate follow the login state.
    void servicesFollowTheSession()
    {
        VelmoraApp app;
        app.start();
        // Tray and coordinator are process-wide objects, and starting the app points the tray at
        // its chat store.
        TrayController &tray = TrayController::shared();
        Coordinator &coordinator = Coordinator::shared();
        QCOMPARE(tray.store(), &app.chat());
        QVERIFY(!coordinator.isRunning());
        // The tray item itself comes once the sign-in window is on screen.
        QTRY_VERIFY(tray.isInstalled());
        // Closing windows no longer quits by itself: the delegate decides.
        QVERIFY(!QApplication::quitOnLastWindowClosed());
        // No menu bar strip; the account commands are of no use before
        // signing in.
        QVERIFY(!app.mainWindow()->menuBar());
        QVERIFY(!app.commands()->host());
        // Before sign-in, the commands have no host and their refresh action is not on the main
        // window.
        QVERIFY(!app.mainWindow()->actions().contains(app.commands()->refreshAction()));
        // Ctrl+, opens the settings window from the sign-in screen too.
        QApplication::setActiveWindow(app.mainWindow());
        QVERIFY(QTest::qWaitForWindowActive(app.mainWindow()));
        QTest::keyClick(app.mainWindow(), Qt::Key_Comma, Qt::ControlModifier);
        QTRY_VERIFY(app.settingsWindow() && app.settingsWindow()->isVisible());
        app.settingsWindow()->close();
        QVERIFY(app.mainWindow()->findChild<QAction *>(u"quitAction"_s));
        QCOMPARE(app.mainWindow()->findChild<QAction *>(u"quitAction"_s)->shortcut(), QKeySequence(u"Ctrl+Q"_s));

        signIn(app);
        QTRY_VERIFY(auth().isLoggedIn());
        QVERIFY(coordinator.isRunning());
        // Signed in, the main window answers the account commands' keys, and
        // the rail's avatar offers them as its menu.
        QVERIFY(!app.mainWindow()->menuBar());
        // After sign-in, the commands are hosted by the main window, and the rail avatar's menu is
        // the same menu object.
        QCOMPARE(app.commands()->host(), app.mainWindow());
        QVERIFY(app.mainWindow()->actions().contains(app.commands()->refreshAction()));
        QCOMPARE(app.commands()->menu()->title(), u"账号"_s);
        {
            auto *root = qobject_cast<RootView *>(app.mainWindow()->content());
            QVERIFY(root);
            QCOMPARE(root->rail()->accountMenu(), app.commands()->menu());
        }
        // Accounts arriving later bring their Ctrl+digit keys along.
        QTRY_VERIFY(!app.commands()->accountActions().isEmpty());
        // Per-account actions appear once the accounts load, and they too are added to the main
        // window.
        QVERIFY(app.mainWindow()->actions().contains(app.commands()->accountActions().first()));
        QCOMPARE(coordinator.store(), &app.chat());
        QTRY_VERIFY_WITH_TIMEOUT(tray.unread() > 0, 10000);
        // The tray follows the store once per event-loop turn, as lists load.
        QTRY_COMPARE(tray.unread(), app.chat().totalUnread());
        // A page that takes Ctrl+R for its own refresh turns "刷新会话" off
        // while it is shown.
        QVERIFY(app.commands()->refreshAction()->isEnabled());
        // The cards section turns refresh off and materials turns it back on. Showing messages
        // afterwards restores the starting section.
        Navigation::shared().show(Section::cards);
        QVERIFY(!app.commands()->refreshAction()->isEnabled());
        Navigation::shared().show(Section::materials);
        QVERIFY(app.commands()->refreshAction()->isEnabled());
        Navigation::shared().show(Section::messages);

        auth().logout();
        // Logout stops the coordinator and zeroes the tray count at once, but the tray keeps the
        // same store.
        QVERIFY(!coordinator.isRunning());
        QCOMPARE(tray.unread(), 0);
        QCOMPARE(tray.store(), &app.chat());
        QVERIFY(app.chat().accounts().isEmpty());
    }

    // The tray item or the delegate ask for the main window: it comes back.
    void mainWindowComesBackOnRequest()
    {
        VelmoraApp app;
        app.start();
        app.mainWindow()->hide();
        // The tray signal and the static call each bring the hidden window back before returning.
        Q_EMIT TrayController::shared().mainWindowRequested();
        QVERIFY(app.mainWindow()->isVisible());
        app.mainWindow()->hide();
        TrayController::showMainWindow();
        QVERIFY(app.mainWindow()->isVisible());
    }

    void settingsWindowHoldsTheThemeAndDevicePages()
    {
        VelmoraApp app;
        app.start();
        SettingsTabs *settings = app.openSettings();
        // Three tabs. The first two must be the very page objects SettingsTabs exposes, and the
        // window size comes from its constants.
        QCOMPARE(settings->tabs()->count(), 3);
        QCOMPARE(settings->tabs()->tabText(0), u"外观"_s);
        QCOMPARE(settings->tabs()->widget(0), settings->themePage());
        QVERIFY(qobject_cast<ThemeSettingsView *>(settings->tabs()->widget(0)));
        QCOMPARE(settings->tabs()->tabText(1), u"设备"_s);
        QVERIFY(qobject_cast<DeviceSessionsView *>(settings->tabs()->widget(1)));
        QCOMPARE(settings->tabs()->widget(1), settings->devicesPage());
        QCOMPARE(settings->tabs()->tabText(2), u"通用"_s);
        QCOMPARE(settings->size(), QSize(SettingsTabs::kWidth, SettingsTabs::kHeight));
        // No placeholder stands in for a page any more.
        QVERIFY(!settings->findChild<QWidget *>(u"pendingThemePage"_s));
        QVERIFY(!settings->findChild<QWidget *>(u"pendingDevicesPage"_s));
        settings->close();
    }
};

VELMORA_TEST(TestAppStart)
#include "tst_appstart.moc"
