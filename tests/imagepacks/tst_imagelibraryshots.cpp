/*
 * Captures screenshots of image-library widgets in both light and dark palettes via
 * `ScreenTest::capture`. Before each capture the test waits until the needed thumbnails are in
 * `ImageStore`'s shared cache and the grids' delegates report idle, so no shot catches a
 * half-loaded image. `init()` routes four folders, ten images in the first, a generated PNG for
 * any `/static/packs/` path, three material categories, three agents and an empty card list. Each
 * test builds fresh widgets on every pass of its light/dark loop.
 */
#include "ImagePacksFixture.h"
#include "ScreenTest.h"
#include "TestImages.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/ImageStore.h"
#include "Core/MediaURL.h"
#include "Features/ImagePacks/ImagePacksViewModel.h"
#include "Features/ImagePacks/MaterialCategoryEditModel.h"
#include "Features/ImagePacks/PackImagePickerModel.h"
#include "Platform/Appearance.h"
#include "UI/Form/FormImagesEditor.h"
#include "UI/Form/FormRow.h"
#include "UI/ImagePacks/ImagePacksScreen.h"
#include "UI/ImagePacks/MaterialCategoriesView.h"
#include "UI/ImagePacks/MaterialCategoryEditor.h"
#include "UI/ImagePacks/MultiPickSheet.h"
#include "UI/ImagePacks/PackImageDelegate.h"
#include "UI/ImagePacks/PackImageGrid.h"
#include "UI/ImagePacks/PackImagePickerSheet.h"
#include "UI/ImagePacks/PackImagesPane.h"
#include "UI/ImagePacks/PackPickerGrid.h"
#include "UI/Look/MaterialCategoryChips.h"
#include "UI/Publishing/MaterialsPage.h"
#include "UI/Shell/ImageLibraryLinks.h"

#include <QJsonArray>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Sets the palette, then builds the name from a light or dark suffix plus "@2x" when the device
// pixel ratio exceeds 1. For example, "imageactions-strip" captured dark at ratio 2 becomes
// "imageactions-strip-dark@2x". Tests treat an empty return as a failure.
QString libraryShot(QWidget *w, const QString &name, bool dark, QSize size = {})
{
    w->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
    const QString scale = w->devicePixelRatioF() > 1 ? u"@2x"_s : QString();
    return ScreenTest::capture(w, name + (dark ? u"-dark"_s : u"-light"_s) + scale, size);
}

// A coroutine that finishes at once, used by `manager()` as a callback that must return a task.
QCoro::Task<void> libraryShotsNothing()
{
    co_return;
}

} // namespace

// Screenshots of the image actions, the picker, the categories manager,
// the category editor, the multi-pick sheet and the chips, light and dark
// (QT_SCALE_FACTOR=2 for the doubled scale).
class TestImageLibraryShots : public QObject
{
    Q_OBJECT

    std::unique_ptr<ImagePacksFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<ImagePacksFixture>();
        QVERIFY(f->start());
        f->routePacks(QJsonArray{
            ImagePacksFixture::pack(1, u"封面图"_s, 10, 2, QJsonArray{u"/static/packs/1.png"_s, u"/static/packs/2.png"_s}),
            ImagePacksFixture::pack(2, u"详情图"_s, 6, 0, QJsonArray{u"/static/packs/5.png"_s}),
            ImagePacksFixture::pack(3, u"教育优惠"_s),
            ImagePacksFixture::pack(4, u"数码配件"_s, 2)});
        QList<QJsonObject> images;
        for (int i = 1; i <= 10; ++i)
            images.append(ImagePacksFixture::item(i, 1, u"耳机-%1.jpg"_s.arg(i)));
        f->routeItems(1, images);
        // Every `/static/packs/` request gets a generated 360×300 PNG. Its seed comes from the
        // path's hash modulo 9, so each path maps to one of nine seeds for the run.
        f->server.routePrefix("GET", "/static/packs/", [](const FakeServer::Request &r) {
            const int seed = int(qHash(r.path) % 9);
            return FakeServer::Response::text(TestImages::png(QSize(360, 300), seed), 200, "image/png");
        });
        // Three categories, the third with a name only, plus an uncategorized count; `manager()`
        // expects exactly three rows from this.
        f->server.route("GET", "/api/v1/material-categories",
                        FakeServer::Response::json(QJsonObject{
                            {"success", true},
                            {"data", QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 1}, {"name", u"教育优惠"_s},
                                                                                 {"image_pack_ids", QJsonArray{1, 2}},
                                                                                 {"card_ids", QJsonArray{1, 2, 3, 4, 5}},
                                                                                 {"material_count", 7}},
                                                                     QJsonObject{{"id", 2}, {"name", u"数码配件"_s},
                                                                                 {"agent_ids", QJsonArray{1}},
                                                                                 {"material_count", 2}},
                                                                     QJsonObject{{"id", 3}, {"name", u"A"_s}}}},
                                                 {"uncategorized", 3}}}}));
        // Three agents, which the editor test waits for.
        QJsonArray agents;
        for (int i = 1; i <= 3; ++i)
            agents.append(QJsonObject{{"id", i}, {"name", u"客服 %1"_s.arg(i)}, {"description", u"售前答疑"_s}});
        f->server.route("GET", "/api/v1/ai-knowledge-bases", FakeServer::Response::json(QJsonObject{{"items", agents}}));
        f->server.route("GET", "/api/v1/cards", FakeServer::Response::json(QJsonObject{{"list", QJsonArray{}}}));
    }
    void cleanup() { f.reset(); }

    // The strip at "已选 1 / 10 张" with every button, and the tile menu.
    void strip()
    {
        for (bool dark : {false, true}) {
            ImagePacksScreen page;
            page.resize(1100, 560);
            page.show();
            ImagePacksViewModel *vm = page.viewModel();
            QTRY_COMPARE(vm->items().size(), 10);
            // Waits until `/static/packs/1.png` through `5.png` are cached at the grid's thumbnail
            // size, then until the delegate is idle.
            for (int id : {1, 2, 3, 4, 5}) {
                const QString url = serverAbsoluteURL(u"/static/packs/%1.png"_s.arg(id));
                QTRY_VERIFY(!ImageStore::shared().cached(url, PackImageDelegate::kThumbPixels).isNull());
            }
            QTRY_VERIFY(page.imagesPane()->grid()->tileDelegate()->isIdle());
            // Selecting one image brings up the strip at "已选 1 / 10 张" with every button.
            vm->setSelected({2});
            QVERIFY(!libraryShot(&page, u"imageactions-strip"_s, dark, QSize(1100, 560)).isEmpty());
            std::unique_ptr<QMenu> menu(page.tileMenu(2));
            // The palette is set before `popup()` so the menu's first paint already uses it;
            // `libraryShot` sets it again.
            menu->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
            menu->popup(QPoint(200, 200));
            QVERIFY(!libraryShot(menu.get(), u"imageactions-menu"_s, dark).isEmpty());
            menu->close();
        }
    }

    // The picker's folder list, then its grid with 1, 2 and "确定（2）".
    void picker()
    {
        for (bool dark : {false, true}) {
            // The sheet first lists folders; four rows match the four routed folders.
            PackImagePickerSheet sheet(3, u"从图片库选择图片"_s, {});
            sheet.show();
            QTRY_COMPARE(sheet.folderRows().size(), 4);
            // Only these cover images are awaited at 120 pixels before the list shot.
            for (int id : {1, 5}) {
                const QString url = serverAbsoluteURL(u"/static/packs/%1.png"_s.arg(id));
                QTRY_VERIFY(!ImageStore::shared().cached(url, 120).isNull());
            }
            QVERIFY(!libraryShot(&sheet, u"imagepicker-list"_s, dark).isEmpty());
            // Opening the first folder swaps the list for its grid of ten images. Two of them are
            // then toggled, the fourth before the first.
            sheet.clickFolder(0);
            QTRY_COMPARE(sheet.model()->items().size(), 10);
            sheet.model()->toggle(sheet.model()->items().at(3));
            sheet.model()->toggle(sheet.model()->items().at(0));
            for (int id : {1, 2, 3, 4, 5, 6}) {
                const QString url = serverAbsoluteURL(u"/static/packs/%1.png"_s.arg(id));
                // The viewport is repainted on each pass while the test waits for the picker-size
                // thumbnail of that path.
                sheet.grid()->viewport()->repaint();
                QTRY_VERIFY(!ImageStore::shared().cached(url, PackImageDelegate::kPickerThumbPixels).isNull());
            }
            QTRY_VERIFY(sheet.grid()->tileDelegate()->isIdle());
            QVERIFY(!libraryShot(&sheet, u"imagepicker-grid"_s, dark).isEmpty());
        }
    }

    // The manager with its orange warning and three rows.
    void manager()
    {
        for (bool dark : {false, true}) {
            MaterialCategoriesView view([] { return libraryShotsNothing(); });
            view.show();
            QTRY_COMPARE(view.rows().size(), 3);
            QVERIFY(!libraryShot(&view, u"categories-manager"_s, dark).isEmpty());
        }
    }

    // The editor with "已选 5 个：a、b、c 等", and a multi-pick sheet.
    void editorAndMultiPick()
    {
        // Replaces the folder routes with five folders, a to e. The category picks all five, so
        // the summary names the first three and then "等".
        f->routePacks(QJsonArray{ImagePacksFixture::pack(1, u"a"_s, 3), ImagePacksFixture::pack(2, u"b"_s, 8),
                                 ImagePacksFixture::pack(3, u"c"_s), ImagePacksFixture::pack(4, u"d"_s, 1),
                                 ImagePacksFixture::pack(5, u"e"_s, 12)});
        MaterialCategory category;
        category.id = 1;
        category.name = u"教育优惠"_s;
        category.description = u"学生认证后的优惠商品"_s;
        category.imagePackIds = {1, 2, 3, 4, 5};
        category.agentIds = {1};
        for (bool dark : {false, true}) {
            MaterialCategoryEditor editor(category, {});
            editor.resize(720, 560);
            editor.show();
            QTRY_COMPARE(editor.model()->packs().size(), 5);
            QTRY_COMPARE(editor.model()->agents().size(), 3);
            QCOMPARE(editor.model()->summaryText(MaterialCategoryEditor::Pick::Packs), u"已选 5 个：a、b、c 等"_s);
            QVERIFY(!libraryShot(&editor, u"category-editor"_s, dark, QSize(720, 560)).isEmpty());

            // The multi-pick sheet is built from the editor model's agent options, with a
            // preselection passed in.
            MultiPickSheet sheet(MaterialCategoryEditModel::pickTitle(MaterialCategoryEditor::Pick::Agents),
                                 editor.model()->options(MaterialCategoryEditor::Pick::Agents), {2, 1}, {});
            QVERIFY(!libraryShot(&sheet, u"multipick"_s, dark).isEmpty());
        }
    }

    // Chips "全部 / 未分类 3 / A 0" with one chosen, and a form's image
    // editor with its "图片库" tile.
    void chipsAndImagesEditor()
    {
        // Installs the library links before the editor tile is built; the two setters after the
        // loop reset both hooks to empty values.
        ImageLibraryLinks::install();
        for (bool dark : {false, true}) {
            QWidget panel;
            auto *column = new QVBoxLayout(&panel);
            auto *chips = new MaterialCategoryChips(&panel);
            MaterialCategory a;
            a.id = 4;
            a.name = u"A"_s;
            // One category plus an uncategorized count of 3 makes the chips "全部 / 未分类 3 / A 0".
            chips->setCategories({a}, 3);
            chips->setSelection(qint64(-1));
            column->addWidget(chips);
            QList<PubImage> images{PubImage{QUuid::createUuid(), serverAbsoluteURL(u"/static/packs/1.png"_s),
                                            QString()}};
            // The editor starts with one image, served from the routed static path.
            auto *editor = new FormImagesEditor(images, 9, &panel);
            column->addWidget(new FormRow(u"商品图片"_s, true, u"第一张为首图"_s, editor));
            column->addStretch(1);
            QVERIFY(!libraryShot(&panel, u"chips-and-images"_s, dark, QSize(640, 300)).isEmpty());
        }
        FormImagesEditor::setDefaultLibraryPicker({});
        MaterialsPage::setCategoryManager({});
    }
};

VELMORA_TEST(TestImageLibraryShots)
#include "tst_imagelibraryshots.moc"
