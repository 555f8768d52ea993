#include "UI/Shell/MacAppDelegate.h"
#include "UI/Shell/MacChatWindows.h"
#include "UI/Shell/MacCoordinator.h"
#include "UI/Shell/MacStatusItemController.h"

#include "ShellFakes.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

class TestAppDelegate : public QObject
{
    Q_OBJECT

    // Outlives this test object: the hook stays installed for later tests.
    static inline int quits = 0;
    FakeNotifier notifier;

    MacAppDelegate &delegate() { return MacAppDelegate::shared(); }

private Q_SLOTS:
    void initTestCase()
    {
        MacCoordinator::shared().setNotifier(&notifier);
        delegate().setQuitAction([] { ++quits; });
        delegate().applicationDidFinishLaunching();
        delegate().applicationDidFinishLaunching(); // once only
    }

    void cleanupTestCase()
    {
        // The quit hook stays: later tests close windows too.
        MacCoordinator::shared().setNotifier(nullptr);
    }

    void init() { quits = 0; }

    void clickOpensTheConversationInTheMainWindow()
    {
        QWidget main;
        main.setObjectName(MacChatWindows::kMainWindowName);
        notifier.click(QVariantMap{{u"accountId"_s, u"a1"_s}, {u"cid"_s, u"c7"_s}});
        QCOMPARE(MacCoordinator::shared().selected().value(u"a1"_s), u"c7"_s);
        QVERIFY(main.isVisible()); // brought forward whether or not it was shown
    }

    void clickForADetachedAccountLeavesTheMainWindow()
    {
        QWidget main;
        main.setObjectName(MacChatWindows::kMainWindowName);
        QWidget chat;
        chat.setObjectName(MacChatWindows::chatWindowName(u"a2"_s));
        chat.show();
        MacChatWindows::shared().registerWindow(u"a2"_s, &chat);
        chat.showMinimized();
        notifier.click(QVariantMap{{u"accountId"_s, u"a2"_s}, {u"cid"_s, u"c8"_s}});
        QCOMPARE(MacCoordinator::shared().selected().value(u"a2"_s), u"c8"_s);
        QVERIFY(!main.isVisible());
        QVERIFY(!chat.isMinimized()); // the coordinator brought it forward
        MacChatWindows::shared().unregisterWindow(u"a2"_s);
    }

    void clicksWithoutTextsAreIgnored()
    {
        const auto before = MacCoordinator::shared().selected();
        notifier.click(QVariantMap{});
        notifier.click(QVariantMap{{u"accountId"_s, u"a3"_s}});
        notifier.click(QVariantMap{{u"accountId"_s, 3}, {u"cid"_s, u"c"_s}});
        QCOMPARE(MacCoordinator::shared().selected(), before);
    }

    void withoutATrayClosingTheMainWindowQuits()
    {
        if (MacStatusItemController::shared().keepsRunningInBackground())
            QSKIP("this desktop has a tray");
        QVERIFY(delegate().applicationShouldTerminateAfterLastWindowClosed());
        QWidget main;
        main.setObjectName(MacChatWindows::kMainWindowName);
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
        MacStatusItemController::shared().install(nullptr);
        const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
        QCOMPARE(!delegate().applicationShouldTerminateAfterLastWindowClosed(), tray);
    }

    void mainWindowAfterLaunch()
    {
        QSignalSpy requested(&MacStatusItemController::shared(), &MacStatusItemController::mainWindowRequested);
        delegate().showMainWindowUnlessVisible();
        QCOMPARE(requested.size(), 1); // none exists: the application is asked for one
        QWidget main;
        main.setObjectName(MacChatWindows::kMainWindowName);
        main.show();
        delegate().showMainWindowUnlessVisible();
        QCOMPARE(requested.size(), 1);
        // Only a detached chat window visible: the main window is shown.
        main.hide();
        QWidget chat;
        chat.setObjectName(MacChatWindows::chatWindowName(u"a9"_s));
        chat.show();
        delegate().showMainWindowUnlessVisible();
        QVERIFY(main.isVisible());
    }
};

VELMORA_TEST(TestAppDelegate)
#include "tst_delegate.moc"
