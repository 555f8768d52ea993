/*
 * Tests the pack image picker sheet against a fake server that the fixture starts fresh for each
 * test, with a three-folder library, its items and preview images routed. Each test opens a picker
 * in one of three ways: standalone through shown(), as a sheet through present(), or from an
 * images editor. Loading is asynchronous, so tests wait with QTRY on folder rows and item counts
 * before clicking tiles at their grid rectangles. They then check pick numbering, the count and
 * confirm texts, overlay messages and the confirm callback. Two tests hold a server answer behind
 * a gate to check that late answers are dropped.
 */
#include "ImagePacksFixture.h"
#include "TestImages.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/ImagePacks/ImagePackItemsModel.h"
#include "Features/ImagePacks/PackImagePickerModel.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormImagesEditor.h"
#include "UI/Form/FormUploadTile.h"
#include "UI/ImagePacks/PackImagePickerSheet.h"
#include "UI/ImagePacks/PackPickerGrid.h"
#include "UI/ImagePacks/PackSheetBar.h"
#include "UI/Look/CachedImage.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Shell/ImageLibraryLinks.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Clicks the tile of image `id` in the picker's grid.
bool pickerClickTile(PackImagePickerSheet *sheet, qint64 id)
{
    PackPickerGrid *grid = sheet->grid();
    // Waits up to 5 seconds for the tile to have a non-empty rectangle in a visible grid, and
    // returns false on timeout so callers can wrap the call in QVERIFY. The click goes to the
    // viewport because tileRect is used as viewport coordinates.
    if (!QTest::qWaitFor([&] { return !grid->tileRect(id).isEmpty() && grid->isVisible(); }, 5000))
        return false;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(id).center());
    return true;
}

// Keeps the items' order, so comparing the result checks the order of the picks and not just which
// items were picked.
QList<qint64> pickerIds(const QList<ImagePackItem> &items)
{
    QList<qint64> out;
    for (const ImagePackItem &item : items)
        out.append(item.id);
    return out;
}

} // namespace

// The image picker against the fake server: folders, grids, the pick in
// tick order, and the product-image editors that open it.
class TestImagePicker : public QObject
{
    Q_OBJECT

    std::unique_ptr<ImagePacksFixture> f;

    void routeLibrary()
    {
        // Folder 1 reports 40 images and has two previews, and its name holds markup to test
        // plain-text display. Folder 2 reports 3 and has no preview; folder 3 has only an id and a
        // name. The shown count comes from this pack record, since folder 1 serves only 4 items.
        f->routePacks(QJsonArray{
            ImagePacksFixture::pack(1, u"<b>主图</b>"_s, 40, 0, QJsonArray{u"/static/packs/1.png"_s, u"/static/packs/2.png"_s}),
            ImagePacksFixture::pack(2, u"详情"_s, 3),
            ImagePacksFixture::pack(3, u"空"_s)});
        // Item ids are 1–4 in folder 1 and 11–12 in folder 2, so an id tells which folder it came
        // from.
        f->routeItems(1, {ImagePacksFixture::item(1, 1, u"A"_s), ImagePacksFixture::item(2, 1, u"B"_s),
                          ImagePacksFixture::item(3, 1, u"C"_s), ImagePacksFixture::item(4, 1, u"X"_s)});
        f->routeItems(2, {ImagePacksFixture::item(11, 2, u"D"_s), ImagePacksFixture::item(12, 2, u"E"_s)});
        f->routeItems(3, {});
        // Every preview or tile URL under /static/packs/ gets a 120×90 PNG, and qHash(path) % 5
        // picks which of the five variants is sent.
        f->server.routePrefix("GET", "/static/packs/", [](const FakeServer::Request &r) {
            return FakeServer::Response::text(TestImages::png(QSize(120, 90), int(qHash(r.path) % 5)), 200,
                                              "image/png");
        });
    }

    struct Shown
    {
        // Owned by the test, so resetting it destroys the sheet while a load may still be pending.
        std::unique_ptr<PackImagePickerSheet> sheet;
        // Shared because the sheet's callback captures a copy, so the list outlives the sheet and
        // still counts one entry per confirm call.
        std::shared_ptr<QList<QList<ImagePackItem>>> confirmed;
    };

    Shown shown(int maxCount)
    {
        // Each confirm appends one list, so confirmed->size() is the number of confirm calls and
        // each entry keeps the picks in tick order.
        auto confirmed = std::make_shared<QList<QList<ImagePackItem>>>();
        auto sheet = std::make_unique<PackImagePickerSheet>(
            maxCount, u"从图片库选择图片"_s, [confirmed](const QList<ImagePackItem> &items) { confirmed->append(items); });
        sheet->show();
        return {std::move(sheet), confirmed};
    }

private Q_SLOTS:
    void init()
    {
        // A new fixture and server for every test, so routes and request logs never leak between
        // tests; tests that need other answers route them again after routeLibrary.
        f = std::make_unique<ImagePacksFixture>();
        QVERIFY(f->start());
        routeLibrary();
    }
    // Drops the fixture so the next init starts from nothing.
    void cleanup() { f.reset(); }

    // The folder list: one row per folder with its count, the first
    // preview or the folder symbol, and names as they are.
    void folderList()
    {
        Shown s = shown(3);
        QCOMPARE(s.sheet->size(), PackImagePickerSheet::kSize);
        // The spinner is checked at once after show, before the folder list has arrived; QTRY then
        // waits for the rows.
        QVERIFY(s.sheet->listShowsSpinner());
        QTRY_COMPARE(s.sheet->folderRows().size(), 3);
        QVERIFY(!s.sheet->listShowsSpinner());
        QCOMPARE(s.sheet->listOverlayText(), QString());
        QCOMPARE(s.sheet->bar()->title(), u"从图片库选择图片"_s);
        QWidget *first = s.sheet->folderRows().at(0);
        auto *name = first->findChild<QLabel *>(u"pickerFolderName"_s);
        QCOMPARE(name->text(), u"<b>主图</b>"_s);
        // The name keeps its markup as literal text because the label is plain-text.
        QCOMPARE(name->textFormat(), Qt::PlainText);
        QCOMPARE(first->findChild<QLabel *>(u"pickerFolderCount"_s)->text(), u"40 张"_s);
        auto *thumb = first->findChild<CachedImage *>(u"pickerFolderThumb"_s);
        QVERIFY(thumb);
        QVERIFY(thumb->url().endsWith(u"/static/packs/1.png"_s));
        // The thumbnail uses the first of folder 1's two previews at a 120-pixel limit; folder 2
        // has no preview, so it gets a symbol widget and no CachedImage.
        QCOMPARE(thumb->maxPixel(), 120);
        QVERIFY(s.sheet->folderRows().at(1)->findChild<QWidget *>(u"pickerFolderSymbol"_s));
        QVERIFY(!s.sheet->folderRows().at(1)->findChild<CachedImage *>());
        QCOMPARE(s.sheet->confirmButton()->text(), u"确定"_s);
        // Nothing is picked yet, so confirm is off and shows no count.
        QVERIFY(!s.sheet->confirmButton()->isEnabled());
    }

    // The empty library shows the hint; a failed list its text in red.
    void listStates_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << false << u"还没有文件夹，请先到「图片库」新建并上传图片"_s;
        QTest::newRow("failed") << true << u"<i>库坏了</i>"_s;
    }
    void listStates()
    {
        QFETCH(bool, fails);
        QFETCH(QString, text);
        // The failure answer has success false and a message with markup, to check it is shown as
        // plain text and not rendered.
        if (fails)
            f->server.route("GET", "/api/v1/image-packs",
                            FakeServer::Response::json(QJsonObject{{"success", false}, {"message", text}}));
        else
            f->routePacks(QJsonArray{});
        Shown s = shown(3);
        QTRY_VERIFY(!s.sheet->listShowsSpinner());
        QCOMPARE(s.sheet->listOverlayText(), text);
        QCOMPARE(s.sheet->listMessage()->text(), text);
        QCOMPARE(s.sheet->listMessage()->textFormat(), Qt::PlainText);
        QVERIFY(s.sheet->listMessage()->isVisible());
        const QColor shown = s.sheet->listMessage()->palette().color(QPalette::WindowText);
        // Red above 200 and green below 100 counts as red; only the failed row must match, and the
        // empty hint must not.
        QCOMPARE(shown.red() > 200 && shown.green() < 100, fails);
    }

    // maxCount 3: A, B, C numbered 1, 2, 3; a fourth changes nothing;
    // unticking B renumbers C to 2 and the fourth then takes 3.
    void numbering()
    {
        Shown s = shown(3);
        QTRY_COMPARE(s.sheet->folderRows().size(), 3);
        s.sheet->clickFolder(0);
        QVERIFY(s.sheet->showsGrid());
        QCOMPARE(s.sheet->bar()->title(), u"<b>主图</b>"_s);
        QTRY_COMPARE(s.sheet->model()->items().size(), 4);
        PackImagePickerModel *m = s.sheet->model();
        // With maxCount 3, ids 1, 2 and 3 get numbers 1, 2 and 3, and the click on 4 is ignored,
        // so numberOf(4) is 0, meaning not picked.
        for (qint64 id : {1, 2, 3, 4})
            QVERIFY(pickerClickTile(s.sheet.get(), id));
        QCOMPARE(pickerIds(m->selected()), (QList<qint64>{1, 2, 3}));
        QCOMPARE(m->numberOf(3), 3);
        QCOMPARE(m->numberOf(4), 0);
        QCOMPARE(s.sheet->countLabel()->text(), u"已选 3 / 3"_s);
        // Unticking 2 shifts later picks down: 1 stays 1 and 3 becomes 2, which leaves number 3
        // free for id 4.
        QVERIFY(pickerClickTile(s.sheet.get(), 2));
        QCOMPARE(m->numberOf(1), 1);
        QCOMPARE(m->numberOf(3), 2);
        // rowOf maps item id 3 to its row, so the model's PickNumberRole can be checked against
        // numberOf.
        const QModelIndex third = m->itemsModel()->index(m->itemsModel()->rowOf(3));
        QCOMPARE(third.data(ImagePackItemsModel::PickNumberRole).toInt(), 2);
        QVERIFY(pickerClickTile(s.sheet.get(), 4));
        QCOMPARE(m->numberOf(4), 3);
        QCOMPARE(s.sheet->confirmButton()->text(), u"确定（3）"_s);
        QVERIFY(s.sheet->confirmButton()->isEnabled());
    }

    // A in one folder, then D and E in another: one call with A, D, E;
    // going back to the first folder shows A still ticked.
    void pickAcrossFolders()
    {
        Shown s = shown(5);
        QTRY_COMPARE(s.sheet->folderRows().size(), 3);
        s.sheet->clickFolder(0);
        QTRY_COMPARE(s.sheet->model()->items().size(), 4);
        QVERIFY(pickerClickTile(s.sheet.get(), 1));
        // Going back clears the grid, but the picks must survive in the model across folders.
        s.sheet->backButton()->click();
        QVERIFY(!s.sheet->showsGrid());
        QCOMPARE(s.sheet->bar()->title(), u"从图片库选择图片"_s);
        s.sheet->clickFolder(1);
        QTRY_COMPARE(s.sheet->model()->items().size(), 2);
        QVERIFY(pickerClickTile(s.sheet.get(), 11));
        QVERIFY(pickerClickTile(s.sheet.get(), 12));
        // The picks from both folders are counted together: 1 from folder 1 plus 2 from folder 2,
        // out of 5.
        QCOMPARE(s.sheet->countLabel()->text(), u"已选 3 / 5"_s);
        s.sheet->backButton()->click();
        s.sheet->clickFolder(0);
        QTRY_COMPARE(s.sheet->model()->items().size(), 4);
        QCOMPARE(s.sheet->model()->numberOf(1), 1);
        s.sheet->confirmButton()->click();
        QCOMPARE(s.confirmed->size(), 1);
        // The callback gets the picks in tick order across folders, and each item carries its
        // server-relative image URL.
        QCOMPARE(pickerIds(s.confirmed->first()), (QList<qint64>{1, 11, 12}));
        QCOMPARE(s.confirmed->first().at(1).imageURL, u"/static/packs/11.png"_s);
    }

    // A limit of 0 or less allows nothing; the confirm button stays off.
    void noRoom_data()
    {
        QTest::addColumn<int>("max");
        // Both zero and a negative limit must block every pick.
        QTest::newRow("0") << 0;
        QTest::newRow("-2") << -2;
    }
    void noRoom()
    {
        QFETCH(int, max);
        Shown s = shown(max);
        QTRY_COMPARE(s.sheet->folderRows().size(), 3);
        s.sheet->clickFolder(0);
        QTRY_COMPARE(s.sheet->model()->items().size(), 4);
        // The click still lands, which pickerClickTile confirms, but selection stays empty.
        QVERIFY(pickerClickTile(s.sheet.get(), 1));
        QVERIFY(s.sheet->model()->selected().isEmpty());
        QCOMPARE(s.sheet->confirmButton()->text(), u"确定"_s);
        QVERIFY(!s.sheet->confirmButton()->isEnabled());
    }

    // "取消" never confirms, whatever is ticked.
    void cancelNeverConfirms()
    {
        Shown s = shown(3);
        QTRY_COMPARE(s.sheet->folderRows().size(), 3);
        s.sheet->clickFolder(0);
        QTRY_COMPARE(s.sheet->model()->items().size(), 4);
        QVERIFY(pickerClickTile(s.sheet.get(), 2));
        // Item 2 is ticked, yet cancel hides the sheet without calling the callback.
        s.sheet->cancelButton()->click();
        QVERIFY(s.confirmed->isEmpty());
        QVERIFY(!s.sheet->isVisible());
    }

    // As a sheet: 560 × 540, and Esc closes it without confirming.
    void escapeClosesWithoutConfirming()
    {
        QWidget host;
        host.resize(800, 700);
        host.show();
        auto confirmed = std::make_shared<int>(0);
        SheetFrame *frame = PackImagePickerSheet::present(&host, 3, u"从图片库选择图片"_s,
                                                          [confirmed](const QList<ImagePackItem> &) { ++*confirmed; });
        // QPointer turns null when the frame is destroyed, which is how the test sees that Escape
        // closed the sheet.
        QPointer<SheetFrame> guard(frame);
        QCOMPARE(frame->size(), PackImagePickerSheet::kSize);
        // The sheet has no close button of its own, so Escape and cancel are the ways out.
        QVERIFY(!frame->closeButton());
        auto *sheet = qobject_cast<PackImagePickerSheet *>(frame->page());
        QTRY_COMPARE(sheet->folderRows().size(), 3);
        sheet->clickFolder(0);
        QTRY_COMPARE(sheet->model()->items().size(), 4);
        QVERIFY(pickerClickTile(sheet, 1));
        // Escape is sent to the grid while item 1 is ticked, so closing must still skip the
        // callback.
        QTest::keyClick(sheet->grid(), Qt::Key_Escape);
        QTRY_VERIFY(!guard);
        QCOMPARE(*confirmed, 0);
    }

    // A folder whose images fail looks empty, with nothing reported; an
    // empty folder says so.
    void failedFolderLooksEmpty_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("failed") << true;
        QTest::newRow("empty") << false;
    }
    void failedFolderLooksEmpty()
    {
        QFETCH(bool, fails);
        // A 500 answer with a detail field for folder 3; the other row keeps folder 3's empty list
        // from routeLibrary.
        if (fails)
            f->server.route("GET", "/api/v1/image-packs/3/items",
                            FakeServer::Response::json(QJsonObject{{"detail", "坏了"}}, 500));
        Shown s = shown(3);
        QTRY_COMPARE(s.sheet->folderRows().size(), 3);
        s.sheet->clickFolder(2);
        // The spinner shows at once on opening the folder; QTRY then waits for the load to finish.
        QVERIFY(s.sheet->gridShowsSpinner());
        QTRY_VERIFY(!s.sheet->gridShowsSpinner());
        // The failure case must show the same empty-folder text and no error text.
        QCOMPARE(s.sheet->gridOverlayText(), u"这个文件夹还是空的"_s);
        QVERIFY(s.sheet->model()->items().isEmpty());
    }

    // A folder's answer that comes after another folder was opened is
    // dropped: the open folder's images stay.
    void lateAnswerOfAnotherFolderIsDropped()
    {
        auto gate = std::make_shared<FakeServerGate>();
        // The gate holds folder 1's answer until gate->open(), so the test decides when it
        // arrives.
        f->server.route("GET", "/api/v1/image-packs/1/items", [gate](const FakeServer::Request &) {
            return FakeServer::Response::json(
                       QJsonObject{{"success", true},
                                   {"data", QJsonObject{{"items", QJsonArray{ImagePacksFixture::item(1, 1, u"A"_s)}},
                                                        {"total", 1}}}})
                .heldBy(gate);
        });
        Shown s = shown(3);
        QTRY_COMPARE(s.sheet->folderRows().size(), 3);
        PackImagePickerModel *m = s.sheet->model();
        // open() is called on the model directly rather than through clickFolder, so the test
        // holds the task and can await it after the gate opens.
        QCoro::Task<void> slow = m->open(m->packs().at(0));
        // Waits until the request has reached the server, so the answer is really pending when the
        // test switches folders.
        QTRY_COMPARE(f->server.requestsTo("GET", "/api/v1/image-packs/1/items").size(), 1);
        m->back();
        s.sheet->clickFolder(1);
        QTRY_COMPARE(m->items().size(), 2);
        gate->open();
        awaitTask(std::move(slow));
        // After the held answer lands, the model must still show folder 2 and its items, and must
        // not be left loading.
        QCOMPARE(m->pack()->id, 2);
        QCOMPARE(pickerIds(m->items()), (QList<qint64>{11, 12}));
        QVERIFY(!m->isLoadingItems());
    }

    // The picker closed while a folder loads: the late answer is dropped.
    void closedWhileLoading()
    {
        auto gate = std::make_shared<FakeServerGate>();
        // The held answer has success true but no data; it only has to arrive after the sheet is
        // gone.
        f->server.route("GET", "/api/v1/image-packs/2/items",
                        FakeServer::Response::json(QJsonObject{{"success", true}}).heldBy(gate));
        Shown s = shown(3);
        QTRY_COMPARE(s.sheet->folderRows().size(), 3);
        QCoro::Task<void> loading = s.sheet->model()->open(s.sheet->model()->packs().at(1));
        QTRY_COMPARE(f->server.requestsTo("GET", "/api/v1/image-packs/2/items").size(), 1);
        // Destroys the sheet and its model while the task still waits on the gate.
        s.sheet.reset();
        gate->open();
        // No checks follow; the test passes if the task finishes without a crash after its sheet
        // is destroyed.
        awaitTask(std::move(loading));
    }

    // The default library picker: an editor holding 7 of 9 opens the picker
    // titled "从图片库选择图片" with room for 2 and appends in tick order; a
    // page's own picker still wins.
    void everyEditorOpensThePicker()
    {
        // Sets the default library picker that editors without their own picker use.
        ImageLibraryLinks::install();
        QList<PubImage> images;
        for (int i = 0; i < 7; ++i)
            images.append(PubImage{QUuid::createUuid(), u"https://img.example.com/%1.jpg"_s.arg(i), QString()});
        QWidget host;
        // 7 images with a limit of 9 leaves room for 2, which the picker takes as its maxCount.
        auto *editor = new FormImagesEditor(images, 9, &host);
        host.resize(600, 400);
        host.show();
        QVERIFY(editor->libraryTile()->isVisible());
        QTest::mouseClick(editor->libraryTile(), Qt::LeftButton);
        auto *sheet = editor->findChild<PackImagePickerSheet *>();
        QVERIFY(sheet);
        QCOMPARE(sheet->model()->maxCount(), 2);
        QCOMPARE(sheet->bar()->title(), u"从图片库选择图片"_s);
        QTRY_COMPARE(sheet->folderRows().size(), 3);
        sheet->clickFolder(0);
        QTRY_COMPARE(sheet->model()->items().size(), 4);
        QVERIFY(pickerClickTile(sheet, 3));
        QVERIFY(pickerClickTile(sheet, 1));
        // Ids 3 and 1 fill both free places, so the click on id 2 selects nothing.
        QVERIFY(pickerClickTile(sheet, 2)); // no room left
        QCOMPARE(sheet->confirmButton()->text(), u"确定（2）"_s);
        sheet->confirmButton()->click();
        const QList<PubImage> after = editor->images();
        QCOMPARE(after.size(), 9);
        // Appended images keep tick order (3, then 1) after the existing 7, with url and path both
        // set to the server-relative path.
        QCOMPARE(after.at(7).url, u"/static/packs/3.png"_s);
        QCOMPARE(after.at(7).path, u"/static/packs/3.png"_s);
        QCOMPARE(after.at(8).url, u"/static/packs/1.png"_s);
        QVERIFY(!editor->libraryTile()->isVisible()); // full

        int asked = -1;
        // An editor with its own picker is passed its full room, 9 for an empty editor, and no
        // sheet is created.
        auto *own = new FormImagesEditor({}, 9, &host);
        own->setLibraryPicker([&asked](int max) { asked = max; });
        QTest::mouseClick(own->libraryTile(), Qt::LeftButton);
        QCOMPARE(asked, 9);
        QVERIFY(!own->findChild<PackImagePickerSheet *>());
        // Clears the default picker installed at the start of this test.
        FormImagesEditor::setDefaultLibraryPicker({});
    }
};

// The .moc include follows because the Q_OBJECT class is declared in this .cpp file.
VELMORA_TEST(TestImagePicker)
#include "tst_imagepicker.moc"
