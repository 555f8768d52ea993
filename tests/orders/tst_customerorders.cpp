/*
 * Drives `CustomerOrdersModel` and `CustomerOrdersSheet` against the fake server for account acc1,
 * buyer b77 and chat c55. Each test gets a fresh fixture in `init`. `serve()` routes the buyer's
 * order list, the buyer's card keys and the detail routes of orders 4001 and 4002. `open()` builds
 * and shows the sheet, then waits for the model's first `loaded`. `cleanup` destroys the sheet
 * before the fixture and clears the card-keys factory, so no test inherits another's server or
 * card-key area.
 */
#include "OrderServer.h"
#include "PageTestUtil.h"
#include "TestRegistry.h"

#include "Core/ToastCenter.h"
#include "Platform/Appearance.h"
#include "Features/Orders/CustomerOrdersModel.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormTabs.h"
#include "UI/Look/RowButton.h"
#include "UI/Orders/CustomerOrderRow.h"
#include "UI/Orders/CustomerOrdersSheet.h"
#include "UI/Orders/OrderDetailPane.h"
#include "UI/Orders/OrderCardKeysProvider.h"
#include "UI/Pages/SheetFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Both paths end in the account and buyer ids that every model and sheet here is built with.
const QString kOrders = OrderServer::kCustomerOrders + u"acc1/b77"_s;
const QString kCards = OrderServer::kBuyerCards + u"acc1/b77"_s;

FakeServer::Response twoOrders()
{
    // 4001 comes first, so it is the row selected after loading.
    return OrderServer::ok(
        {{u"data"_s, QJsonArray{OrderServer::customerOrder(u"4001"_s, u"AirPods Pro 二代"_s, u"12.5"_s, u"paid"_s),
                                OrderServer::customerOrder(u"4002"_s, u"Kindle"_s, u"399"_s, u"completed"_s)}}});
}

QJsonArray buyerCards()
{
    // Five cards in all: three for 4001, plus one in each of two separate groups for 4002, which
    // the model merges. "5678" has an empty status text.
    return QJsonArray{
        QJsonObject{{u"order_no"_s, u"4001"_s},
                    {u"cards"_s, QJsonArray{OrderServer::card(u"ABCD1234"_s, u"used"_s, u"已使用"_s),
                                            OrderServer::card(u"5678"_s, u"unredeemed"_s, QString()),
                                            OrderServer::card(u"ZZZZ9999"_s, u"in_use"_s, u"使用中"_s)}}},
        QJsonObject{{u"order_no"_s, u"4002"_s},
                    {u"cards"_s, QJsonArray{OrderServer::card(u"K-0001"_s, u"used"_s, u"已使用"_s)}}},
        QJsonObject{{u"order_no"_s, u"4002"_s},
                    {u"cards"_s, QJsonArray{OrderServer::card(u"K-0002"_s, u"disabled"_s, u"已禁用"_s)}}}};
}

} // namespace

// The buyer's orders sheet and its model against the fake server.
class TestCustomerOrders : public QObject
{
    Q_OBJECT

private:
    // Declared with the fixture first, but `cleanup` resets the sheet before the fixture by hand.
    std::unique_ptr<Fixture> f;
    std::unique_ptr<CustomerOrdersSheet> sheet;

    void serve()
    {
        f->server.route(u"GET"_s, kOrders, twoOrders());
        f->server.route(u"GET"_s, kCards, OrderServer::cards(buyerCards()));
        // Each `OrderServer::serve` call routes one order's detail and keys, so both rows can open
        // a detail pane.
        OrderServer::serve(f->server);
        OrderServer::serve(f->server, OrderServer::order(u"4002"_s));
    }
    void open()
    {
        sheet = std::make_unique<CustomerOrdersSheet>(u"acc1"_s, u"b77"_s, u"c55"_s);
        sheet->resize(CustomerOrdersSheet::kIdeal);
        // The spy exists before `show()`, so a load started by showing the sheet is caught.
        QSignalSpy loaded(sheet->model(), &CustomerOrdersModel::loaded);
        sheet->show();
        QVERIFY(loaded.wait(10000));
    }

private Q_SLOTS:
    void init() { QVERIFY(startFixture(f)); }
    void cleanup()
    {
        sheet.reset();
        f.reset();
        // An empty factory means no card-key area, which tests that open a plain sheet expect.
        OrderCardKeysProvider::setFactory({});
    }

    void modelJoinsRepeatedOrderNumbers()
    {
        serve();
        CustomerOrdersModel model(u"acc1"_s, u"b77"_s, u"c55"_s);
        // The model reports loading as soon as it is built, before `load()` has run.
        QVERIFY(model.loading());
        awaitTask(model.load());
        QCOMPARE(model.orders().size(), 2);
        QCOMPARE(model.selected().value_or(QString()), u"4001"_s);
        // 4002's two groups of one card each are joined into two cards.
        QCOMPARE(model.cardsOf(u"4002"_s).size(), 2); // both groups of "4002"
        // The badge count is 3 + 1 + 1 = 5, the cards of all groups.
        QCOMPARE(model.badgeCount(), 5);
        QCOMPARE(model.countText(), u"共 2 单"_s);
        QCOMPARE(model.modeButtonTitle(), u"卡密管理 5"_s);
        // The chat id travels as a query parameter on the orders request, while the keys request
        // carries no query at all.
        QCOMPARE(f->server.requestsTo(u"GET"_s, kOrders).first().queryValue(u"chat_id"_s), u"c55"_s);
        QCOMPARE(f->server.requestsTo(u"GET"_s, kCards).first().rawQuery, QString());
        // Card mode changes the title and the button, and hides the order count.
        model.setCardMode(true);
        QCOMPARE(model.title(), u"卡密管理"_s);
        QCOMPARE(model.countText(), QString());
        QCOMPARE(model.modeButtonTitle(), u"返回订单"_s);
    }

    void modelWithoutCardKeys_data()
    {
        QTest::addColumn<FakeServer::Response>("reply");
        // Keys returned with `configured` false must count as if there were none.
        QTest::newRow("not configured") << OrderServer::cards(buyerCards(), false);
        // A failed keys request must not fail the orders, which still load.
        QTest::newRow("failed") << FakeServer::Response::json(QJsonObject{{u"success"_s, false}}, 500);
    }
    void modelWithoutCardKeys()
    {
        QFETCH(FakeServer::Response, reply);
        f->server.route(u"GET"_s, kOrders, twoOrders());
        f->server.route(u"GET"_s, kCards, reply);
        CustomerOrdersModel model(u"acc1"_s, u"b77"_s, u"c55"_s);
        awaitTask(model.load());
        QCOMPARE(model.orders().size(), 2);
        QCOMPARE(model.badgeCount(), 0);
        // With no badges, the button title carries no number.
        QCOMPARE(model.modeButtonTitle(), u"卡密管理"_s);
    }

    void selectsTheFirstOrderAndShowsBadges()
    {
        serve();
        open();
        QCOMPARE(sheet->titleLabel()->text(), u"买家订单"_s);
        QCOMPARE(sheet->countLabel()->text(), u"共 2 单"_s);
        QCOMPARE(sheet->rows().size(), 2);
        QVERIFY(sheet->rows().first()->isSelected());
        QVERIFY(!sheet->rows().last()->isSelected());
        auto *first = qobject_cast<CustomerOrderRow *>(sheet->rows().first()->content());
        // Long codes show their last four characters after "…", as in "ABCD1234" becoming "…1234".
        // "5678" is shown whole, and its empty status text reads as 未知. The in-use "ZZZZ9999" gets
        // no badge.
        QCOMPARE(first->badgeTexts(), QStringList({u"…1234 已使用"_s, u"5678 未知"_s}));
        auto *second = qobject_cast<CustomerOrderRow *>(sheet->rows().last()->content());
        QCOMPARE(second->badgeTexts(), QStringList({u"…0001 已使用"_s, u"…0002 已禁用"_s}));
        QVERIFY(sheet->detail());
        QCOMPARE(sheet->detail()->model()->orderNo(), u"4001"_s);
        QCOMPARE(sheet->listState(), QString());
        // Hidden because `cleanup` left no factory registered.
        QVERIFY(!sheet->modeButton()->isVisible()); // no card-key area registered
        // The pane loads its own detail after the list has loaded, hence the wait.
        QTRY_COMPARE(sheet->detail()->state(), u"order"_s);
        QCOMPARE(sheet->detail()->tabs()->titles().size(), 3);
    }

    void copiesTheOrderNumber()
    {
        serve();
        open();
        QCOMPARE(sheet->rows().first()->contextMenuPolicy(), Qt::CustomContextMenu);
        // A long hide delay keeps the toast readable; it is restored right after.
        ToastCenter::shared().setHideDelayMs(60000);
        CustomerOrdersSheet::copyOrderNumber(u"4002"_s);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"4002"_s);
        QCOMPARE(ToastCenter::shared().message().value_or(QString()), u"已复制"_s);
        ToastCenter::shared().setHideDelayMs(ToastCenter::kHideDelayMs);
    }

    // The row menu opened from a right click, then the rows built again
    // under it (new key states, or an order changed by a palette switch):
    // the menu goes with its row and nothing is touched after it went.
    void rebuildWithTheRowMenuOpen_data()
    {
        QTest::addColumn<bool>("byPalette");
        QTest::newRow("key states arrive") << false;
        QTest::newRow("palette switch") << true;
    }
    void rebuildWithTheRowMenuOpen()
    {
        QFETCH(bool, byPalette);
        serve();
        open();
        // `QPointer` turns the row's deletion into a null check instead of a dangling pointer.
        QPointer<RowButton> row = sheet->rows().first();
        QPointer<QMenu> menu;
        bool menuWasUp = false;
        bool rebuilt = false;
        // Re-routed before the reload, so the rebuilt first row shows only the new key.
        f->server.route(u"GET"_s, kCards,
                        OrderServer::cards(QJsonArray{QJsonObject{
                            {u"order_no"_s, u"4001"_s},
                            {u"cards"_s, QJsonArray{OrderServer::card(u"NEW-7777"_s, u"used"_s, u"已使用"_s)}}}}));
        // Runs once the menu is up (inside its loop, had it one).
        QTimer::singleShot(0, sheet.get(), [&] {
            // The callback runs after the menu is shown, so the active popup is that menu.
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // The menu must belong to the row, which is what lets it go when the row is deleted.
            menuWasUp = menu && menu->isVisible() && menu->parent() == row;
            if (byPalette) {
                sheet->setPalette(Appearance::darkPalette());
            } else {
                QSignalSpy loaded(sheet->model(), &CustomerOrdersModel::loaded);
                sheet->model()->load();
                // The reload is waited for inside the callback, while the menu is still up.
                loaded.wait(10000);
            }
            // The callback ends only once the old row has been destroyed.
            QTRY_VERIFY_WITH_TIMEOUT(!row, 10000);
            rebuilt = true;
        });
        const QPoint at(20, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, row->mapToGlobal(at));
        // Sending the event opens the row menu; the queued callback above then does the rebuild.
        QApplication::sendEvent(row, &event);
        QTRY_VERIFY(rebuilt);
        QVERIFY(menuWasUp);
        QVERIFY(!row);
        // The menu is at least hidden at once, and is deleted later.
        QVERIFY(!menu || !menu->isVisible());
        QTRY_VERIFY(!menu);
        // The sheet must drop its pointer to the deleted menu.
        QVERIFY(!sheet->rowMenu());
        QCOMPARE(sheet->rows().size(), 2);
        if (!byPalette) {
            auto *first = qobject_cast<CustomerOrderRow *>(sheet->rows().first()->content());
            QCOMPARE(first->badgeTexts(), QStringList({u"…7777 已使用"_s}));
        }
        // A menu opened on a row of the new build acts for that row.
        RowButton *fresh = sheet->rows().last();
        // A fresh context menu on the rebuilt last row must copy that row's order, 4002.
        QContextMenuEvent again(QContextMenuEvent::Mouse, at, fresh->mapToGlobal(at));
        QApplication::sendEvent(fresh, &again);
        QTRY_VERIFY(sheet->rowMenu());
        QCOMPARE(sheet->rowMenu()->parent(), fresh);
        ToastCenter::shared().setHideDelayMs(60000);
        sheet->rowMenu()->findChild<QAction *>(u"copyOrderNo"_s)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"4002"_s);
        ToastCenter::shared().setHideDelayMs(ToastCenter::kHideDelayMs);
        sheet->rowMenu()->close();
        // Closing the menu clears `rowMenu` again.
        QTRY_VERIFY(!sheet->rowMenu());
    }

    void anotherOrderGetsAFreshPane()
    {
        serve();
        open();
        // Held weakly, so the test can see the old pane being destroyed rather than reused.
        QPointer<OrderDetailPane> before = sheet->detail();
        QTRY_COMPARE(before->state(), u"order"_s);
        QTest::mouseClick(sheet->rows().last(), Qt::LeftButton);
        QTRY_VERIFY(!before);
        QCOMPARE(sheet->detail()->model()->orderNo(), u"4002"_s);
        // The new pane starts on the first tab.
        QCOMPARE(sheet->detail()->model()->tab(), 0);
        QVERIFY(sheet->rows().last()->isSelected());
        QTRY_COMPARE(sheet->detail()->state(), u"order"_s);
    }

    void failedQueryShowsRetry()
    {
        // A 503 carrying only a `detail` message.
        f->server.route(u"GET"_s, kOrders, FakeServer::Response::json(QJsonObject{{u"detail"_s, u"服务不可用"_s}}, 503));
        open();
        QCOMPARE(sheet->listState(), u"failed"_s);
        QVERIFY(sheet->retryButton()->isVisible());
        QCOMPARE(sheet->rows().size(), 0);
        QVERIFY(!sheet->detail());
        // The keys are not requested when the order list fails.
        QCOMPARE(f->server.requestsTo(u"GET"_s, kCards).size(), 0);
        // Routed only after the failure, so that the retry succeeds.
        serve();
        QSignalSpy loaded(sheet->model(), &CustomerOrdersModel::loaded);
        QTest::mouseClick(sheet->retryButton(), Qt::LeftButton);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(sheet->listState(), QString());
        QCOMPARE(sheet->rows().size(), 2);
        QVERIFY(sheet->detail());
    }

    void refusalIsAFailureToo()
    {
        // HTTP 200 with `success` false is still a failure, and its message becomes the failure
        // text.
        f->server.route(u"GET"_s, kOrders,
                        FakeServer::Response::json(QJsonObject{{u"success"_s, false}, {u"message"_s, u"账号未登录"_s}}));
        open();
        QCOMPARE(sheet->listState(), u"failed"_s);
        QCOMPARE(sheet->failureText(), u"账号未登录"_s);
    }

    void noOrdersReadsSo()
    {
        // An empty list shows the empty state, hides the count and opens no pane.
        f->server.route(u"GET"_s, kOrders, OrderServer::ok({{u"data"_s, QJsonArray{}}}));
        f->server.route(u"GET"_s, kCards, OrderServer::cards({}));
        open();
        QCOMPARE(sheet->listState(), u"empty"_s);
        QVERIFY(!sheet->countLabel()->isVisible());
        QVERIFY(!sheet->detail());
    }

    void returnCloses_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void returnCloses()
    {
        QFETCH(int, key);
        serve();
        QWidget host;
        host.resize(400, 300);
        host.show();
        QPointer<SheetFrame> frame = CustomerOrdersSheet::present(&host, u"acc1"_s, u"b77"_s, u"c55"_s);
        QVERIFY(frame);
        // `present` wraps the sheet in a `SheetFrame` of at least 1020×620.
        QVERIFY(frame->minimumWidth() >= 1020 && frame->minimumHeight() >= 620);
        auto *page = static_cast<CustomerOrdersSheet *>(frame->page());
        // There is at most one close button: the page has none named "sheetCloseButton", or the
        // frame has none.
        QVERIFY(!page->findChild<QPushButton *>(u"sheetCloseButton"_s) || !frame->closeButton());
        QTRY_VERIFY(!page->model()->loading());
        QTRY_VERIFY(!page->rows().isEmpty());
        page->rows().first()->setFocus();
        // Either key on a focused row closes the frame. The wait below accepts the frame being
        // deleted or just hidden.
        QTest::keyClick(page->rows().first(), Qt::Key(key));
        QTRY_VERIFY(!frame || !frame->isVisible());
    }

    void cardModeWithARegisteredManager()
    {
        serve();
        OrderCardKeysProvider::Args seen;
        // Records the arguments and returns a plain label to stand in as the card manager.
        OrderCardKeysProvider::setFactory([&seen](const OrderCardKeysProvider::Args &args, QWidget *parent) {
            seen = args;
            return new QLabel(u"keys"_s, parent);
        });
        open();
        QVERIFY(sheet->modeButton()->isVisible());
        QCOMPARE(sheet->modeButton()->text(), u"卡密管理 5"_s);
        QCOMPARE(sheet->modeButton()->symbol(), u"key.horizontal"_s);
        for (const bool dark : {false, true})
            QVERIFY(!captureThemed(sheet.get(), u"customer-orders-mode"_s, dark, QSize(1120, 720)).isEmpty());
        QTest::mouseClick(sheet->modeButton(), Qt::LeftButton);
        QTRY_VERIFY(sheet->cardManager());
        QCOMPARE(sheet->titleLabel()->text(), u"卡密管理"_s);
        QCOMPARE(sheet->modeButton()->text(), u"返回订单"_s);
        QCOMPARE(sheet->modeButton()->symbol(), u"chevron.left"_s);
        for (const bool dark : {false, true})
            QVERIFY(!captureThemed(sheet.get(), u"customer-orders-card-mode"_s, dark, QSize(1120, 720)).isEmpty());
        QCOMPARE(seen.currentOrderNo, u"4001"_s);
        // The card manager is told the current order, the width of the list (330), and how to go
        // back.
        QCOMPARE(seen.listWidth, 330);
        QVERIFY(seen.onBack);
        // Calling the back callback returns to the order list with the earlier selection kept.
        seen.onBack();
        QTRY_COMPARE(sheet->titleLabel()->text(), u"买家订单"_s);
        QVERIFY(sheet->rows().first()->isSelected()); // the same selection
    }
};

VELMORA_TEST(TestCustomerOrders)
#include "tst_customerorders.moc"
