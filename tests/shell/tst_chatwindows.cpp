/*
 * Checks the ChatWindows registry of detached per-account chat windows. It covers repeated
 * registration, forgetting windows that close or are destroyed, merging a window back into the
 * main window, restoring a minimised window on focus, and deciding which widgets count as the main
 * window. Each test gets a fresh registry in init and drops it in cleanup, so no entry leaks
 * between tests.
 */
#include "UI/Shell/ChatWindows.h"

#include "TestRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

class TestChatWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<ChatWindows> registry;

    // Names the window with chatWindowName and shows it, because the registry only treats open
    // windows as detached.
    static std::unique_ptr<QWidget> chatWindow(const QString &accountId)
    {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(ChatWindows::chatWindowName(accountId));
        w->resize(300, 200);
        w->show();
        return w;
    }

private Q_SLOTS:
    void init() { registry = std::make_unique<ChatWindows>(); }
    void cleanup() { registry.reset(); }

    void registeringTwiceKeepsOneEntry()
    {
        auto w = chatWindow(u"a1"_s);
        QSignalSpy changed(registry.get(), &ChatWindows::detachedChanged);
        registry->registerWindow(u"a1"_s, w.get());
        // The repeat is a no-op: one key remains and detachedChanged fires once.
        registry->registerWindow(u"a1"_s, w.get());
        QCOMPARE(registry->detachedList(), QStringList{u"a1"_s});
        QCOMPARE(registry->windowKeys().size(), 1);
        QCOMPARE(changed.size(), 1);
        QVERIFY(registry->focus(u"a1"_s));
    }

    void closedWindowsAreNotDetached()
    {
        auto w = chatWindow(u"a1"_s);
        registry->registerWindow(u"a1"_s, w.get());
        QVERIFY(registry->isDetached(u"a1"_s));
        w->close();
        // QTRY is needed because the close is only noticed through the event loop.
        QTRY_VERIFY(!registry->isDetached(u"a1"_s));
        QVERIFY(!registry->focus(u"a1"_s));
        // Its grabber firing once more while it goes registers nothing.
        registry->registerWindow(u"a1"_s, w.get());
        QVERIFY(!registry->isDetached(u"a1"_s));
    }

    void aWindowThatRefusesToCloseStays()
    {
        class Stubborn : public QWidget
        {
        protected:
            // Ignoring the close event keeps the window open, so the registry must keep windows
            // whose close was refused.
            void closeEvent(QCloseEvent *e) override { e->ignore(); }
        };
        Stubborn w;
        w.show();
        registry->registerWindow(u"a1"_s, &w);
        w.close();
        // Flushes any deferred close handling before asserting that the entry survived.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QVERIFY(registry->isDetached(u"a1"_s));
    }

    void destroyedWindowIsForgotten()
    {
        auto w = chatWindow(u"a1"_s);
        registry->registerWindow(u"a1"_s, w.get());
        // Destroying the widget drops the entry at once, which is why no retry is used here.
        w.reset();
        QVERIFY(!registry->isDetached(u"a1"_s));
        QVERIFY(!registry->focus(u"a1"_s));
        // A new window for the account registers normally.
        auto again = chatWindow(u"a1"_s);
        registry->registerWindow(u"a1"_s, again.get());
        QVERIFY(registry->isDetached(u"a1"_s));
    }

    void mergeClosesAndRaisesTheMainWindow()
    {
        QWidget main;
        main.setObjectName(ChatWindows::kMainWindowName);
        main.show();
        QWidget other;
        other.setObjectName(u"another"_s);
        other.show();
        auto w = chatWindow(u"a1"_s);
        w->activateWindow();
        // The chat window must be active first, so that merge moving activation to the main window
        // is observable.
        QTRY_COMPARE(QApplication::activeWindow(), w.get());
        registry->registerWindow(u"a1"_s, w.get());
        // The unnamed window "another" stays open to show that merge picks the main window by its
        // name.
        registry->merge(u"a1"_s);
        QVERIFY(!w->isVisible());
        QVERIFY(!registry->isDetached(u"a1"_s));
        QTRY_COMPARE(QApplication::activeWindow(), &main);
        // Never registered again.
        w->show();
        registry->registerWindow(u"a1"_s, w.get());
        QVERIFY(!registry->isDetached(u"a1"_s));
    }

    void mergeWithoutAWindowStillUnregisters()
    {
        // An account with no window is simply unregistered, and nothing else happens.
        registry->merge(u"nobody"_s);
        QVERIFY(registry->detached().isEmpty());
        QVERIFY(!registry->focus(u"nobody"_s));
    }

    void focusRestoresAMinimisedWindow()
    {
        auto w = chatWindow(u"a1"_s);
        registry->registerWindow(u"a1"_s, w.get());
        w->showMinimized();
        QVERIFY(w->isMinimized());
        QVERIFY(registry->focus(u"a1"_s));
        QVERIFY(!w->isMinimized());
    }

    void windowRules()
    {
        auto chat = chatWindow(u"x"_s);
        QVERIFY(!ChatWindows::isMainWindow(chat.get()));
        QWidget settings;
        settings.setObjectName(ChatWindows::kSettingsWindowName);
        QVERIFY(!ChatWindows::isMainWindow(&settings));
        QWidget plain;
        // An unnamed top-level widget counts as the main window. A chat window, the settings
        // window, a child widget or a dialog does not.
        QVERIFY(ChatWindows::isMainWindow(&plain));
        QWidget child(&plain);
        QVERIFY(!ChatWindows::isMainWindow(&child));
        QWidget dialog(nullptr, Qt::Dialog);
        QVERIFY(!ChatWindows::isMainWindow(&dialog));
    }
};

VELMORA_TEST(TestChatWindows)
#include "tst_chatwindows.moc"
