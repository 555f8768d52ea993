/*
 * Renders each card screen against the fake server, in light and dark themes, and saves a
 * screenshot of each through captureThemed. The test asserts only that an image was produced.
 * init() routes every endpoint the screens fetch: a list of five varied cards, card 7, the items
 * linked to card 5, a page of items, shop details and an empty webhook. Each block in shots()
 * builds one widget, sizes and settles it, waits with QTRY for its data, captures it, and destroys
 * it when the block ends. stateShots() re-routes the list so it fails and then comes back empty,
 * to capture those overlays.
 */
#include "CardsFixture.h"
#include "ScreenTest.h"
#include "TestRegistry.h"

#include "Features/Cards/CardLinkedItemsModel.h"
#include "UI/Cards/CardFormView.h"
#include "UI/Cards/CardLinkedItemsView.h"
#include "UI/Cards/CardsPage.h"
#include "UI/Cards/RefundWebhookView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCards.h"
#include "UI/Form/FormInput.h"
#include "Features/Cards/CardsViewModel.h"
#include "Features/Cards/RefundWebhookModel.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

// Screenshots of the delivery-card screens for looking at them, light and
// dark (run with QT_SCALE_FACTOR=2 for the doubled scale).
class TestCardShots : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardsFixture> f;

private Q_SLOTS:
    void init()
    {
        // A fresh fixture for every test function, so routes and recorded requests never carry
        // over; cleanup() drops it.
        f = std::make_unique<CardsFixture>();
        QVERIFY(f->start());
        // Together the five cards cover an emptied data card, a disabled dockable multi-spec text
        // card, an unknown type, an api card and an image card, so one list shot shows every row
        // variant.
        f->server.route(
            "GET", "/api/v1/cards",
            CardsFixture::page(QJsonArray{
                CardsFixture::card(1, u"会员月卡（已发完）"_s, u"data"_s, {{"data_content", ""}, {"delivery_count", 120}}),
                CardsFixture::card(2, u"使用说明 · 颜色款"_s, u"text"_s,
                                   {{"is_dockable", true}, {"is_multi_spec", true}, {"enabled", false}}),
                CardsFixture::card(3, u"旧系统导入"_s, u"foo"_s, {{"delay_seconds", 5}, {"delivery_count", 3}}),
                CardsFixture::card(4, u"激活码接口"_s, u"api"_s),
                CardsFixture::card(5, u"教程截图"_s, u"image"_s)}));
        // Routed for the edit form, which is opened on card 7 further down.
        f->server.route("GET", "/api/v1/cards/7",
                        FakeServer::Response::json(CardsFixture::card(
                            7, u"会员月卡"_s, u"data"_s,
                            {{"data_content", "VIP-0001\nVIP-0002"}, {"description", "卡密：{DELIVERY_CONTENT}"}})));
        // Card 5 is linked to two item ids, but the by-card listing returns details for only one
        // of them.
        f->server.route("GET", "/api/v1/cards/5/items",
                        FakeServer::Response::json(QJsonObject{
                            {"success", true}, {"data", QJsonObject{{"item_ids", QJsonArray{"661001", "990000"}}}}}));
        f->server.route("GET", "/api/v1/items/by-card/5",
                        FakeServer::Response::json(QJsonObject{
                            {"success", true},
                            {"list", QJsonArray{QJsonObject{{"item_id", "661001"},
                                                            {"item_title", "九成新机械键盘 青轴"},
                                                            {"item_price", "￥ 199 "}}}}}));
        // Neither of these items is linked to card 5, which is why the linked-items block waits
        // for unlinkedCount() to reach 2. The second item has a blank title and price.
        f->server.route("GET", "/api/v1/items/paginated",
                        FakeServer::Response::json(QJsonObject{
                            {"data", QJsonArray{QJsonObject{{"item_id", "661002"}, {"title", "蓝牙耳机 Pro"},
                                                            {"price", "89.9"}},
                                                QJsonObject{{"item_id", "661003"}, {"title", ""}, {"price", ""}}}},
                            {"total_pages", 1}}));
        f->server.route("GET", "/api/v1/cookies/details/paginated",
                        FakeServer::Response::json(QJsonObject{
                            {"data", QJsonArray{QJsonObject{{"id", "shop-a"}, {"remark", "主店"}},
                                                QJsonObject{{"id", "shop-b"}, {"remark", ""}}}}}));
        // Null data means card 5 has no webhook configured, so the webhook view opens empty.
        f->server.route("GET", "/api/v1/custom-webhooks/card/5",
                        FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonValue::Null}}));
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
        QFETCH(bool, dark);
        {
            CardsPage list;
            list.resize(760, 520);
            ScreenTest::settle(&list);
            // The page fetches on its own when shown; the capture waits until all five rows have
            // arrived.
            QTRY_COMPARE(list.viewModel()->cards().size(), 5);
            QVERIFY(!captureThemed(&list, u"cards-list"_s, dark, QSize(760, 520)).isEmpty());
        }
        {
            // std::nullopt opens the form for a new card. Clicking the type card at index 2 and
            // entering a plain http address fills the form before capture.
            CardFormView form(std::nullopt);
            form.resize(780, 700);
            ScreenTest::settle(&form);
            QTest::mouseClick(form.typePicker(), Qt::LeftButton, {}, form.typePicker()->cardRect(2).center());
            form.apiUrlField()->lineEdit()->insert(u"http://codes.example.com/get"_s);
            QVERIFY(!captureThemed(&form, u"card-form-api"_s, dark, QSize(780, 700)).isEmpty());
        }
        {
            CardFormView form(Card::fromJson(CardsFixture::card(7, u"会员月卡"_s, u"data"_s)));
            form.resize(780, 900);
            ScreenTest::settle(&form);
            // The edit form is only captured once its name field is visible.
            QTRY_VERIFY(form.nameField()->isVisible());
            QVERIFY(!captureThemed(&form, u"card-form-edit"_s, dark, QSize(780, 900)).isEmpty());
        }
        {
            CardLinkedItemsView items(5, u"教程截图"_s, false);
            items.resize(780, 640);
            ScreenTest::settle(&items);
            // Both the initial load and the unlinked items must be ready, or the shot would catch
            // a half-filled view.
            QTRY_VERIFY(items.model()->isInitialReady());
            QTRY_COMPARE(items.model()->unlinkedCount(), 2);
            QVERIFY(!captureThemed(&items, u"card-linked-items"_s, dark, QSize(780, 640)).isEmpty());
        }
        {
            RefundWebhookView hook(5, u"教程截图"_s);
            hook.resize(760, 720);
            ScreenTest::settle(&hook);
            QTRY_VERIFY(hook.model()->isLoaded());
            QVERIFY(!captureThemed(&hook, u"card-webhook"_s, dark, QSize(760, 720)).isEmpty());
        }
    }

    // The state over the list: a failed first load with 重试, then no cards.
    void stateShots_data() { shots_data(); }
    void stateShots()
    {
        QFETCH(bool, dark);
        // A 503 whose detail text is what the overlay is expected to display.
        f->server.route("GET", "/api/v1/cards", FakeServer::Response::json(QJsonObject{{"detail", "维护中"}}, 503));
        CardsPage list;
        list.resize(760, 520);
        ScreenTest::settle(&list);
        QTRY_COMPARE(list.overlayText(), u"维护中"_s);
        QVERIFY(!captureThemed(&list, u"cards-failed"_s, dark, QSize(760, 520)).isEmpty());
        // The list is re-routed before retry is clicked, so the retried request receives an empty
        // page.
        f->server.route("GET", "/api/v1/cards", CardsFixture::page({}));
        QTest::mouseClick(list.retryButton(), Qt::LeftButton);
        QTRY_COMPARE(list.overlayText(), u"暂无卡券"_s);
        QVERIFY(!captureThemed(&list, u"cards-empty"_s, dark, QSize(760, 520)).isEmpty());
    }
};

VELMORA_TEST(TestCardShots)
#include "tst_cardshots.moc"
