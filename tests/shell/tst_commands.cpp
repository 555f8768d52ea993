/*
 * Tests AccountCommands, which builds a menu from the ChatStore's accounts. The first nine
 * accounts get Ctrl+1..Ctrl+9, followed by fixed commands to open the current account in a window,
 * merge all windows, and refresh. The tests follow selection, the shared ChatWindows registry and
 * the open callback through these actions. They also check that a host widget ends up with exactly
 * one action per shortcut after rebuilds. The registry is shared, so tests unregister what they
 * detach.
 */
#include "Core/AuthStore.h"
#include "Core/ChatStore.h"
#include "UI/Shell/ChatWindows.h"
#include "UI/Shell/AccountCommands.h"

#include "FakeServer.h"
#include "PageTestUtil.h"
#include "TestRegistry.h"

#include <QAction>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Builds ids a1..an with numbered remarks, all connected and active. For example, n = 3 gives a1,
// a2 and a3.
QList<ChatAccount> accounts(int n)
{
    QList<ChatAccount> list;
    for (int i = 1; i <= n; ++i) {
        ChatAccount a;
        a.accountId = u"a%1"_s.arg(i);
        a.remark = u"店铺%1"_s.arg(i);
        a.connected = true;
        a.status = u"active"_s;
        list.append(a);
    }
    return list;
}

} // namespace

class TestCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<ChatStore> store;
    std::unique_ptr<AccountCommands> commands;
    QStringList opened;

    // Registers a shown window in the shared registry. The returned pointer destroys it at scope
    // end, which drops the registry entry.
    std::unique_ptr<QWidget> detach(const QString &accountId)
    {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(ChatWindows::chatWindowName(accountId));
        w->show();
        ChatWindows::shared().registerWindow(accountId, w.get());
        return w;
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<ChatStore>();
        opened.clear();
        // The callback only records the requested account ids, so no real window is opened.
        commands = std::make_unique<AccountCommands>(store.get(), [this](const QString &id) { opened << id; });
    }

    void cleanup()
    {
        commands.reset();
        store.reset();
    }

    void twelveAccountsGiveNineItems()
    {
        store->setAccounts(accounts(12));
        const QList<QAction *> items = commands->accountActions();
        // Twelve accounts yield nine items, with Ctrl+1 to Ctrl+9 in list order.
        QCOMPARE(items.size(), 9);
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(items.at(i)->text(), u"店铺%1"_s.arg(i + 1));
            QCOMPARE(items.at(i)->shortcut(), QKeySequence(u"Ctrl+%1"_s.arg(i + 1)));
        }
        QStringList texts;
        for (QAction *a : commands->menu()->actions())
            texts << (a->isSeparator() ? u"---"_s : a->text());
        // mid(9) skips the nine account items, and separators are written as "---".
        QCOMPARE(texts.mid(9), (QStringList{u"---"_s, u"在新窗口打开当前账号"_s, u"合并所有账号窗口"_s, u"---"_s,
                                            u"刷新会话"_s}));
        QCOMPARE(commands->openInWindowAction()->shortcut(), QKeySequence(u"Ctrl+Shift+N"_s));
        QCOMPARE(commands->refreshAction()->shortcut(), QKeySequence(u"Ctrl+R"_s));

        items.at(0)->trigger();
        QCOMPARE(store->selectedAccountId(), std::optional<QString>(u"a1"_s));
        // The list reordered: the items follow it.
        QList<ChatAccount> reordered = accounts(12);
        std::reverse(reordered.begin(), reordered.end());
        store->setAccounts(reordered);
        // After reversing the list, a12 comes first, and each action's data carries its account
        // id.
        QCOMPARE(commands->accountActions().first()->data().toString(), u"a12"_s);
    }

    void accountNamesAreShownAsWritten()
    {
        QList<ChatAccount> named = accounts(2);
        named[0].remark = u"B&Q 门店"_s;
        named[1].remark = u"<b>粗体</b>\n第二行"_s;
        store->setAccounts(named);
        const QList<QAction *> items = commands->accountActions();
        QCOMPARE(items.size(), 2);
        // "&" doubled: shown as written, no Alt mnemonic; a line break folded.
        QCOMPARE(items.at(0)->text(), u"B&&Q 门店"_s);
        // Tags are kept as plain text and the newline becomes a single space.
        QCOMPARE(items.at(1)->text(), u"<b>粗体</b> 第二行"_s);
    }

    void noAccountsStartsWithTheDivider()
    {
        QVERIFY(commands->accountActions().isEmpty());
        // With no accounts, the menu begins directly with the divider before the fixed commands.
        QVERIFY(commands->menu()->actions().first()->isSeparator());
    }

    void mergeOnlyWhileSomethingIsDetached()
    {
        store->setAccounts(accounts(3));
        QVERIFY(!commands->mergeAllAction()->isEnabled());
        auto w2 = detach(u"a2"_s);
        auto w3 = detach(u"a3"_s);
        QVERIFY(commands->mergeAllAction()->isEnabled());
        commands->mergeAllAction()->trigger();
        // QTRY is used because merging hides the windows through the event loop.
        QTRY_VERIFY(!w2->isVisible() && !w3->isVisible());
        QVERIFY(ChatWindows::shared().detached().isEmpty());
        QVERIFY(!commands->mergeAllAction()->isEnabled());
    }

    void detachedAccountComesForward()
    {
        store->setAccounts(accounts(3));
        store->setSelectedAccountId(u"a1"_s);
        auto w3 = detach(u"a3"_s);
        w3->hide();
        // Index 2 is a3, which is detached. Its window comes forward while the selection stays on
        // a1.
        commands->accountActions().at(2)->trigger();
        QVERIFY(w3->isVisible());
        QCOMPARE(store->selectedAccountId(), std::optional<QString>(u"a1"_s));
        // A window closed without unregistering: focus finds it gone and the
        // selection changes instead.
        ChatWindows::shared().registerWindow(u"a2"_s, new QWidget);
        // The window is deleted without being unregistered, leaving a stale entry for a2.
        delete ChatWindows::shared().window(u"a2"_s);
        commands->accountActions().at(1)->trigger();
        QCOMPARE(store->selectedAccountId(), std::optional<QString>(u"a2"_s));
        ChatWindows::shared().unregisterWindow(u"a3"_s);
    }

    void openInWindowNeedsACurrentAccount()
    {
        store->setAccounts(accounts(3));
        // With no current account, nothing is opened.
        commands->openInWindowAction()->trigger();
        QVERIFY(opened.isEmpty());
        store->setSelectedAccountId(u"a2"_s);
        commands->openInWindowAction()->trigger();
        QCOMPARE(opened, QStringList{u"a2"_s});
        // Already detached: its window comes forward, no second one opens.
        auto w2 = detach(u"a2"_s);
        w2->hide();
        commands->openInWindowAction()->trigger();
        QCOMPARE(opened.size(), 1);
        QVERIFY(w2->isVisible());
        ChatWindows::shared().unregisterWindow(u"a2"_s);
    }

    void shortcutFiresOnceAfterTheAccountsArriveAgain()
    {
        // A duplicated shortcut left on the host would print Qt's ambiguity warning, which now
        // fails the test.
        QTest::failOnWarning(QRegularExpression(u"Ambiguous shortcut"_s));
        QWidget host;
        commands->setHost(&host);
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        // The accounts arrive, then again with new titles: each time the menu
        // is rebuilt and the host must keep one action per shortcut.
        store->setAccounts(accounts(3));
        QList<ChatAccount> renamed = accounts(3);
        renamed[0].remark = u"改名店铺"_s;
        store->setAccounts(renamed);
        store->setSelectedAccountId(u"a2"_s);
        QList<QKeySequence> keys;
        for (QAction *action : host.actions()) {
            if (!action->shortcut().isEmpty())
                keys << action->shortcut();
        }
        // Three account keys plus Ctrl+Shift+N and Ctrl+R make five.
        QCOMPARE(keys.size(), 5);
        // The set is as large as the list only if no key sequence repeats.
        QCOMPARE(QSet<QKeySequence>(keys.begin(), keys.end()).size(), keys.size());

        QTest::keyClick(&host, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(opened, QStringList{u"a2"_s});
        QTest::keyClick(&host, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(store->selectedAccountId(), std::optional<QString>(u"a1"_s));
        // The menu after the rebuild: each command once, with its keys.
        QMenu *menu = commands->menu();
        menu->popup(host.mapToGlobal(QPoint(20, 20)));
        QVERIFY(captureLooks(menu, u"account-commands-menu"_s));
        menu->hide();
        // Clearing the host removes every action that was added to it.
        commands->setHost(nullptr);
        QVERIFY(host.actions().isEmpty());
    }

    void refreshReloadsTheCurrentList()
    {
        FakeServer server;
        QVERIFY(server.listen());
        const QString path = u"/api/v1/chat-new/conversations/a2"_s;
        // The route answers with an empty, successful conversation page.
        server.route(u"GET"_s, path,
                     FakeServer::Response::json(QJsonObject{{"success", true},
                                                            {"data", QJsonObject{{"conversations", QJsonArray{}},
                                                                                 {"hasMore", false}}}}));
        // The shared auth store gets the fake server's URL and tokens so the refresh can send its
        // request; logout below resets it.
        AuthStore::shared().setServerURL(server.baseUrl());
        AuthStore::shared().save(u"tok"_s, u"ref"_s, u"op"_s, false);
        store->setAccounts(accounts(3));
        commands->refreshAction()->trigger();
        // Gives any wrongly sent request a chance to arrive before asserting that none did.
        QCoreApplication::processEvents();
        QCOMPARE(server.requestCount(path), 0); // nothing is current
        store->setSelectedAccountId(u"a2"_s);
        commands->refreshAction()->trigger();
        QTRY_COMPARE(server.requestCount(path), 1);
        AuthStore::shared().logout();
        store.reset();
    }
};

VELMORA_TEST(TestCommands)
#include "tst_commands.moc"
