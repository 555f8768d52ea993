/*
 * Tests the material categories manager against a fake server. Each test gets a new fixture whose
 * server answers the category list with three categories and every category DELETE with success.
 * Each view is built with an onChanged callback that records, at the moment it runs, how many
 * category-list GETs the server has received, so a test can tell whether onChanged ran before or
 * after a reload. The cases cover row text, the loading, empty and warning states, the delete
 * dialog and the requests it sends, failure alerts, closing during a pending deletion, the
 * editors, the materials page's entry button and chip selection.
 */
#include "ImagePacksFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/ImagePacks/MaterialCategoriesModel.h"
#include "UI/Form/FormButton.h"
#include "UI/ImagePacks/MaterialCategoriesView.h"
#include "UI/ImagePacks/MaterialCategoryDeleteDialog.h"
#include "UI/ImagePacks/MaterialCategoryEditor.h"
#include "UI/ImagePacks/PackSheetBar.h"
#include "UI/Look/MaterialCategoryChips.h"
#include "UI/Look/Spinner.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Publishing/MaterialsPage.h"
#include "UI/Shell/ImageLibraryLinks.h"
#include "Features/Publishing/MaterialsViewModel.h"
#include "UI/Form/FormImagesEditor.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds one list item as the server sends it. The test expects the row's counts line to show the
// lengths of the three arrays: packs {1,2}, no agents and cards 1 to 5 read as 2, 0 and 5. The
// description is fixed because no test reads it.
QJsonObject managerCategory(qint64 id, const QString &name, int materials, QJsonArray packs = {},
                            QJsonArray agents = {}, QJsonArray cards = {})
{
    return QJsonObject{{"id", id},           {"name", name},         {"description", u"说明"_s},
                       {"image_pack_ids", packs}, {"agent_ids", agents}, {"card_ids", cards},
                       {"material_count", materials}};
}

// What the caller's onChanged saw: how many times it ran, and how many
// category lists had been asked for each time.
struct ManagerCalls
{
    // One entry per onChanged call, holding the number of category-list GETs seen so far. For
    // example, 2 means the initial load plus one reload.
    QList<int> listsSeen;
};

// Reads the server's request log before its first suspension point, so the recorded count is fixed
// at the moment the view invokes the callback.
QCoro::Task<void> managerChanged(FakeServer *server, std::shared_ptr<ManagerCalls> calls)
{
    calls->listsSeen.append(int(server->requestsTo("GET", "/api/v1/material-categories").size()));
    co_return;
}

} // namespace

// The material categories manager against the fake server: its list, the
// warning, the delete dialog's choices and what each change reloads.
class TestCategoryManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<ImagePacksFixture> f;
    // Created again in init. It is shared with every view's callback, so the recorded calls
    // survive even after the view is destroyed, as in closedWhileDeleting.
    std::shared_ptr<ManagerCalls> calls;

    // Replaces the category-list answer. Tests that call this after init rely on the newer route
    // taking effect. delayMs holds the answer back, so the loading state can be observed before it
    // arrives.
    void routeCategories(const QJsonArray &list, int uncategorized, int delayMs = 0)
    {
        f->server.route("GET", "/api/v1/material-categories",
                        FakeServer::Response::json(
                            QJsonObject{{"success", true},
                                        {"data", QJsonObject{{"list", list}, {"uncategorized", uncategorized}}}})
                            .after(delayMs));
    }

    // The lambda captures copies of the server pointer and the shared calls rather than this, so
    // it keeps working after the view outlives its test step.
    std::unique_ptr<MaterialCategoriesView> shown()
    {
        FakeServer *server = &f->server;
        std::shared_ptr<ManagerCalls> seen = calls;
        auto view = std::make_unique<MaterialCategoriesView>([server, seen] { return managerChanged(server, seen); });
        view->show();
        return view;
    }

    // Collects the dialog's choice texts in button order, so they can be compared with an expected
    // list.
    static QStringList choiceTitles(MaterialCategoryDeleteDialog *dialog)
    {
        QStringList out;
        for (FormButton *b : dialog->choiceButtons())
            out.append(b->text());
        return out;
    }

private Q_SLOTS:
    // QSignalSpy stores alertRaised arguments as QVariants, and value<ResultAlert>() needs the
    // type registered first.
    void initTestCase() { qRegisterMetaType<ResultAlert>(); }
    void init()
    {
        f = std::make_unique<ImagePacksFixture>();
        QVERIFY(f->start());
        calls = std::make_shared<ManagerCalls>();
        // Category 1's name carries HTML markup to check that it is shown literally. An
        // uncategorized count of 0 means the warning stays hidden by default.
        routeCategories(QJsonArray{managerCategory(1, u"<b>教育优惠</b>"_s, 7, {1, 2}, {}, {1, 2, 3, 4, 5}),
                                   managerCategory(2, u"数码"_s, 2), managerCategory(3, u"空的"_s, 0)},
                        0);
        // One prefix route answers a DELETE for any category id.
        f->server.routePrefix("DELETE", "/api/v1/material-categories/", ImagePacksFixture::done());
    }
    void cleanup() { f.reset(); }

    // The rows: names as they are, and the counts line with 7, 2, 0, 5.
    void rows()
    {
        auto view = shown();
        QCOMPARE(view->size(), MaterialCategoriesView::kSize);
        QCOMPARE(view->bar()->title(), u"素材分类"_s);
        // Rows appear only after the asynchronous load, hence the retrying compare.
        QTRY_COMPARE(view->rows().size(), 3);
        auto *name = view->rows().at(0)->findChild<QLabel *>(u"categoryRowName"_s);
        QCOMPARE(name->text(), u"<b>教育优惠</b>"_s);
        // Plain text keeps the markup in the name visible instead of rendered.
        QCOMPARE(name->textFormat(), Qt::PlainText);
        QCOMPARE(view->rows().at(0)->findChild<QLabel *>(u"categoryRowCounts"_s)->text(),
                 u"7 条素材 · 图片库文件夹 2 · 智能体 0 · 卡券 5"_s);
        QVERIFY(!view->showsWarning());
        QVERIFY(!view->overlayLabel()->isVisible());
        QCOMPARE(view->footerLabel()->text(),
                 u"分类统一关联图片库文件夹、智能体、卡券：发布素材时从分类的文件夹里轮询取图，发布成功后自动关联分类的智能体和卡券。"_s);
    }

    // The spinner before the first answer, the empty text after an empty
    // list, and the orange warning while materials have no category.
    void emptyAndWarning()
    {
        // Delays the answer by 300 ms so the spinner can be checked before it arrives. An
        // uncategorized count of 1 raises the warning even though the list is empty.
        routeCategories(QJsonArray{}, 1, 300);
        auto view = shown();
        QVERIFY(view->spinner()->isVisible());
        QVERIFY(!view->overlayLabel()->isVisible());
        QTRY_VERIFY(!view->model()->isLoading());
        QVERIFY(!view->spinner()->isVisible());
        QVERIFY(view->overlayLabel()->isVisible());
        QCOMPARE(view->overlayLabel()->text(), u"还没有分类\n点右上角「＋」新建，比如「教育优惠」"_s);
        QVERIFY(view->showsWarning());
        QCOMPARE(view->warningLabel()->text(), u"还有 1 条素材没有分类，在素材列表里多选后可批量归入分类"_s);
    }

    // The delete dialog's choices, by what the category holds.
    void deleteChoices_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("choices");
        // Row 2 ("空的") holds no materials and gets a single "删除". Row 1 ("数码") holds 2 materials
        // and is offered every other category in list order, excluding itself, with names kept
        // verbatim.
        QTest::newRow("no materials") << 2 << u"分类下没有素材。"_s << QStringList{u"删除"_s};
        QTest::newRow("materials among three")
            << 1 << u"分类下有 2 条素材，请选择它们改归到哪个分类。"_s
            << QStringList{u"素材改归到「<b>教育优惠</b>」再删除"_s, u"素材改归到「空的」再删除"_s};
    }
    void deleteChoices()
    {
        QFETCH(int, row);
        QFETCH(QString, message);
        QFETCH(QStringList, choices);
        auto view = shown();
        QTRY_COMPARE(view->rows().size(), 3);
        // The test takes ownership of the returned menu and frees it at scope end.
        std::unique_ptr<QMenu> menu(view->rowMenu(row));
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), u"删除"_s);
        menu->actions().first()->trigger();
        MaterialCategoryDeleteDialog *dialog = view->deleteDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), MaterialCategoriesModel::deleteTitle(view->model()->list().at(row)));
        QCOMPARE(dialog->titleLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(dialog->messageLabel()->text(), message);
        QCOMPARE(choiceTitles(dialog), choices);
        // Only the plain "删除" choice, offered when the category holds no materials, is drawn as
        // dangerous.
        QCOMPARE(dialog->choiceButtons().first()->isDanger(), row == 2);
    }

    // Without materials "删除" sends no target; a move sends its category;
    // onChanged runs once, after the reload.
    void deleting_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("moveTo");
        // The plain case uses row 2, which is id 3, and choice 0 with no target. The move case
        // uses row 1, which is id 2, and choice 1, "空的", so move_to is 3.
        QTest::newRow("plain") << 2 << 0 << u"/api/v1/material-categories/3"_s << QString();
        QTest::newRow("move") << 1 << 1 << u"/api/v1/material-categories/2"_s << u"3"_s;
    }
    void deleting()
    {
        QFETCH(int, row);
        QFETCH(int, choice);
        QFETCH(QString, path);
        QFETCH(QString, moveTo);
        auto view = shown();
        QTRY_COMPARE(view->rows().size(), 3);
        MaterialCategoryDeleteDialog *dialog = view->openDelete(view->model()->list().at(row));
        dialog->choiceButtons().at(choice)->click();
        // Waits for onChanged, which the view calls only once the deletion has finished.
        QTRY_COMPARE(calls->listsSeen.size(), 1);
        const QList<FakeServer::Request> sent = f->server.requestsTo("DELETE", path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().queryValue(u"move_to"_s), moveTo);
        // In the plain case the query item must be absent, not merely empty.
        QCOMPARE(sent.first().hasQueryItem(u"move_to"_s), !moveTo.isEmpty());
        // 2 means the initial load plus the reload after deleting, so onChanged ran after the list
        // was refreshed.
        QCOMPARE(calls->listsSeen.first(), 2); // after the reload
    }

    // The only category holding materials offers no choice; closing the
    // dialog deletes nothing.
    void onlyCategoryCannotBeDeleted()
    {
        // With a single category holding materials there is no other category to move them into,
        // so the dialog has no choices.
        routeCategories(QJsonArray{managerCategory(5, u"唯一"_s, 4)}, 0);
        auto view = shown();
        QTRY_COMPARE(view->rows().size(), 1);
        MaterialCategoryDeleteDialog *dialog = view->openDelete(view->model()->list().first());
        QVERIFY(dialog->choiceButtons().isEmpty());
        dialog->cancelButton()->click();
        // Cancelling destroys the dialog, so deleteDialog() returns null. The dialog is then
        // reopened to check that Escape closes it the same way.
        QTRY_VERIFY(!view->deleteDialog());
        dialog = view->openDelete(view->model()->list().first());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!view->deleteDialog());
        QCOMPARE(f->server.requestsTo("DELETE", "/api/v1/material-categories/5").size(), 0);
        QVERIFY(calls->listsSeen.isEmpty());
    }

    // A failed deletion: "删除失败" with the server's text, nothing reloaded,
    // onChanged not called.
    void failedDeletion()
    {
        // Overrides init's success route with a failure whose message contains markup.
        f->server.routePrefix("DELETE", "/api/v1/material-categories/",
                              FakeServer::Response::json(QJsonObject{{"success", false}, {"message", u"<i>占用</i>"_s}}));
        auto view = shown();
        QTRY_COMPARE(view->rows().size(), 3);
        QSignalSpy alerts(view->model(), &MaterialCategoriesModel::alertRaised);
        // Drops the initial load's GET, so the zero below proves that no reload followed.
        f->server.clearRequests();
        // Calls the model directly with no move target, bypassing the dialog. awaitTask runs the
        // deletion to completion.
        awaitTask(view->model()->remove(view->model()->list().at(2), std::nullopt));
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.first().first().value<ResultAlert>().title, u"删除失败"_s);
        QCOMPARE(alerts.first().first().value<ResultAlert>().message, u"<i>占用</i>"_s);
        QTRY_VERIFY(view->alertBox());
        // The server's message is shown as plain text, so its markup is not rendered.
        QCOMPARE(view->alertBox()->textFormat(), Qt::PlainText);
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/material-categories").size(), 0);
        QVERIFY(calls->listsSeen.isEmpty());
        QCOMPARE(view->rows().size(), 3);
    }

    // A failed load keeps the list and says "加载失败"; a failed reload after
    // a deletion still calls onChanged.
    void failedLoads()
    {
        auto view = shown();
        QTRY_COMPARE(view->rows().size(), 3);
        QSignalSpy alerts(view->model(), &MaterialCategoriesModel::alertRaised);
        // Only the reload fails. The DELETE still uses init's success route.
        f->server.route("GET", "/api/v1/material-categories",
                        FakeServer::Response::json(QJsonObject{{"detail", "忙"}}, 503));
        awaitTask(view->model()->remove(view->model()->list().at(2), std::nullopt));
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.first().first().value<ResultAlert>().title, u"加载失败"_s);
        // The earlier rows stay on screen, and onChanged still runs once despite the failed
        // reload.
        QCOMPARE(view->rows().size(), 3);
        QCOMPARE(calls->listsSeen.size(), 1);
    }

    // The manager closed while a deletion waits: the late answer leaves it
    // alone; the caller still hears of the change.
    void closedWhileDeleting()
    {
        // The gate holds the DELETE answer until open() is called.
        auto gate = std::make_shared<FakeServerGate>();
        f->server.routePrefix("DELETE", "/api/v1/material-categories/", ImagePacksFixture::done().heldBy(gate));
        auto view = shown();
        QTRY_COMPARE(view->rows().size(), 3);
        QCoro::Task<void> removing = view->model()->remove(view->model()->list().at(2), std::nullopt);
        // Waits until the request has reached the server before destroying the view.
        QTRY_COMPARE(f->server.requestsTo("DELETE", "/api/v1/material-categories/3").size(), 1);
        view.reset();
        // Clears the log so that any reload after the late answer would be counted.
        f->server.clearRequests();
        gate->open();
        awaitTask(std::move(removing));
        // No reload comes from the destroyed view, but the callback still runs once.
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/material-categories").size(), 0);
        QCOMPARE(calls->listsSeen.size(), 1);
    }

    // "+" and a row open the editor for a new and for that category; "关闭"
    // closes the manager.
    void editorsAndClose()
    {
        // present() needs a parent widget and returns the sheet frame that wraps the manager view
        // as its page.
        QWidget host;
        host.resize(800, 700);
        host.show();
        FakeServer *server = &f->server;
        std::shared_ptr<ManagerCalls> seen = calls;
        SheetFrame *frame = MaterialCategoriesView::present(&host, [server, seen] { return managerChanged(server, seen); });
        auto *view = qobject_cast<MaterialCategoriesView *>(frame->page());
        QVERIFY(view);
        QCOMPARE(frame->size(), MaterialCategoriesView::kSize);
        QVERIFY(!frame->closeButton()); // the manager draws its own
        QTRY_COMPARE(view->rows().size(), 3);
        view->addButton()->click();
        QVERIFY(view->shownEditor());
        auto *editor = qobject_cast<MaterialCategoryEditor *>(view->shownEditor()->page());
        QCOMPARE(editor->title(), u"新建分类"_s);
        view->shownEditor()->close();
        QTRY_VERIFY(!view->shownEditor());
        // Clicking row 1 opens the editor for that category, which is id 2.
        QTest::mouseClick(view->rows().at(1), Qt::LeftButton);
        QVERIFY(view->shownEditor());
        editor = qobject_cast<MaterialCategoryEditor *>(view->shownEditor()->page());
        QCOMPARE(editor->title(), u"编辑分类"_s);
        QCOMPARE(editor->model()->category()->id, 2);
        view->shownEditor()->close();
        QTRY_VERIFY(!view->shownEditor());
        // The QPointer becomes null once the frame is deleted after "关闭".
        QPointer<SheetFrame> guard(frame);
        view->closeButton()->click();
        QTRY_VERIFY(!guard);
        // Opening and closing editors and the manager itself never calls onChanged.
        QVERIFY(calls->listsSeen.isEmpty());
    }

    // The material list's "分类" shows once the manager is supplied, and
    // opens it.
    void materialListOffersTheManager()
    {
        // An empty materials answer lets the page finish loading.
        f->server.route("GET", "/api/v1/product-publish/materials",
                        FakeServer::Response::json(QJsonObject{{"success", true},
                                                               {"data", QJsonObject{{"list", QJsonArray{}}, {"total", 0}}}}));
        // With no manager supplied, the button must stay hidden. Checking that categories have
        // loaded shows the button is hidden for that reason alone.
        MaterialsPage::setCategoryManager({});
        {
            MaterialsPage bare;
            bare.resize(900, 700);
            bare.show();
            QTRY_VERIFY(!bare.viewModel()->categories().isEmpty());
            QVERIFY(!bare.categoriesButton()->isVisible());
        }
        // After install, the button is expected to become visible and to open the manager as a
        // sheet.
        ImageLibraryLinks::install();
        MaterialsPage list;
        list.resize(900, 700);
        list.show();
        QTRY_VERIFY(list.categoriesButton()->isVisible());
        list.categoriesButton()->click();
        QVERIFY(list.shownSheet());
        QVERIFY(qobject_cast<MaterialCategoriesView *>(list.shownSheet()->page()));
        list.shownSheet()->close();
        // Clears the process-wide category manager and default library picker, so later tests
        // start without them.
        MaterialsPage::setCategoryManager({});
        FormImagesEditor::setDefaultLibraryPicker({});
    }

    // The chips: an unknown id, or -1 without the uncategorized chip, marks
    // none; the chosen chip tapped again sets its value again.
    void chips_data()
    {
        QTest::addColumn<int>("uncategorized");
        QTest::addColumn<std::optional<qint64>>("selection");
        QTest::addColumn<int>("index");
        // Chip indices run as follows: 0 is "all", 1 is "uncategorized" when that count is above
        // zero, and 2 is the first category (id 4).
        QTest::newRow("all") << 3 << std::optional<qint64>() << 0;
        QTest::newRow("uncategorized") << 3 << std::optional<qint64>(-1) << 1;
        QTest::newRow("A") << 3 << std::optional<qint64>(4) << 2;
        QTest::newRow("unknown id") << 3 << std::optional<qint64>(77) << -1;
        // With no uncategorized materials that chip is absent, so -1 matches no chip.
        QTest::newRow("-1 hidden") << 0 << std::optional<qint64>(-1) << -1;
    }
    void chips()
    {
        QFETCH(int, uncategorized);
        QFETCH(std::optional<qint64>, selection);
        QFETCH(int, index);
        MaterialCategoryChips row;
        MaterialCategory a;
        a.id = 4;
        a.name = u"A"_s;
        row.setCategories({a}, uncategorized);
        row.setSelection(selection);
        QCOMPARE(row.selectedIndex(), index);
        // With no chip selected there is nothing to press again.
        if (index < 0)
            return;
        QSignalSpy picked(&row, &MaterialCategoryChips::picked);
        // Pressing the already selected chip emits picked with the same value and leaves the
        // selection unchanged.
        row.press(index);
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().first().value<std::optional<qint64>>(), selection);
        QCOMPARE(row.selection(), selection);
    }
};

VELMORA_TEST(TestCategoryManager)
#include "tst_categorymanager.moc"
