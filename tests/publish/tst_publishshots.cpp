/*
 * Captures screenshots of the single-publish page and the material picker against a fake server,
 * once in light and once in dark. init builds a fresh fixture for each data row and routes the
 * shop, publish and material endpoints. It also clears the shared AI description instruction and
 * serves generated PNGs for uploaded images and thumbnails, so pictures load without real files.
 * shots drives each view into one state: an ordinary account, a shop account after a publish, and
 * a picker with one pick. It waits for the asynchronous loads with QTRY macros before handing each
 * widget to capturePublish.
 */
#include "PublishFixture.h"
#include "TestImages.h"
#include "TestRegistry.h"

#include "Core/ImageStore.h"
#include "Features/Publishing/AIDescriptionInstruction.h"
#include "Features/Publishing/MaterialPickerModel.h"
#include "Features/Publishing/SinglePublishModel.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/FormSelect.h"
#include "UI/Form/FormTabs.h"
#include "UI/Publishing/MaterialPickerView.h"
#include "UI/Publishing/MaterialRowContent.h"
#include "UI/Publishing/SinglePublishView.h"

#include <QListView>
#include <QTest>

using namespace Qt::StringLiterals;

// Screenshots of the publishing screens for looking at them, light and dark
// (run with QT_SCALE_FACTOR=2 for the doubled scale).
class TestPublishShots : public QObject
{
    Q_OBJECT

    std::unique_ptr<PublishFixture> f;

    // Three materials chosen to exercise the drawing: a long title with a category path and a
    // specification, a decimal price with only a platform category name, and a title holding
    // markup tags with no image. The ids are 12, 9 and 7, and the picker shot preselects 9.
    QList<QJsonObject> materials() const
    {
        const QJsonArray path{QJsonObject{{"name", "数码"}}, QJsonObject{{"name", "影音电器"}},
                              QJsonObject{{"name", "耳机"}}};
        return {
            PublishFixture::material(12, u"蓝牙耳机 Pro 降噪版 白色 支持无线充电 九成新 箱说全"_s,
                                     {{"price", 12}, {"quantity", 5}, {"condition", "全新"},
                                      {"description", "自用闲置，功能完好，支持当面验货。"},
                                      {"images", QJsonArray{"/static/uploads/publish/a.png"}},
                                      {"material_category_id", 3}, {"category", "热销"},
                                      {"specifications", QJsonArray{QJsonObject{{"name", "颜色"}}}},
                                      {"platform_category_path", path}}),
            PublishFixture::material(9, u"机械键盘 青轴"_s,
                                     {{"price", 199.5}, {"quantity", 1}, {"condition", "95新"},
                                      {"images", QJsonArray{"/static/uploads/publish/b.png"}},
                                      {"platform_category_name", "电脑配件"}}),
            PublishFixture::material(7, u"<b>二手教材</b> 高等数学"_s,
                                     {{"price", 8}, {"quantity", 30}, {"condition", "9成新"},
                                      {"material_category_id", 2}, {"category", "书籍"}}),
        };
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<PublishFixture>();
        QVERIFY(f->start());
        f->routeShopAndPlain();
        f->routePublish(PublishFixture::published());
        f->routeMaterials(materials());
        // Empties the shared instruction text so a value left behind by another test cannot change
        // what the page shows.
        AIDescriptionInstruction::shared().setText(QString());
        f->server.routePrefix("GET", "/static/uploads/", [](const FakeServer::Request &r) {
            // The second argument is the path's hash reduced to 0..6, so within a run the same
            // path always gets the same generated image and different paths tend to differ.
            return FakeServer::Response::text(TestImages::png(QSize(240, 240), int(qHash(r.path) % 7)), 200,
                                              "image/png");
        });
        f->server.route("GET", "/api/v1/thumb", [](const FakeServer::Request &r) {
            // All thumbnail requests share one URL path, so the image is chosen from the hashed
            // "path" query value instead.
            return FakeServer::Response::text(TestImages::png(QSize(200, 200), int(qHash(r.queryValue(u"path"_s)) % 7)),
                                              200, "image/png");
        });
    }
    // Dropping the fixture here means each data row, light and dark, starts against a new server
    // with no recorded requests.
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
            // An ordinary account: three tabs, its hint, no stock row.
            SinglePublishView page;
            page.resize(860, 900);
            ScreenTest::settle(&page);
            // Waits until the page knows whether its account is a shop. Picking option 1 must then
            // switch it to an ordinary account, which is what the QTRY_COMPARE below waits for.
            QTRY_VERIFY(page.model()->fishShop().has_value());
            pickOption(page.accountField(), 1);
            QTRY_COMPARE(page.model()->fishShop(), std::optional<bool>(false));
            QVERIFY(!capturePublish(&page, u"publish-ordinary"_s, dark, QSize(860, 900)).isEmpty());
            // Clicks the centre of tab 1's rectangle as a user would, then sets the shipping
            // option so the second capture shows that tab with "fixed" selected.
            QTest::mouseClick(page.tabStrip(), Qt::LeftButton, {}, page.tabStrip()->tabRect(1).center());
            page.model()->setShipping(u"fixed"_s);
            QVERIFY(!capturePublish(&page, u"publish-ordinary-shipping"_s, dark, QSize(860, 700)).isEmpty());
        }
        {
            // A shop account after a success.
            SinglePublishView page;
            page.resize(860, 1100);
            ScreenTest::settle(&page);
            // No account is picked here; the page settles on a shop account by itself, and the
            // test waits for that before filling the form.
            QTRY_COMPARE(page.model()->fishShop(), std::optional<bool>(true));
            // Fills the form from the first material (id 12) and publishes to the routed endpoint;
            // the capture waits until result() holds a value so the success state is drawn.
            page.model()->apply(Material::fromJson(materials().first()));
            page.model()->publish();
            QTRY_VERIFY(page.model()->result().has_value());
            QVERIFY(!capturePublish(&page, u"publish-shop-success"_s, dark, QSize(860, 1100)).isEmpty());
            QTest::mouseClick(page.tabStrip(), Qt::LeftButton, {}, page.tabStrip()->tabRect(3).center());
            QVERIFY(!capturePublish(&page, u"publish-shop-services"_s, dark, QSize(860, 500)).isEmpty());
        }
        {
            // The picker with one material picked.
            MaterialPickerView picker(true, {9});
            picker.resize(620, 520);
            ScreenTest::settle(&picker);
            // All three routed materials must arrive before the title bar and thumbnails are
            // checked.
            QTRY_COMPARE(picker.model()->rowCount(), 3);
            QCOMPARE(picker.titleBar() != nullptr, true);
            const QString thumb = MaterialRowContent::thumbURL(picker.model()->items().first());
            // Waits until the first row's thumbnail is in the image cache at the row's thumbnail
            // size; without this the shot could catch an empty placeholder.
            QTRY_VERIFY(!ImageStore::shared().cached(thumb, MaterialRowContent::kThumbPixels).isNull());
            QVERIFY(!capturePublish(&picker, u"publish-picker"_s, dark, QSize(620, 520)).isEmpty());
        }
    }
};

VELMORA_TEST(TestPublishShots)
#include "tst_publishshots.moc"
