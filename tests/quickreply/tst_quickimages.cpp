/*
 * Drives the quick-image picker and its model against a fake server. It covers payload parsing,
 * search, loading and empty states, drag-and-drop reordering and the requests it sends, error
 * display, picking, grid sizing and screenshots. init starts a fresh fixture for each test. Most
 * tests then call open, which serves rows, builds and shows a QuickImagesPopover and waits for its
 * tiles; cleanup tears all of it down. Drags are simulated by sending drag-enter, drag-leave and
 * drop events straight to tiles. Results are checked both in the model's order and in the reorder
 * requests the server recorded.
 */
#include "PhraseServer.h"
#include "QuickImageServer.h"
#include "ScreenTest.h"
#include "TestRegistry.h"

#include "Features/QuickReply/QuickImagesPopoverModel.h"
#include "Features/QuickReply/QuickReplyPayload.h"
#include "UI/Look/ChatText.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/CachedImage.h"
#include "UI/QuickReply/QuickImagesPopover.h"
#include "UI/QuickReply/QuickImageTile.h"
#include "Platform/Appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Rows take the form id, colon, title, as QuickImageServer::serve reads them; open uses these
// three unless a test passes its own.
const QStringList kThreeImages = {u"1:收款码"_s, u"2:发货说明"_s, u"3:售后流程"_s};

// Lists titles in on-screen tile order, so a reorder or a search can be checked as one list.
QStringList tileTitles(const QuickImagesPopover &popover)
{
    QStringList out;
    for (QuickImageTile *tile : popover.tiles())
        out.append(tile->image().title);
    return out;
}

// Drags a text over a tile and drops it there; returns whether it was taken.
bool dropOnTile(QuickImageTile *tile, const QString &text)
{
    QMimeData mime;
    mime.setText(text);
    const QPoint at = tile->rect().center();
    // The enter event goes first, as in a real drag; both events point at the same stack mime
    // data, which outlives them because sendEvent delivers synchronously.
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tile, &enter);
    QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tile, &drop);
    // The result is whatever the tile's drop handler decided, so a refused payload returns false.
    return drop.isAccepted();
}

// The text is drawn in red somewhere.
bool drawsRed(QWidget *label)
{
    // Grabs the rendered widget and scans every pixel, stopping at the first strongly red one: red
    // above 180, green and blue both below 110.
    const QImage shot = label->grab().toImage();
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 110 && c.blue() < 110)
                return true;
        }
    }
    return false;
}

} // namespace

// The quick-image picker: its payload, its model and its screen against the
// fake server.
class TestQuickImages : public QObject
{
    Q_OBJECT

private:
    // Created by PhraseServer::start in init; holds the fake server that every request in a test
    // goes to.
    std::unique_ptr<Fixture> f;
    // Returned by serve; tests fill its replies to script how the server answers later requests.
    std::shared_ptr<QuickImageServer::State> state;
    std::unique_ptr<QuickImagesPopover> popover;

    // Waits until loading has ended and the tile count matches the model's visible list, so
    // callers can index tiles straight away.
    void open(const QStringList &rows = kThreeImages)
    {
        state = QuickImageServer::serve(f->server, rows);
        popover = std::make_unique<QuickImagesPopover>();
        popover->load();
        popover->show();
        QTRY_VERIFY(!popover->model()->loading());
        QTRY_COMPARE(popover->tiles().size(), popover->model()->visible().size());
    }

    // Counts list reads, so a test can prove the list was fetched again after a failed reorder.
    int listReads() const { return int(f->server.requestsTo(u"GET"_s, QuickImageServer::kImages).size()); }

private Q_SLOTS:
    void init() { QVERIFY(PhraseServer::start(f)); }
    // Objects are released in reverse order of creation: the popover first, then the server state,
    // then the fixture holding the server.
    void cleanup()
    {
        popover.reset();
        state.reset();
        f.reset();
    }

    // Parsing takes one optional sign and ASCII digits across the whole qint64 range, so the
    // maximum and minimum pass and one past the maximum fails. Spaces on either side, a second
    // sign, a decimal point, non-ASCII digits, another prefix, an upper-case prefix and empty text
    // are all refused.
    void payload_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("id");
        QTest::newRow("id") << u"qimg:12"_s << true << qint64(12);
        QTest::newRow("plus sign") << u"qimg:+7"_s << true << qint64(7);
        QTest::newRow("minus sign") << u"qimg:-3"_s << true << qint64(-3);
        QTest::newRow("zero") << u"qimg:0"_s << true << qint64(0);
        QTest::newRow("largest") << u"qimg:9223372036854775807"_s << true << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest") << u"qimg:-9223372036854775808"_s << true << std::numeric_limits<qint64>::min();
        QTest::newRow("too large") << u"qimg:9223372036854775808"_s << false << qint64(0);
        QTest::newRow("bare prefix") << u"qimg:"_s << false << qint64(0);
        QTest::newRow("sign alone") << u"qimg:-"_s << false << qint64(0);
        QTest::newRow("letters") << u"qimg:abc"_s << false << qint64(0);
        QTest::newRow("trailing letter") << u"qimg:12a"_s << false << qint64(0);
        QTest::newRow("space before") << u"qimg: 5"_s << false << qint64(0);
        QTest::newRow("space after") << u"qimg:5 "_s << false << qint64(0);
        QTest::newRow("decimal point") << u"qimg:1.0"_s << false << qint64(0);
        QTest::newRow("two signs") << u"qimg:+-1"_s << false << qint64(0);
        QTest::newRow("other digits") << u"qimg:١٢"_s << false << qint64(0);
        QTest::newRow("phrase payload") << u"phrase:5"_s << false << qint64(0);
        QTest::newRow("upper-case prefix") << u"QIMG:5"_s << false << qint64(0);
        QTest::newRow("empty") << QString() << false << qint64(0);
    }

    void payload()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, id);
        const std::optional<qint64> read = QuickReplyPayload::imageId(text);
        QCOMPARE(read.has_value(), valid);
        if (valid) {
            QCOMPARE(*read, id);
            // Building a payload from the parsed id and reading it back gives the same id, so
            // forms such as +7 survive the round trip.
            QCOMPARE(QuickReplyPayload::imageId(QuickReplyPayload::image(id)), read);
        }
    }

    void searchMatchesTitlesOnly()
    {
        open({u"1:收款码 WeChat"_s, u"2:发货说明"_s, u"3:qi 图"_s});
        QuickImagesPopoverModel *model = popover->model();
        QCOMPARE(popover->countLabel()->text(), u"共 3 张"_s);
        QCOMPARE(popover->hintLabel()->text(), u"点击图片直接发送 · 拖动可调整顺序"_s);
        // Spaces and tabs alone are no search.
        popover->searchBox()->setText(u" \t "_s);
        QVERIFY(!model->searching());
        QCOMPARE(model->visible().size(), 3);
        // Any letter case, inside the title.
        popover->searchBox()->setText(u" chat "_s);
        QTRY_COMPARE(tileTitles(*popover), QStringList({u"收款码 WeChat"_s}));
        // The hint line switches to a different text while a search filters the list, in line with
        // drops being refused during a search.
        QCOMPARE(popover->hintLabel()->text(), u"点击图片直接发送给买家"_s);
        QCOMPARE(popover->countLabel()->text(), u"共 1 张"_s);
        // The address ("/qi/2.png") is not searched.
        popover->searchBox()->setText(u"png"_s);
        QTRY_COMPARE(popover->tiles().size(), 0);
        QCOMPARE(popover->emptyLabel()->text(), u"没有匹配的图片"_s);
        // A search with no result shows its own no-match text and hides the add button.
        QVERIFY(!popover->addButton()->isVisibleTo(popover.get()));
    }

    void spinnerWhileLoadingThenEmptyState()
    {
        state = QuickImageServer::serve(f->server, {});
        popover = std::make_unique<QuickImagesPopover>();
        popover->load();
        // Checked right after load, with no events processed yet, so the spinner shows and the
        // empty label is still blank while the count already reads zero.
        QVERIFY(popover->spinner()->isVisibleTo(popover.get()));
        QCOMPARE(popover->emptyLabel()->text(), QString());
        QCOMPARE(popover->countLabel()->text(), u"共 0 张"_s);
        popover->show();
        QTRY_VERIFY(popover->emptyLabel()->isVisibleTo(popover.get()));
        QCOMPARE(popover->emptyLabel()->text(), u"还没有快捷图片"_s);
        QSignalSpy manage(popover.get(), &QuickImagesPopover::manageRequested);
        QTest::mouseClick(popover->addButton(), Qt::LeftButton);
        QTest::mouseClick(popover->manageButton(), Qt::LeftButton);
        // Both the add button and the manage button emit manageRequested, so two clicks give two
        // signals.
        QCOMPARE(manage.size(), 2);
        QCOMPARE(popover->manageButton()->toolTip(), u"管理快捷图片（上传、改名、删除）"_s);
        // Search box and manage button share height and top edge, and the popover has the fixed
        // kWidth by kHeight size.
        QCOMPARE(popover->searchBox()->height(), popover->manageButton()->height());
        QCOMPARE(popover->searchBox()->y(), popover->manageButton()->y());
        QCOMPARE(popover->size(), QSize(QuickImagesPopover::kWidth, QuickImagesPopover::kHeight));
    }

    void failedLoadIsAnEmptyList()
    {
        // The list read is refused with a server message. The model ends with no images, the
        // ordinary empty text and the usual hint, so a failed load looks like an empty list with
        // no error line.
        f->server.route(u"GET"_s, QuickImageServer::kImages, QuickImageServer::refused(u"服务忙"_s));
        popover = std::make_unique<QuickImagesPopover>();
        popover->load();
        QTRY_VERIFY(!popover->model()->loading());
        QCOMPARE(popover->model()->images().size(), 0);
        QTRY_COMPARE(popover->emptyLabel()->text(), u"还没有快捷图片"_s);
        QCOMPARE(popover->hintLabel()->text(), u"点击图片直接发送 · 拖动可调整顺序"_s);
    }

    void moves_data()
    {
        QTest::addColumn<qint64>("dragged");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<QString>("order");
        // The model places the dragged image before the target, as movedIds does, and each move
        // sends the whole resulting order once. That includes 1 onto 2, which changes nothing,
        // while an unknown target puts the dragged image first.
        QTest::newRow("1 onto 3") << qint64(1) << qint64(3) << u"2,1,3"_s;
        QTest::newRow("3 onto 1") << qint64(3) << qint64(1) << u"3,1,2"_s;
        QTest::newRow("1 onto 2 (no change, still sent)") << qint64(1) << qint64(2) << u"1,2,3"_s;
        QTest::newRow("unknown target: first") << qint64(2) << qint64(99) << u"2,1,3"_s;
    }

    void moves()
    {
        QFETCH(qint64, dragged);
        QFETCH(qint64, target);
        QFETCH(QString, order);
        open();
        awaitTask(popover->model()->move(dragged, target));
        QCOMPARE(QuickImageServer::ids(popover->model()->images()), order);
        QCOMPARE(QuickImageServer::reorders(f->server), QStringList({order}));
    }

    void dropOnItselfOrUnknownIdSendsNothing()
    {
        open();
        // Dropping image 2 on its own tile and dropping an id not in the list are both accepted as
        // drops. Yet they send no reorder, keep 1,2,3 and leave no drop target behind.
        QVERIFY(dropOnTile(popover->tiles().at(1), QuickReplyPayload::image(2)));
        QVERIFY(dropOnTile(popover->tiles().at(1), QuickReplyPayload::image(42)));
        QTRY_VERIFY(!popover->dropTarget().has_value());
        QVERIFY(!popover->model()->saving());
        QCOMPARE(QuickImageServer::ids(popover->model()->images()), u"1,2,3"_s);
        QVERIFY(QuickImageServer::reorders(f->server).isEmpty());
    }

    void draggingTileThreeOntoTileOneSendsTheFullList()
    {
        open();
        // Tile 0 holds image 1, so dropping image 3 there gives 3,1,2. The tiles redraw in that
        // order, the full list is sent once, and no tile stays marked afterwards.
        QVERIFY(dropOnTile(popover->tiles().at(0), QuickReplyPayload::image(3)));
        QTRY_COMPARE(tileTitles(*popover), QStringList({u"售后流程"_s, u"收款码"_s, u"发货说明"_s}));
        QTRY_VERIFY(!popover->model()->saving());
        QCOMPARE(QuickImageServer::reorders(f->server), QStringList({u"3,1,2"_s}));
        for (QuickImageTile *tile : popover->tiles())
            QVERIFY(!tile->isDropping());
        // A phrase is refused and changes nothing.
        QVERIFY(!dropOnTile(popover->tiles().at(0), u"phrase:2"_s));
        // The refused phrase drop added no request.
        QCOMPARE(QuickImageServer::reorders(f->server).size(), 1);
    }

    void dropsWhileSearchingAreRefused()
    {
        open();
        popover->searchBox()->setText(u"说明"_s);
        QTRY_COMPARE(popover->tiles().size(), 1);
        // While a search filters the list, a drop on the one tile left is refused, and neither the
        // popover's drop target nor the tile is marked.
        QVERIFY(!dropOnTile(popover->tiles().at(0), QuickReplyPayload::image(1)));
        QVERIFY(!popover->dropTarget().has_value());
        QVERIFY(!popover->tiles().at(0)->isDropping());
        QCOMPARE(QuickImageServer::ids(popover->model()->images()), u"1,2,3"_s);
        QVERIFY(QuickImageServer::reorders(f->server).isEmpty());
    }

    void dragOverMarksTheTile()
    {
        open();
        QMimeData mime;
        mime.setText(QuickReplyPayload::image(1));
        QuickImageTile *target = popover->tiles().at(2);
        QDragEnterEvent enter(target->rect().center(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // Enter alone marks the tile and sets the drop target to that tile's image id. Leave
        // clears both, and the same enter event sent to another tile moves the mark there.
        QVERIFY(target->isDropping());
        QCOMPARE(popover->dropTarget(), std::optional<qint64>(3));
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        QVERIFY(!popover->dropTarget().has_value());
        QVERIFY(!target->isDropping());
        QuickImageTile *next = popover->tiles().at(1);
        QApplication::sendEvent(next, &enter);
        QVERIFY(next->isDropping());
        QCOMPARE(popover->dropTarget(), std::optional<qint64>(2));
    }

    void reordersRunOneAfterAnother()
    {
        open();
        // The first answer is held until the second reorder has been made.
        auto gate = std::make_shared<FakeServerGate>();
        // The only scripted reply is an accepted one held by the gate until gate->open is called.
        state->replies = {QuickImageServer::accepted(0).heldBy(gate)};
        QVERIFY(dropOnTile(popover->tiles().at(0), QuickReplyPayload::image(3))); // 3,1,2
        QTRY_COMPARE(QuickImageServer::reorders(f->server).size(), 1);
        QTRY_COMPARE(tileTitles(*popover).first(), u"售后流程"_s);
        // After 3,1,2, tile 1 holds image 1, so dropping image 2 there gives 3,2,1 in the model at
        // once.
        QVERIFY(dropOnTile(popover->tiles().at(1), QuickReplyPayload::image(2))); // 3,2,1
        // The second waits for the first answer.
        QTest::qWait(100);
        QCOMPARE(QuickImageServer::reorders(f->server).size(), 1);
        gate->open();
        QTRY_VERIFY(!popover->model()->saving());
        // Both orders reach the server in drop order, and the model ends on the last one.
        QCOMPARE(QuickImageServer::reorders(f->server), QStringList({u"3,1,2"_s, u"3,2,1"_s}));
        QCOMPARE(QuickImageServer::ids(popover->model()->images()), u"3,2,1"_s);
    }

    void refusedReorderReloadsAndShowsTheRedFooter()
    {
        open();
        // The first is refused while a second waits behind it: the second is
        // dropped and the list is read again from the server.
        state->replies = {QuickImageServer::refused(u"服务忙"_s, 200)};
        // Taken before the drag so that exactly one extra list read can be asserted after the
        // refusal.
        const int reads = listReads();
        QVERIFY(dropOnTile(popover->tiles().at(0), QuickReplyPayload::image(3)));
        QTRY_COMPARE(QuickImageServer::reorders(f->server).size(), 1);
        QTRY_COMPARE(tileTitles(*popover).first(), u"售后流程"_s);
        // This drop is queued behind the first reorder, which is still unanswered.
        QVERIFY(dropOnTile(popover->tiles().at(2), QuickReplyPayload::image(1)));
        QTRY_COMPARE(popover->hintLabel()->text(), u"保存顺序失败：服务忙"_s);
        QTRY_VERIFY(!popover->model()->saving());
        // After the refusal the queued reorder is never sent. The list is read once more and the
        // tiles return to the server's original order, with the failure line drawn in red.
        QCOMPARE(listReads(), reads + 1);
        QCOMPARE(QuickImageServer::reorders(f->server).size(), 1);
        QTRY_COMPARE(tileTitles(*popover), QStringList({u"收款码"_s, u"发货说明"_s, u"售后流程"_s}));
        QVERIFY(drawsRed(popover->hintLabel()));

        // The red line stays through later drags until one succeeds.
        QVERIFY(dropOnTile(popover->tiles().at(0), QuickReplyPayload::image(2)));
        QTRY_VERIFY(!popover->model()->saving());
        QTRY_COMPARE(popover->hintLabel()->text(), u"点击图片直接发送 · 拖动可调整顺序"_s);
        QCOMPARE(QuickImageServer::ids(popover->model()->images()), u"2,1,3"_s);
        QVERIFY(!drawsRed(popover->hintLabel()));
    }

    void clickAndKeyboardPick()
    {
        open();
        QSignalSpy picked(popover.get(), &QuickImagesPopover::imagePicked);
        QuickImageTile *tile = popover->tiles().at(1);
        // A click at the tile's centre emits imagePicked carrying that tile's image, and Return on
        // the focused tile emits it a second time.
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.at(0).at(0).value<QuickImage>().title, u"发货说明"_s);
        tile->setFocus();
        QTest::keyClick(tile, Qt::Key_Return);
        QCOMPARE(picked.size(), 2);
    }

    void gridColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // The switch from one to two columns falls between 219 and 220 pixels, and 480, the
        // popover case, gives four. At every width the column stays at least kMinColumn.
        QTest::newRow("one") << 104 << 1;
        QTest::newRow("just under two") << 219 << 1;
        QTest::newRow("two") << 220 << 2;
        QTest::newRow("popover") << 480 << 4;
    }

    void gridColumns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(QuickImagesPopover::columnsFor(width), columns);
        QVERIFY(QuickImagesPopover::columnWidth(width) >= QuickImagesPopover::kMinColumn);
    }

    void screenshots()
    {
        QStringList rows;
        const QStringList titles = {u"收款码"_s, u"发货说明"_s, u"售后流程"_s, u"尺码表"_s, u"实拍细节"_s,
                                    u"包装展示"_s, u"一个很长很长的图片标题会被截断"_s, u"好评返现"_s,
                                    u"店铺二维码"_s, u"退货地址"_s};
        for (int i = 0; i < titles.size(); ++i)
            rows.append(u"%1:%2"_s.arg(i + 1).arg(titles.at(i)));
        open(rows);
        // Waits until every thumbnail has left its placeholder, so the captures show real
        // pictures.
        for (QuickImageTile *tile : popover->tiles())
            QTRY_VERIFY(!tile->thumbnail()->showsPlaceholder());
        // The pointer rests on the second tile.
        QuickImageTile *hovered = popover->tiles().at(1);
        // The event is sent directly instead of moving the cursor. It gives local, window and
        // global positions for the same point, and isHovered confirms the tile took it.
        QEnterEvent enter(QPointF(20, 20), hovered->mapTo(popover.get(), QPointF(20, 20)),
                          hovered->mapToGlobal(QPointF(20, 20)));
        QApplication::sendEvent(hovered, &enter);
        QVERIFY(hovered->isHovered());
        QMimeData mime;
        mime.setText(QuickReplyPayload::image(1));
        // Tile 6 holds the long title, so the captures show truncation and the drop mark together.
        QuickImageTile *target = popover->tiles().at(6);
        QDragEnterEvent drag(target->rect().center(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drag);
        for (const auto &[name, palette] : {std::pair{u"light"_s, Appearance::lightPalette()},
                                            std::pair{u"dark"_s, Appearance::darkPalette()}}) {
            popover->setPalette(palette);
            QVERIFY(!ScreenTest::capture(popover.get(), u"quick-images-popover-"_s + name).isEmpty());
        }
        QDragLeaveEvent leave;
        // Leaving first clears the drag mark before the error capture.
        QApplication::sendEvent(target, &leave);
        popover->setPalette(Appearance::lightPalette());
        // One refused reply makes the next drop fail, so the error line shows in the third
        // capture. The search that follows matches nothing and gives the empty capture.
        state->replies = {QuickImageServer::refused(u"服务忙"_s)};
        QVERIFY(dropOnTile(popover->tiles().at(0), QuickReplyPayload::image(2)));
        QTRY_VERIFY(popover->model()->error().has_value());
        QTRY_VERIFY(!popover->model()->saving());
        QVERIFY(!ScreenTest::capture(popover.get(), u"quick-images-popover-error"_s).isEmpty());
        popover->searchBox()->setText(u"没有"_s);
        QTRY_COMPARE(popover->tiles().size(), 0);
        QVERIFY(!ScreenTest::capture(popover.get(), u"quick-images-popover-empty"_s).isEmpty());
    }
};

VELMORA_TEST(TestQuickImages)
#include "tst_quickimages.moc"
