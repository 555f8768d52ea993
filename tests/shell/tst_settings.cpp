/*
 * Tests the settings window. It covers the fixed size and the three tabs, the launch-at-login
 * switch backed by the autostart file, the tray switch backed by the "mac_menubar" setting, the
 * single shared window, and screenshots of each tab in light and dark. init gives every test its
 * own temporary XDG_CONFIG_HOME, so the autostart file and any blocking file live there and vanish
 * in cleanup. settingsTabClipping reports any tab whose content the fixed window would cut off.
 */
#include "Core/AuthStore.h"
#include "UI/Settings/DeviceSessionsView.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Shell/ChatWindows.h"
#include "UI/Shell/SettingsTabs.h"
#include "UI/Shell/TrayController.h"
#include "Platform/Appearance.h"
#include "Platform/Autostart.h"

#include "FakeServer.h"
#include "ScreenTest.h"
#include "TestRegistry.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollArea>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What of a settings tab does not fit the fixed window: a scrolling page's
// content wider than its viewport (it only scrolls up and down), or a plain
// page asking for more than it got. Empty when the whole page shows.
QString settingsTabClipping(QWidget *page)
{
    // A scrolling page only scrolls vertically, so only width is checked: for example, content
    // needing 600 px in a 540 px viewport is reported.
    if (auto *scroll = qobject_cast<QScrollArea *>(page->findChild<QScrollArea *>())) {
        const int need = scroll->widget()->minimumSizeHint().width();
        const int have = scroll->viewport()->width();
        return need <= have ? QString()
                            : u"content needs %1 px, viewport has %2"_s.arg(need).arg(have);
    }
    // A page without a scroll area must fit in both width and height.
    const QSize need = page->minimumSizeHint();
    return need.width() <= page->width() && need.height() <= page->height()
               ? QString()
               : u"page needs %1×%2, has %3×%4"_s.arg(need.width()).arg(need.height()).arg(page->width()).arg(page->height());
}

} // namespace

class TestSettingsTabs : public QObject
{
    Q_OBJECT

    QByteArray savedConfigHome;
    // Held by pointer so each test can get a new folder and delete it in cleanup.
    std::unique_ptr<QTemporaryDir> config;

    void useConfig()
    {
        config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config->path()));
    }

private Q_SLOTS:
    // Settings find their folder once, from the real XDG_CONFIG_HOME, before
    // the tests move it.
    void initTestCase() { (void)QSettings().fileName(); }

    void init()
    {
        savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        // A fresh folder for every test, so an autostart file or blocking file from an earlier
        // test never carries over.
        useConfig();
    }
    void cleanup()
    {
        qputenv("XDG_CONFIG_HOME", savedConfigHome);
        // The variable is restored first, then the folder it named is deleted.
        config.reset();
    }

    void tabsAndSize()
    {
        SettingsTabs view;
        // The size must stay the same whichever tab is current; switching tabs must not resize the
        // window.
        QCOMPARE(view.size(), QSize(560, 620));
        QCOMPARE(view.tabs()->count(), 3);
        QCOMPARE(view.tabs()->tabText(0), u"外观"_s);
        QCOMPARE(view.tabs()->tabText(1), u"设备"_s);
        QCOMPARE(view.tabs()->tabText(2), u"通用"_s);
        for (int i = 0; i < 3; ++i) {
            view.tabs()->setCurrentIndex(i);
            QCOMPARE(view.size(), QSize(560, 620));
        }
    }

    void launchAtLogin()
    {
        SettingsTabs view;
        QVERIFY(!view.launchAtLogin());
        QVERIFY(!view.launchSwitch()->isOn());
        // The same entry the view writes, resolved under the temporary config folder.
        const QString file = Autostart::forApplication().filePath();
        view.show();
        // A real click on the toggle, so the switch's own handler turns the setting on.
        QTest::mouseClick(view.launchSwitch()->toggle(), Qt::LeftButton);
        QVERIFY(view.launchAtLogin());
        QVERIFY(view.launchSwitch()->isOn());
        QVERIFY(QFile::exists(file));
        QCOMPARE(view.loginError(), QString());
        // A new view reads the state back.
        SettingsTabs again;
        QVERIFY(again.launchAtLogin());
        // Turning it off from code removes the file, and the switch follows.
        view.setLaunch(false);
        QVERIFY(!QFile::exists(file));
        QVERIFY(!view.launchSwitch()->isOn());
    }

    void launchAtLoginFailure()
    {
        // A file where the autostart folder should be: writing fails, also for root.
        QFile blocker(config->filePath(u"autostart"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SettingsTabs view;
        // The General tab is made current so that its error label can actually be visible once the
        // window shows.
        view.tabs()->setCurrentIndex(2);
        view.show();
        QTest::mouseClick(view.launchSwitch()->toggle(), Qt::LeftButton);
        QVERIFY(!view.launchAtLogin());
        QVERIFY(!view.launchSwitch()->isOn()); // the real state, not the click
        // The error is a fixed prefix followed by the autostart message.
        QVERIFY(view.loginError().startsWith(u"设置失败："_s));
        QVERIFY(view.findChild<QWidget *>(u"loginError"_s)->isVisible());
        // Once the folder can be made, the next change succeeds and the error goes.
        QFile::remove(blocker.fileName());
        QTest::mouseClick(view.launchSwitch()->toggle(), Qt::LeftButton);
        QVERIFY(view.launchAtLogin());
        QCOMPARE(view.loginError(), QString());
    }

    void traySwitch()
    {
        // Removing the key tests the default, which is on when nothing has been written.
        QSettings().remove(u"mac_menubar"_s);
        TrayController::shared().install(nullptr);
        SettingsTabs view;
        view.show();
        QVERIFY(view.traySwitch()->isOn()); // never written: on
        QTest::mouseClick(view.traySwitch()->toggle(), Qt::LeftButton);
        // Switching off writes false and hides the tray icon at once; switching on shows it again.
        QCOMPARE(QSettings().value(u"mac_menubar"_s).toBool(), false);
        QVERIFY(!TrayController::shared().trayIcon()->isVisible());
        QTest::mouseClick(view.traySwitch()->toggle(), Qt::LeftButton);
        QVERIFY(TrayController::shared().trayIcon()->isVisible());
        // Removed again so later tests see the default.
        QSettings().remove(u"mac_menubar"_s);
    }

    void oneSettingsWindow()
    {
        // The first call creates the window; the second returns the same one.
        SettingsTabs *first = SettingsTabs::showWindow();
        QCOMPARE(first->objectName(), ChatWindows::kSettingsWindowName);
        QVERIFY(!ChatWindows::isMainWindow(first));
        QCOMPARE(SettingsTabs::showWindow(), first);
        first->tabs()->setCurrentIndex(2);
        // The window title follows the text of the current tab.
        QCOMPARE(first->windowTitle(), u"通用"_s);
        first->close();
        // The shared pointer clears only after the close is processed, hence the polling.
        QTRY_VERIFY(SettingsTabs::window() == nullptr);
    }

    void screenshots()
    {
        // Three signed-in devices for the 设备 tab.
        FakeServer server;
        QVERIFY(server.listen());
        // Five minutes ago, in ISO form; the third session has no last-active time at all.
        const QString recent = QDateTime::currentDateTimeUtc().addSecs(-300).toString(Qt::ISODate);
        QJsonArray sessions;
        sessions.append(QJsonObject{{"sid", "a"}, {"platform", "mac"}, {"device_name", u"运营的 MacBook"_s},
                                    {"is_current", true}, {"app_version", "2.3.1"}, {"last_active_at", recent}});
        sessions.append(QJsonObject{{"sid", "b"}, {"platform", "ios"}, {"device_name", u"iPhone 15"_s},
                                    {"ip", "10.0.0.2"}, {"last_active_at", recent}});
        sessions.append(QJsonObject{{"sid", "c"}, {"platform", "web"}, {"device_name", u"网页版"_s},
                                    {"ip", "10.0.0.3"}});
        // The devices tab fetches this route, and the answer wraps the list under "success" and
        // "data".
        server.route("GET", "/api/v1/auth/sessions",
                     FakeServer::Response::json(QJsonObject{{"success", true}, {"data", sessions}}));
        AuthStore::shared().setServerURL(server.baseUrl());
        AuthStore::shared().save(u"tok"_s, u"ref"_s, u"op"_s, false);

        for (const bool dark : {false, true}) {
            // The mode is applied before the view is built, so each pass builds a fresh view in
            // that mode.
            Appearance::apply(dark ? Appearance::Mode::Dark : Appearance::Mode::Light, u"#007AFF"_s, u"#0A84FF"_s);
            const QString suffix = dark ? u"-dark"_s : u"-light"_s;
            SettingsTabs view;
            const QStringList names = {u"appearance"_s, u"devices"_s, u"general"_s};
            for (int i = 0; i < 3; ++i) {
                view.tabs()->setCurrentIndex(i);
                if (i == 1) {
                    // The devices tab loads from the server, so the test settles the view and
                    // waits for all three rows before capturing.
                    ScreenTest::settle(&view);
                    QTRY_COMPARE(view.devicesPage()->rows().size(), 3);
                }
                QVERIFY(!ScreenTest::capture(&view, u"settings-"_s + names.at(i) + suffix).isEmpty());
                // Each tab is checked for cut-off content after its screenshot, with the tab name
                // in the failure message.
                const QString clipped = settingsTabClipping(view.tabs()->currentWidget());
                QVERIFY2(clipped.isEmpty(), qPrintable(names.at(i) + u": "_s + clipped));
            }
            // The error line as it shows under the switches.
            QFile blocker(config->filePath(u"autostart"_s));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            // The blocking file makes this fail, so the capture shows the error line; the file is
            // removed afterwards so the next pass starts clean.
            view.setLaunch(true);
            QVERIFY(!ScreenTest::capture(&view, u"settings-general-error"_s + suffix).isEmpty());
            QFile::remove(blocker.fileName());
        }
        // System mode and logout return the shared state to where other tests expect it.
        Appearance::apply(Appearance::Mode::System, u"#007AFF"_s, u"#0A84FF"_s);
        AuthStore::shared().logout();
    }
};

VELMORA_TEST(TestSettingsTabs)
#include "tst_settings.moc"
