/*
 * Screenshot test that renders the material library, the material editor, batch publishing and the
 * publish log, once light and once dark. Each init starts a fresh fake server and registers canned
 * routes for accounts, a 25-material library, two categories, and generated PNGs for uploads and
 * thumbnails. Each block of shots builds one view, waits with QTRY until its data and images have
 * arrived, then captures it at a fixed size. Batch publishing and logs add their routes inside
 * shots, just before building their view.
 */
#include "PublishFixture.h"
#include "TestImages.h"
#include "TestRegistry.h"

#include "Core/DiskCache.h"
#include "Core/ImageStore.h"
#include "Features/Publishing/BatchPublishModel.h"
#include "Features/Publishing/MaterialsViewModel.h"
#include "Features/Publishing/PublishAccountsVM.h"
#include "Features/Publishing/PublishLogsViewModel.h"
#include "UI/Form/FormCheckList.h"
#include "UI/Form/FormSelect.h"
#include "UI/Form/FormTabs.h"
#include "UI/Look/MaterialCategoryChips.h"
#include "UI/Publishing/BatchPublishView.h"
#include "UI/Publishing/MaterialEditView.h"
#include "UI/Publishing/MaterialRowContent.h"
#include "UI/Publishing/MaterialsPage.h"
#include "UI/Publishing/PublishLogsView.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a material with a category, one upload image keyed by id, a price unless extra already
// has one, a quantity and a two-level platform category path; e.g. id 40 gives image m40.png,
// price 10 + 40 * 3.5 = 150 and quantity 45.
QJsonObject shotMaterial(qint64 id, const QString &title, qint64 category, QJsonObject extra = {})
{
    extra.insert("material_category_id", category);
    extra.insert("images", QJsonArray{u"/static/uploads/publish/m%1.png"_s.arg(id)});
    // A caller's own price is kept, so the default only fills the gap.
    if (!extra.contains("price"))
        extra.insert("price", 10 + id * 3.5);
    extra.insert("quantity", 5 + id);
    extra.insert("platform_category_path", QJsonArray{QJsonObject{{"name", "数码"}}, QJsonObject{{"name", "耳机"}}});
    return PublishFixture::material(id, title, extra);
}

} // namespace

// Screenshots of the material library, the editor, batch publishing and the
// publish log, light and dark (QT_SCALE_FACTOR=2 for the doubled scale).
class TestMaterialShots : public QObject
{
    Q_OBJECT

    std::unique_ptr<PublishFixture> f;

    // Ids run from 40 down to 16 and titles cycle through the five names by i % 5, so the list
    // mixes long, markup-bearing and short titles.
    QList<QJsonObject> library() const
    {
        const QStringList titles = {u"蓝牙耳机 Pro 降噪版 白色 支持无线充电"_s, u"机械键盘 青轴 87 键"_s,
                                    u"<b>二手教材</b> 高等数学 第七版"_s, u"Kindle 电子书阅读器"_s,
                                    u"小米充电宝 20000mAh"_s};
        QList<QJsonObject> out;
        for (int i = 0; i < 25; ++i) {
            const qint64 id = 40 - i;
            // i = 3, 11 and 19 are uncategorized (0); the other odd indexes go to category 3 and
            // the even ones to category 2, giving 3, 9 and 13 materials.
            const qint64 category = (i == 3 || i == 11 || i == 19) ? 0 : (i % 2 ? 3 : 2);
            QJsonObject extra;
            // Indexes 0, 3, 6 and so on up to 24 get a specification, so nine rows carry one.
            if (i % 3 == 0)
                extra.insert("specifications", QJsonArray{QJsonObject{{"name", "颜色"}}});
            out.append(shotMaterial(id, titles.at(i % titles.size()), category, extra));
        }
        return out;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<PublishFixture>();
        QVERIFY(f->start());
        // Drops anything stored under the view model's cache key, so the page starts from the
        // server's list rather than from disk.
        DiskCache::remove(MaterialsViewModel::kCacheKey);
        // Two enabled accounts with display names and one disabled account without one, so the
        // batch view shows all three kinds.
        f->routeAccounts(QJsonArray{PublishFixture::account(u"demo-shop-1"_s, true, u"数码旗舰店"_s),
                                    PublishFixture::account(u"demo-shop-2"_s, true, u"图书小铺"_s),
                                    PublishFixture::account(u"demo-shop-3"_s, false)});
        f->routeMaterials(library());
        // The category list is fixed: its counts and uncategorized total are canned numbers, not
        // tallied from library().
        f->server.route("GET", "/api/v1/material-categories",
                        FakeServer::Response::json(QJsonObject{
                            {"data", QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 2}, {"name", "热销"},
                                                                                 {"material_count", 11},
                                                                                 {"image_pack_ids", QJsonArray{1, 2}},
                                                                                 {"agent_ids", QJsonArray{1}},
                                                                                 {"card_ids", QJsonArray{4}}},
                                                                     QJsonObject{{"id", 3}, {"name", "数码配件"},
                                                                                 {"material_count", 11}}}},
                                                 {"uncategorized", 3}}}}));
        // Every upload path gets a generated 240×240 PNG whose variant is the path's hash mod 7,
        // so one path maps to one variant within a run.
        f->server.routePrefix("GET", "/static/uploads/", [](const FakeServer::Request &r) {
            return FakeServer::Response::text(TestImages::png(QSize(240, 240), int(qHash(r.path) % 7)), 200,
                                              "image/png");
        });
        // Thumbnails are keyed by the path query value, so a thumb and its upload pick their
        // variant the same way.
        f->server.route("GET", "/api/v1/thumb", [](const FakeServer::Request &r) {
            return FakeServer::Response::text(TestImages::png(QSize(200, 200), int(qHash(r.queryValue(u"path"_s)) % 7)),
                                              200, "image/png");
        });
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
        // The whole sequence below runs once per row of shots_data.
        QFETCH(bool, dark);
        {
            MaterialsPage page;
            page.resize(820, 760);
            ScreenTest::settle(&page);
            // Waits for 20 rows from the 25-material library before capturing.
            QTRY_COMPARE(page.viewModel()->rowCount(), 20);
            // Four chips are awaited before capture, so the category strip is filled when it is
            // shot.
            QTRY_COMPARE(page.chips()->chips().size(), 4);
            const QString thumb = MaterialRowContent::thumbURL(page.viewModel()->items().first());
            // Waits until the first row's thumbnail is in the shared image store at the row's
            // pixel size, so the shot shows the image rather than an empty slot.
            QTRY_VERIFY(!ImageStore::shared().cached(thumb, MaterialRowContent::kThumbPixels).isNull());
            QVERIFY(!capturePublish(&page, u"materials"_s, dark, QSize(820, 760)).isEmpty());
            page.viewModel()->setSelecting(true);
            // Selection mode is switched on before selecting all, so the second shot shows every
            // row ticked.
            page.viewModel()->toggleSelectAll();
            QVERIFY(!capturePublish(&page, u"materials-selecting"_s, dark, QSize(820, 760)).isEmpty());
        }
        {
            // Id 34 gets the default price 10 + 34 * 3.5 = 129; the extra fields fill the
            // description, video, fixed-shipping and brand controls.
            MaterialEditView editor(Material::fromJson(
                shotMaterial(34, u"Switch 游戏卡带 塞尔达"_s, 2,
                             {{"description", "卡带无划痕，支持验货。"}, {"videos", QJsonArray{"/v.mp4"}},
                              {"shipping_method", "fixed"}, {"postage", 8}, {"brand", "任天堂"}})));
            editor.resize(780, 900);
            ScreenTest::settle(&editor);
            // Waits until the category field has three options after the category route answers.
            QTRY_COMPARE(editor.categoryField()->options().size(), 3);
            QVERIFY(!capturePublish(&editor, u"material-editor-basic"_s, dark, QSize(780, 900)).isEmpty());
            editor.selectTab(2);
            // Later tabs are captured at shorter heights than the basic tab.
            QVERIFY(!capturePublish(&editor, u"material-editor-category"_s, dark, QSize(780, 560)).isEmpty());
            editor.selectTab(1);
            QVERIFY(!capturePublish(&editor, u"material-editor-shipping"_s, dark, QSize(780, 620)).isEmpty());
        }
        {
            // The submit reply names batch b-1, which is the id the status route below answers
            // for.
            f->server.route("POST", "/api/v1/product-publish/publish/batch",
                            FakeServer::Response::json(QJsonObject{
                                {"success", true}, {"message", "已提交批量发布，共 6 件，服务器将依次发布"},
                                {"data", QJsonObject{{"batch_id", "b-1"}, {"total", 6}}}}));
            // The status counts add up to the total of 6, and the account statuses cover
            // demo-shop-1, with a failed sync message, and demo-shop-3, with work still in flight.
            f->server.route(
                "GET", "/api/v1/product-publish/publish/batch/b-1/status",
                FakeServer::Response::json(QJsonObject{
                    {"data",
                     QJsonObject{{"total", 6}, {"success", 2}, {"failed", 1}, {"publishing", 1}, {"pending", 2},
                                 {"account_statuses",
                                  QJsonArray{QJsonObject{{"account_id", "demo-shop-1"}, {"success", 2}, {"failed", 1},
                                                         {"sync_status", "failed"},
                                                         {"sync_message", "商品列表同步失败：闲鱼接口限流，稍后会自动重试"}},
                                             QJsonObject{{"account_id", "demo-shop-3"}, {"publishing", 1},
                                                         {"pending", 2}}}}}}}));
            BatchPublishView page;
            page.resize(860, 1000);
            ScreenTest::settle(&page);
            // All three accounts are listed, the disabled one included.
            QTRY_COMPARE(page.accountList()->options().size(), 3);
            page.model()->setSelectedAccounts({u"demo-shop-1"_s, u"demo-shop-3"_s});
            QList<Material> chosen;
            // The first three library materials, ids 40, 39 and 38, are the batch.
            for (int i = 0; i < 3; ++i)
                chosen.append(Material::fromJson(library().at(i)));
            page.model()->setMaterials(chosen);
            QVERIFY(!capturePublish(&page, u"batch-ready"_s, dark, QSize(860, 720)).isEmpty());
            page.model()->submit();
            // Progress is ready once it shows one name for each of the two selected accounts.
            QTRY_COMPARE(page.accountNames().size(), 2);
            // Polling is stopped before the capture, so the status route is not asked again while
            // the frame is taken.
            page.model()->stopPolling();
            QTRY_VERIFY(!ImageStore::shared().cached(MaterialRowContent::thumbURL(chosen.first()),
                                                      MaterialRowContent::kThumbPixels).isNull());
            QVERIFY(!capturePublish(&page, u"batch-progress"_s, dark, QSize(860, 1000)).isEmpty());
        }
        {
            // One log per status, with an empty price, a long title containing markup and an
            // ampersand, and created_at in both space and T forms.
            const QJsonArray logs{
                QJsonObject{{"id", 1}, {"account_id", "demo-shop-1"}, {"title", "蓝牙耳机 Pro 降噪版"},
                            {"price", "129.00"}, {"status", "success"},
                            {"item_url", "https://www.goofish.com/item?id=1"}, {"created_at", "2026-12-14 20:15:00"}},
                QJsonObject{{"id", 2}, {"account_id", "demo-shop-3"},
                            {"title", "罗技 MX Master 3 鼠标 <b>官方</b> & 正品 全新未拆封 支持当面交易 可小刀 不退不换 包邮到家"},
                            {"price", ""}, {"status", "failed"},
                            {"error_message", "发布失败：商品标题包含违禁词，请修改后重试"},
                            {"created_at", "2026-12-14T19:02:11"}},
                QJsonObject{{"id", 3}, {"account_id", "demo-shop-2"}, {"title", "Kindle 电子书阅读器"},
                            {"price", "358.00"}, {"status", "publishing"}, {"created_at", "2026-12-14 18:40:00"}},
                QJsonObject{{"id", 4}, {"account_id", "demo-shop-1"}, {"title", "小米充电宝 20000mAh"},
                            {"price", "79.00"}, {"status", "pending"}, {"created_at", "2026-12-14 18:39:00"}},
            };
            f->server.route("GET", "/api/v1/product-publish/logs",
                            FakeServer::Response::json(QJsonObject{{"data", QJsonObject{{"list", logs}}}}));
            PublishLogsView page;
            page.resize(860, 720);
            ScreenTest::settle(&page);
            // All four logs must be listed before the capture.
            QTRY_COMPARE(page.viewModel()->rowCount(), 4);
            QVERIFY(!capturePublish(&page, u"publish-logs"_s, dark, QSize(860, 720)).isEmpty());
        }
    }
};

// Registers this test class with the shared test registry.
VELMORA_TEST(TestMaterialShots)
#include "tst_materialshots.moc"
