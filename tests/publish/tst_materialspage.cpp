/*
 * Tests the material library page against a fake server whose material routes share one in-memory
 * list. routeLibrary installs handlers for the list, delete, category assignment and categories on
 * top of that shared list, so deletes and assignments show up in the next list request. Each test
 * builds the page or editor, waits with QTRY for data, then drives clicks, menus and dialogs and
 * checks both the widgets and the requests the server recorded. The last test checks that the hub
 * screen and the stack host both reach the materials page.
 */
#include "PageTestUtil.h"
#include "PublishFixture.h"
#include "TestRegistry.h"

#include "Core/AuthStore.h"
#include "Core/ChatStore.h"
#include "Core/DiskCache.h"
#include "Features/Publishing/MaterialEditModel.h"
#include "Features/Publishing/MaterialsViewModel.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSelect.h"
#include "UI/Form/FormTabs.h"
#include "UI/Form/FormText.h"
#include "UI/Look/ConfirmDialog.h"
#include "UI/Look/MaterialCategoryChips.h"
#include "UI/Pages/Navigation.h"
#include "UI/Pages/Section.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Publishing/MaterialEditView.h"
#include "UI/Publishing/MaterialsPage.h"
#include "UI/Manage/MaterialsScreen.h"
#include "UI/Shell/RootView.h"
#include "UI/Shell/StackHost.h"

#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Ids run from count down to 1, titled by id, with category id % 3; for 25 that is 8 with none, 9
// in category 1 and 8 in category 2, matching the canned category counts below.
QList<QJsonObject> mvLibrary(int count)
{
    QList<QJsonObject> out;
    for (int i = count; i >= 1; --i)
        out.append(PublishFixture::material(i, u"素材 %1"_s.arg(i), {{"material_category_id", i % 3}}));
    return out;
}

} // namespace

// The material library page against the fake server, and where the
// application shows it.
class TestMaterialsPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<PublishFixture> f;
    // Shared with the route lambdas, so the GET, DELETE and assign handlers read and change the
    // same list the test installed.
    std::shared_ptr<QList<QJsonObject>> library;

    void routeLibrary(QList<QJsonObject> all)
    {
        // Each call makes a new list, and the handlers registered here capture that new list.
        library = std::make_shared<QList<QJsonObject>>(std::move(all));
        auto lib = library;
        f->server.route("GET", "/api/v1/product-publish/materials", [lib](const FakeServer::Request &r) {
            // With uncategorized=true only category 0 is kept; a material_category_id keeps only
            // that id; with neither, every material passes.
            const bool none = r.queryValue(u"uncategorized"_s) == u"true"_s;
            const QString category = r.queryValue(u"material_category_id"_s);
            QList<QJsonObject> rows;
            for (const QJsonObject &m : std::as_const(*lib)) {
                const qint64 c = m.value("material_category_id").toInteger();
                if ((none && c != 0) || (!category.isEmpty() && c != category.toLongLong()))
                    continue;
                rows.append(m);
            }
            // Pages hold 20 rows, starting at page 1: page 2 of 25 rows covers indexes 20 to 24.
            const int page = r.queryValue(u"page"_s).toInt();
            QJsonArray list;
            for (int i = (page - 1) * 20; i < page * 20 && i < rows.size(); ++i)
                list.append(rows.at(i));
            return FakeServer::Response::json(QJsonObject{
                {"data", QJsonObject{{"list", list}, {"total_pages", std::max(1, int((rows.size() + 19) / 20))}}}});
        });
        f->server.routePrefix("DELETE", "/api/v1/product-publish/materials/", [lib](const FakeServer::Request &r) {
            // The id is the last path segment, so a request ending in /23 removes material 23.
            const qint64 id = r.path.section(u'/', -1).toLongLong();
            lib->removeIf([id](const QJsonObject &m) { return m.value("id").toInteger() == id; });
            return FakeServer::Response::json(QJsonObject{{"success", true}});
        });
        f->server.route("POST", "/api/v1/material-categories/assign", [lib](const FakeServer::Request &r) {
            const QJsonObject body = r.json().toObject();
            QSet<qint64> ids;
            for (const QJsonValue &v : body.value("material_ids").toArray())
                ids.insert(v.toInteger());
            for (QJsonObject &m : *lib) {
                if (ids.contains(m.value("id").toInteger()))
                    m.insert("material_category_id", body.value("category_id"));
            }
            return FakeServer::Response::json(QJsonObject{{"data", QJsonObject{{"assigned", int(ids.size())}}}});
        });
        // Canned categories: id 1 with 9 materials, id 2 (书籍) with 8, and 8 uncategorized.
        f->server.route("GET", "/api/v1/material-categories",
                        FakeServer::Response::json(QJsonObject{
                            {"data", QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 1}, {"name", "热销"},
                                                                                 {"material_count", 9}},
                                                                     QJsonObject{{"id", 2}, {"name", "书籍"},
                                                                                 {"material_count", 8}}}},
                                                 {"uncategorized", 8}}}}));
    }

    // Counts every list request recorded so far; tests compare it before and after an action to
    // prove exactly one reload.
    int materialRequests() const
    {
        return int(f->server.requestsTo("GET", "/api/v1/product-publish/materials").size());
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<PublishFixture>();
        QVERIFY(f->start());
        // Removes the cached list and flushes the disk cache, so a page never starts from data
        // left over from an earlier test.
        DiskCache::remove(MaterialsViewModel::kCacheKey);
        DiskCache::flush();
    }
    void cleanup() { f.reset(); }

    void listsChipsAndSelection()
    {
        routeLibrary(mvLibrary(25));
        MaterialsPage page;
        page.resize(760, 700);
        ScreenTest::settle(&page);
        // Only the first page of 20 arrives for 25 materials.
        QTRY_COMPARE(page.viewModel()->rowCount(), 20);
        QTRY_COMPARE(page.chips()->chips().size(), 4);
        // Chip 0 is all materials and chip 1 is uncategorized, showing the route's uncategorized
        // count.
        QCOMPARE(page.chips()->chips().at(1).title, u"未分类 8"_s);
        QVERIFY(!page.categoriesButton()->isVisible()); // no manager yet
        QVERIFY(!page.selectionBar()->isVisible());
        QCOMPARE(page.overlayText(), QString());

        // The chips filter.
        QTest::mouseClick(page.chips()->strip(), Qt::LeftButton, {}, page.chips()->chipRect(1).center());
        // Clicking chip 1 must send uncategorized=true; the route then returns the 8 materials
        // with id % 3 == 0.
        QTRY_COMPARE(f->server.requestsTo("GET", "/api/v1/product-publish/materials").last().queryValue(u"uncategorized"_s),
                     u"true"_s);
        QTRY_COMPARE(page.viewModel()->rowCount(), 8);
        QTest::mouseClick(page.chips()->strip(), Qt::LeftButton, {}, page.chips()->chipRect(0).center());
        QTRY_COMPARE(page.viewModel()->rowCount(), 20);

        // Selection mode: all 20 loaded rows.
        QTest::mouseClick(page.selectButton(), Qt::LeftButton);
        QVERIFY(page.selectionBar()->isVisible());
        QCOMPARE(page.selectButton()->text(), u"完成"_s);
        QVERIFY(!page.addButton()->isVisible());
        QVERIFY(!page.batchDeleteButton()->isEnabled());
        QVERIFY(!page.assignButton()->isEnabled());
        // Select all ticks only the 20 loaded rows, not all 25.
        QTest::mouseClick(page.selectAllButton(), Qt::LeftButton);
        QCOMPARE(page.batchDeleteButton()->text(), u"删除（20）"_s);
        QCOMPARE(page.selectAllButton()->text(), u"取消全选"_s);
        QVERIFY(page.batchDeleteButton()->isEnabled());
        QVERIFY(page.assignButton()->isEnabled());
        // In selection mode a press toggles the tick instead of opening the editor, hence no sheet
        // below.
        page.press(0); // a click in selection mode unticks
        QCOMPARE(page.batchDeleteButton()->text(), u"删除（19）"_s);
        QVERIFY(!page.shownSheet());

        // 归入分类 → 书籍: the list reloads, then the alert says how many.
        QMenu *menu = page.assignMenu();
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().at(1)->text(), u"书籍"_s);
        const int asked = materialRequests();
        // Action 1 is the second category, id 2; the 19 still ticked are assigned, then the list
        // reloads once.
        menu->actions().at(1)->trigger();
        QTRY_COMPARE(openAlerts(&page).size(), 1);
        QCOMPARE(openAlerts(&page).first()->informativeText(), u"已把 19 条素材归入分类"_s);
        QCOMPARE(materialRequests(), asked + 1);
        QVERIFY(!page.selectionBar()->isVisible());
        closeAlerts(&page);
        // The menu returned by assignMenu is deleted here by the test.
        delete menu;
    }

    void deleteFromTheRowMenu()
    {
        routeLibrary(mvLibrary(25));
        MaterialsPage page;
        page.resize(760, 700);
        ScreenTest::settle(&page);
        QTRY_COMPARE(page.viewModel()->rowCount(), 20);
        // Rows are ordered 25, 24, 23, so row 2 is material 23.
        QMenu *menu = page.rowMenu(2);
        QStringList entries;
        for (QAction *a : menu->actions())
            entries << a->text();
        QCOMPARE(entries, (QStringList{u"删除"_s, u"复制"_s}));
        const int asked = materialRequests();
        menu->actions().at(0)->trigger();
        QMessageBox *ask = page.findChild<QMessageBox *>();
        QVERIFY(ask);
        QCOMPARE(ask->text(), u"删除这条素材？"_s);
        // Confirming the destructive button is what sends the DELETE; without it no request is
        // made.
        ConfirmDialog::destructiveButton(ask)->click();
        QTRY_COMPARE(f->server.requestsTo("DELETE", "/api/v1/product-publish/materials/23").size(), 1);
        QTRY_COMPARE(materialRequests(), asked + 1); // reloaded after the delete
        QTRY_VERIFY(!page.viewModel()->isLoading());
        // 24 materials remain, so the first page still holds 20, and row 2 is now 22.
        QCOMPARE(page.viewModel()->rowCount(), 20);
        QCOMPARE(page.viewModel()->items().at(2).id, 22);
        delete menu;
    }

    void editorOpensAndSavesIntoTheList()
    {
        routeLibrary(mvLibrary(3));
        f->server.routePrefix("PUT", "/api/v1/product-publish/materials/",
                              FakeServer::Response::json(QJsonObject{{"success", true}}));
        MaterialsPage page;
        page.resize(760, 700);
        ScreenTest::settle(&page);
        QTRY_COMPARE(page.viewModel()->rowCount(), 3);
        // Outside selection mode a press opens the editor in a sheet for row 0, which is material
        // 3.
        page.press(0);
        QVERIFY(page.shownSheet());
        auto *editor = qobject_cast<MaterialEditView *>(page.shownSheet()->page());
        QVERIFY(editor);
        QCOMPARE(editor->title(), u"编辑素材"_s);
        QCOMPARE(editor->tabs(), MaterialEditModel::tabTitles());
        QTRY_COMPARE(editor->categoryField()->options().size(), 3);
        QCOMPARE(editor->titleField()->text(), u"素材 3"_s);
        // Material 3 has category 3 % 3 = 0, which the field shows as no selection.
        QCOMPARE(editor->categoryField()->selection(), QVariant(qint64(0))); // 3 % 3: none
        QCOMPARE(editor->categoryRow()->hint()->text(), u"图片库文件夹、智能体、卡券统一在分类里关联，改分类即批量生效"_s);
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        // Saving without a category is refused locally with this error, before any PUT is sent.
        QCOMPARE(editor->error(), u"请选择素材分类"_s);
        // Option 2 maps to category id 2, since options are none, 1 and 2.
        pickOption(editor->categoryField(), 2);
        QCOMPARE(editor->model()->categoryId, 2);
        editor->model()->desc = u"说明"_s;
        const int asked = materialRequests();
        // The QPointer becomes null when the sheet is destroyed, which is how the test sees it
        // close.
        QPointer<SheetFrame> sheet = page.shownSheet();
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!sheet); // closes after the list reloaded
        QCOMPARE(materialRequests(), asked + 1);
        // The save goes to the edited material's id, 3, exactly once.
        QCOMPARE(f->server.requestsTo("PUT", "/api/v1/product-publish/materials/3").size(), 1);
    }

    void editorTabsAndNotices()
    {
        MaterialEditView editor(Material::fromJson(
            PublishFixture::material(4, u"带视频"_s, {{"videos", QJsonArray{"/v.mp4"}}, {"shipping_method", "fixed"}})));
        editor.resize(780, 700);
        ScreenTest::settle(&editor);
        QVERIFY(editor.section(0)->isVisible());
        QTest::mouseClick(editor.tabStrip(), Qt::LeftButton, {}, editor.tabStrip()->tabRect(1).center());
        QVERIFY(editor.section(1)->isVisible());
        // Fixed shipping makes the postage row visible on the second tab.
        QVERIFY(editor.postageRow()->isVisible());
        QTest::mouseClick(editor.tabStrip(), Qt::LeftButton, {}, editor.tabStrip()->tabRect(2).center());
        // The media note appears because this material has a video.
        QVERIFY(editor.mediaNoteRow()->isVisible());
        QCOMPARE(editor.mediaNotice()->text(), MaterialEditModel::kMediaNotice);
        // Without a material the editor is in create mode.
        MaterialEditView fresh(std::nullopt);
        QCOMPARE(fresh.title(), u"新建素材"_s);
        fresh.resize(780, 700);
        ScreenTest::settle(&fresh);
        fresh.selectTab(2);
        // isVisibleTo checks the row against the editor itself, so it tests the editor's own logic
        // for hiding the note when there is no video.
        QVERIFY(!fresh.mediaNoteRow()->isVisibleTo(&fresh));
    }

    void emptyLibraryAndError()
    {
        routeLibrary({});
        MaterialsPage page;
        page.resize(700, 500);
        ScreenTest::settle(&page);
        // An empty list shows the empty-library overlay instead of rows.
        QTRY_COMPARE(page.overlayText(), u"素材库为空，点右上角 + 新建"_s);
        QVERIFY(!ScreenTest::capture(&page, u"materials-empty"_s).isEmpty());
        // The list route is replaced by a failure reply, and its message becomes the overlay text.
        f->server.route("GET", "/api/v1/product-publish/materials",
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "素材服务不可用"}}));
        page.viewModel()->reload();
        QTRY_COMPARE(page.overlayText(), u"素材服务不可用"_s);
        QVERIFY(page.retryButton()->isVisible());
        QVERIFY(!ScreenTest::capture(&page, u"materials-failed"_s).isEmpty());
        // The library route is reinstalled before retry, so the retry loads two rows and clears
        // the overlay.
        routeLibrary(mvLibrary(2));
        QTest::mouseClick(page.retryButton(), Qt::LeftButton);
        QTRY_COMPARE(page.viewModel()->rowCount(), 2);
        QCOMPARE(page.overlayText(), QString());
    }

    // The hub's "素材库" shows the library beside its editor; the stack host
    // opens this page for the route.
    void reachableFromTheHub()
    {
        routeLibrary(mvLibrary(2));
        // The saved section must be set before RootView is built, so the root opens on the
        // materials section.
        QSettings().setValue(Navigation::kSectionKey, u"materials"_s);
        ChatStore store;
        RootView root(&AuthStore::shared(), &store);
        QVERIFY(root.screen()->findChild<MaterialsScreen *>());
        // With a null parent, the unique_ptr is the page's only owner and deletes it.
        const std::unique_ptr<QWidget> made(
            StackHost::makePage(QVariant::fromValue(SettingsRoute::materials), nullptr));
        QVERIFY(qobject_cast<MaterialsPage *>(made.get()));
        // Removes the saved section so later tests don't start on materials.
        QSettings().remove(Navigation::kSectionKey);
    }
};

// Registers this test class with the shared test registry.
VELMORA_TEST(TestMaterialsPage)
#include "tst_materialspage.moc"
