/*
 * Exercises OrdersViewModel on its own against the fake server. It covers how the filters become
 * the list query, how reload and loadMore fill and extend orders(), how generations drop stale
 * answers, how failures and malformed replies reach error(), and how accounts are loaded and
 * named. init makes a fresh fixture and view model for each test, and cleanup destroys the view
 * model before the fixture. Most steps await the task returned by reload, loadMore or
 * loadAccountsIfNeeded, while the races use a FakeServerGate to hold one reply back.
 */
#include "OrderListServer.h"
#include "TestRegistry.h"

#include "Core/ChatStore.h"
#include "Features/Orders/OrderListModel.h"
#include "Features/Orders/OrdersViewModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Collects order ids in list order, so a whole list can be compared in one QCOMPARE.
QStringList orderNumbers(const QList<Order> &orders)
{
    QStringList out;
    for (const Order &o : orders)
        out.append(o.orderId);
    return out;
}

} // namespace

// The order list's model against the fake server: the query, pages,
// generations, failures and the names of seller accounts.
class TestOrdersViewModel : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;
    // Rebuilt in init for every test, so filters and generations start fresh each time.
    std::unique_ptr<OrdersViewModel> vm;

    QList<FakeServer::Request> listRequests() const { return f->server.requestsTo(u"GET"_s, OrderListServer::kList); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startFixture(f));
        vm = std::make_unique<OrdersViewModel>();
    }
    void cleanup()
    {
        vm.reset();
        f.reset();
    }

    // An empty field leaves its key out of the query entirely. Keys appear in the order cookie_id,
    // page, page_size, search, status. In the search row, &, =, + and the blank become %26, %3D,
    // %2B and %20, and the CJK character becomes its UTF-8 bytes.
    void query_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("query");
        QTest::newRow("no filter") << QString() << QString() << QString() << u"page=1&page_size=20"_s;
        QTest::newRow("full filter") << u"acc1"_s << u"pending_ship"_s << u"4001"_s
                                     << u"cookie_id=acc1&page=1&page_size=20&search=4001&status=pending_ship"_s;
        // The search goes out as typed, every special character encoded.
        QTest::newRow("search with & = + and blanks")
            << QString() << QString() << u"a&b=c+d 订"_s << u"page=1&page_size=20&search=a%26b%3Dc%2Bd%20%E8%AE%A2"_s;
        QTest::newRow("status only") << QString() << u"refunding"_s << QString()
                                     << u"page=1&page_size=20&status=refunding"_s;
    }
    void query()
    {
        QFETCH(QString, account);
        QFETCH(QString, status);
        QFETCH(QString, search);
        QFETCH(QString, query);
        OrderListServer::serve(f->server, {});
        vm->setAccountId(account);
        vm->setStatus(status);
        vm->setSearch(search);
        // A single reload from a fresh model must give generation 1.
        awaitTask(vm->reload());
        QCOMPARE(listRequests().size(), 1);
        QCOMPARE(listRequests().first().rawQuery, query);
        QCOMPARE(vm->generation(), 1);
    }

    void pagesAppendAndStopAtTheLast()
    {
        OrderListServer::serve(f->server, OrderListServer::listOrders(45));
        OrderListModel rows(vm.get(), nullptr);
        // Checks that the row model's signals stay consistent while pages arrive, and reports
        // failures through QtTest.
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&rows, &QAbstractItemModel::rowsInserted);
        awaitTask(vm->reload());
        QCOMPARE(vm->orders().size(), 20);
        // 45 orders at 20 per page make 3 pages, of 20, 20 and 5 orders.
        QCOMPARE(vm->totalPages(), 3);
        awaitTask(vm->loadMore());
        awaitTask(vm->loadMore());
        QCOMPARE(vm->orders().size(), 45);
        QCOMPARE(vm->page(), 3);
        // Pages after the first only insert rows at the end.
        QCOMPARE(resets.size(), 1);
        QCOMPARE(inserts.size(), 2);
        // The last insert runs from row 40 to row 44: the five orders of page 3, appended after
        // the 40 already there.
        QCOMPARE(inserts.last().at(1).toInt(), 40);
        QCOMPARE(inserts.last().at(2).toInt(), 44);
        // The last page reached: nothing more is asked for.
        awaitTask(vm->loadMore());
        QCOMPARE(listRequests().size(), 3);
        QCOMPARE(listRequests().last().queryValue(u"page"_s), u"3"_s);
    }

    void loadMoreWhileLoadingSendsNothing()
    {
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route(u"GET"_s, OrderListServer::kList, [gate](const FakeServer::Request &r) {
            FakeServer::Response reply = FakeServer::Response::json(
                OrderListServer::page(OrderListServer::listOrders(60), r.queryValue(u"page"_s).toInt(), 20));
            // Page 2 is held behind the gate, so the first loadMore stays in flight.
            return r.queryValue(u"page"_s) == u"2"_s ? reply.heldBy(gate) : reply;
        });
        awaitTask(vm->reload());
        vm->loadMore();
        QTRY_COMPARE(listRequests().size(), 2);
        QVERIFY(vm->loading());
        vm->loadMore(); // a page is on its way: nothing more
        // page() already reads 2 while page 2 is in flight, and the second call did not advance it
        // to 3.
        QCOMPARE(vm->page(), 2);
        gate->open();
        QTRY_VERIFY(!vm->loading());
        QCOMPARE(vm->orders().size(), 40);
        QCOMPARE(listRequests().size(), 2);
    }

    void failedNextPageStepsBack()
    {
        const QList<QJsonObject> orders = OrderListServer::listOrders(45);
        int failures = 1;
        // failures is captured by reference and counts down, so only the first request for page 2
        // fails.
        f->server.route(u"GET"_s, OrderListServer::kList, [orders, &failures](const FakeServer::Request &r) {
            const int page = r.queryValue(u"page"_s).toInt();
            if (page == 2 && failures-- > 0)
                return FakeServer::Response::json(QJsonObject{{u"detail"_s, u"服务器忙"_s}}, 500);
            return FakeServer::Response::json(OrderListServer::page(orders, page, 20));
        });
        awaitTask(vm->reload());
        awaitTask(vm->loadMore());
        // The failed next page steps page() back to 1 and keeps the 20 rows; error() carries the
        // detail and loading ends.
        QCOMPARE(vm->page(), 1);
        QCOMPARE(vm->orders().size(), 20);
        QCOMPARE(vm->error(), std::optional<QString>(u"服务器忙"_s));
        QVERIFY(!vm->loading());
        // The same page is asked for again.
        awaitTask(vm->loadMore());
        QCOMPARE(listRequests().last().queryValue(u"page"_s), u"2"_s);
        QCOMPARE(vm->orders().size(), 40);
        QVERIFY(!vm->error());
    }

    void failedReloadKeepsTheRows()
    {
        OrderListServer::serve(f->server, OrderListServer::listOrders(5));
        awaitTask(vm->reload());
        f->server.route(u"GET"_s, OrderListServer::kList,
                        FakeServer::Response::json(QJsonObject{{u"detail"_s, u"数据库错误"_s}}, 500));
        awaitTask(vm->reload());
        // The failed reload keeps the 5 earlier rows and page 1, while error() reports the reply's
        // detail.
        QCOMPARE(vm->orders().size(), 5);
        QCOMPARE(vm->error(), std::optional<QString>(u"数据库错误"_s));
        QCOMPARE(vm->page(), 1);
    }

    // Zero, negative and missing total_pages all give 1 page, and the string "7" is read as 7.
    void totalPages_data()
    {
        QTest::addColumn<QJsonValue>("value"); // undefined: the key is missing
        QTest::addColumn<qint64>("pages");
        QTest::newRow("0") << QJsonValue(0) << qint64(1);
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << qint64(1);
        QTest::newRow("negative") << QJsonValue(-4) << qint64(1);
        QTest::newRow("5") << QJsonValue(5) << qint64(5);
        QTest::newRow("text 7") << QJsonValue(u"7"_s) << qint64(7);
    }
    void totalPages()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, pages);
        QJsonObject reply{{u"data"_s, QJsonArray{OrderListServer::listOrder(1)}}};
        // An undefined value means the key is left out of the reply rather than sent as null.
        if (!value.isUndefined())
            reply.insert(u"total_pages"_s, value);
        f->server.route(u"GET"_s, OrderListServer::kList, FakeServer::Response::json(reply));
        awaitTask(vm->reload());
        QCOMPARE(vm->totalPages(), pages);
    }

    // The answer to the first of two quick reloads arrives last and is
    // dropped; the loading flag follows the second.
    void twoQuickReloads()
    {
        auto gate = std::make_shared<FakeServerGate>();
        int calls = 0;
        // The first request (order 50001) is held behind the gate, and the second (order 50002)
        // answers at once.
        f->server.route(u"GET"_s, OrderListServer::kList, [gate, &calls](const FakeServer::Request &) {
            ++calls;
            if (calls == 1)
                return FakeServer::Response::json(OrderListServer::page({OrderListServer::listOrder(1)}, 1, 20))
                    .heldBy(gate);
            return FakeServer::Response::json(OrderListServer::page({OrderListServer::listOrder(2)}, 1, 20));
        });
        QSignalSpy changed(vm.get(), &OrdersViewModel::changed);
        vm->setStatus(u"shipped"_s);
        // This reload is not awaited, so it is still pending when the status changes and the
        // second reload starts.
        vm->reload();
        QTRY_COMPARE(calls, 1);
        vm->setStatus(u"completed"_s);
        awaitTask(vm->reload());
        QCOMPARE(vm->generation(), 2);
        QVERIFY(!vm->loading());
        QCOMPARE(orderNumbers(vm->orders()), QStringList{u"50002"_s});
        // The spy is cleared before the gate opens, so any changed signal counted afterwards can
        // only come from the stale answer.
        changed.clear();
        gate->open();
        // The held answer arrives (the client has finished both replies): it
        // changes nothing.
        QTRY_COMPARE(f->probe->entries().size(), 2);
        QCOMPARE(orderNumbers(vm->orders()), QStringList{u"50002"_s});
        QVERIFY(!vm->loading());
        QCOMPARE(changed.size(), 0);
    }

    void cancelledRequestSetsNoMessage()
    {
        f->server.route(u"GET"_s, OrderListServer::kList, hangingReply());
        vm->reload();
        QTRY_COMPARE(listRequests().size(), 1);
        QVERIFY(vm->loading());
        // Cancelling ends loading without setting error(), unlike a reply that fails.
        vm->cancelRequests();
        QTRY_VERIFY(!vm->loading());
        QVERIFY(!vm->error());
        // Later requests go out as before.
        OrderListServer::serve(f->server, OrderListServer::listOrders(2));
        awaitTask(vm->reload());
        QCOMPARE(vm->orders().size(), 2);
    }

    // One element that is not an order leaves out that element only; the
    // next page follows on as usual.
    void badElementIsSkipped()
    {
        QJsonArray first;
        for (int i = 0; i < 20; ++i)
            first.append(i == 7 ? QJsonValue(u"oops"_s) : QJsonValue(OrderListServer::listOrder(i)));
        f->server.route(u"GET"_s, OrderListServer::kList, [first](const FakeServer::Request &r) {
            if (r.queryValue(u"page"_s) == u"1"_s)
                return FakeServer::Response::json(QJsonObject{{u"data"_s, first}, {u"total_pages"_s, 2}});
            // Page 2 holds one order followed by a number and a null, and only order 50020 is
            // appended, which makes 20 rows.
            return FakeServer::Response::json(QJsonObject{
                {u"data"_s, QJsonArray{OrderListServer::listOrder(20), 42, QJsonValue::Null}}, {u"total_pages"_s, 2}});
        });
        awaitTask(vm->reload());
        QCOMPARE(vm->orders().size(), 19);
        QVERIFY(!orderNumbers(vm->orders()).contains(u"50007"_s));
        QCOMPARE(vm->orders().at(7).orderId, u"50008"_s);
        awaitTask(vm->loadMore());
        QCOMPARE(vm->orders().size(), 20);
        QCOMPARE(vm->orders().last().orderId, u"50020"_s);
        QVERIFY(!vm->error());
    }

    void notAnObjectIsAnError()
    {
        // The top level is a JSON array rather than an object, so error() gets the parse-failure
        // prefix.
        f->server.route(u"GET"_s, OrderListServer::kList, FakeServer::Response::json(QJsonArray{1, 2}));
        awaitTask(vm->reload());
        QVERIFY(vm->error());
        QVERIFY2(vm->error()->startsWith(u"数据解析失败："_s), qPrintable(*vm->error()));
    }

    void accountsLoadOnceAndName()
    {
        OrderListServer::serveAccounts(
            f->server, QJsonArray{OrderListServer::account(u"acc1"_s, u"主号"_s), OrderListServer::account(u"acc2"_s, {})});
        // Called twice, yet the server sees only one accounts request.
        awaitTask(vm->loadAccountsIfNeeded());
        awaitTask(vm->loadAccountsIfNeeded());
        const auto requests = f->server.requestsTo(u"GET"_s, OrderServer::kAccounts);
        QCOMPARE(requests.size(), 1);
        // Accounts are asked for as one page of up to 100.
        QCOMPARE(requests.first().rawQuery, u"page=1&page_size=100"_s);
        QCOMPARE(vm->accounts().size(), 2);
        QCOMPARE(vm->accountName(u"acc1"_s), u"主号"_s);
        QCOMPARE(vm->accountName(u"acc2"_s), u"acc2"_s);   // no remark: the id
        QCOMPARE(vm->accountName(u"other"_s), u"other"_s); // not listed: as given
    }

    void accountsFailSilently()
    {
        // A 500 reply on accounts leaves accounts() empty and sets no error, so the list's error
        // state is untouched.
        f->server.route(u"GET"_s, OrderServer::kAccounts, FakeServer::Response::json(QJsonObject{}, 500));
        awaitTask(vm->loadAccountsIfNeeded());
        QVERIFY(vm->accounts().isEmpty());
        QVERIFY(!vm->error());
    }

    // A row's account: the chat's name (even when empty), else the remark,
    // else the id.
    void rowAccountNames()
    {
        OrderListServer::serveAccounts(f->server, QJsonArray{OrderListServer::account(u"acc1"_s, u"主号"_s),
                                                             OrderListServer::account(u"acc2"_s, u"副号"_s)});
        QList<QJsonObject> orders;
        for (const QString &account : {u"acc1"_s, u"acc2"_s, u"acc3"_s, u"acc4"_s}) {
            // Each order takes the next index as its id, and its cookie_id is then replaced, in
            // turn acc1 to acc4.
            QJsonObject o = OrderListServer::listOrder(int(orders.size()));
            o.insert(u"cookie_id"_s, account);
            orders.append(o);
        }
        OrderListServer::serve(f->server, orders);
        ChatStore chat;
        ChatAccount named;
        named.accountId = u"acc1"_s;
        named.displayName = u"小鹿二手店"_s;
        ChatAccount unnamed;
        unnamed.accountId = u"acc3"_s;
        // acc3 is in the chat with an empty display name and no remark, so it falls back to its
        // id; acc4 appears nowhere and shows its id too.
        chat.setAccounts({named, unnamed});
        OrderListModel rows(vm.get(), &chat);
        awaitTask(vm->loadAccountsIfNeeded());
        awaitTask(vm->reload());
        QStringList names;
        for (int row = 0; row < rows.rowCount(); ++row)
            names.append(rows.index(row).data(OrderListModel::AccountNameRole).toString());
        // The remark first, the chat's shop name only without one, else the id.
        QCOMPARE(names, QStringList({u"主号"_s, u"副号"_s, u"acc3"_s, u"acc4"_s}));
    }
};

VELMORA_TEST(TestOrdersViewModel)
#include "tst_ordersviewmodel.moc"
