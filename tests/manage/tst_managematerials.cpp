/*
 * Tests for the material library screen against the fake server in ManageFixture. They cover rows
 * opening editors in the frame, selection mode and its batch controls, category assignment, single
 * and batch deletion, search, paging, and what survives reloads and layout switches. init starts a
 * fixture with five materials and the list and record routes; each test then calls open, which
 * builds the screen and waits for the first load and the categories. cleanup closes alerts and
 * drops the screen before the fixture. Helpers count list requests, page until a row count is
 * reached, and find a row by material id.
 */
#include "ManageFixture.h"
#include "UI/Form/FormConfirmBox.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/Publishing/MaterialsViewModel.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/MaterialCategoryChips.h"
#include "UI/Manage/MaterialsScreen.h"
#include "UI/Manage/ManageFrame.h"
#include "UI/Manage/ManageListView.h"
#include "UI/Publishing/MaterialEditView.h"
#include "UI/Publishing/MaterialsPage.h"
#include "UI/Pages/CompactHost.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Shell/CompactSections.h"

#include <QAbstractButton>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Ids run from 1 to count, so before any change row i holds id i+1; this is why press(1) expects
// edit(2).
QList<QJsonObject> manyMaterials(int count)
{
    QList<QJsonObject> out;
    for (int i = 1; i <= count; ++i)
        out.append(ManageFixture::material(i, u"素材 %1"_s.arg(i)));
    return out;
}

// The set of loaded ids; comparing its size with the item count shows whether any material is
// listed twice.
QSet<qint64> materialIds(const MaterialsViewModel *vm)
{
    QSet<qint64> ids;
    for (const Material &m : vm->items())
        ids.insert(m.id);
    return ids;
}

// The colour of a row's plate at its leading edge, left of the thumbnail.
QColor materialPlateTint(QListView *list, int row)
{
    // The sample point lies 10 pixels from the viewport's left and 8 below the row's top; grab
    // returns device pixels, so both are scaled by devicePixelRatio, for example ratio 2 and top
    // 40 give the point (20, 96).
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    const QImage image = list->viewport()->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    return image.pixelColor(QPoint(int(10 * scale), int((rect.top() + 8) * scale)));
}

bool materialMarked(QListView *list, int row)
{
    // A row counts as marked when it is selected and its plate colour differs from a reference
    // row, row 1 for row 0 and row 0 otherwise; this needs at least two rows and an unmarked
    // reference row.
    return list->selectionModel()->isSelected(list->model()->index(row, 0))
        && materialPlateTint(list, row) != materialPlateTint(list, row == 0 ? 1 : 0);
}

} // namespace

// The material library page against the fake server.
class TestManageMaterials : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManageFixture> f;
    std::unique_ptr<MaterialsScreen> view;

    // Counts GET requests for the material list received by the fake server, used to see whether
    // an action caused a reload.
    int materialLists() const { return f->requests(u"GET"_s, u"/api/v1/product-publish/materials"_s); }
    MaterialsViewModel *vm() const { return view->viewModel(); }

    void open()
    {
        view = std::make_unique<MaterialsScreen>();
        view->resize(1180, 760);
        ScreenTest::settle(view.get());
        // Tests start only after the first load has finished and the categories have arrived,
        // since several of them rely on both.
        QTRY_VERIFY(!vm()->isLoading());
        QTRY_VERIFY(!vm()->categories().isEmpty());
    }
    void loadUntil(int rows)
    {
        // Fetches one page at a time until at least the given number of rows is listed.
        while (vm()->items().size() < rows) {
            // Waits for any load in progress first, because it may already bring enough rows.
            QTRY_VERIFY(!vm()->isLoading());
            if (vm()->items().size() >= rows)
                break;
            const int before = int(vm()->items().size());
            awaitTask(vm()->loadMore());
            // Each page must add rows; otherwise QVERIFY fails and returns instead of looping
            // forever.
            QVERIFY(vm()->items().size() > before);
        }
    }
    int rowOf(qint64 id) const
    {
        for (int i = 0; i < vm()->items().size(); ++i) {
            if (vm()->items().at(i).id == id)
                return i;
        }
        // Returns -1 when the id is not listed; tests use this to confirm that a material was
        // removed or left out.
        return -1;
    }
    // Null when the frame shows no editor or shows an editor of another type.
    MaterialEditView *editor() const { return qobject_cast<MaterialEditView *>(view->frame()->editor()); }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<ManageFixture>();
        // The fixture's server must start, or every request the screen sends would fail.
        QVERIFY(f->start());
        f->materials = manyMaterials(5);
        f->serveLists();
        f->serveRecords();
    }
    void cleanup()
    {
        // Alerts are closed while the view still exists, before the view and then the fixture are
        // dropped.
        if (view)
            closeAlerts(view.get());
        view.reset();
        f.reset();
    }

    // A row opens its editor (highlighted); "+" a new one; the editor's
    // "取消" closes it; an edit of a material the list does not hold shows
    // the placeholder.
    void rowsAndEditors()
    {
        open();
        QCOMPARE(view->frame()->detailState(), u"placeholder"_s);
        QVERIFY(!view->categoriesButton()->isHidden());
        // Row 1 holds id 2, so pressing it sets edit(2), the identity "e2" and the row's
        // highlight.
        view->press(1);
        QCOMPARE(view->mode(), ManageMode::edit(2));
        QCOMPARE(view->frame()->editorIdentity(), u"e2"_s);
        QVERIFY(view->list()->selectionModel()->isSelected(vm()->index(1)));
        QVERIFY(editor());
        // Id 999 is not in the list, so the frame falls back to the placeholder.
        view->setMode(ManageMode::edit(999));
        QCOMPARE(view->frame()->detailState(), u"placeholder"_s);
        QTest::mouseClick(view->addButton(), Qt::LeftButton);
        QCOMPARE(view->frame()->editorIdentity(), u"new"_s);
        QVERIFY(editor()->cancelButton());
        // The editor's cancel button leaves the mode at none and shows the placeholder again.
        QTest::mouseClick(editor()->cancelButton(), Qt::LeftButton);
        QCOMPARE(view->mode(), ManageMode::none());
        QCOMPARE(view->frame()->detailState(), u"placeholder"_s);
    }

    // The material whose editor is open stands out in the list as the card
    // and agent lists mark theirs, beside the editor and in the single
    // column, through reloads and a switch of the layout.
    void openMaterialIsMarked()
    {
        // The compact host for the materials section holds both the wide screen and the
        // single-column page, and both are found below as its children.
        std::unique_ptr<QWidget> made(CompactSections::make(Section(Section::materials), nullptr));
        auto *host = qobject_cast<CompactHost *>(made.get());
        auto *screen = host->findChild<MaterialsScreen *>();
        auto *page = host->findChild<MaterialsPage *>();
        host->resize(1180, 760);
        ScreenTest::settle(host);
        QTRY_COMPARE(screen->viewModel()->items().size(), 5);
        QTRY_VERIFY(!screen->viewModel()->isLoading());
        // Nothing is marked until a row is opened.
        QVERIFY(!materialMarked(screen->list(), 1));
        screen->press(1);
        QVERIFY(materialMarked(screen->list(), 1));
        QVERIFY(!materialMarked(screen->list(), 2));
        QVERIFY(captureLooks(host, u"manage-materials-marked"_s));

        // The mark survives a reload of the view model.
        awaitTask(screen->viewModel()->reload());
        QTRY_VERIFY(!screen->viewModel()->isLoading());
        QVERIFY(materialMarked(screen->list(), 1));

        // The single column marks the same material.
        host->resize(520, 760);
        QTRY_VERIFY(host->isCompact());
        QTRY_VERIFY(page->list()->isVisible());
        QCOMPARE(page->openedMaterial(), std::optional<qint64>(2));
        QVERIFY(materialMarked(page->list(), 1));
        // A material opened there moves the mark; it stays through a reload.
        page->press(3);
        QTRY_VERIFY(page->shownSheet());
        page->shownSheet()->close();
        QTRY_VERIFY(!page->shownSheet());
        QVERIFY(materialMarked(page->list(), 3));
        QVERIFY(!materialMarked(page->list(), 1));
        QVERIFY(captureLooks(host, u"materials-page-marked"_s));
        awaitTask(page->viewModel()->reload());
        QTRY_VERIFY(!page->viewModel()->isLoading());
        QVERIFY(materialMarked(page->list(), 3));

        // Back beside the editor: the material opened last.
        host->resize(1180, 760);
        QTRY_VERIFY(!host->isCompact());
        QTRY_VERIFY(screen->list()->isVisible());
        // Back at full width, the screen edits id 4, the material opened last in the single
        // column.
        QCOMPARE(screen->mode(), ManageMode::edit(4));
        QVERIFY(materialMarked(screen->list(), 3));
        QVERIFY(!materialMarked(screen->list(), 1));
        closeAlerts(host);
    }

    // A filter change: placeholder, empty selection, a reload; the
    // selection mode stays.
    void filterChange()
    {
        open();
        // An editor is opened before selection mode starts, so the filter change must also close
        // it.
        view->press(0);
        QTest::mouseClick(view->selectButton(), Qt::LeftButton);
        QVERIFY(vm()->isSelecting());
        view->press(0);
        view->press(1);
        QCOMPARE(vm()->selected().size(), 2);
        const int before = materialLists();
        // The chip at index 1 selects the uncategorized filter, which the request's
        // "uncategorized=true" query confirms.
        view->chips()->press(1); // "未分类 1"
        QCOMPARE(view->mode(), ManageMode::none());
        QCOMPARE(view->frame()->detailState(), u"placeholder"_s);
        QVERIFY(vm()->selected().isEmpty());
        QVERIFY(vm()->isSelecting());
        // The filter change sends exactly one new list request.
        QTRY_COMPARE(materialLists(), before + 1);
        QCOMPARE(f->server.requestsTo(u"GET"_s, u"/api/v1/product-publish/materials"_s).last().queryValue(u"uncategorized"_s),
                 u"true"_s);
    }

    // Selection mode: "+" hidden, check marks instead of the highlight, a
    // tap ticks; the batch controls follow the selection and the categories.
    void batchControls()
    {
        open();
        // Entering selection mode removes the list highlight but keeps the open editor's mode,
        // edit(3).
        view->press(2);
        QTest::mouseClick(view->selectButton(), Qt::LeftButton);
        QCOMPARE(view->selectButton()->text(), u"完成"_s);
        QVERIFY(view->addButton()->isHidden());
        QVERIFY(view->batchBar()->isVisible());
        QVERIFY(!view->list()->selectionModel()->hasSelection());
        QCOMPARE(view->mode(), ManageMode::edit(3));
        QVERIFY(!view->assignMenu()->isEnabled());
        QVERIFY(!view->batchDeleteButton()->isEnabled());
        // The delete label counts the selection, and the button is disabled at zero.
        QCOMPARE(view->batchDeleteButton()->text(), u"删除（0）"_s);
        view->press(0);
        view->press(1);
        // Ticking rows never changes the mode.
        view->press(3);
        QCOMPARE(view->mode(), ManageMode::edit(3));
        QVERIFY(view->assignMenu()->isEnabled());
        QVERIFY(view->batchDeleteButton()->isEnabled());
        QCOMPARE(view->batchDeleteButton()->text(), u"删除（3）"_s);
        QCOMPARE(view->selectAllButton()->text(), u"全选"_s);
        // With every row selected the label switches; a second click clears the whole selection.
        QTest::mouseClick(view->selectAllButton(), Qt::LeftButton);
        QCOMPARE(view->batchDeleteButton()->text(), u"删除（5）"_s);
        QCOMPARE(view->selectAllButton()->text(), u"取消全选"_s);
        QTest::mouseClick(view->selectAllButton(), Qt::LeftButton);
        QVERIFY(vm()->selected().isEmpty());

        // Without categories the assignment stays off, with a selection too.
        f->server.route(u"GET"_s, u"/api/v1/material-categories"_s,
                        FakeServer::Response::json(QJsonObject{
                            {"success", true}, {"data", QJsonObject{{"list", QJsonArray()}, {"uncategorized", 0}}}}));
        awaitTask(vm()->loadCategories());
        view->press(0);
        QVERIFY(!view->assignMenu()->isEnabled());
        QVERIFY(view->batchDeleteButton()->isEnabled());
        // Leaving selection mode clears the selection and shows "+" again.
        QTest::mouseClick(view->selectButton(), Qt::LeftButton);
        QVERIFY(vm()->selected().isEmpty());
        QVERIFY(!view->addButton()->isHidden());
    }

    // "取消全选" only while every loaded material is selected: ids from an
    // earlier search do not count.
    void selectAllIgnoresStaleIds()
    {
        open();
        QTest::mouseClick(view->selectButton(), Qt::LeftButton);
        view->press(0);
        view->press(1);
        view->press(2);
        // A search lists three materials, only one of them selected: three
        // ids selected, three rows listed, yet not every row is selected.
        f->materials[3].insert("title", u"蓝牙耳机 4"_s);
        f->materials[4].insert("title", u"蓝牙耳机 5"_s);
        f->materials[0].insert("title", u"蓝牙耳机 1"_s);
        view->frame()->searchBox()->setText(u"蓝牙耳机"_s);
        QTest::keyClick(view->frame()->searchBox()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(vm()->items().size(), 3);
        QCOMPARE(vm()->selected().size(), 3);
        QCOMPARE(view->selectAllButton()->text(), u"全选"_s);
        QTest::mouseClick(view->selectAllButton(), Qt::LeftButton);
        // Select-all leaves exactly the listed ids, so the stale ids 2 and 3 are gone.
        QCOMPARE(vm()->selected(), materialIds(vm()));
        QCOMPARE(view->selectAllButton()->text(), u"取消全选"_s);
        QTest::mouseClick(view->selectAllButton(), Qt::LeftButton);
        QVERIFY(vm()->selected().isEmpty());
    }

    // A material being edited that a new search does not list keeps its
    // editor (with what was typed); the list shows the search's rows.
    void editorStaysWhenTheSearchDropsItsRow()
    {
        open();
        view->press(1);
        QCOMPARE(view->mode(), ManageMode::edit(2));
        QPointer<QWidget> shown = view->frame()->editor();
        QVERIFY(shown);
        // Only id 1 matches the search, so id 2, whose editor is open, is not listed after it.
        f->materials[0].insert("title", u"蓝牙耳机 1"_s);
        view->frame()->searchBox()->setText(u"蓝牙耳机"_s);
        QTest::keyClick(view->frame()->searchBox()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(vm()->items().size(), 1);
        QTRY_VERIFY(!vm()->isLoading());
        QCOMPARE(rowOf(2), -1);
        QCOMPARE(view->mode(), ManageMode::edit(2));
        QCOMPARE(view->frame()->detailState(), u"editor"_s);
        // The mode, the editor state and the very same editor widget survive the search.
        QCOMPARE(view->frame()->editor(), shown.data());
    }

    // An assignment: selection cleared and the mode left, the categories,
    // the list, then "已把 5 条素材归入分类".
    void assignmentOrder()
    {
        open();
        QTest::mouseClick(view->selectButton(), Qt::LeftButton);
        QTest::mouseClick(view->selectAllButton(), Qt::LeftButton);
        const QList<FormMenuItem> items = view->assignItems();
        // Two assign entries are offered; the second, titled "数码配件", posts category 3.
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(1).title, u"数码配件"_s);
        // Marks the request count so the order check covers only requests sent after the
        // assignment.
        const qsizetype mark = f->server.requests().size();
        items.at(1).run();
        QTRY_VERIFY(!vm()->isSelecting());
        QVERIFY(vm()->selected().isEmpty());
        QTRY_VERIFY(view->frame()->alertBox());
        QCOMPARE(view->frame()->alertBox()->text(), u"已归类"_s);
        QCOMPARE(view->frame()->alertBox()->informativeText(), u"已把 5 条素材归入分类"_s);
        QStringList order;
        for (qsizetype i = mark; i < f->server.requests().size(); ++i)
            order << f->server.requests().at(i).method + u' ' + f->server.requests().at(i).path;
        // The assignment is posted first, then the categories are reloaded, then the list.
        QCOMPARE(order, (QStringList{u"POST /api/v1/material-categories/assign"_s, u"GET /api/v1/material-categories"_s,
                                     u"GET /api/v1/product-publish/materials"_s}));
        QCOMPARE(f->bodies(u"POST"_s, u"/api/v1/material-categories/assign"_s).last().value("category_id").toInt(), 3);
    }

    // A row's own assignment replaces the selection.
    void singleAssignmentReplacesSelection()
    {
        open();
        QTest::mouseClick(view->selectButton(), Qt::LeftButton);
        view->press(0);
        view->press(1);
        view->press(2);
        // Row 4 holds id 5; its context menu's first entry is a submenu of categories.
        std::unique_ptr<QMenu> menu(view->contextMenu(4));
        QMenu *assign = menu->actions().first()->menu();
        QVERIFY(assign);
        QCOMPARE(menu->actions().first()->text(), u"归入分类"_s);
        QCOMPARE(assign->actions().size(), 2);
        assign->actions().first()->trigger();
        QTRY_COMPARE(f->requests(u"POST"_s, u"/api/v1/material-categories/assign"_s), 1);
        const QJsonObject body = f->bodies(u"POST"_s, u"/api/v1/material-categories/assign"_s).first();
        // Although ids 1 to 3 are ticked, the row's own assignment sends only id 5, with category
        // 2, and ends selection mode.
        QCOMPARE(body.value("material_ids").toArray(), QJsonArray{5});
        QCOMPARE(body.value("category_id").toInt(), 2);
        QTRY_VERIFY(!vm()->isSelecting());
    }

    void batchDeleteWithEdited_data()
    {
        QTest::addColumn<bool>("withEdited");
        QTest::newRow("the edited one among them") << true;
        QTest::newRow("others only") << false;
    }
    void batchDeleteWithEdited()
    {
        QFETCH(bool, withEdited);
        open();
        // The editor is opened on id 2 before selection mode; withEdited ticks ids 1 and 2,
        // otherwise ids 1 and 3.
        view->press(1);
        QTest::mouseClick(view->selectButton(), Qt::LeftButton);
        view->press(0);
        view->press(withEdited ? 1 : 2);
        FormConfirmBox *box = view->confirmBatchDelete();
        QVERIFY(box);
        QCOMPARE(box->text(), u"删除选中的 2 条素材？"_s);
        ConfirmDialog::destructiveButton(box)->click();
        QTRY_COMPARE(f->requests(u"POST"_s, u"/api/v1/product-publish/materials/batch-delete"_s), 1);
        // Three of the five rows remain.
        QTRY_COMPARE(vm()->items().size(), 3);
        QTRY_VERIFY(!vm()->isLoading());
        QVERIFY(!vm()->isSelecting());
        // The editor closes only when its own material was among those deleted.
        QCOMPARE(view->frame()->detailState(), withEdited ? u"placeholder"_s : u"editor"_s);
        QCOMPARE(view->mode(), withEdited ? ManageMode::none() : ManageMode::edit(2));
    }

    void singleDelete()
    {
        open();
        view->press(1);
        // confirmDelete returns the box for this material; pressing its destructive button deletes
        // id 2, the one being edited, so the mode returns to none.
        FormConfirmBox *box = view->confirmDelete(vm()->items().at(1));
        QCOMPARE(box->text(), u"删除这条素材？"_s);
        ConfirmDialog::destructiveButton(box)->click();
        QTRY_COMPARE(rowOf(2), -1);
        QTRY_COMPARE(view->mode(), ManageMode::none());
        QCOMPARE(view->frame()->detailState(), u"placeholder"_s);
    }

    // Duplicating reloads and keeps the editor, the mode and the selection.
    void duplicateKeepsMode()
    {
        open();
        // Row 3 is id 4; duplicating it sends one more list request, adds a sixth row, and keeps
        // the same editor widget.
        view->press(3);
        QPointer<MaterialEditView> open = editor();
        const int before = materialLists();
        awaitTask(view->duplicate(vm()->items().at(3)));
        QCOMPARE(materialLists(), before + 1);
        QCOMPARE(vm()->items().size(), 6);
        QCOMPARE(view->mode(), ManageMode::edit(4));
        QCOMPARE(editor(), open.data());
    }

    // A material reached through a later page keeps its editor after its
    // save, although the reload lists only the first page.
    void savedMaterialFromLaterPageKeepsEditor()
    {
        // With 45 materials, loadUntil pages until all are listed; after the save the reload lists
        // only 20 rows, which leaves out id 42, yet its mode and editor stay.
        f->materials = manyMaterials(45);
        open();
        loadUntil(45);
        const int row = rowOf(42);
        view->list()->scrollTo(vm()->index(row));
        view->press(row);
        QPointer<MaterialEditView> open = editor();
        QVERIFY(open);
        // Scrolling away before saving means the editor is kept through the mode, not through a
        // visible row.
        view->list()->scrollToTop();
        QTest::mouseClick(open->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(f->requests(u"PUT"_s, u"/api/v1/product-publish/materials/42"_s), 1);
        QTRY_COMPARE(vm()->items().size(), 20);
        QTRY_VERIFY(!vm()->isLoading());
        QCOMPARE(view->mode(), ManageMode::edit(42));
        QCOMPARE(editor(), open.data());
    }

    // After deletions in place, paging on lists every material once.
    void noSkippedMaterialAfterDeletions()
    {
        f->materials = manyMaterials(45);
        open();
        loadUntil(40);
        // Id 3 is deleted on its own and ids 8 and 9 as a batch, leaving 42 materials on the
        // server.
        ConfirmDialog::destructiveButton(view->confirmDelete(vm()->items().at(rowOf(3))))->click();
        QTRY_COMPARE(rowOf(3), -1);
        QTRY_VERIFY(!vm()->isLoading());
        QTest::mouseClick(view->selectButton(), Qt::LeftButton);
        view->press(rowOf(8));
        view->press(rowOf(9));
        ConfirmDialog::destructiveButton(view->confirmBatchDelete())->click();
        QTRY_COMPARE(rowOf(8), -1);
        QTRY_VERIFY(!vm()->isLoading());
        loadUntil(42);
        // After paging to 42, one more loadMore must add nothing, and all 42 listed ids must be
        // distinct.
        awaitTask(vm()->loadMore());
        QCOMPARE(vm()->items().size(), 42);
        QCOMPARE(materialIds(vm()).size(), 42);
    }

    // A page fetched after the server's pages shifted lists no material twice.
    void appendsDropListedMaterials()
    {
        f->materials = manyMaterials(25);
        open();
        QTRY_VERIFY(!vm()->isLoading());
        // Only 20 of the 25 materials come with the first page.
        QCOMPARE(vm()->items().size(), 20);
        // Prepending two materials shifts the server's later pages by two, so the next page starts
        // with materials already listed.
        f->materials.prepend(ManageFixture::material(101, u"新 1"_s));
        f->materials.prepend(ManageFixture::material(102, u"新 2"_s));
        awaitTask(vm()->loadMore());
        // 20 + 5 = 25 distinct ids: the repeats are dropped, and the new ones are not added by the
        // append.
        QCOMPARE(vm()->items().size(), 25);
        QCOMPARE(materialIds(vm()).size(), 25);
    }

    // "分类" opens the registered category manager; a change in it reloads
    // the categories, then the list.
    void categoryManagerReloads()
    {
        std::function<void()> changed;
        // The category manager is a static factory that receives a change callback; the test keeps
        // it to call later and returns a named page to find in the sheet.
        MaterialsPage::setCategoryManager([&changed](auto onChanged) -> QWidget * {
            changed = [onChanged] { onChanged(); };
            auto *page = new QWidget;
            page->setObjectName(u"categoryManager"_s);
            return page;
        });
        open();
        QTest::mouseClick(view->categoriesButton(), Qt::LeftButton);
        QTRY_VERIFY(view->shownSheet());
        QVERIFY(view->shownSheet()->findChild<QWidget *>(u"categoryManager"_s));
        QVERIFY(changed);
        const qsizetype mark = f->server.requests().size();
        changed();
        // After the change, at least two requests follow, categories first and then the list.
        QTRY_VERIFY(f->server.requests().size() >= mark + 2);
        QCOMPARE(f->server.requests().at(mark).path, u"/api/v1/material-categories"_s);
        QCOMPARE(f->server.requests().at(mark + 1).path, u"/api/v1/product-publish/materials"_s);
        view->shownSheet()->close();
        MaterialsPage::setCategoryManager({});
    }

    void searchTextArrivesWhole()
    {
        open();
        // The text holds &, =, +, # and a space, the characters that could split or end a query
        // string.
        const QString text = u"a&b=c+d#e f"_s;
        view->frame()->searchBox()->setText(text);
        QTest::keyClick(view->frame()->searchBox()->lineEdit(), Qt::Key_Return);
        // Two list requests: the initial load and the search.
        QTRY_COMPARE(materialLists(), 2);
        const FakeServer::Request sent = f->server.requestsTo(u"GET"_s, u"/api/v1/product-publish/materials"_s).last();
        QCOMPARE(sent.queryValue(u"title"_s), text);
        // The query holds the whole text as one title value, not an extra item named "b".
        QVERIFY(!sent.hasQueryItem(u"b"_s));
    }

    void tasksOutlivingThePage()
    {
        // The gate holds back the batch-delete response until it is opened.
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route(u"POST"_s, u"/api/v1/product-publish/materials/batch-delete"_s, ManageFixture::ok().heldBy(gate));
        open();
        view->press(0);
        QTest::mouseClick(view->selectButton(), Qt::LeftButton);
        view->press(0);
        ConfirmDialog::destructiveButton(view->confirmBatchDelete())->click();
        QTRY_COMPARE(f->requests(u"POST"_s, u"/api/v1/product-publish/materials/batch-delete"_s), 1);
        const int lists = materialLists();
        // The screen is destroyed while the delete is pending; once the response arrives, no list
        // reload may follow, and qWait gives that response time to be handled.
        view.reset();
        gate->open();
        QTest::qWait(50);
        QCOMPARE(materialLists(), lists);
    }
};

VELMORA_TEST(TestManageMaterials)
#include "tst_managematerials.moc"
