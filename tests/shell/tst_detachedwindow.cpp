#include "Core/ChatStore.h"
#include "UI/Chat/MacAccountAvatar.h"
#include "UI/Shell/MacAccountChatWindow.h"
#include "UI/Chat/MacChatView.h"
#include "UI/Shell/MacChatWindows.h"
#include "UI/Shell/MacCoordinator.h"
#include "UI/Shell/MacDetachedRail.h"
#include "UI/Shell/MacRailItem.h"
#include "UI/Pages/MacSceneWindow.h"
#include "Features/Orders/OrdersViewModel.h"
#include "UI/Orders/MacOrdersView.h"
#include "UI/Orders/OrderAccountLabel.h"
#include "UI/Shell/MacSectionPlaceholder.h"
#include "Platform/Appearance.h"

#include "ScreenTest.h"
#include "TestRegistry.h"

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

ChatAccount account(const QString &id, const QString &remark)
{
    ChatAccount a;
    a.accountId = id;
    a.remark = remark;
    a.connected = true;
    a.status = u"active"_s;
    return a;
}

Conversation conv(const QString &cid, qint64 unread)
{
    Conversation c;
    c.cid = cid;
    c.otherUserId = u"uid-"_s + cid;
    c.otherUserName = u"买家"_s + cid;
    c.lastMessageSummary = u"在吗"_s;
    c.unreadCount = unread;
    c.lastMessageTime = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;
    return c;
}

} // namespace

class TestDetachedWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ChatStore> store;
    std::unique_ptr<MacSceneWindow> main;

    // A chat scene window holding the account's detached content.
    static MacSceneWindow *openWindow(const QString &accountId, ChatStore *store)
    {
        auto *window = new MacSceneWindow(u"chat"_s, accountId);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(u"账号聊天"_s);
        window->setContent(new MacAccountChatWindow(accountId, store));
        window->resize(900, 640);
        window->show();
        return window;
    }

    static MacAccountChatWindow *contentOf(MacSceneWindow *window)
    {
        return qobject_cast<MacAccountChatWindow *>(window->content());
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<ChatStore>();
        store->setAccounts({account(u"a1"_s, u"数码小铺"_s), account(u"a2"_s, u"二号店"_s)});
        main = std::make_unique<MacSceneWindow>(u"main"_s);
        main->resize(400, 300);
        main->show();
    }

    void cleanup()
    {
        for (const QString &id : MacChatWindows::shared().windowKeys())
            delete MacChatWindows::shared().window(id);
        main.reset();
        store.reset();
    }

    void titleCarriesTheUnreadCount_data()
    {
        QTest::addColumn<QString>("accountId");
        QTest::addColumn<qint64>("unread");
        QTest::addColumn<QString>("title");
        QTest::newRow("none unread") << u"a1"_s << qint64(0) << u"数码小铺"_s;
        QTest::newRow("twelve") << u"a1"_s << qint64(12) << u"数码小铺（12）"_s;
        QTest::newRow("unknown account") << u"zz"_s << qint64(0) << u"zz"_s;
    }

    void titleCarriesTheUnreadCount()
    {
        QFETCH(QString, accountId);
        QFETCH(qint64, unread);
        QFETCH(QString, title);
        if (unread > 0)
            store->setConversations(accountId, {conv(u"c1"_s, unread - 2), conv(u"c2"_s, 2)});
        QCOMPARE(MacAccountChatWindow::titleFor(store.get(), accountId), title);
    }

    void openingRegistersOnceAndFollowsTheTitle()
    {
        MacChatWindows &windows = MacChatWindows::shared();
        QPointer<MacSceneWindow> window = openWindow(u"a1"_s, store.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->objectName(), u"vm-chat-a1"_s);
        QCOMPARE(window->windowTitle(), u"数码小铺"_s);
        QVERIFY(windows.isDetached(u"a1"_s));
        QCOMPARE(windows.window(u"a1"_s), window.data());
        QVERIFY(!MacChatWindows::isMainWindow(window));
        // Shown again (the grabber fires on every update): still one entry.
        window->hide();
        window->show();
        QCOMPARE(windows.windowKeys().size(), 1);

        store->setConversations(u"a1"_s, {conv(u"c1"_s, 3)});
        QTRY_COMPARE(window->windowTitle(), u"数码小铺（3）"_s);
        MacDetachedRail *rail = contentOf(window)->rail();
        QTRY_COMPARE(rail->tile(MacSection::messages)->badge(), 3);
        QCOMPARE(rail->titleLabel()->text(), u"数码小铺"_s);
        captureLooks(window, u"detached-window"_s);

        // The content goes (a logout empties the window): the registry forgets it.
        window->setContent(nullptr);
        QTRY_VERIFY(!windows.isDetached(u"a1"_s));
        delete window.data();
    }

    void railSwitchesSections()
    {
        MacSceneWindow *window = openWindow(u"a1"_s, store.get());
        MacAccountChatWindow *content = contentOf(window);
        MacDetachedRail *rail = content->rail();
        QCOMPARE(content->section(), MacSection(MacSection::messages));
        QVERIFY(rail->tile(MacSection::messages)->selected());
        // The account's own conversations.
        auto *chat = qobject_cast<MacChatView *>(content->screen());
        QVERIFY(chat);
        QCOMPARE(chat->fixedAccountId(), std::optional<QString>(u"a1"_s));

        // The messages tile asks for the next unread conversation, also
        // while messages are shown.
        const int tick = MacCoordinator::shared().locateTick();
        QTest::mouseClick(rail->tile(MacSection::messages), Qt::LeftButton);
        QCOMPARE(MacCoordinator::shared().locateTick(), tick + 1);
        // The chat view took the request.
        QVERIFY(!MacCoordinator::shared().locatePending());

        QTest::mouseClick(rail->tile(MacSection::orders), Qt::LeftButton);
        QCOMPARE(content->section(), MacSection(MacSection::orders));
        QVERIFY(rail->tile(MacSection::orders)->selected());
        QVERIFY(!rail->tile(MacSection::messages)->selected());
        // Every account's orders, starting on "全部账号".
        auto *orders = qobject_cast<MacOrdersView *>(content->screen());
        QVERIFY(orders);
        QVERIFY(orders->viewModel()->accountId().isEmpty());
        QCOMPARE(orders->accountLabel()->text(), u"全部账号"_s);
        QCOMPARE(MacCoordinator::shared().locateTick(), tick + 1);

        // "Show the messages" for another account changes nothing here.
        MacChatWindows::shared().requestShowMessages(u"a2"_s);
        QCOMPARE(content->section(), MacSection(MacSection::orders));
        MacChatWindows::shared().requestShowMessages(u"a1"_s);
        QCOMPARE(content->section(), MacSection(MacSection::messages));
    }

    void sectionsBeyondTheRailShowTheChat()
    {
        QCOMPARE(MacAccountChatWindow::shownSection(MacSection::cardKeys), MacSection(MacSection::cardKeys));
        QCOMPARE(MacAccountChatWindow::shownSection(MacSection::accounts), MacSection(MacSection::messages));
        int built = 0;
        MacAccountChatWindow::setSectionFactory(MacSection::messages,
                                                [&built](MacSection, const QString &accountId, ChatStore *) {
                                                    ++built;
                                                    return new QLabel(u"chat of "_s + accountId);
                                                });
        MacAccountChatWindow content(u"a2"_s, store.get());
        MacAccountChatWindow::setSectionFactory(MacSection::messages, {});
        QCOMPARE(built, 1);
        auto *label = qobject_cast<QLabel *>(content.screen());
        QVERIFY(label);
        QCOMPARE(label->text(), u"chat of a2"_s);
        content.setSection(MacSection::devices);
        QCOMPARE(built, 1); // still the chat: not built again
    }

    void mergeClosesAndBringsTheMainWindowBack()
    {
        QPointer<MacSceneWindow> window = openWindow(u"a1"_s, store.get());
        MacDetachedRail *rail = contentOf(window)->rail();
        main->hide();
        QTest::mouseClick(rail->mainWindowButton(), Qt::LeftButton);
        QVERIFY(main->isVisible());
        QVERIFY(window && window->isVisible());
        QVERIFY(MacChatWindows::shared().isDetached(u"a1"_s));

        main->hide();
        QTest::mouseClick(rail->mergeButton(), Qt::LeftButton);
        QTRY_VERIFY(!window);
        QVERIFY(!MacChatWindows::shared().isDetached(u"a1"_s));
        QVERIFY(main->isVisible());
    }

    void missingAccountKeepsTheRailWorking()
    {
        MacSceneWindow *window = openWindow(u"gone"_s, store.get());
        MacDetachedRail *rail = contentOf(window)->rail();
        QCOMPARE(rail->titleLabel()->text(), QString());
        QVERIFY(!rail->avatar()->account());
        QCOMPARE(window->windowTitle(), u"gone"_s);
        QTest::mouseClick(rail->tile(MacSection::cardKeys), Qt::LeftButton);
        QCOMPARE(contentOf(window)->section(), MacSection(MacSection::cardKeys));
    }

private:
    static void captureLooks(QWidget *window, const QString &name)
    {
        window->setPalette(Appearance::lightPalette());
        QVERIFY(!ScreenTest::capture(window, name + u"-light"_s).isEmpty());
        window->setPalette(Appearance::darkPalette());
        QVERIFY(!ScreenTest::capture(window, name + u"-dark"_s).isEmpty());
        window->setPalette(QPalette());
    }
};

VELMORA_TEST(TestDetachedWindow)
#include "tst_detachedwindow.moc"
