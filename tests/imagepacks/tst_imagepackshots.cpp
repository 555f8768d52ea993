/*
 * Captures screenshots of the image library page in light and dark palettes against a fake server
 * set up by ImagePacksFixture. The server has three folders, twelve images in the first and none
 * in the third, and it generates PNGs for every static preview path. Each test builds the page and
 * waits until the view model holds the images, the covers have arrived and nothing is still
 * loading. It then sets up the state to show and calls captureImagePacks. The states are a
 * selection with badges, a file drag over the grid, an empty folder, an upload held partway, and
 * no folders.
 */
#include "ImagePacksFixture.h"
#include "ScreenTest.h"
#include "TestImages.h"
#include "TestRegistry.h"

#include "Core/ImageStore.h"
#include "Core/MediaURL.h"
#include "Features/ImagePacks/ImagePacksViewModel.h"
#include "Platform/Appearance.h"
#include "UI/ImagePacks/ImagePacksScreen.h"
#include "UI/ImagePacks/PackImageDelegate.h"
#include "UI/ImagePacks/PackImageGrid.h"
#include "UI/ImagePacks/PackImagesPane.h"
#include "UI/ImagePacks/PackSidebar.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The palette is applied before capture so both themes come from the same widget; the name gains
// "@2x" when the device pixel ratio exceeds 1, so a doubled-scale run writes separate files at the
// same 1100×720 size.
QString captureImagePacks(QWidget *page, const QString &name, bool dark)
{
    page->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
    const QString scale = page->devicePixelRatioF() > 1 ? u"@2x"_s : QString();
    return ScreenTest::capture(page, name + (dark ? u"-dark"_s : u"-light"_s) + scale, QSize(1100, 720));
}

} // namespace

// Screenshots of the image library, light and dark (QT_SCALE_FACTOR=2 for
// the doubled scale): covers, the grid with a selection and badges, the drop
// frame, an upload under way, an empty folder and no folder at all.
class TestImagePackShots : public QObject
{
    Q_OBJECT

    std::unique_ptr<ImagePacksFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<ImagePacksFixture>();
        QVERIFY(f->start());
        // Folder 1 gets four previews for a full cover, folder 2 one preview and a long name, and
        // folder 3 no preview at all.
        f->routePacks(QJsonArray{
            ImagePacksFixture::pack(1, u"封面"_s, 12, 2,
                                    QJsonArray{u"/static/packs/1.png"_s, u"/static/packs/2.png"_s,
                                               u"/static/packs/3.png"_s, u"/static/packs/4.png"_s}),
            ImagePacksFixture::pack(2, u"详情图（很长的文件夹名字会被截断显示）"_s, 18, 0,
                                    QJsonArray{u"/static/packs/21.png"_s}),
            ImagePacksFixture::pack(3, u"教育优惠"_s)});
        QList<QJsonObject> images;
        // Image 2 carries a used count, image 4 a prompt id and image 3 no name, so the grid shows
        // each of these tile variants.
        for (int i = 1; i <= 12; ++i) {
            QJsonObject extra;
            if (i == 2)
                extra.insert("used_count", 2);
            if (i == 4)
                extra.insert("prompt_id", 7);
            images.append(ImagePacksFixture::item(i, 1, i == 3 ? QString() : u"耳机-%1.jpg"_s.arg(i), extra));
        }
        f->routeItems(1, images);
        f->routeItems(3, {});
        f->server.routePrefix("GET", "/static/packs/", [](const FakeServer::Request &r) {
            // The seed comes from the path's hash modulo 9, so one path always gets the same
            // picture while heights vary from 280 (seed 0) to 360 (seed 8).
            const int seed = int(qHash(r.path) % 9);
            return FakeServer::Response::text(TestImages::png(QSize(360, 280 + seed * 10), seed), 200, "image/png");
        });
    }
    void cleanup() { f.reset(); }

    void library()
    {
        for (bool dark : {false, true}) {
            ImagePacksScreen page;
            page.resize(1100, 720);
            page.show();
            ImagePacksViewModel *vm = page.viewModel();
            // Waiting for all twelve items, then for the four cover files at thumbnail size in the
            // image store, then for an idle delegate keeps half-loaded tiles out of the shot.
            QTRY_COMPARE(vm->items().size(), 12);
            PackImageGrid *grid = page.imagesPane()->grid();
            // Forces a paint so the delegate asks for its thumbnails before the waits below.
            grid->viewport()->repaint();
            for (int id : {1, 2, 3, 4}) {
                const QString url = serverAbsoluteURL(u"/static/packs/%1.png"_s.arg(id));
                QTRY_VERIFY(!ImageStore::shared().cached(url, PackImageDelegate::kThumbPixels).isNull());
            }
            QTRY_VERIFY(grid->tileDelegate()->isIdle());
            vm->setSelected({2, 5});
            QVERIFY(!captureImagePacks(&page, u"imagepacks-library"_s, dark).isEmpty());

            page.imagesPane()->setFileDragOver(true);
            QVERIFY(!captureImagePacks(&page, u"imagepacks-drop"_s, dark).isEmpty());
            page.imagesPane()->setFileDragOver(false);

            // Folder 3's item list is empty, so switching to it brings up the empty hint that the
            // last shot shows.
            vm->setSelectedPack(3);
            QTRY_VERIFY(page.imagesPane()->emptyHint()->isVisible());
            QVERIFY(!captureImagePacks(&page, u"imagepacks-empty"_s, dark).isEmpty());
        }
    }

    void uploading()
    {
        QTemporaryDir dir;
        // 31 files make the total shown in the progress below; their bytes need not form real
        // images, because the upload route answers the same way whatever it receives.
        for (int i = 0; i < 31; ++i) {
            QFile file(dir.filePath(u"f%1.png"_s.arg(i)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("png");
        }
        for (bool dark : {false, true}) {
            auto gate = std::make_shared<FakeServerGate>();
            int calls = 0;
            // Each upload request reports 15 successes and the second one is held by the gate, so
            // progress stops at 15 of 31 until the gate opens.
            f->server.route("POST", "/api/v1/image-packs/1/items", [gate, &calls](const FakeServer::Request &) {
                FakeServer::Response answer = FakeServer::Response::json(
                    QJsonObject{{"success", true}, {"data", QJsonObject{{"success", 15}}}});
                if (++calls == 2)
                    answer.heldBy(gate);
                return answer;
            });
            ImagePacksScreen page;
            page.resize(1100, 720);
            page.show();
            ImagePacksViewModel *vm = page.viewModel();
            QTRY_COMPARE(vm->items().size(), 12);
            vm->upload({dir.path()}, 1);
            QTRY_COMPARE(vm->progress(), std::optional<ImagePacksViewModel::Progress>({15, 31}));
            QCOMPARE(page.imagesPane()->progressText(), u"正在上传 15/31"_s);
            QVERIFY(!captureImagePacks(&page, u"imagepacks-uploading"_s, dark).isEmpty());
            // Opening the gate lets the held request finish within the 10-second wait, and any
            // alert it leaves is closed so it does not carry into the next pass.
            gate->open();
            QTRY_VERIFY_WITH_TIMEOUT(!vm->isUploading(), 10000);
            if (page.alertBox())
                page.alertBox()->close();
        }
    }

    void noFolder()
    {
        // An empty folder list replaces the one init routed, so the sidebar shows its empty hint
        // and the page shows its placeholder.
        f->routePacks(QJsonArray{});
        for (bool dark : {false, true}) {
            ImagePacksScreen page;
            page.resize(1100, 720);
            page.show();
            QTRY_VERIFY(page.sidebar()->emptyHint()->isVisible());
            QVERIFY(page.showsPlaceholder());
            QVERIFY(!captureImagePacks(&page, u"imagepacks-none"_s, dark).isEmpty());
        }
    }
};

VELMORA_TEST(TestImagePackShots)
#include "tst_imagepackshots.moc"
