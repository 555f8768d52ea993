/*
 * Exercises the PhrasesPopover widget on screen against the same fake server, reading its chips,
 * rows, footer labels and the DragScroll chip strip. open() serves a phrase list, calls load() and
 * show(), then waits until the model stops loading, the spinner hides and there is one PhraseRow
 * per visible phrase, since rows follow the model asynchronously. Clicks, key presses and
 * hand-built drag, drop, wheel and enter events are sent straight to child widgets. The
 * phraseChosen and manageRequested signals and the kReorder requests show the results. Some tests
 * also save light and dark screenshots through ScreenTest::capture.
 */
#include "PhraseServer.h"
#include "ScreenTest.h"
#include "TestRegistry.h"

#include "Features/QuickReply/PhraseCategoryOrder.h"
#include "Features/QuickReply/PhrasesPopoverModel.h"
#include "UI/Look/ChatText.h"
#include "UI/Look/DragScroll.h"
#include "UI/Look/SearchBox.h"
#include "UI/QuickReply/PhrasesPopover.h"
#include "UI/QuickReply/PhraseChip.h"
#include "UI/QuickReply/PhraseRow.h"
#include "Platform/Appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Five phrases in server order: payment 1 and 3, general 2 and 4, shipping 5.
const QStringList kPopoverMixed = {u"1:payment:付款方式:支持微信和支付宝扫码付款，付款后请留言"_s,
                            u"2:general:在的:在的亲，宝贝还在，喜欢可以直接拍下哦"_s,
                            u"3:payment:改价:拍下后不要付款，我这边给您改好价格再付"_s,
                            u"4:general:包邮:全国包邮，偏远地区（新疆、西藏）需补运费，请拍下前先咨询客服确认"_s,
                            u"5:shipping:发货时间:每天下午四点前付款当天发货，之后的次日发出"_s};

QStringList popoverRowTitles(const PhrasesPopover &popover)
{
    QStringList out;
    for (PhraseRow *row : popover.rows())
        out.append(row->phrase().title);
    return out;
}

// Formats each chip as "text count", with * after the selected one; before loading, the all chip
// reads 全部 0*.
QStringList chipTexts(const PhrasesPopover &popover)
{
    QStringList out;
    for (PhraseChip *chip : popover.chips())
        out.append(u"%1 %2%3"_s.arg(chip->text()).arg(chip->count()).arg(chip->isSelected() ? u"*"_s : u""_s));
    return out;
}

// Returns nullptr for a key with no chip, and callers click the result directly.
PhraseChip *chipOf(const PhrasesPopover &popover, const QString &key)
{
    for (PhraseChip *chip : popover.chips()) {
        if (chip->key() == key)
            return chip;
    }
    return nullptr;
}

// Drags a text over a row and drops it there; returns whether it was taken.
bool dropOn(PhraseRow *row, const QString &text)
{
    // The mime data is on the stack and both events point at it. The enter event goes first so the
    // row marks itself as the drop target before the drop.
    QMimeData mime;
    mime.setText(text);
    const QPoint at = row->rect().center();
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(row, &enter);
    QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(row, &drop);
    // The result is whether the row accepted the drop event; a refused payload leaves it
    // unaccepted.
    return drop.isAccepted();
}

} // namespace

// The quick-phrase picker on screen, fed by the fake server.
class TestPhrasesPopover : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;
    std::unique_ptr<PhrasesPopover> popover;

    // The last wait matters because rows are rebuilt after the model finishes, not within load().
    void open(const QStringList &rows = kPopoverMixed)
    {
        PhraseServer::servePhrases(f->server, rows);
        popover = std::make_unique<PhrasesPopover>();
        popover->load();
        popover->show();
        QTRY_VERIFY(!popover->model()->loading());
        QTRY_VERIFY(!popover->spinner()->isVisibleTo(popover.get()));
        QTRY_COMPARE(popover->rows().size(), popover->model()->visible().size());
    }

private Q_SLOTS:
    void init()
    {
        QSettings().remove(QLatin1StringView(PhraseCategoryOrder::kSettingsKey));
        QVERIFY(PhraseServer::start(f));
    }
    void cleanup()
    {
        popover.reset();
        f.reset();
    }

    void showsProgressThenChipsRowsAndFooter()
    {
        PhraseServer::servePhrases(f->server, kPopoverMixed);
        popover = std::make_unique<PhrasesPopover>();
        popover->load();
        // isVisibleTo checks visibility relative to the popover, so the spinner can be tested
        // before show(). The built-in chips already exist with zero counts and all selected.
        QVERIFY(popover->spinner()->isVisibleTo(popover.get()));
        QCOMPARE(chipTexts(*popover), QStringList({u"全部 0*"_s, u"通用 0"_s, u"付款 0"_s, u"发货 0"_s, u"售后 0"_s}));
        popover->show();
        // Rows appear only once the popover is shown and the load completes.
        QTRY_COMPARE(popover->rows().size(), 5);
        QVERIFY(!popover->spinner()->isVisibleTo(popover.get()));
        QCOMPARE(popoverRowTitles(*popover), QStringList({u"付款方式"_s, u"在的"_s, u"改价"_s, u"包邮"_s, u"发货时间"_s}));
        // The server's "general" is the built-in chip, not a second one.
        QCOMPARE(chipTexts(*popover), QStringList({u"全部 5*"_s, u"通用 2"_s, u"付款 2"_s, u"发货 1"_s, u"售后 0"_s,
                                                   u"回访 0"_s}));
        QCOMPARE(popover->hintLabel()->text(), u"点击填入输入框 · 拖动可调整顺序"_s);
        QCOMPARE(popover->countLabel()->text(), u"共 5 条"_s);
        QCOMPARE(popover->manageButton()->toolTip(), u"管理快捷短语（新增、编辑、分类）"_s);
        // The popover keeps a fixed size.
        QCOMPARE(popover->size(), QSize(PhrasesPopover::kWidth, PhrasesPopover::kHeight));
        // The search box and the manage button beside it are one height.
        QCOMPARE(popover->searchBox()->height(), popover->manageButton()->height());
        QCOMPARE(popover->searchBox()->y(), popover->manageButton()->y());
    }

    void chipsFollowTheSavedCategoryOrder()
    {
        // The all chip stays first; the saved keys shipping and after_sales follow, then the other
        // built-ins in default order.
        QSettings().setValue(QLatin1StringView(PhraseCategoryOrder::kSettingsKey), u"shipping,after_sales"_s);
        open();
        QCOMPARE(chipTexts(*popover).mid(0, 4), QStringList({u"全部 5*"_s, u"发货 1"_s, u"售后 0"_s, u"通用 2"_s}));
    }

    // More categories than the popover is wide: the strip shows an arrow at
    // the edge that has more chips, scrolls by the wheel and the arrows, and
    // brings a chip that takes the focus into view.
    void longChipRowScrolls()
    {
        // Twelve custom categories make the strip wider than the popover.
        QJsonArray categories;
        for (int i = 1; i <= 12; ++i)
            categories.append(QJsonObject{{u"id"_s, i}, {u"key"_s, u"c%1"_s.arg(i)}, {u"name"_s, u"分类%1"_s.arg(i)}});
        f->server.route(u"GET"_s, PhraseServer::kCategories,
                        FakeServer::Response::json(QJsonObject{{u"data"_s, categories}}));
        open();
        DragScroll *strip = popover->chipStrip();
        // One all chip, four built-ins and twelve custom chips.
        QCOMPARE(popover->chips().size(), 1 + 4 + 12);
        // maxOffset is known only after layout, hence the wait.
        QTRY_VERIFY(strip->maxOffset() > 0);
        QVERIFY(strip->rightArrowVisible());
        QVERIFY(!strip->leftArrowVisible());

        // A plain mouse wheel (vertical notches) moves the strip sideways. (A
        // real wheel over a chip reaches the strip through the chip; a sent
        // event does not travel up.)
        const QPointF at = strip->rect().center();
        // An angle delta of -120 is one wheel notch down; it must give a negative horizontal
        // offset.
        QWheelEvent wheel(at, strip->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(strip, &wheel);
        QVERIFY(strip->offset() < 0);
        QVERIFY(strip->leftArrowVisible());

        // The last chip, reached by the keyboard, comes into view whole.
        strip->setOffset(0);
        // setFocus only takes effect in an active window, so the popover is activated first.
        popover->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(popover.get()));
        PhraseChip *last = popover->chips().last();
        last->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(last->hasFocus());
        // The chip's rectangle in strip coordinates must lie wholly inside the strip; the failure
        // message gives its span and the strip width.
        const QRect shown(last->mapTo(strip, QPoint(0, 0)), last->size());
        QVERIFY2(strip->rect().contains(shown), qPrintable(u"%1..%2 of %3"_s.arg(shown.left()).arg(shown.right()).arg(strip->width())));
        QVERIFY(!strip->rightArrowVisible());
        QTest::mouseClick(last, Qt::LeftButton);
        QCOMPARE(popover->model()->selected(), u"c12"_s);

        // Screenshot names get @2x on high-DPI screens, so captures at each scale are kept apart.
        const QString scale = popover->devicePixelRatioF() > 1 ? u"@2x"_s : QString();
        for (const auto &[name, palette] : {std::pair{u"light"_s, Appearance::lightPalette()},
                                            std::pair{u"dark"_s, Appearance::darkPalette()}}) {
            popover->setPalette(palette);
            // Offsets run from zero down to -maxOffset, so this scrolls the strip halfway.
            strip->setOffset(-strip->maxOffset() / 2);
            QVERIFY(!ScreenTest::capture(popover.get(), u"phrases-popover-long-chips-"_s + name + scale).isEmpty());
        }
    }

    void chipAndSearchNarrowTheList()
    {
        open();
        QTest::mouseClick(chipOf(*popover, u"payment"_s), Qt::LeftButton);
        QTRY_COMPARE(popoverRowTitles(*popover), QStringList({u"付款方式"_s, u"改价"_s}));
        QVERIFY(chipOf(*popover, u"payment"_s)->isSelected());
        QCOMPARE(popover->countLabel()->text(), u"共 2 条"_s);

        // Within payment, 改好 appears only in phrase 3's content.
        popover->searchBox()->lineEdit()->insert(u"改好"_s);
        QTRY_COMPARE(popoverRowTitles(*popover), QStringList({u"改价"_s}));
        QCOMPARE(popover->hintLabel()->text(), u"点击填入输入框"_s);
        // Rows cannot be dragged while a search is active.
        QVERIFY(!popover->rows().first()->canDrag());
        // Counts ignore the search.
        QCOMPARE(chipOf(*popover, u"all"_s)->count(), 5);

        // setText replaces the query rather than adding to it.
        popover->searchBox()->setText(u"没有这个"_s);
        QTRY_COMPARE(popover->rows().size(), 0);
        QTRY_COMPARE(popover->emptyLabel()->text(), u"没有匹配的短语"_s);
        // No add button is shown for a search with no match.
        QVERIFY(!popover->addButton()->isVisibleTo(popover.get()));
    }

    void clickFillsAndSendButtonSends()
    {
        open();
        QSignalSpy chosen(popover.get(), &PhrasesPopover::phraseChosen);
        PhraseRow *row = popover->rows().at(1);
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(60, row->height() / 2));
        QCOMPARE(chosen.size(), 1);
        // phraseChosen carries the phrase content, not its title, and false for filling the input
        // box.
        QCOMPARE(chosen.at(0).at(0).toString(), u"在的亲，宝贝还在，喜欢可以直接拍下哦"_s);
        QCOMPARE(chosen.at(0).at(1).toBool(), false);

        QCOMPARE(row->sendButton()->toolTip(), u"不经过输入框，直接发送给买家"_s);
        QTest::mouseClick(row->sendButton(), Qt::LeftButton);
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen.at(1).at(0).toString(), u"在的亲，宝贝还在，喜欢可以直接拍下哦"_s);
        // The send button emits the same content with true.
        QCOMPARE(chosen.at(1).at(1).toBool(), true);

        // The keyboard picks too.
        row->setFocus();
        // Return on a focused row fills the input, like a click.
        QTest::keyClick(row, Qt::Key_Return);
        QCOMPARE(chosen.size(), 3);
        QCOMPARE(chosen.at(2).at(1).toBool(), false);
    }

    void emptyListOffersToAdd()
    {
        // An empty list from the server shows the empty-list text.
        open({});
        QVERIFY(popover->emptyLabel()->isVisibleTo(popover.get()));
        QCOMPARE(popover->emptyLabel()->text(), u"还没有快捷短语"_s);
        QSignalSpy manage(popover.get(), &PhrasesPopover::manageRequested);
        QVERIFY(popover->addButton()->isVisibleTo(popover.get()));
        QTest::mouseClick(popover->addButton(), Qt::LeftButton);
        QTest::mouseClick(popover->manageButton(), Qt::LeftButton);
        // Both the add button and the manage button emit manageRequested.
        QCOMPARE(manage.size(), 2);
        QCOMPARE(popover->countLabel()->text(), u"共 0 条"_s);
    }

    void droppingRowThreeOnRowOneSendsTheFullList()
    {
        open();
        // Phrase 3 dropped on the first row moves before 1, and the full order is posted.
        QVERIFY(dropOn(popover->rows().at(0), PhrasesPopoverModel::payload(3)));
        QTRY_COMPARE(popoverRowTitles(*popover), QStringList({u"改价"_s, u"付款方式"_s, u"在的"_s, u"包邮"_s, u"发货时间"_s}));
        QTRY_VERIFY(!popover->model()->saving());
        QCOMPARE(PhraseServer::reorders(f->server), QStringList({u"3,1,2,4,5"_s}));
        // No row keeps the drop marking after the drop.
        for (PhraseRow *row : popover->rows())
            QVERIFY(!row->isDropping());
        // Another payload is refused and changes nothing.
        QVERIFY(!dropOn(popover->rows().at(0), u"qimg:1"_s));
        // The refused qimg payload posts nothing new.
        QCOMPARE(PhraseServer::reorders(f->server).size(), 1);
    }

    void dragOverMarksTheRow()
    {
        open();
        // Only the enter event is sent, so the marking can be checked before any drop; the leave
        // event must clear it.
        QMimeData mime;
        mime.setText(PhrasesPopoverModel::payload(1));
        PhraseRow *target = popover->rows().at(2);
        QDragEnterEvent enter(target->rect().center(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(target->isDropping());
        QVERIFY(!popover->rows().at(1)->isDropping());
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        QVERIFY(!target->isDropping());
    }

    void refusedReorderShowsTheRedFooter()
    {
        open();
        f->server.route(u"POST"_s, PhraseServer::kReorder,
                        FakeServer::Response::json(QJsonObject{{u"success"_s, false}, {u"message"_s, u"服务忙"_s}}));
        // 5 onto 1 first shows 5,1,2,3,4. After the refusal, the hint shows the error and a reload
        // brings back the server order.
        QVERIFY(dropOn(popover->rows().at(0), PhrasesPopoverModel::payload(5)));
        QTRY_COMPARE(popover->hintLabel()->text(), u"保存顺序失败：服务忙"_s);
        QTRY_VERIFY(!popover->model()->saving());
        QTRY_COMPARE(popoverRowTitles(*popover), QStringList({u"付款方式"_s, u"在的"_s, u"改价"_s, u"包邮"_s, u"发货时间"_s}));
    }

    void screenshots()
    {
        // The saved order puts payment first among the chips.
        QSettings().setValue(QLatin1StringView(PhraseCategoryOrder::kSettingsKey), u"payment"_s);
        QStringList rows = kPopoverMixed;
        // Rows 6 to 9 are general phrases that lengthen the list.
        for (int i = 6; i <= 9; ++i)
            rows.append(u"%1:general:常用回复 %1:好的，我这边马上为您处理，请稍等片刻"_s.arg(i));
        open(rows);
        // The pointer rests on the second row: its handle and "发送" show.
        PhraseRow *hovered = popover->rows().at(1);
        // QEnterEvent takes the same point as local, window and screen positions; the popover is
        // the window here.
        QEnterEvent enter(QPointF(40, 20), hovered->mapTo(popover.get(), QPointF(40, 20)),
                          hovered->mapToGlobal(QPointF(40, 20)));
        QApplication::sendEvent(hovered, &enter);
        QVERIFY(hovered->isHovered());
        for (const auto &[name, palette] : {std::pair{u"light"_s, Appearance::lightPalette()},
                                            std::pair{u"dark"_s, Appearance::darkPalette()}}) {
            popover->setPalette(palette);
            QVERIFY(!ScreenTest::capture(popover.get(), u"phrases-popover-"_s + name).isEmpty());
        }
        popover->setPalette(Appearance::lightPalette());
        // after_sales has no phrases, so this captures the empty state.
        QTest::mouseClick(chipOf(*popover, u"after_sales"_s), Qt::LeftButton);
        QTRY_COMPARE(popover->rows().size(), 0);
        QVERIFY(!ScreenTest::capture(popover.get(), u"phrases-popover-empty"_s).isEmpty());
    }
};

VELMORA_TEST(TestPhrasesPopover)
#include "tst_phrasespopover.moc"
