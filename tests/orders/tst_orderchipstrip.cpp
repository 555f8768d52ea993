#include "ChipStripCheck.h"
#include "OrderListServer.h"
#include "ScreenTest.h"
#include "TestRegistry.h"

#include "Core/ChatStore.h"
#include "Features/Orders/OrdersViewModel.h"
#include "UI/Look/DragScroll.h"
#include "UI/Orders/OrderStatusChips.h"
#include "UI/Orders/OrdersScreen.h"

#include <QTest>
#include <QToolButton>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

// The 订单 status chips in the order column against the fake server: no chip
// shows under the strip's arrows, at rest or walked to either end.
class TestOrderChipStrip : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;

private Q_SLOTS:
    void init() { QVERIFY(startFixture(f)); }
    void cleanup() { f.reset(); }

    void statusChipsClearOfTheArrows()
    {
        OrderListServer::serveAccounts(f->server, QJsonArray{OrderListServer::account(u"acc1"_s, u"主号"_s)});
        OrderListServer::serve(f->server, OrderListServer::listOrders(5));
        ChatStore chat;
        OrdersScreen view(&chat);
        view.resize(1000, 700);
        view.show();
        QTRY_VERIFY(!view.viewModel()->loading());
        DragScroll *strip = view.chips()->strip();
        ScreenTest::settle(&view);
        QVERIFY(strip->rightArrowVisible()); // eight chips are wider than the column
        QCOMPARE(ChipStripCheck::chips(strip).size(), 8);
        QCOMPARE(ChipStripCheck::walkBothLooks(strip, &view, u"orders-chips"_s), QString());
        // A chip reached by the keyboard comes whole into view.
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        OrderStatusChip *last = view.chips()->chips().last();
        last->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(last->hasFocus());
        QCOMPARE(ChipStripCheck::shownWhole(strip, ChipStripCheck::chips(strip).last()), QString());
        QCOMPARE(ChipStripCheck::chipUnderArrow(strip), QString());
    }
};

VELMORA_TEST(TestOrderChipStrip)
#include "tst_orderchipstrip.moc"
