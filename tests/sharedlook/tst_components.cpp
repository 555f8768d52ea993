/*
 * Exercises the shared page widgets: the unread pill, tags, both search fields, row buttons, the
 * page frame, the title bar, the horizontal drag strip with its pure offset helpers, the
 * pasteboard toast and result alerts. Each slot builds its widget on its own and settles it
 * through ScreenTest before reading geometry, colours, signal counts or grabbed pixels. Some slots
 * also save screenshots and check that a file name came back. The helpers build chip rows of known
 * widths and send synthetic wheel events, so offsets can be checked against exact numbers.
 */
#include "TestRegistry.h"

#include "Core/Color.h"
#include "Core/ToastCenter.h"
#include "ScreenTest.h"
#include "UI/Pages/PageFrame.h"
#include "UI/Look/RowButton.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/Tag.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Look/UnreadPill.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Look/RowChevron.h"
#include "UI/Look/SearchField.h"
#include "Platform/Appearance.h"
#include "UI/Look/ChipRow.h"
#include "UI/Look/DragScroll.h"
#include "Platform/Pasteboard.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Ten painted chips in one line, the shape of the status filters.
class StatusLineChips : public ChipRow
{
public:
    // Uses 6 px gaps, 10 px side padding, 24 px chips, 12/4 px insets and a 12 px font.
    explicit StatusLineChips(QWidget *parent = nullptr)
        : ChipRow({.gap = 6, .padH = 10, .height = 24, .insetH = 12, .insetV = 4, .fontPx = 12}, parent)
    {
    }
    int count() const override { return 10; }
    QString chipText(int i) const override { return QStringLiteral("状态%1").arg(i); }
    // Stays -1 until pick runs; focusedChipComesClearOfTheArrows reads it after Space to see which
    // chip was chosen.
    int picked = -1;

protected:
    // Every chip shares one look with no border: an empty border colour and a width of 0.
    ChipLook chipLook(int, const QPalette &pal) const override
    {
        return {pal.color(QPalette::Button), pal.color(QPalette::ButtonText), {}, 0};
    }
    void pick(int i) override { picked = i; }
};

// A row of fixed-width chips, `count` × 100 px wide.
QWidget *chipRow(int count)
{
    // Zero margins and spacing make the row exactly count × 100 px wide; eight chips in a 300 px
    // strip give the 500 px maxOffset that stripArrowsAndWheel expects.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < count; ++i) {
        auto *chip = new QPushButton(QStringLiteral("项 %1").arg(i));
        chip->setFixedSize(100, 30);
        layout->addWidget(chip);
    }
    return row;
}

// Sends a wheel event at the widget's centre. angle is in eighths of a degree, so 120 is one
// notch; an empty pixel delta stands for a line wheel.
void wheel(QWidget *target, QPoint angle, QPoint pixel = {})
{
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(pos, target->mapToGlobal(pos), pixel, angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

// The page components: pills, tags, search boxes, rows, the page frame and
// the horizontal strip.
class TestComponents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unreadPill_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "0";
        QTest::newRow("1") << 1 << "1";
        QTest::newRow("99") << 99 << "99";
        // Counts above 99 show as "99+".
        QTest::newRow("100") << 100 << "99+";
        QTest::newRow("12345") << 12345 << "99+";
    }

    void unreadPill()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        UnreadPill pill(count);
        QCOMPARE(pill.text(), text);
        QCOMPARE(UnreadPill::text(count), text);
        QVERIFY(pill.sizeHint().width() >= UnreadPill::kMinSide);
        QCOMPARE(pill.sizeHint().height(), UnreadPill::kMinSide);
    }

    void singleDigitPillIsACircle()
    {
        UnreadPill pill(7);
        // With one digit the hint is 18 × 18, a circle; a wider text only grows the width.
        QCOMPARE(pill.sizeHint(), QSize(18, 18));
        UnreadPill wide(100);
        QVERIFY(wide.sizeHint().width() > 18);
    }

    void searchBoxClearSubmitsOnce()
    {
        SearchBox box(QStringLiteral("搜索订单"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.prompt(), QStringLiteral("搜索订单"));
        QVERIFY(!box.clearButton()->isVisible());
        QTest::keyClicks(box.lineEdit(), QStringLiteral("a"));
        QVERIFY(box.clearButton()->isVisible());

        // The sentinel tells "no submit" apart from a submit with empty text.
        QString textAtSubmit = QStringLiteral("unset");
        int submits = 0;
        connect(&box, &SearchBox::submitted, this, [&] {
            ++submits;
            textAtSubmit = box.text();
        });
        // Clicking clear empties the text before submitted fires, so the handler sees an empty
        // string, and it fires exactly once.
        QTest::mouseClick(box.clearButton(), Qt::LeftButton);
        QCOMPARE(submits, 1);
        QCOMPARE(textAtSubmit, QString());
        QVERIFY(!box.clearButton()->isVisible());

        // Return on the now empty field still submits.
        QTest::keyClick(box.lineEdit(), Qt::Key_Return);
        QCOMPARE(submits, 2);
    }

    void searchFieldRules()
    {
        SearchField field(QStringLiteral("搜索商品"));
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QSignalSpy searched(&field, &SearchField::search);
        // Submitting an empty field still searches.
        QTest::keyClick(field.lineEdit(), Qt::Key_Return);
        QCOMPARE(searched.count(), 1);

        QVERIFY(!field.clearButton()->isVisible());
        QTest::keyClicks(field.lineEdit(), QStringLiteral("x"));
        QVERIFY(field.clearButton()->isVisible());
        // Created after the typing, so it counts only the change made by clearing.
        QSignalSpy texts(&field, &SearchField::textChanged);
        QTest::mouseClick(field.clearButton(), Qt::LeftButton);
        QCOMPARE(field.text(), QString());
        QCOMPARE(searched.count(), 1); // clearing does not search
        QCOMPARE(texts.count(), 1);
        QVERIFY(!field.clearButton()->isVisible());
    }

    void rowButtonHighlight()
    {
        QWidget window;
        // Light palette with accent 007AFF; the selected highlight is this colour at 16 % opacity.
        window.setPalette(Appearance::lightPalette(QColor(0x00, 0x7A, 0xFF)));
        auto *layout = new QVBoxLayout(&window);
        auto *row = new RowButton(new QLabel(QStringLiteral("会话")));
        layout->addWidget(row);
        QSignalSpy clicked(row, &RowButton::clicked);
        ScreenTest::settle(&window);

        // Neither selected nor hovered: the highlight is fully transparent.
        QCOMPARE(row->highlightColor().alpha(), 0);
        row->setSelected(true);
        QColor selected = row->highlightColor();
        QCOMPARE(Color::hexString(selected), QStringLiteral("007AFF"));
        QCOMPARE(qRound(selected.alphaF() * 100), 16);

        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(row, &enter);
        QVERIFY(row->isHovered());
        QCOMPARE(row->highlightColor(), selected); // selection wins over hover
        row->setSelected(false);
        // Hover alone gives 5.5 % opacity, which rounds to 55 per mille.
        QCOMPARE(qRound(row->highlightColor().alphaF() * 1000), 55);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(row, &leave);
        QCOMPARE(row->highlightColor().alpha(), 0);

        QTest::mouseClick(row, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        // Tap-only removes keyboard focus, yet a mouse click still emits clicked.
        row->setTapOnly(true);
        QCOMPARE(row->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(row, Qt::LeftButton);
        QCOMPARE(clicked.count(), 2);
    }

    void tagIsTintedWithItsColour()
    {
        Tag tag(QStringLiteral("已发货"), QColor(0xFF, 0x3B, 0x30));
        tag.resize(tag.sizeHint());
        const QImage image = tag.grab().toImage();
        // Left of the text: the background, red at 14 % over the window: a
        // light red.
        const QColor fill = image.pixelColor(2, image.height() / 2);
        // Red clearly above green, with green still above 150, means a light red background rather
        // than the full colour.
        QVERIFY(fill.red() > fill.green() + 15);
        QVERIFY(fill.green() > 150);
        // The text itself is drawn in the full colour.
        int strongest = 255;
        // Scans the middle row, skipping 5 px at each side; the text colour FF3B30 has green 0x3B,
        // well below 150.
        for (int x = 5; x < image.width() - 5; ++x)
            strongest = std::min(strongest, image.pixelColor(x, image.height() / 2).green());
        QVERIFY(strongest < 150);
    }

    void pageCardIsCentred()
    {
        auto *content = new QLabel(QStringLiteral("内容"));
        // A 600 px maximum width on a 1000 px page leaves 200 px on each side, and the card is
        // inset by kCardMarginH within that width.
        PageFrame page(content, 600, true);
        page.resize(1000, 500);
        ScreenTest::settle(&page);
        const QRect card = page.cardRect();
        QCOMPARE(card.width(), 600 - 2 * PageFrame::kCardMarginH);
        // QRect's right() is inclusive, hence width() - 1 when measuring the right-hand margin.
        QCOMPARE(card.left() - 0, 200 + PageFrame::kCardMarginH);
        QCOMPARE(page.width() - 1 - card.right(), 200 + PageFrame::kCardMarginH);
        QCOMPARE(card.top(), PageFrame::kCardMarginV);
        QVERIFY(card.contains(content->geometry()));
        // The page background shows on both sides, in each appearance.
        page.setPalette(Appearance::lightPalette());
        // Pixel 5 lies in the 200 px side area, outside the card.
        QCOMPARE(Color::hexString(page.grab().toImage().pixelColor(5, 250)), QStringLiteral("FFFFFF"));
        page.setPalette(Appearance::darkPalette()); // PaletteChange: drawn again
        QCOMPARE(Color::hexString(page.grab().toImage().pixelColor(5, 250)), QStringLiteral("1E1E1E"));
    }

    void pageWithoutCardFillsMaxWidth()
    {
        auto *content = new QLabel(QStringLiteral("内容"));
        PageFrame page(content, 500, false);
        page.resize(800, 300);
        ScreenTest::settle(&page);
        // Without a card the content takes the 500 px maximum, centred: (800 − 500) / 2 = 150,
        // full height.
        QCOMPARE(content->geometry(), QRect(150, 0, 500, 300));
        page.resize(400, 300);
        // A page narrower than the maximum gives the content its whole width.
        QCOMPARE(content->geometry(), QRect(0, 0, 400, 300));
    }

    void titleBar()
    {
        TitleBar bar(QStringLiteral("订单"));
        auto *button = new QPushButton(QStringLiteral("刷新"));
        bar.addTrailing(button);
        bar.resize(600, 52);
        ScreenTest::settle(&bar);
        // Resized to 52, the bar still reports kHeight.
        QCOMPARE(bar.height(), TitleBar::kHeight);
        QCOMPARE(QFontInfo(bar.titleLabel()->font()).pixelSize(), 17);
        QCOMPARE(bar.titleLabel()->font().weight(), QFont::DemiBold);
        // The title sits 18 px from the left and the trailing button ends at least 18 px from the
        // right.
        QVERIFY(bar.titleLabel()->geometry().left() == 18);
        QVERIFY(button->geometry().right() <= 600 - 18);
    }

    void clampAndMaxOffset_data()
    {
        QTest::addColumn<qreal>("content");
        QTest::addColumn<qreal>("strip");
        QTest::addColumn<qreal>("requested");
        QTest::addColumn<qreal>("expected");
        // The offset runs from −maxOffset to 0, with maxOffset = content − strip and 0 when
        // content fits: 800 in 300 gives 500, so −900 clamps to −500, and 301 in 300 gives 1, so
        // −5 clamps to −1.
        QTest::newRow("narrower content stays at 0") << 200.0 << 300.0 << -50.0 << 0.0;
        QTest::newRow("positive offsets clamp to 0") << 800.0 << 300.0 << 40.0 << 0.0;
        QTest::newRow("inside the range") << 800.0 << 300.0 << -120.0 << -120.0;
        QTest::newRow("past the end") << 800.0 << 300.0 << -900.0 << -500.0;
        QTest::newRow("one point wider") << 301.0 << 300.0 << -5.0 << -1.0;
    }

    void clampAndMaxOffset()
    {
        QFETCH(qreal, content);
        QFETCH(qreal, strip);
        QFETCH(qreal, requested);
        QFETCH(qreal, expected);
        const qreal max = DragScroll::maxOffsetFor(content, strip);
        QCOMPARE(DragScroll::clamp(requested, max), expected);
    }

    void wheelFactor_data()
    {
        QTest::addColumn<qreal>("dx");
        QTest::addColumn<qreal>("dy");
        QTest::addColumn<bool>("precise");
        QTest::addColumn<qreal>("step");
        // A line wheel multiplies the larger axis by 12 px, a precise device uses its pixels as
        // they are, and on a tie the vertical axis wins: −2 × 12 = −24.
        QTest::newRow("line wheel notch") << 0.0 << -1.0 << false << -12.0;
        QTest::newRow("trackpad pixels") << 0.0 << -7.0 << true << -7.0;
        QTest::newRow("horizontal larger") << 3.0 << -1.0 << true << 3.0;
        QTest::newRow("tie takes vertical") << 2.0 << -2.0 << false << -24.0;
    }

    void wheelFactor()
    {
        QFETCH(qreal, dx);
        QFETCH(qreal, dy);
        QFETCH(bool, precise);
        QFETCH(qreal, step);
        QCOMPARE(DragScroll::wheelStep(dx, dy, precise), step);
    }

    void stripArrowsAndWheel()
    {
        HScrollView strip(chipRow(8)); // 800 px of content
        strip.resize(300, 40);
        ScreenTest::settle(&strip);
        QCOMPARE(strip.maxOffset(), 500.0);
        // The height hint follows the 30 px chips, not the 40 px the strip was resized to.
        QCOMPARE(strip.sizeHint().height(), 30);
        QVERIFY(!strip.leftArrowVisible());
        QVERIFY(strip.rightArrowVisible());

        // One notch of a line wheel moves 12 px.
        wheel(&strip, QPoint(0, -120));
        // 120 eighths of a degree is one notch, which moves 12 px.
        QCOMPARE(strip.offset(), -12.0);
        // A trackpad moves by its pixels.
        wheel(&strip, QPoint(0, -30), QPoint(0, -10));
        // The pixel delta −10 is used instead of the angle: −12 − 10 = −22.
        QCOMPARE(strip.offset(), -22.0);
        QVERIFY(strip.leftArrowVisible());

        strip.setOffset(-1000);
        // −1000 clamps to −maxOffset, −500.
        QCOMPARE(strip.offset(), -500.0);
        QVERIFY(strip.leftArrowVisible());
        QVERIFY(!strip.rightArrowVisible());

        // The left arrow moves 180 px back, animated, and ends exactly.
        QTest::mouseClick(strip.leftArrow(), Qt::LeftButton);
        // The move is animated, so the offset is polled: −500 + 180 = −320, then −140, and the
        // third step clamps from +40 to 0.
        QTRY_COMPARE(strip.offset(), -320.0);
        QTest::mouseClick(strip.leftArrow(), Qt::LeftButton);
        QTRY_COMPARE(strip.offset(), -140.0);
        QTest::mouseClick(strip.leftArrow(), Qt::LeftButton);
        QTRY_COMPARE(strip.offset(), 0.0);
        QVERIFY(!strip.leftArrowVisible());

        // At the end, a wider strip keeps the last item flush.
        strip.setOffset(-500);
        strip.resize(400, 40);
        // Widening to 400 drops maxOffset to 400, so −500 clamps to −400 and the last chip stays
        // at the right edge.
        QCOMPARE(strip.offset(), -400.0);
        // A narrower one leaves the offset alone.
        strip.resize(200, 40);
        // At 200 px maxOffset grows to 600, so −400 stays in range and is kept.
        QCOMPARE(strip.offset(), -400.0);
    }

    void narrowContentPassesTheWheelOn()
    {
        // Two chips make 200 px, which fits in 300 px, so there is nothing to scroll and no arrow
        // shows.
        HScrollView strip(chipRow(2));
        strip.resize(300, 40);
        ScreenTest::settle(&strip);
        QVERIFY(!strip.leftArrowVisible());
        QVERIFY(!strip.rightArrowVisible());
        const QPointF pos(150, 15);
        QWheelEvent event(pos, strip.mapToGlobal(pos), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&strip, &event);
        // The strip leaves the event unaccepted, so a parent can scroll with it instead.
        QVERIFY(!event.isAccepted());
        QCOMPARE(strip.offset(), 0.0);
    }

    void focusedChipComesClearOfTheArrows()
    {
        auto *chips = new StatusLineChips;
        HScrollView strip(chips);
        strip.resize(200, 32);
        ScreenTest::settle(&strip);
        QVERIFY(strip.maxOffset() > 0);
        chips->setFocus(Qt::TabFocusReason);
        // An arrow's lane is its size plus 4 px; a focused chip must lie inside the strip and out
        // of the lane of any arrow that shows.
        const int lane = DragScroll::kArrowSize + 4;
        for (int i = 0; i < chips->count(); ++i) {
            if (i > 0)
                QTest::keyClick(chips, Qt::Key_Right);
            // chipRect is in the chip row's coordinates and is mapped into the strip's through the
            // row's position.
            const QRect shown = chips->chipRect(i).translated(chips->mapTo(&strip, QPoint(0, 0)));
            QVERIFY2(shown.left() >= 0 && shown.right() < strip.width(), qPrintable(QString::number(i)));
            if (strip.leftArrowVisible())
                QVERIFY2(shown.left() >= lane, qPrintable(QString::number(i)));
            if (strip.rightArrowVisible())
                QVERIFY2(shown.right() < strip.width() - lane, qPrintable(QString::number(i)));
        }
        // Walking focus to the last chip brought the strip to its end, so the right arrow is gone.
        QVERIFY(!strip.rightArrowVisible());
        QTest::keyClick(chips, Qt::Key_Left);
        // Left then Space picks chip 8 of 0–9, which must sit clear of the left arrow.
        QTest::keyClick(chips, Qt::Key_Space);
        QCOMPARE(chips->picked, 8);
        const QRect picked = chips->chipRect(8).translated(chips->mapTo(&strip, QPoint(0, 0)));
        QVERIFY(picked.left() >= lane);
        QVERIFY(!ScreenTest::captureAt(&strip, QStringLiteral("chip-strip-focused-clear-of-arrows"), 2).isEmpty());
    }

    void emptyStripIs40High()
    {
        HScrollView strip;
        // With no content the height hint is the kEmptyHeight constant.
        QCOMPARE(strip.sizeHint().height(), DragScroll::kEmptyHeight);
    }

    void dragMovesAndCancelsTheClick()
    {
        auto *row = chipRow(8);
        HScrollView strip(row);
        strip.resize(300, 40);
        ScreenTest::settle(&strip);
        auto *chip = row->findChildren<QPushButton *>().at(1);
        QSignalSpy clicked(chip, &QPushButton::clicked);

        // A move below 4 px is still a click.
        const QPoint start = chip->rect().center();
        QTest::mousePress(chip, Qt::LeftButton, {}, start);
        QTest::mouseMove(chip, start + QPoint(-2, 0));
        QTest::mouseRelease(chip, Qt::LeftButton, {}, start + QPoint(-2, 0));
        // A 2 px move is under the 4 px threshold: a click, and the strip does not move.
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(strip.offset(), 0.0);

        // A drag of 60 px moves the strip and is no click.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), chip->mapToGlobal(QPointF(start)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        const QPointF globalStart = chip->mapToGlobal(QPointF(start));
        QApplication::sendEvent(chip, &press);
        for (int dx = -10; dx >= -60; dx -= 10) {
            const QPointF p = QPointF(start) + QPointF(dx, 0);
            const QPointF global = globalStart + QPointF(dx, 0);
            QMouseEvent move(QEvent::MouseMove, p, global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(chip, &move);
        }
        // The strip follows the drag one to one, so 60 px left gives an offset of −60.
        QCOMPARE(strip.offset(), -60.0);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(start), chip->mapToGlobal(QPointF(start)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(chip, &release);
        // After a drag the release gives no click, and the chip is not left pressed.
        QCOMPARE(clicked.count(), 1);
        QVERIFY(!chip->isDown());
    }

    void pasteboardCopy()
    {
        // The shared toast center keeps its settings across tests, so the hide delay is put back
        // to its default first.
        ToastCenter::shared().setHideDelayMs(ToastCenter::kHideDelayMs);
        Pasteboard::copy(QStringLiteral("订单 123"));
        ToastCenter::shared().confirmCopy(QStringLiteral("订单号已复制"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("订单 123"));
        QCOMPARE(ToastCenter::shared().message(), std::optional<QString>(QStringLiteral("订单号已复制")));
        Pasteboard::copy(QStringLiteral("x"));
        // With no text the confirmation uses the default "已复制" message and a checkmark icon.
        ToastCenter::shared().confirmCopy();
        QCOMPARE(ToastCenter::shared().message(), std::optional<QString>(QStringLiteral("已复制")));
        QCOMPARE(ToastCenter::shared().icon(), QStringLiteral("checkmark.circle.fill"));

        // The pasteboard alone changes only the clipboard.
        ToastCenter::shared().show(QStringLiteral("之前"));
        Pasteboard::copy(QStringLiteral("静默"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("静默"));
        QCOMPARE(ToastCenter::shared().message(), std::optional<QString>(QStringLiteral("之前")));
    }

    void resultAlertsAreDistinct()
    {
        const ResultAlert a(QStringLiteral("已保存"), QStringLiteral("设置已更新"));
        const ResultAlert b(QStringLiteral("已保存"), QStringLiteral("设置已更新"));
        // Equal texts, yet each alert gets its own id, so two alerts are never equal.
        QVERIFY(!(a == b));
        QVERIFY(a.id != b.id);

        QWidget page;
        ScreenTest::settle(&page);
        bool ok = false;
        bool dismissed = false;
        // present returns the shown box; the first callback runs on OK and the second on
        // dismissal.
        QMessageBox *box = ResultAlertBox::present(a, &page, [&ok] { ok = true; }, [&dismissed] { dismissed = true; });
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QCOMPARE(box->text(), QStringLiteral("已保存"));
        QCOMPARE(box->informativeText(), QStringLiteral("设置已更新"));
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->buttons().first()->text(), QStringLiteral("好"));
        QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
        // Dismissal is reported after the click is handled, so it is polled; OK has run by then.
        QTRY_VERIFY(dismissed);
        QVERIFY(ok);
    }

    // A message under a short title is laid out on its own line length (not
    // wrapped after a few characters), the title is bold, and server texts
    // are shown as written, never as markup.
    void resultAlertFitsItsMessage()
    {
        QWidget page;
        page.resize(900, 700);
        ScreenTest::settle(&page);
        // The message ends in markup that must show as literal text.
        const ResultAlert alert(QStringLiteral("保存失败"), QStringLiteral("网络错误：服务器暂时不可用，请稍后重试 <b>x</b>"));
        QMessageBox *box = ResultAlertBox::present(alert, &page);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // Looks up QMessageBox's own title and informative labels by their object names.
        auto *title = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        auto *message = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        QVERIFY(title && message);
        QVERIFY(title->font().bold());
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        const QFontMetrics fm(message->font());
        // One line: shorter than two line spacings and at least as wide as the whole message.
        QVERIFY2(message->height() < 2 * fm.lineSpacing(), qPrintable(QString::number(message->height())));
        QVERIFY(message->width() >= fm.horizontalAdvance(alert.message));
        QVERIFY(!ScreenTest::capture(box, QStringLiteral("result-alert")).isEmpty());
        box->close();

        // A long message wraps at a readable measure.
        const ResultAlert longer(QStringLiteral("已保存"), QString(QStringLiteral("很长的说明文字。")).repeated(20));
        QMessageBox *second = ResultAlertBox::present(longer, &page);
        QVERIFY(QTest::qWaitForWindowExposed(second));
        auto *secondMessage = second->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        QVERIFY(secondMessage->width() <= ResultAlertBox::kMessageMaxWidth + 40);
        QVERIFY(secondMessage->height() > 2 * fm.lineSpacing());
        second->close();
    }

    // The clear symbol reads at scale 1: the cross stands out of its disc,
    // light and dark.
    void searchClearGlyphIsLegible_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void searchClearGlyphIsLegible()
    {
        QFETCH(bool, dark);
        // Covers both the normal and the large search box in each appearance.
        for (const bool large : {false, true}) {
            QWidget holder;
            holder.setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
            holder.setAutoFillBackground(true);
            auto *layout = new QVBoxLayout(&holder);
            auto *field = new SearchField(QStringLiteral("搜索商品"));
            auto *box = new SearchBox(QStringLiteral("搜索"), large);
            layout->addWidget(field);
            layout->addWidget(box);
            holder.resize(320, 120);
            ScreenTest::settle(&holder);
            field->setText(QStringLiteral("手机"));
            box->setText(QStringLiteral("手机"));
            QVERIFY(!ScreenTest::capture(&holder, QStringLiteral("search-clear-%1%2")
                                                      .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                                           large ? QStringLiteral("-large") : QString()))
                         .isEmpty());
            for (QToolButton *clear : {field->clearButton(), box->clearButton()}) {
                QVERIFY(clear->isVisible());
                const QImage img = clear->grab().toImage();
                const QPoint c(img.width() / 2, img.height() / 2);
                const QColor centre = img.pixelColor(c);
                // Between the arms of the cross, inside the disc.
                const QColor disc = img.pixelColor(c.x(), c.y() - int(clear->iconSize().height() * 0.38));
                QVERIFY2(qAbs(centre.lightness() - disc.lightness()) >= 60,
                         qPrintable(QStringLiteral("%1 vs %2").arg(centre.name(), disc.name())));
            }
        }
    }

    void rowChevronSize()
    {
        RowChevron chevron;
        QVERIFY(chevron.sizeHint().height() >= 10);
        chevron.resize(chevron.sizeHint());
        const QImage image = chevron.grab().toImage();
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y)
            for (int x = 0; x < image.width() && !inked; ++x)
                inked = image.pixelColor(x, y).alpha() > 0 && image.pixelColor(x, y) != chevron.palette().window().color();
        QVERIFY(inked);
    }
};

VELMORA_TEST(TestComponents)
#include "tst_components.moc"
