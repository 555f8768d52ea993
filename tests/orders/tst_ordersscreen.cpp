/*
 * Drives the orders screen end to end against the fake server. It checks which list requests the
 * screen sends (page, page_size, cookie_id, status, search) and what the list, chips, account
 * menu, search box, state overlays and detail pane show in response. Each test first registers
 * routes; open() then builds and shows the screen and waits for a new list request and for the
 * view model to stop loading. init starts the order bench with the fixture and the chat store, and
 * cleanup destroys the screen before stopping the bench, so the screen never outlives the store it
 * was given. Counting listRequests() before and after an action is how most tests tell whether a
 * reload went out.
 */
#include "OrderListServer.h"
#include "TestRegistry.h"
#include "OrderTestBench.h"

#include "Core/ChatStore.h"
#include "Core/ToastCenter.h"
#include "Features/Orders/OrderListModel.h"
#include "Features/Orders/OrdersViewModel.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormMenu.h"
#include "UI/Look/SearchBox.h"
#include "UI/Orders/OrderDetailPane.h"
#include "UI/Orders/OrderRow.h"
#include "UI/Orders/OrdersScreen.h"
#include "UI/Orders/OrderAccountLabel.h"
#include "UI/Orders/OrderEmptyView.h"
#include "UI/Orders/OrderListView.h"
#include "UI/Orders/OrderStatusChips.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Shell/AccountChatWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Flattens menu items into strings that can be compared. A divider becomes an em dash and a
// checked entry gets a trailing check mark, so a checked all-accounts entry followed by a divider
// reads as "全部账号✓", "—".
QStringList accountMenuTitles(const QList<FormMenuItem> &items)
{
    QStringList out;
    for (const FormMenuItem &item : items) {
        if (item.kind == FormMenuItem::Kind::Divider)
            out.append(u"—"_s);
        else
            out.append(item.title + (item.checked ? u"✓"_s : QString()));
    }
    return out;
}

// Opens the menu, reads its items and closes it again, so every call leaves the menu shut. Tests
// call it again before each action so that the check marks they see are current.
QList<FormMenuItem> openAccountMenu(FormMenu *menu)
{
    menu->setOpen(true);
    const QList<FormMenuItem> items = menu->items();
    menu->setOpen(false);
    return items;
}

} // namespace

// The 订单 section against the fake server: the list and its pages, the
// filters and what they send, the states over the list and the chosen order.
class TestOrdersScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;
    // Passed by raw pointer to every OrdersScreen it creates, so it has to outlive view. cleanup
    // enforces that by resetting view first.
    std::unique_ptr<ChatStore> chat;
    // Filled by open() or directly by a test, and reset in cleanup before the bench stops.
    std::unique_ptr<OrdersScreen> view;

    // Every GET that has reached the order list path so far, in arrival order.
    QList<FakeServer::Request> listRequests() const { return f->server.requestsTo(u"GET"_s, OrderListServer::kList); }

    void open(QSize size = QSize(1000, 760))
    {
        // Counting first lets open() wait for a genuinely new request even when an earlier screen
        // in the same test already sent some, as the retry test does.
        const qsizetype before = listRequests().size();
        view = std::make_unique<OrdersScreen>(chat.get());
        view->resize(size);
        view->show();
        QTRY_VERIFY(listRequests().size() > before);
        QTRY_VERIFY(!view->viewModel()->loading());
    }

    // Three accounts, the third with no remark, plus count orders. The default of 25 is more than
    // one 20-row page, so a second page exists.
    void serveMixed(int count = 25)
    {
        OrderListServer::serveAccounts(f->server, QJsonArray{OrderListServer::account(u"acc1"_s, u"主号"_s),
                                                             OrderListServer::account(u"acc2"_s, u"副号"_s),
                                                             OrderListServer::account(u"acc3"_s, QString())});
        OrderListServer::serve(f->server, OrderListServer::listOrders(count));
    }

private Q_SLOTS:
    void init() { QVERIFY(startOrderBench(f, chat)); }
    void cleanup()
    {
        view.reset();
        stopOrderBench(f, chat);
    }

    void firstShowLoadsAccountsThenTheFirstPage()
    {
        serveMixed();
        open();
        // The accounts request must be the very first one the server sees, ahead of any list page.
        QCOMPARE(f->server.requests().first().path, OrderServer::kAccounts);
        QCOMPARE(listRequests().size(), 1);
        QCOMPARE(listRequests().first().rawQuery, u"page=1&page_size=20"_s);
        // 25 orders are served but only 20 rows appear, because the first page holds page_size =
        // 20.
        QCOMPARE(view->list()->model()->rowCount(), 20);
        QCOMPARE(view->titleBar()->width() > 0, true);
        QCOMPARE(view->findChild<QWidget *>(u"ordersColumn"_s)->width(), OrdersScreen::kColumnWidth);
        QCOMPARE(view->accountLabel()->text(), u"全部账号"_s);
        QCOMPARE(view->accountMenu()->toolTip(), u"按账号筛选"_s);
        QCOMPARE(view->chips()->chips().size(), 8);
        // The chip with an empty status is the unfiltered one, and it starts chosen.
        QVERIFY(view->chips()->chip(QString())->isChosen());
        // An empty list state means plain rows with no spinner, error or empty overlay, matching
        // the "rows" case in states_data.
        QCOMPARE(view->listState(), QString());
        // Nothing chosen yet.
        QVERIFY(view->emptyDetail()->isVisible());
        QCOMPARE(static_cast<OrderEmptyView *>(view->emptyDetail())->title(), u"选择一个订单"_s);
        // Shown again: the rows stay, nothing is reloaded.
        view->hide();
        // Hiding and showing again must not send a second list request.
        view->show();
        QCOMPARE(listRequests().size(), 1);
    }

    void scrollingToTheEndLoadsTheSecondPage()
    {
        serveMixed(25);
        // The 600-pixel height keeps the last row out of view, so the list has to be scrolled to
        // reach its end.
        open(QSize(1000, 600));
        OrderListView *list = view->list();
        QVERIFY(!list->lastRowShown());
        // Moving the scroll bar to its maximum reaches the end of the list. That loads page 2 and
        // brings the total to 20 + 5 = 25 orders.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QTRY_COMPARE(view->viewModel()->orders().size(), 25);
        QCOMPARE(listRequests().last().queryValue(u"page"_s), u"2"_s);
        QTRY_COMPARE(list->model()->rowCount(), 25);
        // Only the rows in view are painted.
        const int before = list->rowDelegate()->paintCount();
        // paintCount is sampled around one forced repaint. The rows painted must be at least one
        // and no more than the visible range; for example, with rows 12 to 24 visible, at most 13
        // may be painted.
        list->viewport()->repaint();
        const int painted = list->rowDelegate()->paintCount() - before;
        QVERIFY2(painted >= 1 && painted <= list->lastVisibleRow() - list->firstVisibleRow() + 1,
                 qPrintable(QString::number(painted)));
        QVERIFY(painted < 25);
    }

    void chipSendsItsStatusAndReloadsWhenChosenAgain()
    {
        serveMixed();
        open();
        OrderStatusChip *pending = view->chips()->chip(u"pending_ship"_s);
        QVERIFY(pending);
        QCOMPARE(pending->text(), u"待发货"_s);
        // A click on the chip sends status=pending_ship after the paging keys, and every order
        // that comes back must carry that status.
        QTest::mouseClick(pending, Qt::LeftButton);
        QTRY_COMPARE(listRequests().size(), 2);
        QCOMPARE(listRequests().last().rawQuery, u"page=1&page_size=20&status=pending_ship"_s);
        QTRY_VERIFY(!view->viewModel()->loading());
        QVERIFY(pending->isChosen());
        QVERIFY(!view->chips()->chip(QString())->isChosen());
        for (const Order &o : view->viewModel()->orders())
            QCOMPARE(o.status, u"pending_ship"_s);
        // Clicking the chip that is already chosen does not turn the filter off: it sends the same
        // status again as a fresh request.
        QTest::mouseClick(pending, Qt::LeftButton);
        QTRY_COMPARE(listRequests().size(), 3);
        QCOMPARE(listRequests().last().queryValue(u"status"_s), u"pending_ship"_s);
    }

    void accountMenu()
    {
        serveMixed();
        open();
        QCOMPARE(accountMenuTitles(openAccountMenu(view->accountMenu())),
                 QStringList({u"全部账号✓"_s, u"—"_s, u"主号"_s, u"副号"_s, u"acc3"_s}));
        // Index 3 is 副号 (acc2), since index 0 is the all-accounts entry, 1 is the divider and 2 is
        // 主号.
        openAccountMenu(view->accountMenu()).at(3).run();
        QTRY_COMPARE(listRequests().size(), 2);
        // The account goes out as cookie_id, and it appears ahead of the paging keys in the raw
        // query.
        QCOMPARE(listRequests().last().rawQuery, u"cookie_id=acc2&page=1&page_size=20"_s);
        QCOMPARE(view->accountLabel()->text(), u"副号"_s);
        // The tooltip follows the chosen account, while the label shows that account's remark.
        QCOMPARE(view->accountMenu()->toolTip(), u"账号：副号"_s);
        QCOMPARE(accountMenuTitles(openAccountMenu(view->accountMenu())),
                 QStringList({u"全部账号"_s, u"—"_s, u"主号"_s, u"副号✓"_s, u"acc3"_s}));
        // The marked entry again still reloads.
        openAccountMenu(view->accountMenu()).at(3).run();
        QTRY_COMPARE(listRequests().size(), 3);
        QCOMPARE(listRequests().last().queryValue(u"cookie_id"_s), u"acc2"_s);
        // Entry 0 removes the account filter: the request carries no cookie_id key at all, not an
        // empty one.
        openAccountMenu(view->accountMenu()).at(0).run();
        QTRY_COMPARE(listRequests().size(), 4);
        QVERIFY(!listRequests().last().hasQueryItem(u"cookie_id"_s));
        QCOMPARE(view->accountLabel()->text(), u"全部账号"_s);
    }

    void noAccountsLeavesAllAndTheDivider()
    {
        // A 500 reply on the accounts list leaves only the fixed all-accounts entry and the
        // divider, and the list still loads.
        f->server.route(u"GET"_s, OrderServer::kAccounts, FakeServer::Response::json(QJsonObject{}, 500));
        OrderListServer::serve(f->server, OrderListServer::listOrders(3));
        open();
        QCOMPARE(accountMenuTitles(openAccountMenu(view->accountMenu())), QStringList({u"全部账号✓"_s, u"—"_s}));
        QCOMPARE(view->accountLabel()->text(), u"全部账号"_s);
    }

    void searchReloadsOnReturnAndOnClear()
    {
        serveMixed();
        open();
        QLineEdit *edit = view->searchBox()->lineEdit();
        QVERIFY(edit);
        // Each keystroke updates search() in the view model at once.
        QTest::keyClicks(edit, u"50003"_s);
        QCOMPARE(view->viewModel()->search(), u"50003"_s);
        QCOMPARE(listRequests().size(), 1); // typing alone sends nothing
        // Return commits the search, and the only order matching 50003 is left in orders().
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(listRequests().size(), 2);
        QCOMPARE(listRequests().last().queryValue(u"search"_s), u"50003"_s);
        QTRY_COMPARE(view->viewModel()->orders().size(), 1);
        // Clearing sends a request with no search key at all, rather than an empty search=.
        QTest::mouseClick(view->searchBox()->clearButton(), Qt::LeftButton);
        QTRY_COMPARE(listRequests().size(), 3);
        QVERIFY(!listRequests().last().hasQueryItem(u"search"_s));
    }

    void refreshButtonAndKey()
    {
        serveMixed();
        open();
        QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(listRequests().size(), 2);
        // The window is activated and the list focused before Ctrl+R is pressed, and the QTRY
        // waits until focus has actually arrived.
        QApplication::setActiveWindow(view.get());
        view->list()->setFocus();
        QTRY_VERIFY(view->list()->hasFocus());
        QTest::keyClick(view->list(), Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(listRequests().size(), 3);
        QCOMPARE(view->refreshButton()->toolTip(), u"刷新（Ctrl+R）"_s);
    }

    // kind picks how the list route answers. "hang" never replies, "fail" returns 503 with a
    // detail, and "none" and "rows" serve 0 and 3 orders. state is the expected overlay name,
    // empty for plain rows, and text is the expected error text, taken from the reply's detail.
    void states_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("loading with no rows") << u"hang"_s << u"spinner"_s << QString();
        QTest::newRow("failed with no rows") << u"fail"_s << u"error"_s << u"订单服务不可用"_s;
        QTest::newRow("no orders") << u"none"_s << u"empty"_s << QString();
        QTest::newRow("rows") << u"rows"_s << QString() << QString();
    }
    void states()
    {
        QFETCH(QString, kind);
        QFETCH(QString, state);
        QFETCH(QString, text);
        // Accounts answer with an empty list, so the list route alone decides the state.
        OrderListServer::serveAccounts(f->server, {});
        if (kind == u"hang")
            f->server.route(u"GET"_s, OrderListServer::kList, hangingReply());
        else if (kind == u"fail")
            f->server.route(u"GET"_s, OrderListServer::kList,
                            FakeServer::Response::json(QJsonObject{{u"detail"_s, u"订单服务不可用"_s}}, 503));
        else
            OrderListServer::serve(f->server, OrderListServer::listOrders(kind == u"rows" ? 3 : 0));
        view = std::make_unique<OrdersScreen>(chat.get());
        view->resize(1000, 700);
        view->show();
        QTRY_VERIFY(!listRequests().isEmpty());
        // A hanging reply never ends loading, so only the other kinds wait for it; the "hang" case
        // checks the spinner while loading is still under way.
        if (kind != u"hang")
            QTRY_VERIFY(!view->viewModel()->loading());
        QCOMPARE(view->listState(), state);
        QCOMPARE(view->errorText(), text);
        // The small bottom spinner belongs to next-page loads only, so it stays hidden in every
        // first-page state.
        QVERIFY(!view->showsMoreSpinner());
    }

    void errorWithRowsShowsNothingAndRetryReloads()
    {
        serveMixed(3);
        open();
        // The route is replaced after rows exist, so the refresh fails with 3 rows already on
        // screen.
        f->server.route(u"GET"_s, OrderListServer::kList,
                        FakeServer::Response::json(QJsonObject{{u"detail"_s, u"超时"_s}}, 500));
        QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(view->viewModel()->error(), std::optional<QString>(u"超时"_s));
        // With rows present, the error is kept in the view model, but no overlay is shown and the
        // rows stay.
        QCOMPARE(view->listState(), QString());
        QCOMPARE(view->list()->model()->rowCount(), 3);

        // With no rows the error shows, and "重试" asks again.
        view.reset();
        // The new screen meets the still-failing route with no rows at all, so the error overlay
        // shows.
        open();
        QCOMPARE(view->listState(), u"error"_s);
        const qsizetype before = listRequests().size();
        // Working routes are registered before the retry, and the retry must send exactly one more
        // list request.
        serveMixed(2);
        QTest::mouseClick(view->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(listRequests().size(), before + 1);
        QTRY_COMPARE(view->list()->model()->rowCount(), 2);
        QCOMPARE(view->listState(), QString());
    }

    void aRunningNextPageShowsTheSmallSpinner()
    {
        auto gate = std::make_shared<FakeServerGate>();
        const QList<QJsonObject> orders = OrderListServer::listOrders(30);
        OrderListServer::serveAccounts(f->server, {});
        // Page 1 answers at once, while page 2 is held behind the gate until gate->open(), which
        // keeps the next-page load in flight.
        f->server.route(u"GET"_s, OrderListServer::kList, [orders, gate](const FakeServer::Request &r) {
            const int page = r.queryValue(u"page"_s).toInt();
            FakeServer::Response reply = FakeServer::Response::json(OrderListServer::page(orders, page, 20));
            return page == 2 ? reply.heldBy(gate) : reply;
        });
        open(QSize(1000, 600));
        view->viewModel()->loadMore();
        QTRY_VERIFY(view->showsMoreSpinner());
        // While a next page loads over existing rows, the list state stays empty and only the
        // small spinner marks the load.
        QCOMPARE(view->listState(), QString());
        gate->open();
        QTRY_VERIFY(!view->showsMoreSpinner());
        // 30 rows: 20 from page 1 plus the remaining 10 from page 2.
        QCOMPARE(view->list()->model()->rowCount(), 30);
    }

    // The chosen order stays in the pane when a filter hides its row.
    void selectionSurvivesAFilterThatHidesIt()
    {
        serveMixed();
        OrderServer::serve(f->server, OrderListServer::listOrder(1)); // "50001", shipped
        open();
        OrderListView *list = view->list();
        // The row is looked up by order number instead of assuming a position.
        const int row = list->model()->rowOf(u"50001"_s);
        QVERIFY(row >= 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
        QCOMPARE(view->selectedOrderId(), u"50001"_s);
        QCOMPARE(list->selectedRow(), row);
        QVERIFY(view->detail());
        QCOMPARE(view->detail()->model()->orderNo(), u"50001"_s);
        QVERIFY(!view->emptyDetail()->isVisible());
        QCOMPARE(view->detail()->geometry().top(), OrdersScreen::kDetailTop);
        QTRY_COMPARE(view->detail()->state(), u"order"_s);
        // QPointer becomes null if the pane is deleted, so the later QVERIFY(pane) proves that the
        // very same object survived the filter.
        QPointer<OrderDetailPane> pane = view->detail();
        // The same row again changes nothing.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
        QCOMPARE(view->detail(), pane.data());

        QTest::mouseClick(view->chips()->chip(u"pending_ship"_s), Qt::LeftButton);
        QTRY_COMPARE(listRequests().size(), 2);
        QTRY_VERIFY(!view->viewModel()->loading());
        // Order 50001's row is gone and no row is selected, yet the selected id and the same pane
        // object remain.
        QCOMPARE(list->model()->rowOf(u"50001"_s), -1);
        QCOMPARE(list->selectedRow(), -1);
        QCOMPARE(view->selectedOrderId(), u"50001"_s);
        QCOMPARE(view->detail(), pane.data());
        QVERIFY(pane);

        // Choosing another order gives it a pane of its own.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(0).center());
        // A click on row 0 replaces the pane with a new one for that row's order.
        QVERIFY(view->detail() != pane.data());
        QCOMPARE(view->detail()->model()->orderNo(), list->model()->order(0).orderId);
    }

    void keyboardChoosesARow()
    {
        serveMixed();
        open();
        OrderListView *list = view->list();
        QApplication::setActiveWindow(view.get());
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        // Two Down presses give keyRow 1, and Return then selects the order on that row.
        QCOMPARE(list->keyRow(), 1);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(view->selectedOrderId(), list->model()->order(1).orderId);
    }

    void contextMenuCopiesTheOrderNumber()
    {
        serveMixed();
        open();
        // The menu is wrapped in a unique_ptr, so the test deletes it when it returns.
        std::unique_ptr<QMenu> menu(view->list()->rowMenu(2));
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), u"复制订单号"_s);
        menu->actions().first()->trigger();
        // Row 2 holds order 50002 in the generated list. The only action copies that number and
        // shows a toast.
        QCOMPARE(QApplication::clipboard()->text(), u"50002"_s);
        QCOMPARE(ToastCenter::shared().message(), std::optional<QString>(u"已复制"_s));
    }

    void rowsNameAccountsByRemarkThenShopName()
    {
        serveMixed(3);
        ChatAccount shop;
        shop.accountId = u"acc1"_s;
        shop.displayName = u"小鹿二手店"_s;
        ChatAccount unremarked;
        unremarked.accountId = u"acc3"_s;
        unremarked.displayName = u"旧书铺"_s;
        // acc1 has both a remark and a chat name, and it shows the remark. acc3 has an empty
        // remark, so its chat name is shown. acc2 is not in the chat at all.
        chat->setAccounts({shop, unremarked});
        open();
        OrderListModel *rows = view->listModel();
        QCOMPARE(rows->index(0).data(OrderListModel::AccountNameRole).toString(), u"主号"_s); // acc1: its remark
        QCOMPARE(rows->index(1).data(OrderListModel::AccountNameRole).toString(), u"副号"_s); // acc2
        QCOMPARE(rows->index(2).data(OrderListModel::AccountNameRole).toString(), u"旧书铺"_s); // acc3: no remark
    }
    // The per-account window's 订单 shows every account's orders too.
    void detachedWindowStartsOnAllAccounts()
    {
        serveMixed();
        ChatAccount account;
        account.accountId = u"acc2"_s;
        account.displayName = u"副号"_s;
        chat->setAccounts({account});
        // The window belongs to acc2, yet the first list request carries no cookie_id and the
        // label reads all accounts.
        AccountChatWindow window(u"acc2"_s, chat.get());
        window.resize(1200, 760);
        window.show();
        window.setSection(Section::orders);
        // qobject_cast gives null if the current screen is not an OrdersScreen, and the next check
        // catches that.
        auto *orders = qobject_cast<OrdersScreen *>(window.screen());
        QVERIFY(orders);
        QTRY_COMPARE(listRequests().size(), 1);
        QTRY_VERIFY(!orders->viewModel()->loading());
        QCOMPARE(listRequests().first().rawQuery, u"page=1&page_size=20"_s);
        QCOMPARE(orders->accountLabel()->text(), u"全部账号"_s);
        QCOMPARE(orders->list()->model()->rowCount(), 20);
    }
    // A section closed while its list is loading goes quietly.
    void closingWhileLoading()
    {
        OrderListServer::serveAccounts(f->server, {});
        f->server.route(u"GET"_s, OrderListServer::kList, hangingReply());
        view = std::make_unique<OrdersScreen>(chat.get());
        // The hanging reply keeps the list loading until the screen is destroyed.
        view->show();
        QTRY_COMPARE(listRequests().size(), 1);
        QVERIFY(view->viewModel()->loading());
        // The screen is destroyed while the list request is still outstanding, and the probe wait
        // below confirms that the request was closed too.
        view.reset();
        QTRY_COMPARE(f->probe->entries().size(), 2); // the accounts and the aborted list
    }
};

VELMORA_TEST(TestOrdersScreen)
#include "tst_ordersscreen.moc"
