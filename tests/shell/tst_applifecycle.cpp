#include "UI/Shell/AppLifecycle.h"
#include "UI/Shell/ChatWindows.h"
#include "UI/Shell/Coordinator.h"
#include "UI/Shell/TrayController.h"

#include "ShellFakes.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

class TestAppLifecycle : public QObject
{
    Q_OBJECT

    // Outlives this test object: the hook stays installed for later tests.
    static inline int quits = 0;
    FakeNotifier notifier;

    AppLifecycle &delegate() { return AppLifecycle::shared(); }

private Q_SLOTS:
    void initTestCase()
    {
        Coordinator::shared().setNotifier(&notifier);
        delegate().setQuitAction([] { ++quits; });
        delegate().applicationDidFinishLaunching();
        delegate().applicationDidFinishLaunching(); // once only
    }

    void cleanupTestCase()
    {
        // The quit hook stays: later tests close windows too.
        Coordinator::shared().setNotifier(nullptr);
    }

    void init() { quits = 0; }

    void clickOpensTheConversationInTheMainWindow()
    {
        QWidget main;
        main.setObjectName(ChatWindows::kMainWindowName);
        notifier.click(QVariantMap{{u"accountId"_s, u"a1"_s}, {u"cid"_s, u"c7"_s}});
        QCOMPARE(Coordinator::shared().selected().value(u"a1"_s), u"c7"_s);
        QVERIFY(main.isVisible()); // brought forward whether or not it was shown
    }

    void clickForADetachedAccountLeavesTheMainWindow()
    {
        QWidget main;
        main.setObjectName(ChatWindows::kMainWindowName);
        QWidget chat;
        chat.setObjectName(ChatWindows::chatWindowName(u"a2"_s));
        chat.show();
        ChatWindows::shared().registerWindow(u"a2"_s, &chat);
        chat.showMinimized();
        notifier.click(QVariantMap{{u"accountId"_s, u"a2"_s}, {u"cid"_s, u"c8"_s}});
        QCOMPARE(Coordinator::shared().selected().value(u"a2"_s), u"c8"_s);
        QVERIFY(!main.isVisible());
        QVERIFY(!chat.isMinimized()); // the coordinator brought it forward
        ChatWindows::shared().unregisterWindow(u"a2"_s);
    }

    void clicksWithoutTextsAreIgnored()
    {
        const auto before = Coordinator::shared().selected();
        notifier.click(QVariantMap{});
        notifier.click(QVariantMap{{u"accountId"_s, u"a3"_s}});
        notifier.click(QVariantMap{{u"accountId"_s, 3}, {u"cid"_s, u"c"_s}});
        QCOMPARE(Coordinator::shared().selected(), before);
    }

    void withoutATrayClosingTheMainWindowQuits()
    {
        if (TrayController::shared().keepsRunningInBackground())
            QSKIP("this desktop has a tray");
        QVERIFY(delegate().applicationShouldTerminateAfterLastWindowClosed());
        QWidget main;
        main.setObjectName(ChatWindows::kMainWindowName);
        main.show();
        QWidget other;
        other.show();
        other.close();
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(quits, 0); // another window, with the main window still open
        main.close();
        QTRY_COMPARE(quits, 1);
    }

    void withATrayEverythingMayClose()
    {
        // Simulated: the item is installed and shown, and the platform says
        // a tray exists only on a real desktop; the rule follows both.
        TrayController::shared().install(nullptr);
        const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
        QCOMPARE(!delegate().applicationShouldTerminateAfterLastWindowClosed(), tray);
    }

    void mainWindowAfterLaunch()
    {
        QSignalSpy requested(&TrayController::shared(), &TrayController::mainWindowRequested);
        delegate().showMainWindowUnlessVisible();
        QCOMPARE(requested.size(), 1); // none exists: the application is asked for one
        QWidget main;
        main.setObjectName(ChatWindows::kMainWindowName);
        main.show();
        delegate().showMainWindowUnlessVisible();
        QCOMPARE(requested.size(), 1);
        // Only a detached chat window visible: the main window is shown.
        main.hide();
        QWidget chat;
        chat.setObjectName(ChatWindows::chatWindowName(u"a9"_s));
        chat.show();
        delegate().showMainWindowUnlessVisible();
        QVERIFY(main.isVisible());
    }
};

VELMORA_TEST(TestAppLifecycle)
#include "tst_applifecycle.moc"
