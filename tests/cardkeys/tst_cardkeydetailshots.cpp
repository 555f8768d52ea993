/*
 * Renders each card-key screen as a themed screenshot against a fake server: the detail pane, the
 * product picker, the buyer form editor and the connections sheet. init starts a fresh
 * CardKeysFixture and routes three GET endpoints, whose payloads fix the counts that shots waits
 * for before capturing. shots runs once per data row with the dark flag. Each view lives in its
 * own block, so it is destroyed before the next one is built. A capture passes only when
 * captureCardKeysThemed returns a non-empty result.
 */
#include "CardKeysFixture.h"
#include "ScreenTest.h"
#include "TestRegistry.h"

#include "Features/CardKeys/CardFormEditModel.h"
#include "Features/CardKeys/CardKeyDetailModel.h"
#include "Features/CardKeys/CardProductPickerModel.h"
#include "Features/CardKeys/VPNConnectionListModel.h"
#include "UI/CardKeys/CardFormEditView.h"
#include "UI/CardKeys/CardKeyDetailSections.h"
#include "UI/CardKeys/CardKeyDetailView.h"
#include "UI/CardKeys/CardProductPickerRow.h"
#include "UI/CardKeys/CardProductPickerView.h"
#include "UI/CardKeys/VPNConnectionsView.h"
#include "UI/Form/FormTabs.h"

#include <QDateTime>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds a timestamp relative to the current time, in the same text form the key JSON uses. For
// example, -86400 * 3 gives three days ago. Because every time is relative, the key stays
// unexpired and recently redeemed whenever the shots are taken.
QString shotsAt(qint64 secs)
{
    return QDateTime::currentDateTime().addSecs(secs).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

QJsonObject shotsOnlineKey()
{
    // One in-use key that fills every section of the detail. Injection comes 300 s after
    // redemption, expiry is 27 days ahead, and 43200 minutes is 30 days. The form has three
    // fields: a required text field, a select whose value "2" matches its second option, and an
    // empty one.
    return FakeCardKeySystem::card(
        u"VK-7F3A-21C8-0001"_s, u"in_use"_s,
        {{"product_id", "p-month"}, {"product_name", "月卡 · 30 天"}, {"channel_id", "c-hk"}, {"channel_name", "香港线路"},
         {"extra_product_id", "p-week"}, {"extra_product_name", "周卡 · 7 天"},
         {"redeemed_by", "买家小林"}, {"redeemed_at", shotsAt(-86400 * 3)}, {"injected_at", shotsAt(-86400 * 3 + 300)},
         {"expires_at", shotsAt(86400 * 27)}, {"created_at", shotsAt(-86400 * 10)}, {"duration_minutes", 43200},
         {"free_renewals", 3}, {"free_renewals_used", 1}, {"note", "老客户，续费两次"},
         {"vpn_state", "online"}, {"vpn_connections", 2}, {"vpn_online_seconds", 5400}, {"vpn_remote_ip", "203.0.113.24"},
         {"vpn_has_rate", true}, {"vpn_rate_in_bps", 182000}, {"vpn_rate_out_bps", 24000},
         {"vpn_bytes_in", 734003200.0}, {"vpn_bytes_out", 52428800.0},
         {"form", QJsonArray{QJsonObject{{"key", "email"}, {"label", "邮箱"}, {"value", "buyer@example.com"}, {"required", true}},
                             QJsonObject{{"key", "device"}, {"label", "设备"}, {"type", "select"}, {"value", "2"},
                                         {"options", QJsonArray{QJsonObject{{"label", "iPhone"}, {"value", "1"}},
                                                                QJsonObject{{"label", "Android"}, {"value", "2"}}}}},
                             QJsonObject{{"key", "wechat"}, {"label", "微信"}, {"value", ""}}}}});
}

} // namespace

// Screenshots of the card-key detail, the product picker, the buyer form
// editor and the connections sheet, light and dark (QT_SCALE_FACTOR=2 for
// the doubled scale).
class TestCardKeyDetailShots : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;

private Q_SLOTS:
    // A fresh fixture for each data row means routes and recorded requests never carry from the
    // light run into the dark one.
    void init()
    {
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start());
        // The detail route answers with the same key the view is built from, so a reload does not
        // change what is shown.
        f->cardKeys.routeExternal("GET", "/cards/detail",
                                  FakeServer::Response::json(QJsonObject{{"success", true}, {"item", shotsOnlineKey()}}));
        // Four products, one of them a bundle, and two channels; the picker waits for 4 rows and
        // the detail waits for 2 channels.
        f->cardKeys.routeExternal(
            "GET", "/products",
            FakeServer::Response::json(QJsonObject{
                {"success", true},
                {"items", QJsonArray{QJsonObject{{"id", "p-month"}, {"name", "月卡 · 30 天"}},
                                     QJsonObject{{"id", "p-bundle"}, {"name", "全家桶（月卡 + 加速）"}, {"bundle", true}},
                                     QJsonObject{{"id", "p-year"}, {"name", "年卡 · 365 天"}},
                                     QJsonObject{{"id", "p-week"}, {"name", "周卡 · 7 天"}}}},
                {"channels", QJsonArray{QJsonObject{{"id", "c-hk"}, {"name", "香港线路"}},
                                        QJsonObject{{"id", "c-jp"}, {"name", "日本线路"}}}}}));
        // Three sessions for the connections sheet, which waits for 3 rows. The totals are the
        // sums of the sessions: 1300000 + 182000 + 9000 = 1491000 in and 160000 + 24000 + 2000 =
        // 186000 out.
        f->cardKeys.routeExternal(
            "GET", "/vpn/sessions",
            FakeServer::Response::json(QJsonObject{
                {"success", true},
                {"sessions",
                 QJsonArray{
                     QJsonObject{{"username", "VK-7F3A-21C8-0002"}, {"ike_id", "ike-2"}, {"remote_ip", "198.51.100.7"},
                                 {"name", "阿杰"}, {"injection", "已注入"}, {"inject_css", "ok"},
                                 {"established_seconds", 86461}, {"has_rate", true}, {"rate_in_bps", 1300000},
                                 {"rate_out_bps", 160000}, {"bytes_in", 3.2e9}, {"bytes_out", 2.1e8},
                                 {"expires_at", "2026-12-21 10:00:00"}},
                     QJsonObject{{"username", "VK-7F3A-21C8-0001"}, {"ike_id", "ike-1"}, {"remote_ip", "203.0.113.24"},
                                 {"name", "买家小林"}, {"note", "老客户，续费两次"}, {"injection", "已注入"},
                                 {"inject_css", "ok"}, {"established_seconds", 5400}, {"has_rate", true},
                                 {"rate_in_bps", 182000}, {"rate_out_bps", 24000}, {"bytes_in", 734003200.0},
                                 {"bytes_out", 52428800.0}},
                     QJsonObject{{"username", "VK-7F3A-21C8-0010"}, {"ike_id", "ike-3"}, {"remote_ip", "192.0.2.61"},
                                 {"injection", "待注入"}, {"inject_css", "warn"}, {"established_seconds", 1260},
                                 {"has_rate", true}, {"rate_in_bps", 9000}, {"rate_out_bps", 2000},
                                 {"bytes_in", 4.5e6}, {"bytes_out", 1.1e6}}}},
                {"total_rate_in_bps", 1491000},
                {"total_rate_out_bps", 186000}}));
    }
    void cleanup() { f.reset(); }

    // Two rows, so every screenshot is taken once light and once dark.
    void shots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void shots()
    {
        QFETCH(bool, dark);
        {
            // The waits keep the capture from showing a loading form or an empty channel menu.
            CardKeyDetailView view(CardKey::fromJson(shotsOnlineKey()));
            view.resize(760, 1000);
            ScreenTest::settle(&view);
            QTRY_VERIFY(!view.model()->loadingForm());
            QTRY_COMPARE(view.model()->channels().size(), 2);
            QVERIFY(!captureCardKeysThemed(&view, u"cardkey-detail-online"_s, dark, QSize(760, 1000)).isEmpty());
            // The tab strip and the sections are switched separately, and both are set to index 1
            // so the strip and the shown page agree. The form tab is then captured at full width
            // and at 440 wide.
            view.tabs()->setSelection(1);
            view.sections()->setTab(1);
            QVERIFY(!captureCardKeysThemed(&view, u"cardkey-detail-form"_s, dark, QSize(760, 560)).isEmpty());
            QVERIFY(!captureCardKeysThemed(&view, u"cardkey-detail-narrow"_s, dark, QSize(440, 560)).isEmpty());
        }
        {
            // Extra mode with no preselection; the capture waits for all four products from the
            // route.
            CardProductPickerView picker(CardKey::fromJson(shotsOnlineKey()), CardProductPickMode::extra, {});
            ScreenTest::settle(&picker);
            QTRY_COMPARE(picker.rows().size(), 4);
            picker.model()->chooseClear();
            QVERIFY(!captureCardKeysThemed(&picker, u"cardkey-picker-extra"_s, dark, CardProductPickerView::kSize).isEmpty());
        }
        {
            // Captured without settle; a no-op cancel handler is installed first.
            CardFormEditView editor(new CardFormEditModel(CardKey::fromJson(shotsOnlineKey())));
            editor.setOnCancel([] {});
            QVERIFY(!captureCardKeysThemed(&editor, u"cardkey-form-editor"_s, dark, QSize(780, 560)).isEmpty());
        }
        {
            // The sheet is built with no key and fills from the /vpn/sessions route.
            VPNConnectionsView sheet;
            ScreenTest::settle(&sheet);
            QTRY_COMPARE(sheet.listModel()->rowCount(), 3);
            QVERIFY(!captureCardKeysThemed(&sheet, u"cardkey-connections"_s, dark, VPNConnectionsView::kIdeal).isEmpty());
        }
        // Runs deleteLater deletions now, so nothing the destroyed views scheduled outlives this
        // row and the fixture that cleanup then resets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Registers the test class with the registry from TestRegistry.h.
VELMORA_TEST(TestCardKeyDetailShots)
#include "tst_cardkeydetailshots.moc"
