/*
 * Captures screenshots of the orders screen and of a single order page in a light and a dark
 * palette, against a fake server filled before each widget is built. Each slot builds its widget,
 * waits with QTRY until loading ends, then loops over shotLooks(), setting the palette and
 * capturing, so every look shows the same data. File names combine the state, the look and an @2x
 * suffix on high-density screens. A capture that comes back empty fails the test.
 */
#include "OrderListServer.h"
#include "ScreenTest.h"
#include "TestRegistry.h"

#include "Core/ChatStore.h"
#include "Features/Orders/OrdersViewModel.h"
#include "Platform/Appearance.h"
#include "UI/Orders/OrderDetailPane.h"
#include "UI/Orders/OrdersScreen.h"
#include "UI/Orders/OrderPage.h"
#include "UI/Orders/OrderItemCard.h"
#include "UI/Orders/OrderListView.h"

#include <QTest>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Pairs the name used in the file name with the palette to apply; the list order is the capture
// order.
QList<std::pair<QString, QPalette>> shotLooks()
{
    return {{u"light"_s, Appearance::lightPalette()}, {u"dark"_s, Appearance::darkPalette()}};
}

// Adds @2x only when the device pixel ratio is above 1, so scaled runs write separate files
// instead of overwriting the normal shots.
QString shotSuffix(const QWidget *w) { return w->devicePixelRatioF() > 1 ? u"@2x"_s : QString(); }

} // namespace

// Screenshots of the 订单 section and the pushed order page, light and dark
// (run with QT_SCALE_FACTOR=2 for the doubled ones).
class TestOrderListShots : public QObject
{
    Q_OBJECT

private:
    // Recreated by init for every slot and dropped in cleanup, so routes set in one slot never
    // reach another.
    std::unique_ptr<Fixture> f;

private Q_SLOTS:
    void init() { QVERIFY(startFixture(f)); }
    void cleanup() { f.reset(); }

    // Shoots the section with nothing selected, then with one order open; 25 orders are served,
    // but the test waits for the view to hold 20 of them before the first capture.
    void section()
    {
        OrderListServer::serveAccounts(f->server, QJsonArray{OrderListServer::account(u"acc1"_s, u"主号"_s),
                                                             OrderListServer::account(u"acc2"_s, u"副号"_s)});
        const QList<QJsonObject> orders = OrderListServer::listOrders(25);
        OrderListServer::serve(f->server, orders);
        OrderServer::serve(f->server, orders.at(0), u"主号"_s);
        ChatStore chat;
        OrdersScreen view(&chat);
        view.resize(1180, 780);
        view.show();
        QTRY_COMPARE(view.viewModel()->orders().size(), 20);
        QTRY_VERIFY(!view.viewModel()->loading());
        for (const auto &[look, palette] : shotLooks()) {
            view.setPalette(palette);
            QVERIFY(!ScreenTest::capture(&view, u"orders-section-none-%1%2"_s.arg(look, shotSuffix(&view))).isEmpty());
        }
        view.select(u"50000"_s);
        // Waits until the detail pane exists and its model has stopped loading, so the shot shows
        // the order rather than a loading state.
        QTRY_VERIFY(view.detail() && !view.detail()->model()->loading());
        for (const auto &[look, palette] : shotLooks()) {
            view.setPalette(palette);
            QVERIFY(!ScreenTest::capture(&view, u"orders-section-%1%2"_s.arg(look, shotSuffix(&view))).isEmpty());
        }
    }

    // The 503 route is in place while the first view loads, so it ends in error; before the second
    // view the list is served empty. Each view lives for one loop pass only, and both share one
    // ChatStore.
    void sectionListStates()
    {
        // A failed first page, then a list with no orders.
        OrderListServer::serveAccounts(f->server, QJsonArray{OrderListServer::account(u"acc1"_s, u"主号"_s)});
        f->server.route(u"GET"_s, OrderListServer::kList,
                        FakeServer::Response::json(QJsonObject{{u"detail"_s, u"订单服务不可用"_s}}, 503));
        ChatStore chat;
        for (const QString &kind : {u"failed"_s, u"empty"_s}) {
            if (kind == u"empty"_s)
                OrderListServer::serve(f->server, {});
            OrdersScreen view(&chat);
            view.resize(1180, 780);
            view.show();
            QTRY_COMPARE(view.listState(), kind == u"failed"_s ? u"error"_s : u"empty"_s);
            for (const auto &[look, palette] : shotLooks()) {
                view.setPalette(palette);
                QVERIFY(!ScreenTest::capture(&view, u"orders-section-%1-%2%3"_s.arg(kind, look, shotSuffix(&view)))
                             .isEmpty());
            }
        }
    }

    void page_data()
    {
        QTest::addColumn<QString>("status");
        QTest::newRow("paid") << u"paid"_s;
        QTest::newRow("shipped") << u"shipped"_s;
    }
    void page()
    {
        QFETCH(QString, status);
        QJsonObject order = OrderServer::order();
        order.insert(u"status"_s, status);
        if (status == u"shipped")
            order.insert(u"delivery_fail_reason"_s, QString());
        OrderServer::serve(f->server, order);
        // Three codes, with expiries to tell.
        const QDateTime now = QDateTime::currentDateTime();
        // Sets two of the three codes to expire about two days and about twenty-five minutes after
        // the run time; the third keeps what threeCards() gives it.
        QJsonArray codes = OrderServer::threeCards().at(0).toObject().value(u"cards"_s).toArray();
        QJsonObject first = codes.at(0).toObject();
        first.insert(u"expires_at"_s, now.addDays(2).addSecs(3 * 3600 + 60).toString(u"yyyy-MM-dd HH:mm:ss"_s));
        codes.replace(0, first);
        QJsonObject second = codes.at(1).toObject();
        second.insert(u"expires_at"_s, now.addSecs(25 * 60 + 30).toString(u"yyyy-MM-dd HH:mm:ss"_s));
        codes.replace(1, second);
        f->server.route(u"GET"_s, OrderServer::kOrderCards + u"4001"_s,
                        OrderServer::cards(QJsonArray{QJsonObject{{u"order_no"_s, u"4001"_s}, {u"cards"_s, codes}}}));
        ChatStore chat;
        OrderPage page(u"4001"_s, &chat);
        page.resize(720, 1000);
        page.show();
        QTRY_VERIFY(!page.model()->loading());
        // Expands the item card only for paid orders, so the two rows capture both the open and
        // the collapsed card.
        page.itemCard()->setExpanded(status == u"paid"_s);
        for (const auto &[look, palette] : shotLooks()) {
            page.setPalette(palette);
            QVERIFY(!ScreenTest::capture(&page, u"order-page-%1-%2%3"_s.arg(status, look, shotSuffix(&page))).isEmpty());
        }
    }
};

VELMORA_TEST(TestOrderListShots)
#include "tst_orderlistshots.moc"
