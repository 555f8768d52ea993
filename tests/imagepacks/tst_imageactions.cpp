/*
 * Drives the image library page through its view model, action strip and tile menus, then checks
 * which controls show, which requests reach `f->server` and what gets reloaded afterwards.
 * `init()` gives each test a fresh fixture with three folders (10, 2 and 0 images) and their
 * images routed. Tests first wait until the view model holds the first folder's ten images,
 * because the page loads asynchronously. Many tests call `clearRequests()` before acting, so that
 * the request counts cover only the operation under test. A gate can hold a response open, which
 * lets a test observe state while a request is in flight.
 */
#include "ImagePacksFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/ImagePacks/ImagePacksViewModel.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCheckbox.h"
#include "UI/Form/FormMenu.h"
#include "UI/ImagePacks/ImagePacksScreen.h"
#include "UI/ImagePacks/PackActionBar.h"
#include "UI/ImagePacks/PackImageGrid.h"
#include "UI/ImagePacks/PackImagesPane.h"
#include "UI/Form/ConfirmDialog.h"

#include <QAbstractButton>
#include <QFile>
#include <QJsonArray>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Compares the exact text of the menu's top-level actions only, so entries inside submenus are
// never found; returns nullptr when nothing matches.
QAction *imageActionNamed(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

// The image actions of the library page against the fake server: the strip
// above the grid, the tile's menu and what each operation reloads.
class TestImageActions : public QObject
{
    Q_OBJECT

    std::unique_ptr<ImagePacksFixture> f;

    // Pack 1's name carries markup so later checks can see names shown as given; packs 2 and 3 are
    // added only when `single` is false. Images 1 to 10 belong to pack 1, 21 and 22 to pack 2, and
    // pack 3 is routed with an empty list, which is the "empty folder" row of `strip()`. Calling
    // this again after `init()` re-routes the folder list, as `singleFolder()` does.
    void routeFolders(bool single = false)
    {
        QJsonArray packs{ImagePacksFixture::pack(1, u"<i>主图</i>"_s, 10)};
        if (!single) {
            packs.append(ImagePacksFixture::pack(2, u"详情"_s, 2));
            packs.append(ImagePacksFixture::pack(3, u"空"_s));
        }
        f->routePacks(packs);
        QList<QJsonObject> images;
        for (int i = 1; i <= 10; ++i)
            images.append(ImagePacksFixture::item(i, 1, u"图%1.png"_s.arg(i)));
        f->routeItems(1, images);
        f->routeItems(2, {ImagePacksFixture::item(21, 2), ImagePacksFixture::item(22, 2)});
        f->routeItems(3, {});
    }

    // The page must be shown, because `QWidget::isVisible()` is false for widgets of a window that
    // was never shown, and the strip checks depend on it. Returning a `unique_ptr` lets
    // `closedWhileMoving()` destroy the page while a request is still open.
    std::unique_ptr<ImagePacksScreen> shown()
    {
        auto page = std::make_unique<ImagePacksScreen>();
        page->resize(1100, 720);
        page->show();
        return page;
    }

private Q_SLOTS:
    // `ResultAlert` must be a registered metatype for `QSignalSpy` on `alertRaised` to record its
    // argument. The grid's click delay is shortened to 30 ms for every test.
    void initTestCase()
    {
        qRegisterMetaType<ResultAlert>();
        PackImageGrid::setClickDelayForTests(30);
    }
    // A fresh fixture per test means routes and recorded requests never carry over; a failed start
    // aborts the test.
    void init()
    {
        f = std::make_unique<ImagePacksFixture>();
        QVERIFY(f->start());
        routeFolders();
    }
    void cleanup() { f.reset(); }

    // The strip for a folder and a selection.
    void strip_data()
    {
        QTest::addColumn<qint64>("pack");
        QTest::addColumn<QList<qint64>>("selection");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("group");
        QTest::addColumn<bool>("single");
        QTest::newRow("empty folder") << qint64(3) << QList<qint64>{} << u"全选"_s << false << false << false << false;
        QTest::newRow("none of 10") << qint64(1) << QList<qint64>{} << u"全选"_s << false << true << false << false;
        QTest::newRow("3 of 10") << qint64(1) << QList<qint64>{2, 5, 9} << u"已选 3 / 10 张"_s << false << true << true
                                 << false;
        QTest::newRow("10 of 10") << qint64(1) << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}
                                  << u"已选 10 / 10 张"_s << true << true << true << false;
        QTest::newRow("one listed") << qint64(1) << QList<qint64>{4} << u"已选 1 / 10 张"_s << false << true << true
                                    << true;
        QTest::newRow("two") << qint64(1) << QList<qint64>{4, 7} << u"已选 2 / 10 张"_s << false << true << true
                             << false;
        QTest::newRow("one not listed") << qint64(1) << QList<qint64>{999} << u"已选 1 / 10 张"_s << false << true
                                        << true << false;
    }
    // Waits for the first folder before switching to the row's folder, and waits again for that
    // folder to finish loading. Only then does it set the selection, so the strip is read for the
    // final folder and selection.
    void strip()
    {
        QFETCH(qint64, pack);
        QFETCH(QList<qint64>, selection);
        QFETCH(QString, title);
        QFETCH(bool, ticked);
        QFETCH(bool, enabled);
        QFETCH(bool, group);
        QFETCH(bool, single);
        auto page = shown();
        ImagePacksViewModel *vm = page->viewModel();
        QTRY_COMPARE(vm->items().size(), 10);
        vm->setSelectedPack(pack);
        QTRY_VERIFY(!vm->isItemsLoading());
        vm->setSelected(QSet<qint64>(selection.cbegin(), selection.cend()));
        PackActionBar *bar = page->imagesPane()->actionBar();
        QCOMPARE(bar->selectAllBox()->text(), title);
        QCOMPARE(bar->selectAllBox()->isChecked(), ticked);
        QCOMPARE(bar->selectAllBox()->isEnabled(), enabled);
        QCOMPARE(bar->moveMenu()->isVisible(), group);
        QCOMPARE(bar->deleteButton()->isVisible(), group);
        QCOMPARE(bar->clearButton()->isVisible(), group);
        QCOMPARE(bar->coverButton()->isVisible(), single);
        QCOMPARE(bar->renameButton()->isVisible(), single);
        // Upload stays enabled in every row, including the empty folder and an empty selection.
        QVERIFY(bar->uploadButton()->isEnabled());
    }

    // Ticking "全选" takes every image; unticking drops them all.
    void selectAllBox()
    {
        // Starting from a partial selection ({3}), the first click selects all ten rather than
        // clearing; the second click empties the selection and restores the plain title.
        auto page = shown();
        ImagePacksViewModel *vm = page->viewModel();
        QTRY_COMPARE(vm->items().size(), 10);
        vm->setSelected({3});
        PackActionBar *bar = page->imagesPane()->actionBar();
        QTest::mouseClick(bar->selectAllBox(), Qt::LeftButton);
        QCOMPARE(vm->selected().size(), 10);
        QVERIFY(bar->selectAllBox()->isChecked());
        QTest::mouseClick(bar->selectAllBox(), Qt::LeftButton);
        QVERIFY(vm->selected().isEmpty());
        QCOMPARE(bar->selectAllBox()->text(), u"全选"_s);
    }

    // One folder only: the move menu and the tile's submenu have no entries.
    void singleFolder()
    {
        // Overrides `init()`'s three folders with pack 1 alone. With no other folder to move to,
        // both move lists end up empty.
        routeFolders(true);
        auto page = shown();
        ImagePacksViewModel *vm = page->viewModel();
        QTRY_COMPARE(vm->items().size(), 10);
        vm->setSelected({1});
        PackActionBar *bar = page->imagesPane()->actionBar();
        // The menu is opened before its items are read, the same way the other move tests do it,
        // and closed again afterwards.
        bar->moveMenu()->setOpen(true);
        QVERIFY(bar->moveMenu()->items().isEmpty());
        bar->moveMenu()->setOpen(false);
        // `tileMenu()` hands back a menu the test owns and deletes; the move submenu is located by
        // its object name.
        std::unique_ptr<QMenu> menu(page->tileMenu(1));
        QVERIFY(menu);
        auto *move = menu->findChild<QMenu *>(u"packTileMoveMenu"_s);
        QVERIFY(move);
        QVERIFY(move->actions().isEmpty());
    }

    // The tile's menu: its entries, and the move submenu in list order with
    // names as they are.
    void tileMenuEntries()
    {
        auto page = shown();
        QTRY_COMPARE(page->viewModel()->items().size(), 10);
        std::unique_ptr<QMenu> menu(page->tileMenu(4));
        QStringList texts;
        for (QAction *action : menu->actions())
            texts.append(action->isSeparator() ? u"—"_s : action->text());
        QCOMPARE(texts, (QStringList{u"预览"_s, u"设为封面"_s, u"重命名"_s, u"移动到"_s, u"—"_s, u"删除"_s}));
        auto *move = menu->findChild<QMenu *>(u"packTileMoveMenu"_s);
        QStringList targets;
        for (QAction *action : move->actions())
            targets.append(action->text());
        // The current folder (pack 1) is left out of the targets; the rest keep list order and
        // their names unchanged.
        QCOMPARE(targets, (QStringList{u"详情"_s, u"空"_s}));
        // An id that is not in the folder yields no menu at all.
        QVERIFY(!page->tileMenu(999));
    }

    // Right-click "删除" with three others selected: the selection becomes
    // that image, the dialog asks about 1 image, and cancelling keeps it.
    void menuDeleteReplacesTheSelection()
    {
        auto page = shown();
        ImagePacksViewModel *vm = page->viewModel();
        QTRY_COMPARE(vm->items().size(), 10);
        vm->setSelected({1, 2, 3});
        // Clearing here means the final count can only see a delete sent by this test.
        f->server.clearRequests();
        std::unique_ptr<QMenu> menu(page->tileMenu(6));
        imageActionNamed(menu.get(), u"删除"_s)->trigger();
        // The selection is replaced with the right-clicked image synchronously on trigger, before
        // the confirmation appears; that is why the dialog text says 1 image rather than 3.
        QCOMPARE(vm->selected(), QSet<qint64>{6});
        QTRY_VERIFY(page->confirmBox());
        QCOMPARE(page->confirmBox()->text(), u"删除选中的 1 张图片？"_s);
        ConfirmDialog::cancelButton(page->confirmBox())->click();
        QTRY_VERIFY(!page->confirmBox());
        QCOMPARE(vm->selected(), QSet<qint64>{6});
        // Cancelling sends no delete request and leaves the replaced selection in place.
        QCOMPARE(f->server.requestsTo("POST", "/api/v1/image-packs/items/delete").size(), 0);
    }

    // The menu's move acts on the right-clicked image alone; preview, cover
    // and rename leave the selection as it was.
    void menuMoveAndCover()
    {
        auto page = shown();
        ImagePacksViewModel *vm = page->viewModel();
        QTRY_COMPARE(vm->items().size(), 10);
        vm->setSelected({1, 2});
        // Cover from the menu sends one `PUT` on the folder but leaves the earlier selection {1,
        // 2} untouched.
        f->server.route("PUT", "/api/v1/image-packs/1", ImagePacksFixture::done());
        std::unique_ptr<QMenu> menu(page->tileMenu(8));
        imageActionNamed(menu.get(), u"设为封面"_s)->trigger();
        QTRY_COMPARE(f->server.requestsTo("PUT", "/api/v1/image-packs/1").size(), 1);
        QCOMPARE(vm->selected(), (QSet<qint64>{1, 2}));
        QTRY_VERIFY(page->lastAlert());
        QCOMPARE(page->lastAlert()->title, u"已设为封面"_s);

        f->server.route("POST", "/api/v1/image-packs/items/move", ImagePacksFixture::done());
        // Resetting deletes the first menu and builds a new one for the same tile.
        menu.reset(page->tileMenu(8));
        auto *move = menu->findChild<QMenu *>(u"packTileMoveMenu"_s);
        // The first move target is pack 2, following the order checked in `tileMenuEntries()`.
        move->actions().first()->trigger();
        QTRY_COMPARE(f->server.requestsTo("POST", "/api/v1/image-packs/items/move").size(), 1);
        const QJsonObject body =
            f->server.requestsTo("POST", "/api/v1/image-packs/items/move").first().json().toObject();
        // Only the right-clicked image (8) is moved, not the selected 1 and 2; after success the
        // selection is emptied.
        QCOMPARE(body.value("item_ids").toArray(), QJsonArray{8});
        QCOMPARE(body.value("target_pack_id").toInteger(), 2);
        QTRY_VERIFY(vm->selected().isEmpty());
    }

    // The strip's move without a message: no alert, the selection emptied,
    // the folder list and the images reloaded.
    void moveWithoutMessage()
    {
        auto page = shown();
        ImagePacksViewModel *vm = page->viewModel();
        QTRY_COMPARE(vm->items().size(), 10);
        // Two images are selected, and the move targets the second menu entry, which is pack 3
        // ("空").
        vm->setSelected({3, 4});
        f->server.route("POST", "/api/v1/image-packs/items/move", ImagePacksFixture::done());
        f->server.clearRequests();
        // Records every alert raised from here on, so the test can prove that a success without a
        // message raises none.
        QSignalSpy alerts(vm, &ImagePacksViewModel::alertRaised);
        PackActionBar *bar = page->imagesPane()->actionBar();
        bar->moveMenu()->setOpen(true);
        const QList<FormMenuItem> items = bar->moveMenu()->items();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(1).title, u"空"_s);
        bar->moveMenu()->setOpen(false);
        // Runs the item's action after the menu is closed, like picking an entry from it.
        items.at(1).run();
        QTRY_COMPARE(f->server.requestsTo("GET", "/api/v1/image-packs/1/items").size(), 1);
        // After the move, both the folder list and the current folder's images are requested
        // exactly once.
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/image-packs").size(), 1);
        QCOMPARE(f->server.requestsTo("POST", "/api/v1/image-packs/items/move").first().json().toObject().value(
                     "target_pack_id").toInteger(),
                 3);
        QTRY_VERIFY(!vm->isItemsLoading());
        QVERIFY(vm->selected().isEmpty());
        QCOMPARE(alerts.size(), 0);
    }

    // The strip's cover: the folder list reloads, the grid does not.
    void coverReloadsTheFolderListOnly()
    {
        auto page = shown();
        ImagePacksViewModel *vm = page->viewModel();
        QTRY_COMPARE(vm->items().size(), 10);
        vm->setSelected({5});
        f->server.route("PUT", "/api/v1/image-packs/1", ImagePacksFixture::done());
        f->server.clearRequests();
        page->imagesPane()->actionBar()->coverButton()->click();
        QTRY_VERIFY(page->lastAlert());
        QCOMPARE(page->lastAlert()->title, u"已设为封面"_s);
        QCOMPARE(page->lastAlert()->message, u"文件夹封面已更新"_s);
        QCOMPARE(f->server.requestsTo("PUT", "/api/v1/image-packs/1").first().json().toObject(),
                 (QJsonObject{{"cover_item_id", 5}}));
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/image-packs").size(), 1);
        // A cover change reloads the folder list once and leaves the current folder's images
        // alone; the selection survives.
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/image-packs/1/items").size(), 0);
        QCOMPARE(vm->selected(), QSet<qint64>{5});
    }

    // A failed operation shows its title with the server's text, reloads
    // nothing and keeps the selection.
    void failuresKeepTheSelection_data()
    {
        // Each row names the operation, the request that gets a refusal (`success` false with a
        // marked-up message), and the alert title expected for it.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("move") << u"move"_s << u"POST"_s << u"/api/v1/image-packs/items/move"_s << u"移动失败"_s;
        QTest::newRow("cover") << u"cover"_s << u"PUT"_s << u"/api/v1/image-packs/1"_s << u"设置失败"_s;
        QTest::newRow("delete") << u"delete"_s << u"POST"_s << u"/api/v1/image-packs/items/delete"_s
                                << u"删除失败"_s;
    }
    void failuresKeepTheSelection()
    {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, title);
        auto page = shown();
        ImagePacksViewModel *vm = page->viewModel();
        QTRY_COMPARE(vm->items().size(), 10);
        vm->setSelected({7});
        f->server.route(method, path,
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", u"<b>不行</b>"_s}}));
        f->server.clearRequests();
        PackActionBar *bar = page->imagesPane()->actionBar();
        // Move runs the first target (pack 2); cover clicks the strip button. Delete goes through
        // the confirmation dialog's destructive button.
        if (operation == u"move"_s) {
            bar->moveMenu()->setOpen(true);
            const QList<FormMenuItem> items = bar->moveMenu()->items();
            bar->moveMenu()->setOpen(false);
            items.first().run();
        } else if (operation == u"cover"_s) {
            bar->coverButton()->click();
        } else {
            bar->deleteButton()->click();
            QTRY_VERIFY(page->confirmBox());
            ConfirmDialog::destructiveButton(page->confirmBox())->click();
        }
        QTRY_VERIFY(page->lastAlert());
        QCOMPARE(page->lastAlert()->title, title);
        QCOMPARE(page->lastAlert()->message, u"<b>不行</b>"_s);
        QVERIFY(page->alertBox());
        // The server's message is kept verbatim, markup included, and the alert box shows it as
        // plain text so the tags are not rendered.
        QCOMPARE(page->alertBox()->textFormat(), Qt::PlainText);
        QCOMPARE(vm->selected(), QSet<qint64>{7});
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/image-packs").size(), 0);
        // A failure reloads neither the folder list nor the images, and the selection stays {7}.
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/image-packs/1/items").size(), 0);
    }

    // "上传图片" is off for the whole upload; the other actions stay.
    void uploadDisablesOnlyTheUploadButton()
    {
        auto page = shown();
        ImagePacksViewModel *vm = page->viewModel();
        QTRY_COMPARE(vm->items().size(), 10);
        vm->setSelected({2});
        // The temporary directory and the file written into it are removed when `dir` goes out of
        // scope.
        QTemporaryDir dir;
        QFile file(dir.filePath(u"a.png"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("png");
        file.close();
        // The gate holds the upload's response until `open()`, so the test can inspect the strip
        // while the upload is in flight.
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route("POST", "/api/v1/image-packs/1/items",
                        FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"success", 1}}}})
                            .heldBy(gate));
        vm->upload({file.fileName()}, 1);
        PackActionBar *bar = page->imagesPane()->actionBar();
        QTRY_VERIFY(!bar->uploadButton()->isEnabled());
        // During the upload the other actions stay available; only the upload button is disabled.
        QVERIFY(bar->deleteButton()->isVisible() && bar->deleteButton()->isEnabled());
        QVERIFY(bar->coverButton()->isEnabled());
        gate->open();
        // The button comes back once the held response is delivered.
        QTRY_VERIFY(bar->uploadButton()->isEnabled());
    }

    // The page closed while a move waits: the late answer touches nothing.
    void closedWhileMoving()
    {
        auto page = shown();
        ImagePacksViewModel *vm = page->viewModel();
        QTRY_COMPARE(vm->items().size(), 10);
        vm->setSelected({1});
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route("POST", "/api/v1/image-packs/items/move",
                        FakeServer::Response::json(QJsonObject{{"success", true}, {"message", u"好"_s}}).heldBy(gate));
        // The move runs as a coroutine task held by the test. Its request is allowed to arrive at
        // the server before the page is destroyed.
        QCoro::Task<void> moving = vm->move(2);
        QTRY_COMPARE(f->server.requestsTo("POST", "/api/v1/image-packs/items/move").size(), 1);
        page.reset();
        // Clearing after the page is gone means any later reload would be the only request
        // recorded.
        f->server.clearRequests();
        gate->open();
        // The task is awaited to its end so any reload it starts would already be recorded before
        // the count is checked.
        awaitTask(std::move(moving));
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/image-packs").size(), 0);
    }
};

VELMORA_TEST(TestImageActions)
#include "tst_imageactions.moc"
