#include "OrderListServer.h"
#include "ScreenTest.h"
#include "TestRegistry.h"
#include "OrderTestBench.h"

#include "Core/ChatStore.h"
#include "Core/ToastCenter.h"
#include "Features/Orders/OrderListModel.h"
#include "Features/Orders/OrdersViewModel.h"
#include "Platform/Appearance.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Form/FormConfirmBox.h"
#include "UI/Orders/OrderActionBar.h"
#include "UI/Orders/OrderDetailPane.h"
#include "UI/Orders/OrderHeader.h"
#include "UI/Orders/OrderListView.h"
#include "UI/Orders/OrderPage.h"
#include "UI/Orders/OrderPill.h"
#include "UI/Orders/OrderRow.h"
#include "UI/Orders/OrderUnconfirmedBanner.h"
#include "UI/Orders/OrdersScreen.h"

#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// A detail answer for the order, or a failure once `failing` is set.
FakeServer::Handler outcomeDetail(const QJsonObject &order, const bool *failing, const QString *status)
{
    return [order, failing, status](const FakeServer::Request &) {
        if (*failing)
            return FakeServer::Response::json(QJsonObject{{u"detail"_s, u"服务器忙"_s}}, 500);
        QJsonObject o = order;
        o.insert(u"status"_s, *status);
        return OrderServer::detail(o);
    };
}

QString rowStatusText(OrdersScreen *screen, const QString &orderId)
{
    OrderListModel *model = screen->listModel();
    const int row = model->rowOf(orderId);
    if (row < 0)
        return {};
    const QModelIndex index = model->index(row);
    return OrderRow::statusText(model->order(row), index.data(OrderListModel::UnconfirmedRole).toBool());
}

} // namespace

// What the order screens show after an action: the state an accepted action
// produced when the order cannot be read back (marked unconfirmed, with 重试,
// in the pane and in the list row), and what a refused action teaches,
// which reaches the list row too.
class TestOrderActionOutcome : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    std::unique_ptr<ChatStore> chat;
    std::unique_ptr<OrdersScreen> screen;
    bool failing = false;
    QString status;

    // The list of 25 orders, and "50000" (待发货) chosen with its pane loaded.
    OrderDetailPane *openChosen(const QString &startStatus)
    {
        QList<QJsonObject> orders = OrderListServer::listOrders(25);
        orders[0].insert(u"status"_s, startStatus);
        OrderListServer::serveAccounts(f->server, QJsonArray{OrderListServer::account(u"acc1"_s, u"主号"_s)});
        OrderListServer::serve(f->server, orders);
        OrderServer::serve(f->server, orders.at(0));
        status = startStatus;
        failing = false;
        f->server.route(u"GET"_s, OrderServer::kDetail + u"50000"_s, outcomeDetail(orders.at(0), &failing, &status));
        screen = std::make_unique<OrdersScreen>(chat.get());
        screen->resize(1100, 760);
        screen->show();
        if (!QTest::qWaitFor([this] { return screen->listModel()->rowCount() == 20; }, 10000))
            return nullptr;
        screen->select(u"50000"_s);
        OrderDetailPane *pane = screen->detail();
        if (!pane || !QTest::qWaitFor([pane] { return pane->state() == u"order"_s; }, 10000))
            return nullptr;
        return pane;
    }

    // 刷新 pressed with the list's answer held by `gate`: the orders it
    // holds ("50000" still 待发货) and the number of list requests before it.
    struct HeldRefresh
    {
        QList<QJsonObject> orders = OrderListServer::listOrders(25);
        std::shared_ptr<FakeServerGate> gate = std::make_shared<FakeServerGate>();
        qsizetype asked = 0;
        bool sent = false;
    };
    HeldRefresh refreshHeld()
    {
        HeldRefresh held;
        held.orders[0].insert(u"status"_s, u"pending_ship"_s);
        f->server.route(u"GET"_s, OrderListServer::kList,
                        FakeServer::Response::json(OrderListServer::page(held.orders, 1, OrdersViewModel::kPageSize))
                            .heldBy(held.gate));
        held.asked = f->server.requestsTo(u"GET"_s, OrderListServer::kList).size();
        QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
        held.sent = QTest::qWaitFor(
            [&] { return f->server.requestsTo(u"GET"_s, OrderListServer::kList).size() == held.asked + 1; }, 10000);
        return held;
    }

    static void confirm(OrderDetailPane *pane, OrderDetailModel::Action action)
    {
        pane->model()->ask(action);
        QTRY_VERIFY(pane->confirmBox());
        ConfirmDialog::destructiveButton(pane->confirmBox())->click();
        QTRY_VERIFY(pane->model()->busy());
        QTRY_VERIFY(!pane->model()->busy());
    }

private Q_SLOTS:
    void init() { QVERIFY(startOrderBench(f, chat)); }
    void cleanup()
    {
        screen.reset();
        stopOrderBench(f, chat);
    }

    void acceptedActionShowsItsOutcomeWhenTheReloadFails_data()
    {
        QTest::addColumn<OrderDetailModel::Action>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("produced");
        QTest::addColumn<QString>("label");
        QTest::newRow("手动发货") << OrderDetailModel::Action::ManualDelivery << u"manual-delivery"_s << u"shipped"_s
                              << u"已发货"_s;
        QTest::newRow("无物流发货") << OrderDetailModel::Action::NoLogisticsDelivery << u"no-logistics-delivery"_s
                               << u"shipped"_s << u"已发货"_s;
        QTest::newRow("取消订单") << OrderDetailModel::Action::Cancel << u"cancel"_s << u"cancelled"_s << u"交易关闭"_s;
    }
    void acceptedActionShowsItsOutcomeWhenTheReloadFails()
    {
        QFETCH(OrderDetailModel::Action, action);
        QFETCH(QString, path);
        QFETCH(QString, produced);
        QFETCH(QString, label);
        OrderDetailPane *pane = openChosen(u"pending_ship"_s);
        QVERIFY(pane);
        QCOMPARE(rowStatusText(screen.get(), u"50000"_s), u"待发货"_s);
        QVERIFY(pane->header()->actionTitles().contains(OrderDetailText::actionTitle(action)));
        QVERIFY(!pane->unconfirmedBanner()->isVisible());

        f->server.route(u"POST"_s, OrderServer::kDetail + path, [this](const FakeServer::Request &) {
            failing = true; // the server did it; reading the order back fails
            return OrderServer::ok({{u"message"_s, u"已处理"_s}});
        });
        confirm(pane, action);
        QCOMPARE(pane->alertBox()->text(), u"操作成功"_s);
        QCOMPARE(ToastCenter::shared().message(), std::optional<QString>(u"订单刷新失败：服务器忙"_s));

        // The pane shows what the action produced, marked, and never offers it again.
        QCOMPARE(pane->model()->order()->status, produced);
        QVERIFY(pane->model()->unconfirmed());
        QVERIFY(pane->unconfirmedBanner()->isVisible());
        QVERIFY(pane->unconfirmedBanner()->messageLabel()->text().contains(OrderDetailText::actionTitle(action)));
        QVERIFY(pane->unconfirmedBanner()->messageLabel()->text().contains(u"服务器忙"_s));
        QCOMPARE(pane->unconfirmedBanner()->messageLabel()->textFormat(), Qt::PlainText);
        const QStringList offered = pane->header()->actionTitles();
        QVERIFY2(!offered.contains(OrderDetailText::actionTitle(action)), qPrintable(offered.join(u',')));
        QVERIFY(!offered.contains(u"手动发货"_s));
        // The list row shows the same, marked too.
        QCOMPARE(rowStatusText(screen.get(), u"50000"_s), label + u" · 待确认"_s);

        // 重试 reads the order again; the server's word replaces the mark.
        pane->alertBox()->close();
        failing = false;
        status = produced;
        QTest::mouseClick(pane->unconfirmedBanner()->retryButton(), Qt::LeftButton);
        QTRY_VERIFY(!pane->model()->unconfirmed());
        QTRY_VERIFY(!pane->unconfirmedBanner()->isVisible());
        QCOMPARE(pane->model()->order()->status, produced);
        QCOMPARE(rowStatusText(screen.get(), u"50000"_s), label);
    }

    // A list answer asked before the action and landing after it shows the
    // order as it was before: the row keeps the marked state, and only a
    // list asked after the action clears the mark.
    void listAskedBeforeTheActionKeepsTheMark()
    {
        OrderDetailPane *pane = openChosen(u"pending_ship"_s);
        QVERIFY(pane);
        auto [orders, gate, asked, sent] = refreshHeld();
        QVERIFY(sent);

        f->server.route(u"POST"_s, OrderServer::kDetail + u"manual-delivery"_s, [this](const FakeServer::Request &) {
            failing = true;
            return OrderServer::ok({{u"message"_s, u"发货成功"_s}});
        });
        confirm(pane, OrderDetailModel::Action::ManualDelivery);
        QVERIFY(pane->model()->unconfirmed());
        QCOMPARE(rowStatusText(screen.get(), u"50000"_s), u"已发货 · 待确认"_s);

        gate->open();
        QTRY_VERIFY(!screen->viewModel()->loading());
        QCOMPARE(f->server.requestsTo(u"GET"_s, OrderListServer::kList).size(), asked + 1);
        QCOMPARE(screen->listModel()->rowCount(), 20);
        QVERIFY(screen->viewModel()->isUnconfirmed(u"50000"_s));
        QCOMPARE(rowStatusText(screen.get(), u"50000"_s), u"已发货 · 待确认"_s);
        QVERIFY(pane->model()->unconfirmed());

        // A list asked after the action is the server's word on the row.
        orders[0].insert(u"status"_s, u"shipped"_s);
        OrderListServer::serve(f->server, orders);
        QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
        QTRY_VERIFY(!screen->viewModel()->isUnconfirmed(u"50000"_s));
        QTRY_VERIFY(!screen->viewModel()->loading());
        QCOMPARE(rowStatusText(screen.get(), u"50000"_s), u"已发货"_s);
    }

    // A list answer asked before the action and landing after the action
    // was confirmed (read back at once, or by 重试 after a failed read)
    // shows the order as it was before: the row keeps the confirmed status
    // until a list asked after the confirmation answers.
    void listAskedBeforeTheConfirmationKeepsTheRow_data()
    {
        QTest::addColumn<bool>("readBackFails");
        QTest::newRow("读回成功") << false;
        QTest::newRow("重试后确认") << true;
    }
    void listAskedBeforeTheConfirmationKeepsTheRow()
    {
        QFETCH(bool, readBackFails);
        OrderDetailPane *pane = openChosen(u"pending_ship"_s);
        QVERIFY(pane);
        auto [orders, gate, asked, sent] = refreshHeld();
        QVERIFY(sent);

        f->server.route(u"POST"_s, OrderServer::kDetail + u"manual-delivery"_s,
                        [this, readBackFails](const FakeServer::Request &) {
                            status = u"shipped"_s;
                            failing = readBackFails;
                            return OrderServer::ok({{u"message"_s, u"发货成功"_s}});
                        });
        confirm(pane, OrderDetailModel::Action::ManualDelivery);
        if (readBackFails) {
            QVERIFY(pane->model()->unconfirmed());
            pane->alertBox()->close();
            failing = false;
            QTest::mouseClick(pane->unconfirmedBanner()->retryButton(), Qt::LeftButton);
            QTRY_VERIFY(!pane->model()->unconfirmed());
        }
        QVERIFY(!pane->model()->unconfirmed());
        QVERIFY(!screen->viewModel()->isUnconfirmed(u"50000"_s));
        QCOMPARE(rowStatusText(screen.get(), u"50000"_s), u"已发货"_s);

        // The answer asked before the action lands now.
        gate->open();
        QTRY_VERIFY(!screen->viewModel()->loading());
        QCOMPARE(f->server.requestsTo(u"GET"_s, OrderListServer::kList).size(), asked + 1);
        QCOMPARE(screen->listModel()->rowCount(), 20);
        QCOMPARE(rowStatusText(screen.get(), u"50000"_s), u"已发货"_s);
        QVERIFY(!screen->viewModel()->isUnconfirmed(u"50000"_s));

        // A list asked after the confirmation is the server's word on the row.
        orders[0].insert(u"status"_s, u"refunding"_s);
        OrderListServer::serve(f->server, orders);
        QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(f->server.requestsTo(u"GET"_s, OrderListServer::kList).size(), asked + 2);
        QTRY_VERIFY(!screen->viewModel()->loading());
        QCOMPARE(rowStatusText(screen.get(), u"50000"_s), u"退款中"_s);
    }

    // A resend changes no status: nothing is marked when its reload fails.
    void resendWithAFailedReloadMarksNothing()
    {
        OrderDetailPane *pane = openChosen(u"shipped"_s);
        QVERIFY(pane);
        f->server.route(u"POST"_s, OrderServer::kDetail + u"manual-delivery"_s, [this](const FakeServer::Request &) {
            failing = true;
            return OrderServer::ok({{u"message"_s, u"已重发"_s}});
        });
        confirm(pane, OrderDetailModel::Action::ResendCard);
        QCOMPARE(pane->model()->order()->status, u"shipped"_s);
        QVERIFY(!pane->model()->unconfirmed());
        QVERIFY(!pane->unconfirmedBanner()->isVisible());
        QCOMPARE(rowStatusText(screen.get(), u"50000"_s), u"已发货"_s);
    }

    // A cancel refused because the order was shipped elsewhere: the reload
    // teaches the pane "已发货", and the list row learns it as well.
    void refusalTeachesTheListRow()
    {
        OrderDetailPane *pane = openChosen(u"pending_ship"_s);
        QVERIFY(pane);
        f->server.route(u"POST"_s, OrderServer::kDetail + u"cancel"_s, [this](const FakeServer::Request &) {
            status = u"shipped"_s; // shipped meanwhile from another client
            return FakeServer::Response::json(QJsonObject{{u"success"_s, false}, {u"message"_s, u"订单已发货，无法取消"_s}});
        });
        confirm(pane, OrderDetailModel::Action::Cancel);
        QCOMPARE(pane->alertBox()->text(), u"操作失败"_s);
        QCOMPARE(pane->model()->order()->status, u"shipped"_s);
        QVERIFY(!pane->model()->unconfirmed());
        QVERIFY(!pane->header()->actionTitles().contains(u"取消订单"_s));
        QCOMPARE(rowStatusText(screen.get(), u"50000"_s), u"已发货"_s);
    }

    // The pushed order page shows the same outcome: the banner, and a bar
    // without the delivery pills.
    void pushedPageShowsTheOutcomeToo()
    {
        QJsonObject order = OrderServer::order(u"4001"_s);
        status = u"paid"_s;
        failing = false;
        OrderServer::serve(f->server, order);
        f->server.route(u"GET"_s, OrderServer::kDetail + u"4001"_s, outcomeDetail(order, &failing, &status));
        f->server.route(u"POST"_s, OrderServer::kDetail + u"manual-delivery"_s, [this](const FakeServer::Request &) {
            failing = true;
            return OrderServer::ok({{u"message"_s, u"发货成功"_s}});
        });
        OrderPage page(u"4001"_s, chat.get());
        page.resize(420, 760);
        page.show();
        QTRY_COMPARE(page.state(), u"order"_s);
        QStringList pills;
        for (OrderPill *p : page.actionBar()->pills())
            pills.append(p->text());
        QVERIFY(pills.contains(u"手动发货"_s));
        page.model()->ask(OrderDetailModel::Action::ManualDelivery);
        QTRY_VERIFY(page.confirmBox());
        ConfirmDialog::destructiveButton(page.confirmBox())->click();
        QTRY_VERIFY(page.model()->unconfirmed());
        QTRY_VERIFY(!page.model()->busy());
        QVERIFY(page.unconfirmedBanner()->isVisible());
        pills.clear();
        for (OrderPill *p : page.actionBar()->pills())
            pills.append(p->text());
        QVERIFY2(!pills.contains(u"手动发货"_s), qPrintable(pills.join(u',')));
        QVERIFY(!pills.contains(u"无物流发货"_s));
    }

    // The pane after an accepted delivery whose reload failed, light and dark.
    void unconfirmedPaneShots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void unconfirmedPaneShots()
    {
        QFETCH(bool, dark);
        OrderDetailPane *pane = openChosen(u"pending_ship"_s);
        QVERIFY(pane);
        f->server.route(u"POST"_s, OrderServer::kDetail + u"manual-delivery"_s, [this](const FakeServer::Request &) {
            failing = true;
            return OrderServer::ok({{u"message"_s, u"发货成功"_s}});
        });
        confirm(pane, OrderDetailModel::Action::ManualDelivery);
        pane->alertBox()->close();
        screen->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
        QTRY_VERIFY(pane->unconfirmedBanner()->isVisible());
        QVERIFY(!ScreenTest::capture(screen.get(), u"orders-unconfirmed-"_s + (dark ? u"dark"_s : u"light"_s)).isEmpty());
    }
};

VELMORA_TEST(TestOrderActionOutcome)
#include "tst_orderactionoutcome.moc"
