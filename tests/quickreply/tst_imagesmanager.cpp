/*
 * Tests ImagesManagerSheet on screen against ImageManagerServer routes on the fake server. open()
 * serves the given rows, adds a /static/q/ route that renders a PNG chosen by the file's base
 * name, shows a new sheet, and waits until loading ends and there is one tile per visible image.
 * Tests act through tiles, the search box, made-up drag and drop events and tile signals. They
 * check the tiles, the sheet's last alert and the server's request log. The state returned by
 * serve is kept so routes a test installs later can read and change the list that the GET returns.
 * cleanup closes leftover dialogs before deleting the sheet and the server.
 */
#include "ImageManagerServer.h"
#include "UI/Form/FormConfirmBox.h"
#include "ScreenTest.h"
#include "TestImages.h"
#include "TestRegistry.h"

#include "Core/ToastCenter.h"
#include "Features/QuickReply/ImagesManagerModel.h"
#include "Features/QuickReply/QuickImageList.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/CachedImage.h"
#include "UI/Media/ImagePreview.h"
#include "UI/QuickReply/ImagesManagerSheet.h"
#include "UI/QuickReply/ManageTile.h"
#include "UI/QuickReply/QuickImageRenameDialog.h"
#include "UI/QuickReply/QuickImageUploadButton.h"
#include "UI/QuickReply/TileCircleButton.h"
#include "Platform/Appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Three images with ids 1 to 3, the default rows for open().
const QStringList kThree = {u"1:收款码"_s, u"2:发货说明"_s, u"3:售后流程"_s};

QStringList titles(const ImagesManagerSheet &sheet)
{
    QStringList out;
    // Titles in on-screen tile order, so reordering and filtering can be checked as one list.
    for (ManageTile *tile : sheet.tiles())
        out.append(tile->image().title);
    return out;
}

// Drops a text on a tile; returns whether it was taken.
bool dropText(QWidget *target, const QString &text)
{
    QMimeData mime;
    mime.setText(text);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A refused enter ends the drag there, and no drop is sent, as in a real drag.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // True only when both the enter and the drop were accepted.
    return drop.isAccepted();
}

// Drops files (or, with `asFiles` false, web addresses) on the sheet.
bool dropFiles(ImagesManagerSheet *sheet, const QStringList &paths, bool asFiles = true)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls.append(asFiles ? QUrl::fromLocalFile(p) : QUrl(p));
    mime.setUrls(urls);
    const QPoint at = sheet->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sheet, &enter);
    if (!enter.isAccepted())
        return false;
    // The drop is sent only if the enter turned on the overlay. So false can also mean the sheet
    // took the drag but showed no overlay.
    if (!sheet->showsDropOverlay())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sheet, &drop);
    return drop.isAccepted();
}

void hover(QWidget *w)
{
    const QPointF at(20, 20);
    // QEnterEvent takes local, window and global positions. All three describe the same point,
    // (20, 20) inside w.
    QEnterEvent enter(at, w->mapTo(w->window(), at), w->mapToGlobal(at));
    QApplication::sendEvent(w, &enter);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Fails if the file cannot be opened or if not every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The quick-image manager on screen, fed by the fake server.
class TestImagesManager : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;
    std::unique_ptr<ImagesManagerSheet> sheet;
    // Shared with routes that tests install later, so those routes change the same list the GET
    // returns.
    std::shared_ptr<ImageManagerServer::State> state;

    void open(const QStringList &rows = kThree)
    {
        state = ImageManagerServer::serve(f->server, rows);
        f->server.routePrefix(u"GET"_s, u"/static/q/"_s, [](const FakeServer::Request &r) {
            // The base name of "/static/q/2.png" is "2", so each image gets its own picture. Names
            // that are not numbers give seed 0.
            const int seed = QFileInfo(r.path).baseName().toInt();
            return FakeServer::Response::text(TestImages::png(QSize(240, 200), seed), 200, "image/png");
        });
        sheet = std::make_unique<ImagesManagerSheet>();
        sheet->show();
        QTRY_VERIFY(!sheet->model()->loading());
        // Tiles are built after the model, so waiting for the counts to match keeps tests from
        // seeing a half-built grid.
        QTRY_COMPARE(sheet->tiles().size(), sheet->model()->visible().size());
    }

    // Closes alerts and dialogs the sheet left open.
    void closeDialogs()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // Closes message boxes and dialogs still open at top level, so one test's popups do
            // not sit over the next test.
            if (qobject_cast<QMessageBox *>(w) || qobject_cast<QDialog *>(w))
                w->close();
        }
    }

private Q_SLOTS:
    void init() { QVERIFY(PhraseServer::start(f)); }
    void cleanup()
    {
        closeDialogs();
        sheet.reset();
        f.reset();
    }

    void showsSpinnerThenTilesWithHeaderAndHint()
    {
        state = ImageManagerServer::serve(f->server, kThree);
        // Replaces the list GET with the same data held back 300 ms, long enough to see the
        // spinner before the tiles.
        f->server.route(u"GET"_s, ImageManagerServer::kImages,
                        FakeServer::Response::json(QJsonObject{{u"data"_s, ImageManagerServer::images(kThree)}}).after(300));
        sheet = std::make_unique<ImagesManagerSheet>();
        sheet->show();
        QVERIFY(sheet->showsSpinner());
        // While loading, the spinner shows and there is no empty text.
        QCOMPARE(sheet->emptyText(), QString());
        QTRY_COMPARE(sheet->tiles().size(), 3);
        QVERIFY(!sheet->showsSpinner());
        QCOMPARE(titles(*sheet), QStringList({u"收款码"_s, u"发货说明"_s, u"售后流程"_s}));
        QCOMPARE(sheet->size(), ImagesManagerSheet::kSize);
        QCOMPARE(sheet->searchBox()->lineEdit()->placeholderText(), u"搜索图片名称"_s);
        QCOMPARE(sheet->uploadButton()->text(), u"上传图片"_s);
        QVERIFY(sheet->uploadButton()->isEnabled());
        QCOMPARE(sheet->doneButton()->text(), u"完成"_s);
        // Tiles sit in one row at this width, side by side.
        const QList<ManageTile *> tiles = sheet->tiles();
        // The first and third tiles share a y, so all three fit in one row.
        QCOMPARE(tiles.at(0)->y(), tiles.at(2)->y());
        QVERIFY(tiles.at(0)->width() >= 150);
        // Neighbouring tiles are at least 16 px apart.
        QVERIFY(tiles.at(1)->x() >= tiles.at(0)->geometry().right() + 16);
    }

    void failedFirstLoadShowsTheEmptyTextAndTheAlert()
    {
        f->server.route(u"GET"_s, ImageManagerServer::kImages,
                        FakeServer::Response::json(QJsonObject{{u"detail"_s, u"服务器维护中"_s}}, 500));
        sheet = std::make_unique<ImagesManagerSheet>();
        sheet->show();
        QTRY_VERIFY(sheet->alertBox());
        QCOMPARE(sheet->lastAlertTitle(), u"加载失败"_s);
        QVERIFY(!sheet->lastAlertMessage().isEmpty());
        // After a failed load the list is empty, so the sheet shows the no-images text rather than
        // the no-match text.
        QTRY_COMPARE(sheet->emptyText(), u"还没有快捷图片，点右上角「上传图片」"_s);
        QVERIFY(!sheet->showsSpinner());
    }

    void searchFiltersByTitle()
    {
        // The second row's third field makes its URL contain "alipay". The search must look at
        // titles only: " ALIPAY " is trimmed, matched without case, and finds only the first row.
        open({u"1:收款码 Alipay"_s, u"2:发货说明:/static/q/alipay.png"_s, u"3:售后"_s});
        sheet->searchBox()->setText(u" ALIPAY "_s);
        QTRY_COMPARE(titles(*sheet), QStringList({u"收款码 Alipay"_s}));
        sheet->searchBox()->setText(u"没有"_s);
        QTRY_COMPARE(sheet->tiles().size(), 0);
        QCOMPARE(sheet->emptyText(), u"没有匹配的图片"_s);
        // Spaces alone count as no search, so all three tiles come back.
        sheet->searchBox()->setText(u"   "_s);
        QTRY_COMPARE(sheet->tiles().size(), 3);
    }

    void spacesOnlySearchOnAnEmptyListIsStillASearch()
    {
        open({});
        QCOMPARE(sheet->emptyText(), u"还没有快捷图片，点右上角「上传图片」"_s);
        sheet->searchBox()->setText(u"  "_s);
        // Filtering trims the text, but the empty text depends on whether the box holds anything
        // at all. So on an empty list, two spaces still give the no-match text.
        QTRY_COMPARE(sheet->emptyText(), u"没有匹配的图片"_s);
    }

    void droppingOneOntoThreeSendsTheFullList()
    {
        open();
        // Dropping image 1's payload on tile 3 puts it just before image 3. The order 1,2,3
        // becomes 2,1,3, and the full list is posted.
        QVERIFY(dropText(sheet->tileOf(3), QuickImageList::payload(1)));
        QTRY_COMPARE(titles(*sheet), QStringList({u"发货说明"_s, u"收款码"_s, u"售后流程"_s}));
        QTRY_VERIFY(!sheet->model()->list()->saving());
        // Waiting for saving to end makes sure the reorder POST has been logged before the log is
        // read.
        QCOMPARE(ImageManagerServer::reorders(f->server), QStringList({u"2,1,3"_s}));
        // A drop on itself, other payloads and web addresses change nothing.
        QVERIFY(dropText(sheet->tileOf(2), QuickImageList::payload(2)));
        QVERIFY(!dropText(sheet->tileOf(2), u"phrase:1"_s));
        QVERIFY(!dropText(sheet->tileOf(2), u"qimg:"_s));
        QVERIFY(!dropText(sheet->tileOf(2), u"qimg:x1"_s));
        // Still only the one reorder from the first drop.
        QCOMPARE(ImageManagerServer::reorders(f->server).size(), 1);
    }

    void dropWhileSearchingMovesInTheWholeList()
    {
        open();
        sheet->searchBox()->setText(u"售后"_s);
        QTRY_COMPARE(sheet->tiles().size(), 1);
        // "移到最前" goes before the first image of the whole list.
        std::unique_ptr<QMenu> menu(sheet->tileOf(3)->createMenu(nullptr));
        // Separators read as "-", so the menu layout can be compared as one list.
        QStringList entries;
        QAction *front = nullptr;
        for (QAction *a : menu->actions()) {
            entries.append(a->isSeparator() ? u"-"_s : a->text());
            if (a->text() == u"移到最前"_s)
                front = a;
        }
        QCOMPARE(entries, QStringList({u"放大查看"_s, u"下载…"_s, u"-"_s, u"改名"_s, u"移到最前"_s, u"删除"_s}));
        front->trigger();
        // Only tile 3 is shown, yet the posted order is 3,1,2: the move is made in the full list,
        // not in the filtered one.
        QTRY_COMPARE(ImageManagerServer::reorders(f->server), QStringList({u"3,1,2"_s}));
        sheet->searchBox()->setText(QString());
        QTRY_COMPARE(titles(*sheet), QStringList({u"售后流程"_s, u"收款码"_s, u"发货说明"_s}));
        // "移到最前" on the first image sends nothing.
        Q_EMIT sheet->tileOf(3)->frontRequested();
        // qWait(0) runs pending events, so any request would already be in the log.
        QTest::qWait(0);
        QCOMPARE(ImageManagerServer::reorders(f->server).size(), 1);
    }

    void refusedReorderReloadsFromTheServer()
    {
        open();
        // The first move is accepted slowly, the second refused: the list
        // comes back as the server holds it (with the first move), not as a
        // copy from before the second move was made.
        auto accepted = std::make_shared<int>(0);
        // A copy of the shared pointer keeps the state alive inside the route without capturing
        // this.
        auto st = state;
        f->server.route(u"POST"_s, ImageManagerServer::kReorder, [accepted, st](const FakeServer::Request &r) {
            // Only the first reorder is applied, and its answer comes 200 ms late. Every later one
            // is refused without touching the list.
            if (++*accepted == 1) {
                QJsonArray sorted;
                for (const QJsonValue &id : r.json().toObject().value(u"ids"_s).toArray()) {
                    for (const QJsonValue &p : std::as_const(st->list)) {
                        if (p.toObject().value(u"id"_s).toInteger() == id.toInteger())
                            sorted.append(p);
                    }
                }
                st->list = sorted;
                return FakeServer::Response::json(QJsonObject{{u"success"_s, true}}).after(200);
            }
            return FakeServer::Response::json(QJsonObject{{u"success"_s, false}, {u"message"_s, u"服务忙"_s}});
        });
        QVERIFY(dropText(sheet->tileOf(1), QuickImageList::payload(3))); // 3,1,2
        QVERIFY(dropText(sheet->tileOf(3), QuickImageList::payload(2))); // 2,3,1
        // Both drops take effect locally at once, and the tile count stays at 3 while the first
        // POST is pending.
        QCOMPARE(titles(*sheet).size(), 3);
        QTRY_COMPARE(sheet->lastAlertTitle(), u"保存顺序失败"_s);
        QCOMPARE(sheet->lastAlertMessage(), u"服务忙"_s);
        QTRY_VERIFY(!sheet->model()->list()->saving());
        // The reload shows 3,1,2, the order the server kept from the first move, rather than 2,3,1
        // or the starting order.
        QTRY_COMPARE(titles(*sheet), QStringList({u"售后流程"_s, u"收款码"_s, u"发货说明"_s}));
        // One after another: the second was sent only after the first was answered.
        QCOMPARE(ImageManagerServer::reorders(f->server), QStringList({u"3,1,2"_s, u"2,3,1"_s}));
    }

    void renameTrimsAndReloads()
    {
        open();
        QuickImage image = sheet->tileOf(2)->image();
        // A blank title trims to nothing, so no PUT is sent.
        sheet->model()->rename(image, u"  \t"_s);
        QTest::qWait(0);
        QCOMPARE(f->server.requestsTo(u"PUT"_s, ImageManagerServer::kImages + u"/2"_s).size(), 0);

        f->server.route(u"PUT"_s, ImageManagerServer::kImages + u"/2"_s, [this](const FakeServer::Request &r) {
            // Index 1 holds id 2 in the default rows. The handler stores the sent title so the
            // reload shows it.
            QJsonObject o = state->list.at(1).toObject();
            o.insert(u"title"_s, r.json().toObject().value(u"title"_s));
            state->list.replace(1, o);
            return FakeServer::Response::json(QJsonObject{{u"success"_s, true}});
        });
        Q_EMIT sheet->tileOf(2)->renameRequested();
        QuickImageRenameDialog *dialog = nullptr;
        // The assignment inside QTRY_VERIFY keeps the dialog found for the steps below.
        QTRY_VERIFY((dialog = sheet->findChild<QuickImageRenameDialog *>()) != nullptr);
        QCOMPARE(dialog->text(), u"发货说明"_s);
        dialog->input()->setText(u"  新的说明 "_s);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(titles(*sheet), QStringList({u"收款码"_s, u"新的说明"_s, u"售后流程"_s}));
        const QList<FakeServer::Request> puts = f->server.requestsTo(u"PUT"_s, ImageManagerServer::kImages + u"/2"_s);
        QCOMPARE(puts.size(), 1);
        // The title was trimmed before it was sent.
        QCOMPARE(puts.first().json().toObject().value(u"title"_s).toString(), u"新的说明"_s);
    }

    void deleteAsksFirst()
    {
        open();
        f->server.route(u"DELETE"_s, ImageManagerServer::kImages + u"/1"_s,
                        FakeServer::Response::json(QJsonObject{{u"success"_s, true}}));
        Q_EMIT sheet->tileOf(1)->deleteRequested();
        FormConfirmBox *box = nullptr;
        QTRY_VERIFY((box = sheet->findChild<FormConfirmBox *>()) != nullptr);
        QCOMPARE(box->text(), u"删除这张快捷图片？"_s);
        // Clicking the destructive button confirms the delete.
        QTest::mouseClick(ConfirmDialog::destructiveButton(box), Qt::LeftButton);
        QTRY_COMPARE(titles(*sheet), QStringList({u"发货说明"_s, u"售后流程"_s}));
        QCOMPARE(f->server.requestsTo(u"DELETE"_s, ImageManagerServer::kImages + u"/1"_s).size(), 1);

        f->server.route(u"DELETE"_s, ImageManagerServer::kImages + u"/2"_s,
                        FakeServer::Response::json(QJsonObject{{u"success"_s, false}, {u"message"_s, u"图片使用中"_s}}));
        // Calls the model directly, skipping the confirm box, to reach the refused path.
        sheet->model()->remove(sheet->tileOf(2)->image());
        QTRY_COMPARE(sheet->lastAlertTitle(), u"删除失败"_s);
        QCOMPARE(sheet->lastAlertMessage(), u"图片使用中"_s);
        // A refused delete keeps the tile.
        QCOMPARE(sheet->tiles().size(), 2);
    }

    void hoverShowsTheFourButtons()
    {
        open();
        ManageTile *tile = sheet->tileOf(2);
        QVERIFY(!tile->showsButtons());
        // Before the hover, all four buttons are hidden.
        for (TileCircleButton *b : tile->buttons())
            QVERIFY(!b->isVisible());
        hover(tile);
        QVERIFY(tile->showsButtons());
        QStringList tips;
        for (TileCircleButton *b : tile->buttons()) {
            QVERIFY(b->isVisible());
            // A trailing "!" marks the destructive button, so tooltips and the destructive flag
            // compare in one list.
            tips.append(b->toolTip() + (b->isDestructive() ? u"!"_s : QString()));
            // Inside the thumbnail's top-right corner.
            QVERIFY(tile->thumbnailRect().contains(b->geometry()));
        }
        QCOMPARE(tips, QStringList({u"放大查看"_s, u"下载到电脑"_s, u"改名"_s, u"删除!"_s}));
        // The last button ends 8 px inside the thumbnail's right edge.
        QCOMPARE(tile->buttons().last()->geometry().right(), tile->thumbnailRect().right() - 8);
        QSignalSpy rename(tile, &ManageTile::renameRequested);
        tile->buttons().at(2)->click();
        QCOMPARE(rename.size(), 1);
        // The rename click opens a dialog, which is closed here so it stays out of later steps.
        closeDialogs();
    }

    void clickWhileSearchingOpensTheViewerOverTheMatches()
    {
        open({u"1:发货A"_s, u"2:收款"_s, u"3:发货B"_s});
        sheet->searchBox()->setText(u"发货"_s);
        QTRY_COMPARE(sheet->tiles().size(), 2);
        QSignalSpy opened(sheet.get(), &ImagesManagerSheet::previewOpened);
        ManageTile *tile = sheet->tileOf(3);
        // Clicks the thumbnail of image 3, the second of the two matches.
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->thumbnailRect().center());
        QCOMPARE(opened.size(), 1);
        // previewOpened carries the URLs of the matches and the index of the clicked one: two
        // URLs, index 1.
        const QStringList urls = opened.at(0).at(0).toStringList();
        QCOMPARE(urls.size(), 2);
        QVERIFY(urls.at(0).endsWith(u"/static/q/1.png"_s));
        // The URLs are absolute, starting with the fake server's address.
        QVERIFY(urls.at(1).startsWith(f->server.baseUrl()));
        QCOMPARE(opened.at(0).at(1).toInt(), 1);
        QVERIFY(sheet->findChild<ImagePreview *>());
    }

    void uploadBatchSendsReportsAndReloads()
    {
        open({});
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray png = TestImages::png(QSize(20, 20), 4);
        // An upper-case name: it is still sent as PNG, and the title keeps its case, "SHOT".
        QVERIFY(writeFile(dir.filePath(u"SHOT.PNG"_s), png));
        // 80 bytes of 'h' under a picture extension. The file joins the batch but cannot be read,
        // so it alone fails.
        QVERIFY(writeFile(dir.filePath(u"IMG_2.heic"_s), QByteArray(80, 'h')));
        // From "a.b.bmp" the title keeps everything before the last dot. The BMP is sent
        // re-encoded as JPEG under the name quick.jpg.
        QVERIFY(writeFile(dir.filePath(u"a.b.bmp"_s), TestImages::encode(TestImages::pattern(QSize(24, 16)), "BMP")));
        auto st = state;
        f->server.route(u"POST"_s, ImageManagerServer::kImages, [st](const FakeServer::Request &) {
            // New ids follow the list size, and each upload adds a row, so the reload after the
            // batch shows the new images.
            const qint64 id = st->list.size() + 1;
            st->list.append(ImageManagerServer::images({u"%1:新图%1"_s.arg(id)}).first());
            return FakeServer::Response::json(QJsonObject{{u"success"_s, true}}).after(150);
        });
        QVERIFY(dropFiles(sheet.get(), {dir.filePath(u"SHOT.PNG"_s), dir.filePath(u"IMG_2.heic"_s),
                                        dir.filePath(u"a.b.bmp"_s), dir.filePath(u"notes.txt"_s)}));
        // The overlay goes away once the drop is made.
        QVERIFY(!sheet->showsDropOverlay());
        // While the batch runs the button spins and cannot be clicked.
        QTRY_VERIFY(sheet->uploadButton()->isBusy());
        QVERIFY(!sheet->uploadButton()->isEnabled());
        // Three files joined the batch: the PNG, the .heic and the BMP.
        QCOMPARE(sheet->model()->uploading(), 3);
        QTRY_COMPARE(sheet->lastAlertTitle(), u"部分图片上传失败"_s);
        // Only the unreadable file is named, as "name：reason".
        QCOMPARE(sheet->lastAlertMessage(), u"IMG_2.heic：无法读取这张图片"_s);
        QTRY_VERIFY(!sheet->uploadButton()->isBusy());
        QVERIFY(sheet->uploadButton()->isEnabled());
        // Two uploads succeeded, so the reload shows two tiles.
        QCOMPARE(sheet->tiles().size(), 2);

        const QList<ImageManagerServer::Upload> sent = ImageManagerServer::uploads(f->server);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).fileName, u"SHOT.PNG"_s);
        QCOMPARE(sent.at(0).contentType, u"image/png"_s);
        QCOMPARE(sent.at(0).title, u"SHOT"_s);
        QCOMPARE(sent.at(0).data, png);
        QCOMPARE(sent.at(1).fileName, u"quick.jpg"_s);
        QCOMPARE(sent.at(1).contentType, u"image/jpeg"_s);
        QCOMPARE(sent.at(1).title, u"a.b"_s);
        // The JPEG decodes back to the BMP's 24×16 size.
        QCOMPARE(QImage::fromData(sent.at(1).data, "JPG").size(), QSize(24, 16));
    }

    void uploadButtonStaysDisabledWhileAnyBatchRuns()
    {
        open({});
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(u"a.png"_s), TestImages::png(QSize(8, 8))));
        QVERIFY(writeFile(dir.filePath(u"b.png"_s), TestImages::png(QSize(8, 8), 1)));
        auto count = std::make_shared<int>(0);
        f->server.route(u"POST"_s, ImageManagerServer::kImages, [count](const FakeServer::Request &) {
            // The first batch's file takes long; the second's is quick.
            return FakeServer::Response::json(QJsonObject{{u"success"_s, true}}).after(++*count == 1 ? 800 : 0);
        });
        QVERIFY(dropFiles(sheet.get(), {dir.filePath(u"a.png"_s)}));
        // Waits for the first file's POST before the second drop, so the two batches overlap.
        QTRY_COMPARE(*count, 1);
        QVERIFY(dropFiles(sheet.get(), {dir.filePath(u"b.png"_s)}));
        QTRY_COMPARE(*count, 2);
        // uploading counts files still in flight across all batches, so 1 is left here.
        QTRY_COMPARE(sheet->model()->uploading(), 1);
        // The second batch has ended; the first still runs.
        QVERIFY(sheet->uploadButton()->isBusy());
        QVERIFY(!sheet->uploadButton()->isEnabled());
        QTRY_COMPARE(sheet->model()->uploading(), 0);
        QTRY_VERIFY(sheet->uploadButton()->isEnabled());
    }

    void dropsWithoutPictures()
    {
        open();
        QTemporaryDir dir;
        // Files that exist but are not pictures. The drop is accepted, and then the alert says
        // there was nothing to upload.
        QVERIFY(writeFile(dir.filePath(u"a.pdf"_s), "%PDF-1.4"));
        QVERIFY(writeFile(dir.filePath(u"b.txt"_s), "text"));
        QVERIFY(dropFiles(sheet.get(), {dir.filePath(u"a.pdf"_s), dir.filePath(u"b.txt"_s)}));
        QTRY_COMPARE(sheet->lastAlertTitle(), u"没有可上传的图片"_s);
        QCOMPARE(sheet->lastAlertMessage(), u"拖进来的文件里没有图片（支持 JPG / PNG / GIF / WEBP）"_s);
        // A picture dragged out of a web page carries no file: refused.
        QVERIFY(!dropFiles(sheet.get(), {u"https://example.com/a.png"_s}, false));
        // Refused at the enter, so the overlay never shows.
        QVERIFY(!sheet->showsDropOverlay());
        QCOMPARE(ImageManagerServer::uploads(f->server).size(), 0);
    }

    void download_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("saved");
        const QByteArray png = TestImages::png(QSize(30, 30), 7);
        // Only a 200 with a picture body is saved. A bad status, a non-picture body or an empty
        // body each fail.
        QTest::newRow("picture") << 200 << png << true;
        QTest::newRow("404 with a picture body") << 404 << png << false;
        QTest::newRow("500") << 500 << QByteArray("oops") << false;
        QTest::newRow("not a picture") << 200 << QByteArray("<html>login</html>") << false;
        QTest::newRow("empty") << 200 << QByteArray() << false;
    }
    void download()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, saved);
        // The tile's thumbnail reads the same address: its load ends before
        // the download, so the download is the one request counted after it.
        f->server.route(u"GET"_s, u"/static/d/pay.webp"_s, FakeServer::Response::text(body, status, "image/png"));
        // The title holds dots and slashes. The suggested file name checked below keeps only the
        // readable part and takes its extension from the URL.
        open({u"1:../收款/码:/static/d/pay.webp"_s});
        QTRY_VERIFY(f->server.requestCount(u"/static/d/pay.webp"_s) > 0);
        QTRY_VERIFY(!sheet->tileOf(1)->thumbnail()->isLoading());
        const int before = f->server.requestCount(u"/static/d/pay.webp"_s);
        QTemporaryDir dir;
        QStringList suggested;
        const QString target = dir.filePath(u"saved.webp"_s);
        // Stands in for the save dialog: records the suggested name and returns a path inside the
        // temporary directory.
        sheet->setSaveChooser([&](const QString &name) {
            suggested.append(name);
            return target;
        });
        // Watches the shared toast for the saved message.
        QSignalSpy toast(&ToastCenter::shared(), &ToastCenter::changed);
        // The button itself (the pointer may leave the tile meanwhile).
        sheet->tileOf(1)->buttons().at(1)->click();
        QTRY_COMPARE(f->server.requestCount(u"/static/d/pay.webp"_s), before + 1);
        if (saved) {
            QTRY_COMPARE(suggested, QStringList({u"收款码.webp"_s}));
            QTRY_VERIFY(QFile::exists(target));
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), body);
            QCOMPARE(ToastCenter::shared().message(), std::optional<QString>(u"已保存"_s));
            QVERIFY(sheet->lastAlertTitle().isEmpty());
        } else {
            QTRY_COMPARE(sheet->lastAlertTitle(), u"下载失败"_s);
            QCOMPARE(sheet->lastAlertMessage(), u"图片读取失败，请稍后再试"_s);
            // A failed download never asks where to save.
            QVERIFY(suggested.isEmpty());
            QVERIFY(!QFile::exists(target));
        }
    }

    void screenshots()
    {
        QStringList rows;
        const QStringList names = {u"收款码"_s, u"发货说明"_s, u"售后流程"_s, u"尺码表"_s, u"好评返现活动说明（长标题会省略）"_s,
                                   u"店铺地址"_s, u"包装示意"_s, u"退换货须知"_s};
        for (int i = 0; i < names.size(); ++i)
            rows.append(u"%1:%2"_s.arg(i + 1).arg(names.at(i)));
        open(rows);
        // Waits for every thumbnail, so the captures show no placeholders.
        for (ManageTile *tile : sheet->tiles())
            QTRY_VERIFY(!tile->thumbnail()->showsPlaceholder());
        // Hovers tile 2 so its buttons appear in the captures.
        hover(sheet->tileOf(2));
        // Adds a suffix on high-DPI screens, so each scale keeps its own files.
        const QString scale = sheet->devicePixelRatioF() > 1 ? u"@2x"_s : QString();
        for (const auto &[name, palette] : {std::pair{u"light"_s, Appearance::lightPalette()},
                                            std::pair{u"dark"_s, Appearance::darkPalette()}}) {
            sheet->setPalette(palette);
            QVERIFY(!ScreenTest::capture(sheet.get(), u"images-manager-"_s + name + scale).isEmpty());
        }
        // The drop hint over the grid.
        QMimeData mime;
        // A file URL is enough for the enter to show the overlay; the file does not need to exist.
        mime.setUrls({QUrl::fromLocalFile(u"/tmp/a.png"_s)});
        QDragEnterEvent enter(sheet->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(sheet.get(), &enter);
        QVERIFY(sheet->showsDropOverlay());
        QVERIFY(!ScreenTest::capture(sheet.get(), u"images-manager-drop-dark"_s + scale).isEmpty());
        // A leave event hides the overlay again.
        QDragLeaveEvent leave;
        QApplication::sendEvent(sheet.get(), &leave);
        QVERIFY(!sheet->showsDropOverlay());
    }
};

VELMORA_TEST(TestImagesManager)
#include "tst_imagesmanager.moc"
