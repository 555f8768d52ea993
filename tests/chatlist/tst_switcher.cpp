#include "Core/APIClient.h"
#include "Core/ChatStore.h"
#include "UI/Chat/AccountSwitchRow.h"
#include "UI/Chat/AccountSwitcher.h"
#include "UI/Chat/AccountAvatar.h"
#include "UI/Shell/ChatShellHost.h"
#include "UI/Shell/ChatWindows.h"
#include "UI/Look/UnreadPill.h"

#include "ListServer.h"
#include "ListShots.h"
#include "TestRegistry.h"
#include "ScreenTest.h"
#include "TestUtil.h"

#include <QAbstractButton>
#include <QFrame>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

class TestSwitcher : public QObject
{
    Q_OBJECT

    ListServer server;

    // Eleven accounts: online ones (the first replied 12 times today), one
    // whose connect fails, one still connecting, one disconnected by hand, one
    // disabled.
    void elevenAccounts()
    {
        QJsonArray accounts;
        for (int i = 1; i <= 11; ++i) {
            const QString id = u"acc%1"_s.arg(i);
            QString status = u"active"_s;
            bool connected = true;
            if (i == 4 || i == 5 || i == 6)
                connected = false;
            if (i == 7) {
                connected = false;
                status = u"disabled"_s;
            }
            accounts.append(ListServer::account(id, u"店铺 %1"_s.arg(i), connected, status));
        }
        server.accounts = accounts;
        server.sellers = QJsonArray{QJsonObject{{"id", "acc1"}, {"today_reply_count", 12}},
                                    QJsonObject{{"id", "acc2"}, {"today_reply_count", 0}}};
        server.conversations.insert(u"acc2"_s, QJsonArray{ListServer::conv(u"c1"_s, u"小明"_s, 1000, 3)});
        server.server->route(u"POST"_s, u"/api/v1/chat-new/connect/acc4"_s,
                             FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "Cookie 已失效"}}));
        server.server->route(u"POST"_s, u"/api/v1/chat-new/connect/acc5"_s, [this](const FakeServer::Request &) {
            server.setConnected(u"acc5"_s, true);
            return FakeServer::Response::json(QJsonObject{{"success", true}}).after(1500);
        });
        ChatStore::setManualDisconnected({u"acc6"_s});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // As the shell does before it builds a chat screen.
        ChatShellHost::install();
        APIClient::shared();
        QVERIFY(server.start());
    }

    void init()
    {
        server.accounts = {};
        server.sellers = {};
        server.conversations.clear();
        server.routes();
        server.login();
    }

    void cleanup()
    {
        ChatStore::setManualDisconnected({});
        for (const QString &id : ChatWindows::shared().windowKeys())
            ChatWindows::shared().unregisterWindow(id);
        AuthStore::shared().logout();
    }

    void emptyStore()
    {
        ChatStore store;
        AccountSwitcher switcher(&store, {}, {}, {});
        switcher.show();
        QVERIFY(QTest::qWaitForWindowExposed(&switcher));
        QCOMPARE(switcher.countText(), u"0"_s);
        QCOMPARE(switcher.listHeight(), 8);
        QVERIFY(switcher.rows().isEmpty());
        QVERIFY(!switcher.connectButton()->isVisibleTo(&switcher));
        QVERIFY(!switcher.disabledLabel()->isVisibleTo(&switcher));
        QVERIFY(switcher.manageButton()->isVisibleTo(&switcher));
    }

    void elevenAccountsFromTheServer()
    {
        elevenAccounts();
        ChatStore store;
        QList<QString> picked;
        QList<QString> detached;
        int managed = 0;
        AccountSwitcher switcher(
            &store, [&](const ChatAccount &a) { picked << a.accountId; }, [&] { ++managed; },
            [&](const ChatAccount &a) { detached << a.accountId; });
        switcher.show();
        awaitTask(store.loadAccounts());
        QTRY_VERIFY(!store.accountStats().isEmpty());
        QTRY_VERIFY(store.connectIssues().contains(u"acc4"_s));
        QTRY_VERIFY(store.autoConnecting().contains(u"acc5"_s));

        QCOMPARE(switcher.countText(), u"11"_s);
        QCOMPARE(switcher.rows().size(), 11);
        QCOMPARE(switcher.listHeight(), 360);
        const QList<AccountSwitchRow *> rows = switcher.rows();
        // acc1 is selected (the first connected account).
        QVERIFY(rows.at(0)->showsCheckmark());
        QCOMPARE(rows.at(0)->trailingHint(), u""_s);
        QCOMPARE(rows.at(1)->trailingHint(), u"Ctrl+2"_s);
        QCOMPARE(rows.at(8)->trailingHint(), u"Ctrl+9"_s);
        QCOMPARE(rows.at(9)->trailingHint(), u""_s);
        QCOMPARE(rows.at(10)->trailingHint(), u""_s);

        QCOMPARE(rows.at(0)->subtitle(), u"在线 · 今日回复 12"_s);
        QCOMPARE(rows.at(0)->subtitleColor(), AccountSwitchRow::levelColor(0, switcher.palette()));
        QCOMPARE(rows.at(1)->subtitle(), u"在线"_s);
        QCOMPARE(rows.at(2)->subtitle(), u"在线"_s); // no statistics entry
        QVERIFY(rows.at(3)->subtitle().startsWith(u"连接失败："_s));
        QCOMPARE(store.statusText(u"acc4"_s).level, 2);
        QCOMPARE(rows.at(4)->subtitle(), u"正在自动连接…"_s);
        QCOMPARE(rows.at(5)->subtitle(), u"已手动断开"_s);
        QCOMPARE(rows.at(6)->subtitle(), u"账号已被禁用"_s);
        QCOMPARE(rows.at(6)->subtitleColor(), AccountSwitchRow::levelColor(4, switcher.palette()));
        // Unread pills only where there are unread conversations.
        QTRY_VERIFY(rows.at(1)->pill()->isVisibleTo(rows.at(1)));
        QCOMPARE(rows.at(1)->pill()->count(), 3);
        QVERIFY(!rows.at(0)->pill()->isVisibleTo(rows.at(0)));

        // Detached windows are tagged; the hover button appears for others.
        QWidget window;
        window.setObjectName(ChatWindows::chatWindowName(u"acc3"_s));
        window.show();
        ChatWindows::shared().registerWindow(u"acc3"_s, &window);
        QVERIFY(rows.at(2)->showsWindowTag());
        QVERIFY(!rows.at(1)->detachButton()->isVisibleTo(rows.at(1)));
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(rows.at(1), &enter);
        QVERIFY(rows.at(1)->detachButton()->isVisibleTo(rows.at(1)));
        QCOMPARE(rows.at(1)->detachButton()->toolTip(), u"在新窗口打开这个账号的聊天"_s);
        QTest::mouseClick(rows.at(1)->detachButton(), Qt::LeftButton);
        QCOMPARE(detached, (QStringList{u"acc2"_s}));
        QCoreApplication::sendEvent(rows.at(2), &enter);
        QVERIFY(!rows.at(2)->detachButton()->isVisibleTo(rows.at(2)));

        // Picking and managing go to the host.
        QTest::mouseClick(rows.at(1), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(picked, (QStringList{u"acc2"_s}));
        QTest::mouseClick(switcher.manageButton(), Qt::LeftButton);
        QCOMPARE(managed, 1);

        // The screenshot: the switcher in its popover, no row under the pointer.
        QEvent leave(QEvent::Leave);
        for (AccountSwitchRow *row : rows)
            QCoreApplication::sendEvent(row, &leave);
        QFrame *popover = AccountSwitcher::popover(&store, nullptr, {}, {}, {});
        QVERIFY(ListShots::shootAll(popover, u"switcher-eleven"_s));
        popover->close();
        // The slow connect ends before the store goes.
        QTRY_VERIFY_WITH_TIMEOUT(!store.autoConnecting().contains(u"acc5"_s), 10000);
    }

    void currentAccountControl()
    {
        elevenAccounts();
        ChatStore store;
        AccountSwitcher switcher(&store, {}, {}, {});
        switcher.show();
        awaitTask(store.loadAccounts());
        QCOMPARE(switcher.connectButton()->text(), u"断开当前账号"_s);
        // The first load of the account's conversations keeps the button off
        // for a moment; it is clicked once it can be, laid out with its text.
        QTRY_VERIFY(switcher.connectButton()->isEnabled());
        ScreenTest::settle(&switcher);
        QTest::mouseClick(switcher.connectButton(), Qt::LeftButton);
        QTRY_COMPARE(switcher.connectButton()->text(), u"连接当前账号"_s);
        QVERIFY(switcher.connectButton()->isEnabled());

        // A disabled current account: the red label, no button.
        store.setSelectedAccountId(u"acc7"_s);
        QVERIFY(switcher.disabledLabel()->isVisibleTo(&switcher));
        QVERIFY(!switcher.connectButton()->isVisibleTo(&switcher));
        // Nothing selected: every row among the first nine shows its hint.
        store.setSelectedAccountId(u"gone"_s);
        QVERIFY(!switcher.current().has_value());
        for (int i = 0; i < 9; ++i)
            QCOMPARE(switcher.rows().at(i)->trailingHint(), u"Ctrl+%1"_s.arg(i + 1));
        QVERIFY(!switcher.connectButton()->isVisibleTo(&switcher));
        QTRY_VERIFY_WITH_TIMEOUT(!store.autoConnecting().contains(u"acc5"_s), 10000);
    }

    // The account list asked for just before the current account is
    // connected or disconnected by hand answers after the change landed: its
    // older word never puts the account back the way it was.
    void olderAccountListKeepsTheChange_data()
    {
        QTest::addColumn<QString>("accountId");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("disconnect") << u"acc1"_s << u"断开当前账号"_s << u"连接当前账号"_s;
        QTest::newRow("connect") << u"acc2"_s << u"连接当前账号"_s << u"断开当前账号"_s;
    }

    void olderAccountListKeepsTheChange()
    {
        QFETCH(QString, accountId);
        QFETCH(QString, before);
        QFETCH(QString, after);
        server.accounts = QJsonArray{ListServer::account(u"acc1"_s, u"店铺 1"_s, true),
                                     ListServer::account(u"acc2"_s, u"店铺 2"_s, false)};
        ChatStore::setManualDisconnected({u"acc2"_s});
        ChatStore store;
        AccountSwitcher switcher(&store, {}, {}, {});
        switcher.show();
        awaitTask(store.loadAccounts());
        store.setSelectedAccountId(accountId);
        QTRY_VERIFY(switcher.connectButton()->isEnabled());
        QCOMPARE(switcher.connectButton()->text(), before);

        // The list is asked for (and read by the server) before the click;
        // its answer is held until the change has landed. A states check of
        // the store's own that comes now is held the same way.
        auto gate = std::make_shared<FakeServerGate>();
        server.server->route(u"GET"_s, ListServer::kAccounts, [this, gate](const FakeServer::Request &) {
            return FakeServer::Response::json(QJsonObject{{"data", server.accounts}, {"hasMore", false}}).heldBy(gate);
        });
        const int asked = server.server->requestCount(ListServer::kAccounts);
        QCoro::Task<void> older = store.refreshStatus();
        QTRY_VERIFY(server.server->requestCount(ListServer::kAccounts) > asked);
        ScreenTest::settle(&switcher);
        QTest::mouseClick(switcher.connectButton(), Qt::LeftButton);
        QTRY_VERIFY(store.busyAccounts().isEmpty());
        QCOMPARE(switcher.connectButton()->text(), after);

        gate->open();
        awaitTask(std::move(older));
        QCoreApplication::processEvents(); // the store's coalesced change notice
        QCOMPARE(switcher.connectButton()->text(), after);
        const bool connects = accountId == u"acc2"_s;
        QCOMPARE(store.account(accountId)->connected, connects);
        QCOMPARE(store.socket(accountId) != nullptr, connects);
        // Asked once, by the click: never again because of the older list.
        QCOMPARE(server.server->requestCount(ListServer::kConnectPrefix + accountId), connects ? 1 : 0);
        // A list asked for after the change says what the server holds.
        awaitTask(store.refreshStatus());
        QCOMPARE(switcher.connectButton()->text(), after);
    }

    void avatarDotFollowsTheLevel()
    {
        ChatStore store;
        ChatAccount a;
        a.accountId = u"x"_s;
        a.remark = u"店"_s;
        a.connected = true;
        store.setAccounts({a});
        AccountAvatar avatar(&store, 40);
        avatar.setAccount(a);
        avatar.resize(40, 40);
        const QImage image = avatar.grab().toImage();
        // The dot (0.28 of 40) sits in the bottom-right corner, green.
        const QColor dot = image.pixelColor(40 - 6, 40 - 6);
        QVERIFY2(dot.green() > 150 && dot.red() < 120, qPrintable(dot.name()));
    }
};

VELMORA_TEST(TestSwitcher)
#include "tst_switcher.moc"
