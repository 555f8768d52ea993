/*
 * Widget tests for a detached per-account chat window: an AppWindow of kind chat whose content is
 * an AccountChatWindow with a DetachedRail of section tiles. init builds a ChatStore with two
 * accounts and shows a main AppWindow. Each test opens chat windows through openWindow and checks
 * the window title, the ChatWindows registry, the rail tiles and the screen each section builds.
 * cleanup deletes every window still registered before it frees the main window and the store.
 */
#include "Core/ChatStore.h"
#include "UI/Chat/AccountAvatar.h"
#include "UI/Shell/AccountChatWindow.h"
#include "UI/Chat/ChatScreen.h"
#include "UI/Shell/ChatWindows.h"
#include "UI/Shell/Coordinator.h"
#include "UI/Shell/DetachedRail.h"
#include "UI/Shell/RailItem.h"
#include "UI/Pages/AppWindow.h"
#include "Features/Orders/OrdersViewModel.h"
#include "UI/Orders/OrdersScreen.h"
#include "UI/Orders/OrderAccountLabel.h"
#include "UI/Shell/SectionPlaceholder.h"
#include "Platform/Appearance.h"

#include "ScreenTest.h"
#include "TestRegistry.h"

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Accounts are connected and active. The remark is what the window title and the rail title are
// expected to show.
ChatAccount account(const QString &id, const QString &remark)
{
    ChatAccount a;
    a.accountId = id;
    a.remark = remark;
    a.connected = true;
    a.status = u"active"_s;
    return a;
}

// Each conversation has a summary, a last-message time one hour before now, and the unread count
// the test passes. Its user id and buyer name are derived from the cid.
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
    // A visible main window, so the rail's main-window and merge buttons have a window to bring
    // back.
    std::unique_ptr<AppWindow> main;

    // A chat window holding the account's detached content.
    static AppWindow *openWindow(const QString &accountId, ChatStore *store)
    {
        // The kind "chat" plus the account id name the window; for a1 the tests expect the
        // objectName vm-chat-a1. WA_DeleteOnClose lets a merge free the window, which the merge
        // test observes through a QPointer.
        auto *window = new AppWindow(u"chat"_s, accountId);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(u"账号聊天"_s);
        window->setContent(new AccountChatWindow(accountId, store));
        window->resize(900, 640);
        window->show();
        return window;
    }

    static AccountChatWindow *contentOf(AppWindow *window)
    {
        // Returns null when the content is not an AccountChatWindow, for example after
        // setContent(nullptr).
        return qobject_cast<AccountChatWindow *>(window->content());
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<ChatStore>();
        store->setAccounts({account(u"a1"_s, u"数码小铺"_s), account(u"a2"_s, u"二号店"_s)});
        main = std::make_unique<AppWindow>(u"main"_s);
        main->resize(400, 300);
        main->show();
    }

    void cleanup()
    {
        // Deletes every window still registered, including ones a test left open, before the store
        // their content was built on.
        for (const QString &id : ChatWindows::shared().windowKeys())
            delete ChatWindows::shared().window(id);
        main.reset();
        store.reset();
    }

    void titleCarriesTheUnreadCount_data()
    {
        QTest::addColumn<QString>("accountId");
        QTest::addColumn<qint64>("unread");
        QTest::addColumn<QString>("title");
        // Unread is summed over the account's conversations and shown in full-width brackets after
        // the remark. Zero shows the remark alone, and an unknown account shows its id.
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
        QCOMPARE(AccountChatWindow::titleFor(store.get(), accountId), title);
    }

    void openingRegistersOnceAndFollowsTheTitle()
    {
        ChatWindows &windows = ChatWindows::shared();
        QPointer<AppWindow> window = openWindow(u"a1"_s, store.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->objectName(), u"vm-chat-a1"_s);
        QCOMPARE(window->windowTitle(), u"数码小铺"_s);
        QVERIFY(windows.isDetached(u"a1"_s));
        QCOMPARE(windows.window(u"a1"_s), window.data());
        QVERIFY(!ChatWindows::isMainWindow(window));
        // Shown again (the grabber fires on every update): still one entry.
        window->hide();
        window->show();
        QCOMPARE(windows.windowKeys().size(), 1);

        store->setConversations(u"a1"_s, {conv(u"c1"_s, 3)});
        QTRY_COMPARE(window->windowTitle(), u"数码小铺（3）"_s);
        DetachedRail *rail = contentOf(window)->rail();
        // The rail badge follows the store's change asynchronously, hence QTRY. The rail title
        // stays the bare remark, without the count.
        QTRY_COMPARE(rail->tile(Section::messages)->badge(), 3);
        QCOMPARE(rail->titleLabel()->text(), u"数码小铺"_s);
        captureLooks(window, u"detached-window"_s);

        // The content goes (a logout empties the window): the registry forgets it.
        window->setContent(nullptr);
        QTRY_VERIFY(!windows.isDetached(u"a1"_s));
        // The window outlives its content, so the test deletes it itself.
        delete window.data();
    }

    void railSwitchesSections()
    {
        AppWindow *window = openWindow(u"a1"_s, store.get());
        AccountChatWindow *content = contentOf(window);
        DetachedRail *rail = content->rail();
        QCOMPARE(content->section(), Section(Section::messages));
        QVERIFY(rail->tile(Section::messages)->selected());
        // The account's own conversations.
        auto *chat = qobject_cast<ChatScreen *>(content->screen());
        QVERIFY(chat);
        QCOMPARE(chat->fixedAccountId(), std::optional<QString>(u"a1"_s));

        // The messages tile asks for the next unread conversation, also
        // while messages are shown.
        const int tick = Coordinator::shared().locateTick();
        QTest::mouseClick(rail->tile(Section::messages), Qt::LeftButton);
        QCOMPARE(Coordinator::shared().locateTick(), tick + 1);
        // The chat view took the request.
        QVERIFY(!Coordinator::shared().locatePending());

        QTest::mouseClick(rail->tile(Section::orders), Qt::LeftButton);
        QCOMPARE(content->section(), Section(Section::orders));
        QVERIFY(rail->tile(Section::orders)->selected());
        QVERIFY(!rail->tile(Section::messages)->selected());
        // Every account's orders, starting on "全部账号".
        auto *orders = qobject_cast<OrdersScreen *>(content->screen());
        QVERIFY(orders);
        // An empty account id in the view model means orders from every account.
        QVERIFY(orders->viewModel()->accountId().isEmpty());
        QCOMPARE(orders->accountLabel()->text(), u"全部账号"_s);
        // Switching to orders does not request a locate.
        QCOMPARE(Coordinator::shared().locateTick(), tick + 1);

        // "Show the messages" for another account changes nothing here.
        ChatWindows::shared().requestShowMessages(u"a2"_s);
        QCOMPARE(content->section(), Section(Section::orders));
        ChatWindows::shared().requestShowMessages(u"a1"_s);
        QCOMPARE(content->section(), Section(Section::messages));
    }

    void sectionsBeyondTheRailShowTheChat()
    {
        // Sections the rail offers map to themselves. Others, such as accounts, fall back to
        // messages.
        QCOMPARE(AccountChatWindow::shownSection(Section::cardKeys), Section(Section::cardKeys));
        QCOMPARE(AccountChatWindow::shownSection(Section::accounts), Section(Section::messages));
        int built = 0;
        // The injected messages factory counts builds. It is cleared right after the content is
        // built so later tests get the normal chat screen.
        AccountChatWindow::setSectionFactory(Section::messages,
                                                [&built](Section, const QString &accountId, ChatStore *) {
                                                    ++built;
                                                    return new QLabel(u"chat of "_s + accountId);
                                                });
        AccountChatWindow content(u"a2"_s, store.get());
        AccountChatWindow::setSectionFactory(Section::messages, {});
        QCOMPARE(built, 1);
        auto *label = qobject_cast<QLabel *>(content.screen());
        QVERIFY(label);
        QCOMPARE(label->text(), u"chat of a2"_s);
        // devices also falls back to messages, which is already shown, so the factory is not
        // called again.
        content.setSection(Section::devices);
        QCOMPARE(built, 1); // still the chat: not built again
    }

    void mergeClosesAndBringsTheMainWindowBack()
    {
        QPointer<AppWindow> window = openWindow(u"a1"_s, store.get());
        DetachedRail *rail = contentOf(window)->rail();
        main->hide();
        // The main-window button shows the main window but leaves the chat window open and still
        // detached.
        QTest::mouseClick(rail->mainWindowButton(), Qt::LeftButton);
        QVERIFY(main->isVisible());
        QVERIFY(window && window->isVisible());
        QVERIFY(ChatWindows::shared().isDetached(u"a1"_s));

        main->hide();
        // Merge closes the chat window, which deletes it and nulls the QPointer. It also
        // unregisters a1 and shows the main window.
        QTest::mouseClick(rail->mergeButton(), Qt::LeftButton);
        QTRY_VERIFY(!window);
        QVERIFY(!ChatWindows::shared().isDetached(u"a1"_s));
        QVERIFY(main->isVisible());
    }

    void missingAccountKeepsTheRailWorking()
    {
        // The account id is missing from the store: the rail title is empty, the avatar has no
        // account, and the window title falls back to the id. The tiles must still switch
        // sections.
        AppWindow *window = openWindow(u"gone"_s, store.get());
        DetachedRail *rail = contentOf(window)->rail();
        QCOMPARE(rail->titleLabel()->text(), QString());
        QVERIFY(!rail->avatar()->account());
        QCOMPARE(window->windowTitle(), u"gone"_s);
        QTest::mouseClick(rail->tile(Section::cardKeys), Qt::LeftButton);
        QCOMPARE(contentOf(window)->section(), Section(Section::cardKeys));
    }

private:
    static void captureLooks(QWidget *window, const QString &name)
    {
        // Captures the window in the light and then the dark palette, requiring each capture to
        // return a non-empty result. It then resets the palette so later tests start from the
        // default.
        window->setPalette(Appearance::lightPalette());
        QVERIFY(!ScreenTest::capture(window, name + u"-light"_s).isEmpty());
        window->setPalette(Appearance::darkPalette());
        QVERIFY(!ScreenTest::capture(window, name + u"-dark"_s).isEmpty());
        window->setPalette(QPalette());
    }
};

VELMORA_TEST(TestDetachedWindow)
#include "tst_detachedwindow.moc"
