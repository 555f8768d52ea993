/*
 * Drives the image library page against a fake server and checks what it shows and how it reacts
 * to clicks, dialogs, failures and reloads. init starts a fresh ImagePacksFixture, and
 * routeLibrary serves three folders: twelve images in folder 1, two in folder 2 (whose name is
 * markup) and none in folder 3, plus generated PNGs. Individual tests then replace routes before
 * or during the action they check. shown builds a page at a fixed size. Each test waits for the
 * view model's items or the sidebar rows before any check that needs loaded data. A few tests
 * build PackDeleteDialog on its own to check how it lays out its move choices.
 */
#include "ImagePacksFixture.h"
#include "ScreenTest.h"
#include "TestImages.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/ChatStore.h"
#include "Features/ImagePacks/ImagePacksViewModel.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCheckbox.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/FormTabs.h"
#include "UI/ImagePacks/ImagePacksScreen.h"
#include "UI/ImagePacks/PackActionBar.h"
#include "UI/ImagePacks/PackDeleteDialog.h"
#include "UI/ImagePacks/PackFolderRow.h"
#include "UI/ImagePacks/PackImageDelegate.h"
#include "UI/ImagePacks/PackImageGrid.h"
#include "UI/ImagePacks/PackImagesPane.h"
#include "UI/ImagePacks/PackNameDialog.h"
#include "UI/ImagePacks/PackSidebar.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/Spinner.h"
#include "UI/Manage/ManageCard.h"
#include "UI/Manage/ManageScreen.h"
#include "UI/Pages/ListBanner.h"
#include "UI/Pages/Navigation.h"
#include "Platform/Appearance.h"
#include "UI/ImagePacks/PackPromptsPane.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Shell/RootView.h"
#include "Core/AuthStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QKeySequence>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

// The image library page against the fake server: what it shows and how it
// answers clicks.
class TestImagePacksScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<ImagePacksFixture> f;

    // Folder 2's name is markup so tests can check it shows as plain text, and folder 1 lists five
    // previews, one more than its cover shows.
    void routeLibrary()
    {
        f->routePacks(QJsonArray{
            ImagePacksFixture::pack(1, u"封面"_s, 12, 2,
                                    QJsonArray{u"/static/packs/1.png"_s, u"/static/packs/2.png"_s,
                                               u"/static/packs/3.png"_s, u"/static/packs/4.png"_s,
                                               u"/static/packs/5.png"_s}),
            ImagePacksFixture::pack(2, u"<b>详情</b>"_s, 2, 0, QJsonArray{u"/static/packs/21.png"_s}),
            ImagePacksFixture::pack(3, u"空"_s)});
        // Image 2 gets a used count, image 4 a prompt id and image 3 no name.
        QList<QJsonObject> images;
        for (int i = 1; i <= 12; ++i) {
            QJsonObject extra;
            if (i == 2)
                extra.insert("used_count", 2);
            if (i == 4)
                extra.insert("prompt_id", 7);
            images.append(ImagePacksFixture::item(i, 1, i == 3 ? QString() : u"图%1.png"_s.arg(i), extra));
        }
        f->routeItems(1, images);
        f->routeItems(2, {ImagePacksFixture::item(21, 2, u"d.png"_s), ImagePacksFixture::item(22, 2, u"e.png"_s)});
        f->routeItems(3, {});
        // Every static path answers with a 200×160 PNG picked by the path's hash modulo 7.
        f->server.routePrefix("GET", "/static/packs/", [](const FakeServer::Request &r) {
            return FakeServer::Response::text(TestImages::png(QSize(200, 160), int(qHash(r.path) % 7)), 200,
                                              "image/png");
        });
    }

    // The page is returned in a unique_ptr so a test can delete it early, as leavingWhileBusy
    // does.
    std::unique_ptr<ImagePacksScreen> shown()
    {
        auto page = std::make_unique<ImagePacksScreen>();
        page->resize(1100, 760);
        page->show();
        return page;
    }

private Q_SLOTS:
    // Keeps the grid's wait for a possible double click short, which gridClicks relies on when it
    // waits for the delayed selection.
    void initTestCase() { PackImageGrid::setClickDelayForTests(60); }
    void init()
    {
        f = std::make_unique<ImagePacksFixture>();
        QVERIFY(f->start());
        routeLibrary();
    }
    void cleanup() { f.reset(); }

    void sidebarShowsFolders()
    {
        auto page = shown();
        PackSidebar *side = page->sidebar();
        QTRY_COMPARE(side->rows().size(), 3);
        QCOMPARE(side->width(), PackSidebar::kWidth);
        // Folder 1's label carries both its image and material counts; folder 3's carries only its
        // image count of 0.
        QTRY_COMPARE(side->rows().at(0)->countLabel()->text(), u"12 张 · 关联 2 个素材"_s);
        QCOMPARE(side->rows().at(2)->countLabel()->text(), u"0 张"_s);
        // Names are plain text.
        QTRY_COMPARE(side->rows().at(1)->nameLabel()->text(), u"<b>详情</b>"_s);
        QCOMPARE(side->rows().at(1)->nameLabel()->textFormat(), Qt::PlainText);
        // Covers: four of five previews in two columns, one whole, none: the symbol.
        QCOMPARE(side->rows().at(0)->cover()->findChildren<QWidget *>(u"packPreview"_s).size(), 4);
        QCOMPARE(side->rows().at(1)->cover()->findChildren<QWidget *>(u"packPreview"_s).size(), 1);
        QCOMPARE(side->rows().at(2)->cover()->findChildren<QWidget *>(u"packPreview"_s).size(), 0);
        // The first folder is selected once the list loads, which is why the detail title and the
        // twelve items are folder 1's.
        QVERIFY(side->rows().at(0)->isSelected());
        QVERIFY(!page->showsPlaceholder());
        QCOMPARE(page->detailTitle()->title(), u"封面"_s);
        QCOMPARE(page->tabs()->titles(), (QStringList{u"图片列表"_s, u"提示词列表"_s, u"生图任务"_s}));
        QTRY_COMPARE(page->viewModel()->items().size(), 12);
    }

    void noFolders()
    {
        f->routePacks(QJsonArray{});
        // The folder list is held by a gate so the loading state can be seen, with the spinner
        // shown and the empty hint hidden until the empty answer arrives.
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route("GET", "/api/v1/image-packs",
                        FakeServer::Response::json(QJsonObject{{"data", QJsonArray{}}}).heldBy(gate));
        auto page = shown();
        QTRY_VERIFY(page->sidebar()->spinner()->isVisible());
        QVERIFY(!page->sidebar()->emptyHint()->isVisible());
        gate->open();
        QTRY_VERIFY(page->sidebar()->emptyHint()->isVisible());
        QVERIFY(!page->sidebar()->spinner()->isVisible());
        QCOMPARE(page->sidebar()->emptyHint()->text(), PackSidebar::emptyText());
        QVERIFY(page->showsPlaceholder());
    }

    // Choosing a folder: its images, the image tab, an empty selection.
    void choosingAFolder()
    {
        auto page = shown();
        QTRY_COMPARE(page->viewModel()->items().size(), 12);
        // A selection and the second tab are set first, so the folder click below can be seen to
        // clear both.
        page->viewModel()->toggle(2);
        page->tabs()->setSelection(1);
        page->viewModel()->setDetailTab(1);
        QCOMPARE(page->tabStack()->currentIndex(), 1);
        QVERIFY(qobject_cast<PackPromptsPane *>(page->tabStack()->currentWidget()));
        // The click selects folder 2 at once, while its items arrive later, hence QTRY only on the
        // item count.
        QTest::mouseClick(page->sidebar()->rows().at(1), Qt::LeftButton);
        QCOMPARE(page->viewModel()->selectedPack(), std::optional<qint64>(2));
        QCOMPARE(page->tabStack()->currentIndex(), 0);
        QCOMPARE(page->tabs()->selection(), 0);
        QVERIFY(page->viewModel()->selected().isEmpty());
        QCOMPARE(page->detailTitle()->title(), u"<b>详情</b>"_s);
        QCOMPARE(page->detailTitle()->titleLabel()->textFormat(), Qt::PlainText);
        QTRY_COMPARE(page->viewModel()->items().size(), 2);
        QTest::mouseClick(page->sidebar()->rows().at(2), Qt::LeftButton);
        QTRY_VERIFY(page->imagesPane()->emptyHint()->isVisible());
    }

    // A click selects after the double-click wait; a double click previews.
    void gridClicks()
    {
        auto page = shown();
        QTRY_COMPARE(page->viewModel()->items().size(), 12);
        PackImageGrid *grid = page->imagesPane()->grid();
        // Tile rects are valid only after the grid has laid out its rows, so the test waits before
        // clicking.
        QTRY_VERIFY(grid->tileRect(1).isValid());
        QVERIFY(grid->columnCount() >= 2);
        const QPoint first = grid->tileRect(1).center();
        // A single click toggles only after the click delay, so the selection is still empty right
        // after and fills in later.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first);
        QVERIFY(page->viewModel()->selected().isEmpty()); // not yet
        QTRY_COMPARE(page->viewModel()->selected(), QSet<qint64>{1});
        // Command and Shift change nothing.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, grid->tileRect(2).center());
        QTRY_COMPARE(page->viewModel()->selected(), (QSet<qint64>{1, 2}));
        // Control on tile 1 toggles it off like a plain click, leaving only 2.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, first);
        QTRY_COMPARE(page->viewModel()->selected(), QSet<qint64>{2});
        PackActionBar *bar = page->imagesPane()->actionBar();
        // With one item selected the bar counts it out of twelve and shows the cover button and
        // the move menu.
        QCOMPARE(bar->selectAllBox()->text(), u"已选 1 / 12 张"_s);
        QVERIFY(bar->coverButton()->isVisible());
        QVERIFY(bar->moveMenu()->isVisible());
        // A double click previews and toggles nothing.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(5).center());
        QTRY_VERIFY(page->previewWindow());
        // Waiting past the click delay shows that the double click's first press started no
        // delayed toggle, since the selection is unchanged.
        QTest::qWait(150);
        QCOMPARE(page->viewModel()->selected(), QSet<qint64>{2});
        page->previewWindow()->close();
    }

    void actionBar()
    {
        auto page = shown();
        QTRY_COMPARE(page->viewModel()->items().size(), 12);
        PackActionBar *bar = page->imagesPane()->actionBar();
        QCOMPARE(bar->selectAllBox()->text(), u"全选"_s);
        QVERIFY(!bar->moveMenu()->isVisible());
        QVERIFY(!bar->deleteButton()->isVisible());
        QVERIFY(bar->uploadButton()->isEnabled());
        // Select-all selects every item; with more than one selected the cover button hides and
        // delete shows.
        QTest::mouseClick(bar->selectAllBox(), Qt::LeftButton);
        QCOMPARE(page->viewModel()->selected().size(), 12);
        QVERIFY(bar->selectAllBox()->isChecked());
        QVERIFY(!bar->coverButton()->isVisible()); // several selected
        QVERIFY(bar->deleteButton()->isVisible());
        // The move menu lists the other folders, names as they are.
        bar->moveMenu()->setOpen(true);
        QStringList titles;
        for (const FormMenuItem &item : bar->moveMenu()->items())
            titles.append(item.title);
        bar->moveMenu()->setOpen(false);
        QCOMPARE(titles, (QStringList{u"<b>详情</b>"_s, u"空"_s}));
        bar->clearButton()->click();
        QVERIFY(page->viewModel()->selected().isEmpty());
        // An empty folder: "全选" disabled.
        page->viewModel()->setSelectedPack(3);
        QTRY_VERIFY(!bar->selectAllBox()->isEnabled());
    }

    void deleteSelectedImages()
    {
        auto page = shown();
        QTRY_COMPARE(page->viewModel()->items().size(), 12);
        // Images 3 and 4 are selected through the view model, so the confirm text counts two.
        page->viewModel()->setSelected({3, 4});
        page->imagesPane()->actionBar()->deleteButton()->click();
        QTRY_VERIFY(page->confirmBox());
        QCOMPARE(page->confirmBox()->text(), u"删除选中的 2 张图片？"_s);
        QCOMPARE(page->confirmBox()->informativeText(), u"删除后无法恢复。"_s);
        // The delete route is added only after the confirm box is up, and still before the
        // destructive button sends the request.
        f->server.route("POST", "/api/v1/image-packs/items/delete", ImagePacksFixture::done());
        ConfirmDialog::destructiveButton(page->confirmBox())->click();
        QTRY_COMPARE(f->server.requestsTo("POST", "/api/v1/image-packs/items/delete").size(), 1);
        QTRY_VERIFY(page->viewModel()->selected().isEmpty());
    }

    // The name dialog: a new folder is created and selected.
    void newFolderDialog()
    {
        auto page = shown();
        QTRY_COMPARE(page->sidebar()->rows().size(), 3);
        page->sidebar()->newFolderButton()->click();
        QTRY_VERIFY(page->nameDialog());
        auto *dialog = qobject_cast<PackNameDialog *>(page->nameDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"新建文件夹"_s);
        QCOMPARE(dialog->input()->lineEdit()->placeholderText(), u"名称，例如：教育优惠"_s);
        // The create answer gives id 4, and the folder list served afterwards holds folders 1 and
        // 4, so the sidebar shrinks to two rows and selects the new one.
        f->server.route("POST", "/api/v1/image-packs",
                        FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"id", 4}}}}));
        f->routePacks(QJsonArray{ImagePacksFixture::pack(1, u"封面"_s), ImagePacksFixture::pack(4, u"新的"_s)});
        f->routeItems(4, {});
        // The name is typed with spaces around it, and the request body must carry it trimmed.
        dialog->input()->lineEdit()->setText(u"  新的 "_s);
        dialog->okButton()->click();
        QTRY_COMPARE(page->viewModel()->selectedPack(), std::optional<qint64>(4));
        QTRY_COMPARE(page->sidebar()->rows().size(), 2);
        QCOMPARE(f->server.requestsTo("POST", "/api/v1/image-packs").first().json().toObject().value("name"),
                 QJsonValue(u"新的"_s));
        QTRY_VERIFY(page->sidebar()->row(4)->isSelected());
        QTRY_VERIFY(page->imagesPane()->emptyHint()->isVisible());
    }

    void renameFolderFailure()
    {
        auto page = shown();
        QTRY_COMPARE(page->sidebar()->rows().size(), 3);
        // Opening rename on folder 2 fills the dialog with its markup name as plain text.
        page->openRenamePack(page->viewModel()->packs().at(1));
        auto *dialog = qobject_cast<PackNameDialog *>(page->nameDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"重命名"_s);
        QCOMPARE(dialog->text(), u"<b>详情</b>"_s);
        // The failed rename returns a message with markup; the alert must be plain text and show
        // it in either its main or its informative text.
        f->server.route("PUT", "/api/v1/image-packs/2",
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "<i>重名</i>"}}));
        dialog->okButton()->click();
        QTRY_VERIFY(page->alertBox());
        QCOMPARE(page->lastAlert()->title, u"操作失败"_s);
        QCOMPARE(page->alertBox()->textFormat(), Qt::PlainText);
        QVERIFY(page->alertBox()->informativeText().contains(u"<i>重名</i>"_s)
                || page->alertBox()->text().contains(u"<i>重名</i>"_s));
        page->alertBox()->close();
    }

    // Deleting the only folder: no move choice, then "选择一个文件夹".
    void deleteOnlyFolder()
    {
        // The only folder holds 12 images and 2 materials, so the delete dialog has no other
        // folder to move the images into.
        f->routePacks(QJsonArray{ImagePacksFixture::pack(1, u"封面"_s, 12, 2)});
        auto page = shown();
        QTRY_COMPARE(page->sidebar()->rows().size(), 1);
        page->openDeletePack(page->viewModel()->packs().first());
        auto *dialog = qobject_cast<PackDeleteDialog *>(page->deleteDialog());
        QVERIFY(dialog);
        QVERIFY(dialog->moveButtons().isEmpty());
        QCOMPARE(dialog->findChild<QLabel *>(u"packDeleteTitle"_s)->text(), u"删除文件夹「封面」"_s);
        QCOMPARE(dialog->findChild<QLabel *>(u"packDeleteMessage"_s)->text(),
                 u"文件夹里有 12 张图片，关联了 2 个素材（关联会一并取消）。"_s);
        // After the delete the folder list is served empty, so the page falls back to its
        // placeholder with no folder selected.
        f->server.route("DELETE", "/api/v1/image-packs/1", ImagePacksFixture::done());
        f->routePacks(QJsonArray{});
        dialog->deleteAllButton()->click();
        QTRY_VERIFY(page->showsPlaceholder());
        QTRY_COMPARE(page->sidebar()->rows().size(), 0);
        QVERIFY(page->placeholder()->isVisible());
        QCOMPARE(page->viewModel()->selectedPack(), std::nullopt);
    }

    // With many folders the move choices, in list order, sit in a list.
    void deleteDialogWithManyFolders()
    {
        // Nine other folders, ids 10 to 18, enough for the dialog to build its choice list; the
        // two-folder case below is not.
        QList<ImagePack> others;
        for (int i = 0; i < 9; ++i) {
            ImagePack p;
            p.id = 10 + i;
            p.name = u"文件夹 %1"_s.arg(i);
            others.append(p);
        }
        ImagePack doomed;
        doomed.id = 1;
        doomed.name = u"旧"_s;
        PackDeleteDialog dialog(doomed, others);
        QVERIFY(dialog.choiceList());
        QCOMPARE(dialog.moveButtons().size(), 9);
        QCOMPARE(dialog.moveButtons().first()->text(), u"图片先移到「文件夹 0」再删除"_s);
        QCOMPARE(dialog.moveButtons().last()->text(), u"图片先移到「文件夹 8」再删除"_s);
        for (FormButton *b : dialog.moveButtons())
            QVERIFY(dialog.choiceList()->widget()->isAncestorOf(b));
        std::optional<qint64> chosen;
        connect(&dialog, &PackDeleteDialog::chosen, this,
                [&chosen](const ImagePack &, std::optional<qint64> moveTo) { chosen = moveTo; });
        // The fourth button belongs to the fourth folder, id 13, and chosen reports that id as the
        // move target.
        dialog.moveButtons().at(3)->click();
        QCOMPARE(chosen, std::optional<qint64>(13));
        // A few folders: plain buttons.
        PackDeleteDialog few(doomed, others.mid(0, 2));
        QVERIFY(!few.choiceList());
        QCOMPARE(few.moveButtons().size(), 2);
    }

    // A folder name with "&" reads as written on its move button and makes
    // no Alt shortcut.
    void folderNameWithAmpersand()
    {
        ImagePack doomed;
        doomed.id = 1;
        doomed.name = u"旧"_s;
        ImagePack other;
        other.id = 2;
        other.name = u"B&Q 门店"_s;
        PackDeleteDialog dialog(doomed, {other});
        QCOMPARE(dialog.moveButtons().size(), 1);
        QCOMPARE(dialog.moveButtons().first()->title(), u"图片先移到「B&Q 门店」再删除"_s);
        // title() keeps the name as written, while text() must carry no mnemonic, so the ampersand
        // cannot make Q an Alt shortcut.
        QVERIFY(QKeySequence::mnemonic(dialog.moveButtons().first()->text()).isEmpty());
    }

    void deleteAnotherFolderKeepsSelection()
    {
        auto page = shown();
        QTRY_COMPARE(page->sidebar()->rows().size(), 3);
        // Folder 3 is deleted while folder 1 is selected, and the move buttons list the two other
        // folders in order.
        page->openDeletePack(page->viewModel()->packs().at(2));
        auto *dialog = qobject_cast<PackDeleteDialog *>(page->deleteDialog());
        QCOMPARE(dialog->moveButtons().size(), 2);
        QCOMPARE(dialog->moveButtons().at(0)->text(), u"图片先移到「封面」再删除"_s);
        f->server.route("DELETE", "/api/v1/image-packs/3", ImagePacksFixture::done());
        dialog->moveButtons().at(0)->click();
        QTRY_COMPARE(f->server.requestsTo("DELETE", "/api/v1/image-packs/3").size(), 1);
        // The first move button sends folder 1 as the move_to query, and the selection stays on
        // folder 1.
        QCOMPARE(f->server.requestsTo("DELETE", "/api/v1/image-packs/3").first().rawQuery, u"move_to=1"_s);
        QCOMPARE(page->viewModel()->selectedPack(), std::optional<qint64>(1));
    }

    void dropFrameAndProgress()
    {
        auto page = shown();
        QTRY_COMPARE(page->viewModel()->items().size(), 12);
        PackImagesPane *pane = page->imagesPane();
        QVERIFY(!pane->dropFrame()->isVisible());
        pane->setFileDragOver(true);
        QVERIFY(pane->dropFrame()->isVisible());
        // The drop text names the folder the files would go to, here folder 1.
        QCOMPARE(pane->dropText(), u"松开上传到「封面」"_s);
        pane->setFileDragOver(false);
        QVERIFY(!pane->dropFrame()->isVisible());
    }

    // Reloads keep the grid's scroll position.
    // A long folder asks the store for a dozen thumbnails at a time; tiles
    // that scrolled out of view before their turn never ask, and a picture
    // that arrives shows in its tile.
    void thumbnailsAskedAFewAtATime()
    {
        QList<QJsonObject> images;
        for (int i = 1; i <= 200; ++i)
            images.append(ImagePacksFixture::item(1000 + i, 1, u"p%1.png"_s.arg(i)));
        // Folder 1 gets 200 images, and every thumbnail answer is held by the gate, so none
        // finishes while the test scrolls.
        f->routeItems(1, images);
        auto gate = std::make_shared<FakeServerGate>();
        f->server.routePrefix("GET", "/static/packs/", [gate](const FakeServer::Request &r) {
            return FakeServer::Response::text(TestImages::png(QSize(200, 160), int(qHash(r.path) % 7)), 200,
                                              "image/png")
                .heldBy(gate);
        });
        auto page = shown();
        page->resize(1300, 1100); // more tiles in view than may load at once
        QTRY_COMPARE(page->viewModel()->items().size(), 200);
        PackImageGrid *grid = page->imagesPane()->grid();
        PackImageDelegate *delegate = grid->tileDelegate();
        // The grid lays its new rows out on a zero timer after the model has
        // them, and paints (and asks) only then: a repaint before that paints
        // no tile. Under load the items arrive just before a check, so wait
        // for the painting that follows the layout.
        QTRY_COMPARE(delegate->thumbnailRequests(), PackImageDelegate::kMaxLoading);
        QVERIFY(!delegate->isIdle());
        // Records the ids of the tiles visible on the first screen; row i holds id 1000 + i + 1,
        // matching the items built above.
        QSet<qint64> firstScreen;
        for (int i = 0; i < 200; ++i) {
            if (grid->visualRect(grid->model()->index(i, 0)).intersects(grid->viewport()->rect()))
                firstScreen.insert(1000 + i + 1);
        }
        // More tiles are in view than may load at once, so some must wait their turn.
        QVERIFY(firstScreen.size() > PackImageDelegate::kMaxLoading);

        // Down to the end while the pictures hang: the tiles left behind drop out of line.
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        grid->viewport()->repaint();
        QSet<qint64> lastScreen;
        for (int i = 0; i < 200; ++i) {
            if (grid->visualRect(grid->model()->index(i, 0)).intersects(grid->viewport()->rect()))
                lastScreen.insert(1000 + i + 1);
        }
        gate->open();
        QTRY_VERIFY(delegate->isIdle());
        const QSet<qint64> asked = delegate->requestedIds();
        // Every id asked for lies on the first or last screen, at least one first-screen tile was
        // never asked for, and every id asked beyond the first screen is on the last screen.
        QVERIFY(asked.size() > PackImageDelegate::kMaxLoading);
        QVERIFY((asked - firstScreen - lastScreen).isEmpty());
        QVERIFY(!(firstScreen - asked).isEmpty()); // some never got their turn
        QVERIFY(lastScreen.contains(asked - firstScreen));
        // The last tiles show their pictures: each was cut once.
        QTRY_VERIFY(delegate->thumbnailsCut() >= (asked - firstScreen).size());
    }

    void reloadKeepsScroll()
    {
        QList<QJsonObject> many;
        for (int i = 1; i <= 120; ++i)
            many.append(ImagePacksFixture::item(i, 1, u"图%1"_s.arg(i)));
        f->routeItems(1, many);
        auto page = shown();
        QTRY_COMPARE(page->viewModel()->items().size(), 120);
        PackImageGrid *grid = page->imagesPane()->grid();
        // The scroll range must exceed 300 before the position can be set to 300.
        QTRY_VERIFY(grid->verticalScrollBar()->maximum() > 300);
        grid->verticalScrollBar()->setValue(300);
        page->viewModel()->toggle(50);
        // Item 1 goes and item 500 is added at the end, keeping 120 items; the scroll offset of
        // 300 and the selection of item 50 must both survive the reload.
        many.removeAt(0); // one image above went away
        many.append(ImagePacksFixture::item(500, 1, u"新"_s));
        f->routeItems(1, many);
        // awaitTask waits until the reload finishes, so the checks below see the new list.
        awaitTask(page->viewModel()->loadItems());
        QCOMPARE(page->viewModel()->items().size(), 120);
        QCOMPARE(grid->verticalScrollBar()->value(), 300);
        QCOMPARE(page->viewModel()->selected(), QSet<qint64>{50});
    }

    // The hub's "图片库" card opens the page in the main window.
    void reachedFromTheHub()
    {
        // Builds the whole root view, shows the hub section and clicks its image library card,
        // after which the root's screen must be the image library page.
        ChatStore store;
        RootView root(&AuthStore::shared(), &store);
        Navigation::shared().show(Section::manage);
        auto *hub = qobject_cast<ManageScreen *>(root.screen());
        QVERIFY(hub);
        QTest::mouseClick(hub->card(Section::imagePacks), Qt::LeftButton);
        QVERIFY(qobject_cast<ImagePacksScreen *>(root.screen()));
        // Navigation is shared, so the section is set back to messages and does not affect later
        // tests.
        Navigation::shared().show(Section::messages);
    }

    // Leaving the section deletes the page; what its tasks still get is dropped.
    void leavingWhileBusy()
    {
        // The items route takes an extra argument of 300; the page is deleted while its items
        // request is out, and the test passes if the 500 ms wait afterwards brings no crash.
        f->routeItems(1, {ImagePacksFixture::item(1, 1)}, 300);
        auto page = shown();
        QTRY_COMPARE(f->server.requestsTo("GET", "/api/v1/image-packs/1/items").size(), 1);
        page.reset();
        QTest::qWait(500);
    }

    // A reload of the shown folder that fails: its images stay (they are
    // this folder's) and the strip over them says what failed, with "重试"
    // that loads them again; another folder that fails shows no images of
    // the folder before and no upload hint, only the strip.
    void failedImageLoadShowsOverTheGrid()
    {
        auto page = shown();
        QTRY_COMPARE(page->viewModel()->items().size(), 12);
        ListBanner *banner = page->imagesPane()->banner();
        QCOMPARE(banner->shownText(), QString());

        // Folder 1's items route now fails with status 500 and a message with markup; the banner
        // must show the message as given while the twelve loaded items stay.
        f->server.route("GET", "/api/v1/image-packs/1/items",
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "图库<b>忙</b>"}}, 500));
        page->viewModel()->loadItems();
        QTRY_COMPARE(banner->shownText(), u"图库<b>忙</b>"_s);
        QCOMPARE(page->viewModel()->items().size(), 12);
        QVERIFY(banner->retryButton()->isVisible());
        QVERIFY(!page->imagesPane()->emptyHint()->isVisible());
        for (const bool dark : {false, true}) {
            page->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
            // The failed state is captured in both palettes, and light is restored afterwards for
            // the rest of the test.
            ScreenTest::captureAt(page.get(), dark ? u"grid-failed-dark"_s : u"grid-failed-light"_s, 2);
        }
        page->setPalette(Appearance::lightPalette());

        // The routes are restored before the retry, so the reload succeeds and the banner clears.
        routeLibrary();
        QTest::mouseClick(banner->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(banner->shownText(), QString());
        QCOMPARE(page->viewModel()->items().size(), 12);

        f->server.route("GET", "/api/v1/image-packs/2/items",
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "图库忙"}}, 500));
        // Folder 2's route fails, so switching to it leaves no items (folder 1's must not show
        // under folder 2), and the empty hint stays hidden while the banner shows.
        QTest::mouseClick(page->sidebar()->rows().at(1), Qt::LeftButton);
        QTRY_COMPARE(banner->shownText(), u"图库忙"_s);
        QCOMPARE(page->viewModel()->items().size(), 0);
        QVERIFY(!page->imagesPane()->emptyHint()->isVisible());
        QVERIFY(banner->retryButton()->isVisible());
    }

    // The folders fail to load: the strip over the sidebar says so with
    // "重试", in place of the empty folder hint; "重试" brings them.
    void failedFolderLoadShowsOverTheSidebar()
    {
        // The folder list fails from the start, so the sidebar banner shows instead of the empty
        // hint; restoring the routes and clicking retry loads the three folders.
        f->server.route("GET", "/api/v1/image-packs",
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "文件夹读不出"}}, 500));
        auto page = shown();
        ListBanner *banner = page->sidebar()->banner();
        QTRY_COMPARE(banner->shownText(), u"文件夹读不出"_s);
        QVERIFY(!page->sidebar()->emptyHint()->isVisible());
        routeLibrary();
        QTest::mouseClick(banner->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(page->sidebar()->rows().size(), 3);
        QCOMPARE(banner->shownText(), QString());
    }
};

VELMORA_TEST(TestImagePacksScreen)
#include "tst_imagepacksscreen.moc"
