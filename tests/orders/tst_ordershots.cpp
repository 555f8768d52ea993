/*
 * Captures screenshots of an order detail pane and a customer orders sheet, with every scene
 * served by routes on the fixture's server. Each scene is shot once per entry of looks(), and each
 * capture name is built from the scene, the palette label and the high-DPI suffix. init starts a
 * fresh fixture before every test and cleanup drops it, so routes added in one test are gone
 * before the next. A capture that comes back empty fails the test.
 */
#include "OrderServer.h"
#include "ScreenTest.h"
#include "TestRegistry.h"

#include "Platform/Appearance.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormTabs.h"
#include "UI/Orders/CustomerOrdersSheet.h"
#include "UI/Orders/OrderDetailPane.h"
#include "UI/Orders/OrderHeader.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Pairs a label with each palette, light first and then dark, and the label becomes part of the
// capture name, so every scene produces one file per palette.
QList<std::pair<QString, QPalette>> looks()
{
    return {{u"light"_s, Appearance::lightPalette()}, {u"dark"_s, Appearance::darkPalette()}};
}

// Adds "@2x" only when the widget's device pixel ratio is above 1. A run with QT_SCALE_FACTOR=2
// therefore writes separately named files instead of overwriting the normal ones, while a ratio of
// exactly 1 gives an empty suffix.
QString suffix(const QWidget *w) { return w->devicePixelRatioF() > 1 ? u"@2x"_s : QString(); }

} // namespace

// Screenshots of the order pane and the buyer's orders sheet, light and
// dark (run with QT_SCALE_FACTOR=2 for the doubled ones).
class TestOrderShots : public QObject
{
    Q_OBJECT

private:
    // Lives for one test only: init fills it and cleanup resets it.
    std::unique_ptr<Fixture> f;

private Q_SLOTS:
    void init() { QVERIFY(startFixture(f)); }
    void cleanup() { f.reset(); }

    void paneTabs()
    {
        OrderServer::serve(f->server);
        OrderDetailPane view(u"4001"_s);
        view.resize(520, 780);
        view.show();
        // Waits for the pane's model to finish loading, so the shots show order 4001's data rather
        // than whatever the pane draws while loading.
        QTRY_VERIFY(!view.model()->loading());
        for (const auto &[look, palette] : looks()) {
            view.setPalette(palette);
            // Tabs 0 to 2 are each shot per palette, which gives six files named like
            // order-pane-tab1-dark, with @2x added when scaled.
            for (int tab = 0; tab < 3; ++tab) {
                view.model()->setTab(tab);
                QVERIFY(!ScreenTest::capture(&view, u"order-pane-tab%1-%2%3"_s.arg(tab).arg(look, suffix(&view)))
                             .isEmpty());
            }
        }
        // Keyboard focus on the first action shows its ring.
        view.setPalette(Appearance::lightPalette());
        // The focus shot goes back to tab 0 in the light palette, and settle runs before focus is
        // moved.
        view.model()->setTab(0);
        ScreenTest::settle(&view);
        FormButton *first = view.header()->actionButtons().first();
        // Focus is given with TabFocusReason, the reason that keyboard navigation uses, rather
        // than a mouse reason.
        first->setFocus(Qt::TabFocusReason);
        QVERIFY(!ScreenTest::capture(&view, u"order-pane-focus"_s + suffix(&view)).isEmpty());
    }

    void wideDeliveryTab()
    {
        OrderServer::serve(f->server);
        OrderDetailPane view(u"4001"_s);
        // The pane is 820 wide here instead of 520, so the delivery tab is shot in a wider layout.
        view.resize(820, 780);
        view.show();
        QTRY_VERIFY(!view.model()->loading());
        // The tab is set once before the loop because only the palette changes between the two
        // shots.
        view.model()->setTab(2);
        for (const auto &[look, palette] : looks()) {
            view.setPalette(palette);
            QVERIFY(!ScreenTest::capture(&view, u"order-pane-wide-delivery-%1%2"_s.arg(look, suffix(&view))).isEmpty());
        }
    }

    void sheet()
    {
        // Buyer b77 of account acc1 gets two orders, one paid and one completed, whose long titles
        // mix Latin and CJK text.
        f->server.route(u"GET"_s, OrderServer::kCustomerOrders + u"acc1/b77"_s,
                        OrderServer::ok({{u"data"_s,
                                          QJsonArray{OrderServer::customerOrder(u"4001"_s, u"AirPods Pro 二代 全新未拆"_s,
                                                                                u"12.5"_s, u"paid"_s),
                                                     OrderServer::customerOrder(u"4002"_s, u"Kindle Paperwhite 5 "
                                                                                           u"电子书阅读器 8G 墨水屏"_s,
                                                                                u"399"_s, u"completed"_s)}}}));
        // Cards per order: 4001 has one used and one unredeemed card, and 4002 has one disabled
        // card, so three different card states appear in the sheet.
        f->server.route(u"GET"_s, OrderServer::kBuyerCards + u"acc1/b77"_s,
                        OrderServer::cards(QJsonArray{
                            QJsonObject{{u"order_no"_s, u"4001"_s},
                                        {u"cards"_s, QJsonArray{OrderServer::card(u"VPN-7F3A-1234"_s, u"used"_s, u"已使用"_s),
                                                                OrderServer::card(u"VPN-8B21-5678"_s, u"unredeemed"_s,
                                                                                  u"未兑换"_s)}}},
                            QJsonObject{{u"order_no"_s, u"4002"_s},
                                        {u"cards"_s, QJsonArray{OrderServer::card(u"KD-0042"_s, u"disabled"_s,
                                                                                  u"已禁用"_s)}}}}));
        OrderServer::serve(f->server);
        CustomerOrdersSheet sheet(u"acc1"_s, u"b77"_s, u"c55"_s);
        sheet.resize(CustomerOrdersSheet::kIdeal);
        // The spy is attached before show(), so a loaded signal sent as soon as the sheet appears
        // is not missed.
        QSignalSpy loaded(sheet.model(), &CustomerOrdersModel::loaded);
        sheet.show();
        QVERIFY(loaded.wait(10000));
        // A loaded list is not enough for the shot: the sheet's detail pane must also exist and
        // have finished loading.
        QTRY_VERIFY(sheet.detail() && !sheet.detail()->model()->loading());
        for (const auto &[look, palette] : looks()) {
            sheet.setPalette(palette);
            QVERIFY(!ScreenTest::capture(&sheet, u"customer-orders-%1%2"_s.arg(look, suffix(&sheet))).isEmpty());
        }
    }
};

VELMORA_TEST(TestOrderShots)
#include "tst_ordershots.moc"
