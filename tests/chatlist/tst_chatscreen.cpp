/*
 * Integration tests for the conversation screen, run against a local fake server that serves
 * accounts and conversation pages and pushes messages over WebSockets. initTestCase prepares the
 * shared pieces once; init resets the server's fixtures, routes and request log, drops the stored
 * merged mode and logs in, and cleanup stops the Coordinator, unregisters detached windows and
 * logs out, so each test starts from the same state. A test fills the server, builds a Harness
 * holding a ChatStore and a ChatScreen over it, waits for rows, then drives clicks, keys and
 * setters and checks models, shown widgets and texts.
 */
#include "Core/APIClient.h"
#include "Core/ChatStore.h"
#include "Features/Chat/ConversationListModel.h"
#include "UI/Chat/ChatAccountState.h"
#include "UI/Chat/ChatDetachedNotice.h"
#include "UI/Chat/ChatDetailPane.h"
#include "UI/Chat/ChatFilterTabs.h"
#include "UI/Chat/ChatModeHeader.h"
#include "UI/Chat/ChatOfflineBanner.h"
#include "UI/Look/ChatText.h"
#include "UI/Chat/ChatScreen.h"
#include "UI/Chat/ConversationList.h"
#include "UI/Shell/ChatShellHost.h"
#include "UI/Shell/ChatWindows.h"
#include "UI/Shell/Coordinator.h"
#include "UI/Look/SearchBox.h"

#include "ListServer.h"
#include "ListShots.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

void click(ConversationList *list, int row)
{
    // Clicks with the left button at the centre of the row's rectangle, sent to the list's
    // viewport widget.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
}

QStringList cids(const ConversationListModel *model)
{
    // Row cids in model order, so tests compare both membership and sort order.
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->cid(i);
    return out;
}

} // namespace

class TestChatScreen : public QObject
{
    Q_OBJECT

    ListServer server;
    // Passed by address to the Coordinator in initTestCase, so they live as members for the whole
    // run.
    QuietNotifier notifier;
    QuietBadge badge;

    // Two accounts, three conversations each; "小店" has 3 unread.
    void twoAccounts()
    {
        // Times are relative to now: acc1's c1, c2, c3 are 1 min, 10 min and 2 h old, acc2's d1,
        // d2, d3 are 30 s, 15 min and 25 h old; unread counts 2 + 1 give 小店 its 3.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        server.accounts = QJsonArray{ListServer::account(u"acc1"_s, u"小店"_s), ListServer::account(u"acc2"_s, u"二店"_s)};
        server.conversations.insert(u"acc1"_s, QJsonArray{ListServer::conv(u"c1"_s, u"小明"_s, now - 60'000, 2),
                                                          ListServer::conv(u"c2"_s, u"Alice"_s, now - 600'000, 1,
                                                                           u"在吗？"_s, u"Nike Air"_s),
                                                          ListServer::conv(u"c3"_s, u"老王"_s, now - 7'200'000)});
        server.conversations.insert(u"acc2"_s, QJsonArray{ListServer::conv(u"d1"_s, u"阿杰"_s, now - 30'000),
                                                          ListServer::conv(u"d2"_s, u"Bob"_s, now - 900'000),
                                                          ListServer::conv(u"d3"_s, u"小红"_s, now - 90'000'000)});
    }

    // A view over a store that loaded from the server.
    struct Harness
    {
        // Declared before view so it is built first and destroyed last, since the screen is given
        // its address.
        ChatStore store;
        ChatScreen view{&store};
        QStringList opened;

        Harness()
        {
            // Records requested window ids instead of opening windows, so tests can check whether
            // the split button asked for one.
            view.setOpenWindow([this](const QString &id) { opened << id; });
            view.resize(1100, 720);
        }
        bool load()
        {
            view.show();
            // Waits up to 10 s for the first rows; false means the load produced none in time.
            return QTest::qWaitFor([this] { return view.listModel()->rowCount() > 0; }, 10000);
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        // As the shell does before it builds a chat screen.
        ChatShellHost::install();
        APIClient::shared();
        QVERIFY(server.start());
        Coordinator::shared().setNotifier(&notifier);
        Coordinator::shared().setTitleBadge(&badge);
        Coordinator::shared().setActiveCheck([] { return true; });
    }

    void init()
    {
        // Every test starts from an empty server and a fresh request log, so request counts such
        // as convRequests begin at zero.
        server.accounts = {};
        server.conversations.clear();
        server.convReplies.clear();
        server.sellers = {};
        server.routes();
        server.server->clearRequests();
        // Removes the stored merged mode so no test starts merged because of an earlier one.
        QSettings().remove(ChatScreen::kMergedKey);
        server.login();
    }

    void cleanup()
    {
        Coordinator::shared().stop();
        // Drops window registrations made during the test so the next one sees no detached
        // account.
        for (const QString &id : ChatWindows::shared().windowKeys())
            ChatWindows::shared().unregisterWindow(id);
        AuthStore::shared().logout();
    }

    void twoAccountsLoad()
    {
        twoAccounts();
        Harness h;
        QVERIFY(h.load());
        // With nothing chosen, the first account, acc1, becomes the current one.
        QCOMPARE(h.view.currentAccountId(), std::optional<QString>(u"acc1"_s));
        QCOMPARE(cids(h.view.listModel()), (QStringList{u"c1"_s, u"c2"_s, u"c3"_s}));
        QTRY_COMPARE(h.view.filterTabs()->unreadTab()->text(), u"未读 3"_s);
        // The list page, the list's parent, is the shown content, and no empty text is set.
        QCOMPARE(h.view.shownContent(), h.view.list()->parentWidget());
        QVERIFY(h.view.emptyText().isEmpty());
        // Two accounts: the two-way switch with the account's title.
        QVERIFY(h.view.modeHeader()->modeSwitch()->isVisibleTo(&h.view));
        QCOMPARE(h.view.modeHeader()->accountSegment()->text(), u"小店"_s);
        QCOMPARE(h.view.sidebar()->width(), ChatScreen::kSidebarWidth);

        // The unread tab keeps the unread conversations.
        QTest::mouseClick(h.view.filterTabs()->unreadTab(), Qt::LeftButton);
        // c3 has no unread messages, so only c1 and c2 stay.
        QCOMPARE(cids(h.view.listModel()), (QStringList{u"c1"_s, u"c2"_s}));
        QTest::mouseClick(h.view.filterTabs()->allTab(), Qt::LeftButton);

        // Merged: every account's conversations, newest first.
        QTRY_COMPARE(h.store.conversations(u"acc2"_s).size(), 3);
        // acc2's conversations must have arrived first, or the merged list would hold only acc1's
        // rows.
        QTest::mouseClick(h.view.modeHeader()->allSegment(), Qt::LeftButton);
        QVERIFY(h.view.mergedMode());
        QCOMPARE(h.view.shownContent(), h.view.mergedList()->parentWidget());
        // Newest first by age: d1 30 s, c1 1 min, c2 10 min, d2 15 min, c3 2 h, d3 25 h.
        QCOMPARE(cids(h.view.mergedModel()), (QStringList{u"d1"_s, u"c1"_s, u"c2"_s, u"d2"_s, u"c3"_s, u"d3"_s}));
        // acc2 has no unread messages, so the merged total stays 3.
        QCOMPARE(h.view.filterTabs()->unreadTab()->text(), u"未读 3"_s);
    }

    void pushedMessageMovesRowAndRaisesUnread()
    {
        twoAccounts();
        Harness h;
        QSignalSpy opened(server.server.get(), &FakeServer::webSocketOpened);
        QVERIFY(h.load());
        // The push below goes over acc1's WebSocket, so it has to be open first.
        QTRY_VERIFY(!server.server->socketsFor(u"/api/v1/chat-new/ws/acc1"_s).isEmpty());
        QSignalSpy reset(h.view.listModel(), &QAbstractItemModel::modelReset);
        // c3 had no unread messages; the pushed one moves it to the top, updates its summary and
        // raises the total from 3 to 4.
        server.push(u"acc1"_s, u"c3"_s, u"还有货吗"_s, QDateTime::currentMSecsSinceEpoch());
        QTRY_COMPARE(cids(h.view.listModel()), (QStringList{u"c3"_s, u"c1"_s, u"c2"_s}));
        QCOMPARE(h.view.listModel()->conversation(0).lastMessageSummary, u"还有货吗"_s);
        QTRY_COMPARE(h.view.filterTabs()->unreadTab()->text(), u"未读 4"_s);
        // The reorder must come from row changes, not a full model reset.
        QCOMPARE(reset.size(), 0);
    }

    void retryAfterAFailedLoad()
    {
        twoAccounts();
        // Only acc1's conversation request fails, with status 500 and a detail message.
        server.convReplies.insert(u"acc1"_s, FakeServer::Response::json(QJsonObject{{"detail", "服务器忙"}}, 500));
        Harness h;
        h.view.show();
        QTRY_VERIFY(h.store.accounts().size() == 2);
        QTRY_VERIFY(server.convRequests(u"acc1"_s) >= 1);
        // Never loaded with an account present: the loading text stays and retry is offered.
        QTRY_COMPARE(h.view.emptyText(), u"正在加载会话…"_s);
        QVERIFY(h.view.retryButton()->isVisibleTo(&h.view));
        // The failure is also the store's error, shown as the "提示" alert;
        // closing it clears the error.
        QTRY_VERIFY(h.view.errorAlert() != nullptr);
        QCOMPARE(h.view.errorAlert()->text(), u"提示"_s);
        QVERIFY(h.view.errorAlert()->informativeText().contains(u"服务器忙"_s));
        h.view.errorAlert()->close();
        QTRY_VERIFY(!h.store.error().has_value());
        QVERIFY(ListShots::shootAll(&h.view, u"chatview-retry"_s));

        // Without the override the route answers with the fixture conversations, so the retry
        // succeeds.
        server.convReplies.clear();
        QTest::mouseClick(h.view.retryButton(), Qt::LeftButton);
        QTRY_COMPARE(cids(h.view.listModel()), (QStringList{u"c1"_s, u"c2"_s, u"c3"_s}));
        QTRY_VERIFY(h.view.emptyText().isEmpty());
    }

    void emptyStates()
    {
        // One account with no conversations at all.
        server.accounts = QJsonArray{ListServer::account(u"acc1"_s, u"小店"_s)};
        Harness h;
        h.view.show();
        // hasConversations turns true once the empty reply is stored, which is when the loaded
        // empty text applies.
        QTRY_VERIFY(h.store.hasConversations(u"acc1"_s));
        QTRY_COMPARE(h.view.emptyText(), u"暂无会话"_s);
        QVERIFY(!h.view.retryButton()->isVisibleTo(&h.view));
        // One account: only its title, and the split button.
        QVERIFY(!h.view.modeHeader()->modeSwitch()->isVisibleTo(&h.view));
        QCOMPARE(h.view.modeHeader()->title()->text(), u"小店"_s);
        QVERIFY(h.view.modeHeader()->splitButton()->isVisibleTo(&h.view));
        // Two spaces: searching, so no match.
        h.view.setSearch(u"  "_s);
        // Whitespace counts as searching, so the no-match text replaces the plain empty text even
        // though no row was filtered.
        QCOMPARE(h.view.emptyText(), u"没有匹配的会话"_s);
    }

    void searchKeepsRowsAndNeverPages()
    {
        twoAccounts();
        QJsonArray many;
        for (int i = 0; i < 3; ++i)
            many.append(ListServer::conv(u"c%1"_s.arg(i), u"买家%1"_s.arg(i), 1'700'000'000'000 - i));
        // The second argument to page marks the reply as having more, which lets the list ask for
        // the next page once its last row shows.
        server.convReplies.insert(u"acc1"_s, FakeServer::Response::json(ListServer::page(many, true)));
        Harness h;
        QVERIFY(h.load());
        // The last row is on screen: the next page is asked for once.
        QTRY_VERIFY(server.convRequests(u"acc1"_s) >= 2);
        // Request count before searching; it must stay the same through the search, a short wait
        // and a scroll back to the top.
        const int before = server.convRequests(u"acc1"_s);
        h.view.setSearch(u"  "_s);
        // Two spaces still keep all three rows.
        QCOMPARE(h.view.listModel()->rowCount(), 3);
        QTest::qWait(50); // let a wrongly queued page request show
        h.view.list()->verticalScrollBar()->setValue(0);
        QCOMPARE(server.convRequests(u"acc1"_s), before);
    }

    void selectionPerAccountAndMoves()
    {
        twoAccounts();
        Harness h;
        QVERIFY(h.load());
        QTRY_COMPARE(h.store.conversations(u"acc2"_s).size(), 3);

        // Alt+Down with nothing selected selects the first row, Alt+Up the last.
        h.view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&h.view));
        // Alt+Down from no selection picks the first row, then steps one row at a time; the fourth
        // press stays on c3, the last row.
        QTest::keyClick(&h.view, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(h.view.selectedCid(), std::optional<QString>(u"c1"_s));
        QTest::keyClick(&h.view, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(h.view.selectedCid(), std::optional<QString>(u"c2"_s));
        QTest::keyClick(&h.view, Qt::Key_Down, Qt::AltModifier);
        QTest::keyClick(&h.view, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(h.view.selectedCid(), std::optional<QString>(u"c3"_s));
        // Clears acc1's selection in the Coordinator, so move(-1) starts from no selection and
        // goes to the last row.
        Coordinator::shared().setSelected(u"acc1"_s, {});
        h.view.move(-1);
        QCOMPARE(h.view.selectedCid(), std::optional<QString>(u"c3"_s));

        // A click selects; the room of that conversation opens.
        click(h.view.list(), 1);
        QCOMPARE(h.view.selectedCid(), std::optional<QString>(u"c2"_s));
        // The detail pane's room identity is the account id and cid joined by "|".
        QCOMPARE(h.view.detailPane()->roomIdentity(), u"acc1|c2"_s);
        QCOMPARE(h.view.list()->selectedRow(), 1);

        // Switching to the other account and back restores its selection;
        // the search text stays.
        h.view.setSearch(u"o"_s);
        // acc2 has no selection of its own yet, so the pane closes; the search text survives the
        // switch.
        h.store.setSelectedAccountId(u"acc2"_s);
        QCOMPARE(h.view.selectedCid(), std::nullopt);
        QCOMPARE(h.view.search(), u"o"_s);
        QCOMPARE(h.view.detailPane()->roomIdentity(), QString());
        // Clearing the search first makes row 2 the third of acc2's rows, d3.
        h.view.setSearch({});
        click(h.view.list(), 2);
        QCOMPARE(h.view.selectedCid(), std::optional<QString>(u"d3"_s));
        h.store.setSelectedAccountId(u"acc1"_s);
        // acc1's selection c2 was kept and comes back with its row and room.
        QCOMPARE(h.view.selectedCid(), std::optional<QString>(u"c2"_s));
        QCOMPARE(h.view.list()->selectedRow(), 1);
        QCOMPARE(h.view.detailPane()->roomIdentity(), u"acc1|c2"_s);

        // A selected conversation hidden by the search keeps its room open.
        h.view.setSearch(u"老王"_s);
        // Only 老王 (c3) matches, yet the room of c2 stays open.
        QCOMPARE(h.view.listModel()->rowCount(), 1);
        QCOMPARE(h.view.detailPane()->roomIdentity(), u"acc1|c2"_s);
        // Alt+Down with the selection filtered out selects the first shown row.
        h.view.move(1);
        QCOMPARE(h.view.selectedCid(), std::optional<QString>(u"c3"_s));
    }

    void locateScrollsToTheFirstUnread()
    {
        server.accounts = QJsonArray{ListServer::account(u"acc1"_s, u"小店"_s)};
        QJsonArray many;
        for (int i = 0; i < 40; ++i)
            many.append(ListServer::conv(u"c%1"_s.arg(i), u"买家%1"_s.arg(i), 1'700'000'000'000 - i, i == 25 ? 1 : 0));
        server.conversations.insert(u"acc1"_s, many);
        Harness h;
        QVERIFY(h.load());
        ConversationList *list = h.view.list();
        QCOMPARE(list->verticalScrollBar()->value(), 0);
        // Locating scrolls to the position computed for row 25, the only unread one, clears the
        // pending request and leaves the selection as it was.
        Coordinator::shared().requestLocate();
        QTRY_COMPARE(list->verticalScrollBar()->value(), list->scrollTargetFor(25));
        QVERIFY(!Coordinator::shared().locatePending());
        QCOMPARE(h.view.selectedCid(), std::nullopt); // locating never selects
    }

    void mergedRowOfADetachedAccountFocusesItsWindow()
    {
        twoAccounts();
        Harness h;
        QVERIFY(h.load());
        QTRY_COMPARE(h.store.conversations(u"acc2"_s).size(), 3);
        click(h.view.list(), 0);
        QCOMPARE(h.view.detailPane()->roomIdentity(), u"acc1|c1"_s);

        QWidget window;
        // A plain widget named and registered as acc2's chat window, which makes acc2 count as
        // detached.
        window.setObjectName(ChatWindows::chatWindowName(u"acc2"_s));
        window.show();
        ChatWindows::shared().registerWindow(u"acc2"_s, &window);
        // Merged off: the selected account is acc1, not detached.
        QCOMPARE(h.view.shownContent(), h.view.list()->parentWidget());
        h.view.setMergedMode(true);
        const int row = h.view.mergedModel()->rowOf(u"acc2"_s, u"d2"_s);
        QVERIFY(row >= 0);
        h.view.activateWindow();
        QTRY_VERIFY(h.view.isActiveWindow());
        // Clicking acc2's merged row raises its window and stores d2 as acc2's selection in the
        // Coordinator; the store's account, the room and the merged list's selected row stay on
        // acc1's c1.
        click(h.view.mergedList(), row);
        QTRY_VERIFY(window.isActiveWindow()); // its window came forward
        QCOMPARE(Coordinator::shared().selected().value(u"acc2"_s), u"d2"_s);
        QCOMPARE(h.store.selectedAccountId(), std::optional<QString>(u"acc1"_s));
        QCOMPARE(h.view.detailPane()->roomIdentity(), u"acc1|c1"_s);
        QCOMPARE(h.view.mergedList()->selectedRow(), h.view.mergedModel()->rowOf(u"acc1"_s, u"c1"_s));

        // A row of an account without a window selects that account.
        click(h.view.mergedList(), h.view.mergedModel()->rowOf(u"acc1"_s, u"c3"_s));
        QCOMPARE(h.view.detailPane()->roomIdentity(), u"acc1|c3"_s);

        // The selected account detached with merged mode off: only the notice.
        h.store.setSelectedAccountId(u"acc2"_s);
        // With merged mode on, the merged list is shown even though the selected account is
        // detached.
        QCOMPARE(h.view.shownContent(), h.view.mergedList()->parentWidget());
        h.view.setMergedMode(false);
        QCOMPARE(h.view.shownContent(), h.view.detachedNotice());
        QCOMPARE(h.view.detachedNotice()->headline(), u"「二店」已在独立窗口中打开"_s);
        QVERIFY(ListShots::shootAll(&h.view, u"chatview-detached-notice"_s));
        // The split button only brings the window forward.
        h.view.setMergedMode(true);
        // The window already exists, so no open-window request is recorded.
        QTest::mouseClick(h.view.modeHeader()->splitButton(), Qt::LeftButton);
        QVERIFY(h.opened.isEmpty());
        // Merged back: the notice gives way to the list.
        h.view.setMergedMode(false);
        // The notice's merge button ends the detachment, and the list returns.
        QTest::mouseClick(h.view.detachedNotice()->mergeButton(), Qt::LeftButton);
        QTRY_VERIFY(!ChatWindows::shared().isDetached(u"acc2"_s));
        QCOMPARE(h.view.shownContent(), h.view.list()->parentWidget());
        // Without a window the split button opens one.
        QTest::mouseClick(h.view.modeHeader()->splitButton(), Qt::LeftButton);
        // With acc2 no longer detached, the split button asks to open its window.
        QCOMPARE(h.opened, (QStringList{u"acc2"_s}));
    }

    void detachedWindowShowsItsOwnAccount()
    {
        twoAccounts();
        ChatStore store;
        ChatScreen main(&store);
        main.resize(1000, 700);
        main.show();
        QTRY_COMPARE(store.conversations(u"acc2"_s).size(), 3);
        // A second screen over the same store, bound to acc2 as a detached window is.
        ChatScreen detached(&store, u"acc2"_s);
        detached.resize(1000, 700);
        detached.show();
        // A detached screen has no mode header and lists only its own account's rows.
        QVERIFY(detached.modeHeader() == nullptr);
        QCOMPARE(cids(detached.listModel()), (QStringList{u"d1"_s, u"d2"_s, u"d3"_s}));
        QCOMPARE(detached.content(), ChatListRules::Content::List);
        // Even with merged mode stored, the detached screen keeps showing its account's list.
        QSettings().setValue(ChatScreen::kMergedKey, true);
        QCOMPARE(detached.content(), ChatListRules::Content::List);
        QSettings().remove(ChatScreen::kMergedKey);
    }

    void accountStates()
    {
        QJsonObject disabledOff = ListServer::account(u"dis"_s, u"停用店"_s, false, u"disabled"_s);
        // The disable reason becomes the detail line of the account-state page.
        disabledOff.insert("disable_reason", "风控：需重新登录");
        QJsonObject disabledOn = ListServer::account(u"don"_s, u"禁用在线"_s, true, u"disabled"_s);
        QJsonObject off = ListServer::account(u"off"_s, u"断开店"_s, false);
        // don comes first, so it is the current account when the screen loads.
        server.accounts = QJsonArray{disabledOn, disabledOff, off};
        server.routes();
        // Connecting fails here, so the not-connected view stays.
        server.server->routePrefix(u"POST"_s, u"/api/v1/chat-new/connect/"_s,
                                   FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "账号未登录"}}));
        // Marks off as disconnected by hand, which gives status level 3.
        ChatStore::setManualDisconnected({u"off"_s});
        Harness h;
        h.view.show();
        QTRY_COMPARE(h.store.accounts().size(), 3);
        // Disabled but connected: the red banner over its normal list.
        QCOMPARE(h.view.currentAccountId(), std::optional<QString>(u"don"_s));
        QVERIFY(h.view.disabledBanner()->isVisibleTo(&h.view));
        QCOMPARE(h.view.disabledBannerText(), u"账号已被禁用"_s);
        QCOMPARE(h.view.content(), ChatListRules::Content::List);

        // Disabled and not connected: the banner hides and the account-state page takes over.
        h.store.setSelectedAccountId(u"dis"_s);
        QVERIFY(!h.view.disabledBanner()->isVisibleTo(&h.view));
        QCOMPARE(h.view.shownContent(), h.view.accountState());
        QCOMPARE(h.view.accountState()->headline(), u"账号已被禁用"_s);
        QCOMPARE(h.view.accountState()->detail(), u"风控：需重新登录"_s);

        // The manual mark shows as the detail, with a connect button but no retry hint.
        h.store.setSelectedAccountId(u"off"_s);
        QCOMPARE(h.view.shownContent(), h.view.accountState());
        QCOMPARE(h.view.accountState()->headline(), u"该账号的 IM 未连接"_s);
        QCOMPARE(h.view.accountState()->detail(), u"已手动断开"_s);
        QVERIFY(h.view.accountState()->connectButton()->isVisibleTo(&h.view));
        QVERIFY(!h.view.accountState()->hintShown()); // level 3: no retry hint
        QVERIFY(ListShots::shootAll(&h.view, u"chatview-disconnected"_s));
    }

    void offlineBanner()
    {
        twoAccounts();
        QJsonObject down = ListServer::account(u"acc1"_s, u"小店"_s);
        down.insert("live_online", false);
        down.insert("live_down_seconds", 300);
        // acc1 has been down 300 s, past the 60 s threshold, so the banner lists it under its
        // display name.
        server.accounts[0] = down;
        Harness h;
        QVERIFY(h.load());
        QVERIFY(h.view.offlineBanner()->isVisibleTo(&h.view));
        QCOMPARE(h.view.offlineBanner()->heading(), u"1 个账号消息服务离线"_s);
        QCOMPARE(h.view.offlineBanner()->lines().size(), 1);
        QCOMPARE(h.view.offlineBanner()->lines().first()->text(), u"小店 · 已离线 5 分钟"_s);
        h.store.setSelectedAccountId(u"acc2"_s);
        // Clicking the line selects its account, away from acc2.
        QTest::mouseClick(h.view.offlineBanner()->lines().first(), Qt::LeftButton);
        QCOMPARE(h.store.selectedAccountId(), std::optional<QString>(u"acc1"_s));
    }

    void screenshots()
    {
        twoAccounts();
        QJsonObject down = ListServer::account(u"acc2"_s, u"二店"_s);
        down.insert("live_online", false);
        down.insert("live_down_seconds", 300);
        // acc2 is down, so the offline banner appears in these screenshots.
        server.accounts[1] = down;
        Harness h;
        QVERIFY(h.load());
        QTRY_COMPARE(h.store.conversations(u"acc2"_s).size(), 3);
        click(h.view.list(), 2); // a read conversation: the tab keeps "未读 3"
        QTRY_COMPARE(h.view.filterTabs()->unreadTab()->text(), u"未读 3"_s);
        QVERIFY(ListShots::shootAll(&h.view, u"chatview-two-accounts"_s));

        // Three accounts merged, each ring in its tag colour.
        server.accounts.append(ListServer::account(u"acc3"_s, u"三号店"_s));
        server.conversations.insert(u"acc3"_s, QJsonArray{ListServer::conv(u"e1"_s, u"Carol"_s,
                                                                           QDateTime::currentMSecsSinceEpoch() - 5000, 5)});
        // Reloads accounts so acc3 is picked up, then waits for its single conversation.
        awaitTask(h.store.loadAccounts());
        QTRY_COMPARE(h.store.conversations(u"acc3"_s).size(), 1);
        h.view.setMergedMode(true);
        // Three accounts merged: 3 + 3 + 1 = 7 rows.
        QCOMPARE(h.view.mergedModel()->rowCount(), 7);
        QVERIFY(ListShots::shootAll(&h.view, u"chatview-merged"_s));
        h.view.setMergedMode(false);
    }
};

VELMORA_TEST(TestChatScreen)
#include "tst_chatscreen.moc"
