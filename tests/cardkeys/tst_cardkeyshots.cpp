/*
 * Renders the 卡密 screens in light and dark and saves them as pictures through
 * captureCardKeysThemed and captureLooks. The checks only confirm that a capture was produced, not
 * what its pixels look like. init starts a CardKeysFixture and routes /cards/list to five cards in
 * different states, with status counts attached and expiry times set relative to now. Each scene
 * that needs data first stores the fixture's domain and key with CardKeyConfig::store, then waits
 * for the rows, the message or the overlay before capturing. The not-configured shot is taken
 * before that store.
 */
#include "CardKeysFixture.h"
#include "PageTestUtil.h"
#include "ScreenTest.h"
#include "TestRegistry.h"

#include "Core/AppRouter.h"
#include "Features/CardKeys/CardKeyConfigModel.h"
#include "UI/CardKeys/CardKeysView.h"
#include "UI/CardKeys/CardKeyConfigSheet.h"
#include "UI/CardKeys/CardKeysScreen.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormSecureInput.h"
#include "Features/CardKeys/CardKeyListModel.h"

#include <QDateTime>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Screenshots of the 卡密 section for looking at them, light and dark (run
// with QT_SCALE_FACTOR=2 for the doubled scale).
class TestCardKeyShots : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;

    // Formats now plus secs in the server's date form, so the expiry dates stay fixed relative to
    // today: 27 days ahead, 6 days ahead or 30 days past.
    static QString at(qint64 secs)
    {
        return QDateTime::currentDateTime().addSecs(secs).toString(u"yyyy-MM-dd HH:mm:ss"_s);
    }

private Q_SLOTS:
    void init()
    {
        // Each test gets a new fixture, and the routes set below last until cleanup drops it.
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start(false));
        // The five cards cover in_use and online, in_use with a stale VPN, unredeemed and
        // permanent with markup in its note, disabled with its own status text, and expired and
        // offline. The 5 is the total. The last object feeds the status counts, which need not
        // match the five rows (128 in all here).
        f->cardKeys.routeExternal(
            "GET", "/cards/list",
            FakeCardKeySystem::page(
                QJsonArray{
                    FakeCardKeySystem::card(u"VK-7F3A-21C8-0001"_s, u"in_use"_s,
                                            {{"product_name", "月卡 · 30 天"}, {"channel_name", "香港线路"},
                                             {"redeemed_by", "买家小林"}, {"expires_at", at(86400 * 27)},
                                             {"vpn_state", "online"}, {"vpn_remote_ip", "203.0.113.24"},
                                             {"note", "老客户，续费两次"}}),
                    FakeCardKeySystem::card(u"VK-7F3A-21C8-0002"_s, u"in_use"_s,
                                            {{"product_name", "周卡 · 7 天"}, {"channel_name", "日本线路"},
                                             {"expires_at", at(86400 * 6)}, {"vpn_state", "online"},
                                             {"vpn_stale", true}, {"vpn_remote_ip", "198.51.100.7"}}),
                    FakeCardKeySystem::card(u"VK-7F3A-21C8-0006"_s, u"unredeemed"_s,
                                            {{"product_name", "月卡 · 30 天"}, {"permanent", true},
                                             {"note", "<b>内部测试用</b>"}}),
                    FakeCardKeySystem::card(u"VK-7F3A-21C8-0007"_s, u"disabled"_s,
                                            {{"status_text", "已冻结"}, {"disabled", true}, {"used", false},
                                             {"product_name", "月卡 · 30 天"}}),
                    FakeCardKeySystem::card(u"VK-7F3A-21C8-0009"_s, u"expired"_s,
                                            {{"product_name", "月卡 · 30 天"}, {"expires_at", at(-86400 * 30)},
                                             {"vpn_state", "offline"}})},
                5,
                QJsonObject{{"total", 128}, {"unredeemed", 60}, {"in_use", 41}, {"used", 20}, {"disabled", 4},
                            {"expired", 3}}));
    }
    void cleanup() { f.reset(); }

    void shots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void shots()
    {
        // Each scene is built in its own block, so its widget is destroyed before the next one is
        // created.
        QFETCH(bool, dark);
        {
            // Built before CardKeyConfig::store, so this capture shows the not-configured screen.
            CardKeysScreen screen;
            QVERIFY(!captureCardKeysThemed(&screen, u"cardkeys-not-configured"_s, dark, QSize(1000, 640)).isEmpty());
        }
        CardKeyConfig::store(f->cardKeys.domain(), f->cardKeys.key());
        {
            CardKeysScreen screen;
            screen.resize(1000, 640);
            ScreenTest::settle(&screen);
            // Waits for all five rows, then clicks row 0 so the capture shows a selected key
            // beside the list.
            QTRY_COMPARE(screen.list()->listModel()->rowCount(), 5);
            screen.list()->clickRow(0);
            QVERIFY(!captureCardKeysThemed(&screen, u"cardkeys-list"_s, dark, QSize(1000, 640)).isEmpty());
        }
        {
            // This sheet gets only the domain. Its test button sends a request, and the capture
            // waits until a message is shown.
            CardKeyConfigSheet sheet({});
            sheet.domainField()->setText(f->cardKeys.domain());
            ScreenTest::settle(&sheet);
            QTest::mouseClick(sheet.testButton(), Qt::LeftButton);
            QTRY_VERIFY(!sheet.messageText().isEmpty());
            QVERIFY(!captureCardKeysThemed(&sheet, u"cardkeys-settings-tested"_s, dark, CardKeyConfigSheet::kSize)
                         .isEmpty());
        }
        {
            CardKeyConfigSheet sheet({});
            // A plain http domain with any key brings up the insecure warning, which is checked
            // before capturing.
            sheet.domainField()->setText(u"http://keys.example.com"_s);
            sheet.keyField()->setText(u"x"_s);
            ScreenTest::settle(&sheet);
            QVERIFY(sheet.showsInsecureWarning());
            QVERIFY(!captureCardKeysThemed(&sheet, u"cardkeys-settings-insecure"_s, dark, CardKeyConfigSheet::kSize)
                         .isEmpty());
        }
    }

    // The state over the list: a failed load with 重试 and 检查配置, then no
    // card key matching the filter.
    // A narrow list cuts line 2 short: no row ends in a bare "· …".
    void narrowRowShots()
    {
        CardKeyConfig::store(f->cardKeys.domain(), f->cardKeys.key());
        AppRouter router;
        CardKeysView view(&router, {}, {});
        view.resize(340, 520);
        ScreenTest::settle(&view);
        QTRY_COMPARE(view.listModel()->rowCount(), 5);
        QVERIFY(captureLooks(&view, u"cardkeys-narrow-rows"_s));
    }

    // Reuses the light/dark table of shots.
    void stateShots_data() { shots_data(); }
    void stateShots()
    {
        QFETCH(bool, dark);
        // The list route answers 500 with a message, and the view shows that message in its
        // overlay.
        f->cardKeys.routeExternal("GET", "/cards/list",
                                  FakeServer::Response::json(QJsonObject{{"message", "卡密系统维护中"}}, 500));
        CardKeyConfig::store(f->cardKeys.domain(), f->cardKeys.key());
        AppRouter router;
        CardKeysView view(&router, {}, {});
        view.resize(420, 600);
        ScreenTest::settle(&view);
        QTRY_COMPARE(view.overlayText(), u"卡密系统维护中"_s);
        QVERIFY(!captureCardKeysThemed(&view, u"cardkeys-failed"_s, dark, QSize(420, 600)).isEmpty());
        // The route is switched to an empty page before retrying, so the retry ends in the
        // no-match text rather than the error again.
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page(QJsonArray{}, 0));
        QTest::mouseClick(view.retryButton(), Qt::LeftButton);
        QTRY_COMPARE(view.overlayText(), u"没有符合条件的卡密"_s);
        QVERIFY(!captureCardKeysThemed(&view, u"cardkeys-empty"_s, dark, QSize(420, 600)).isEmpty());
    }
};

VELMORA_TEST(TestCardKeyShots)
#include "tst_cardkeyshots.moc"
