#include "TestRegistry.h"

#include "ChipStripCheck.h"
#include "Platform/Appearance.h"
#include "ScreenTest.h"
#include "UI/Look/ChipRow.h"
#include "UI/Look/DragScroll.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The status filters' shape: painted chips of uneven widths in one line.
class StripStatusChips : public ChipRow
{
public:
    StripStatusChips()
        : ChipRow({.gap = 6, .padH = 10, .height = 24, .insetH = 12, .insetV = 4, .fontPx = 12}, nullptr)
    {
    }
    int count() const override { return int(kTexts.size()); }
    QString chipText(int i) const override { return kTexts.at(i); }

protected:
    ChipLook chipLook(int i, const QPalette &pal) const override
    {
        if (i == 0)
            return {Appearance::accent(this), Qt::white, {}, 0};
        return {pal.color(QPalette::Button), pal.color(QPalette::ButtonText), pal.color(QPalette::Mid), 1};
    }
    void pick(int) override {}

private:
    const QStringList kTexts{u"全部"_s,   u"待付款"_s, u"待发货"_s, u"已发货"_s, u"已完成"_s,
                             u"退款中"_s, u"已关闭"_s, u"待评价"_s, u"部分退款"_s};
};

// The same line made of buttons, the shape of the order status chips.
QWidget *stripButtonChips()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->setSpacing(6);
    for (const QString &text : {u"全部"_s, u"待付款"_s, u"待发货"_s, u"已发货"_s, u"已完成"_s, u"退款中"_s,
                                u"已关闭"_s, u"部分退款"_s}) {
        auto *chip = new QPushButton(text);
        chip->setFocusPolicy(Qt::TabFocus);
        layout->addWidget(chip);
    }
    row->adjustSize();
    return row;
}

} // namespace

// The sideways chip strip: its arrows take lanes of their own, so at rest
// and after any scroll no chip shows under an arrow; the arrows walk it to
// either end with the end chip whole, and a chip that takes the keyboard
// focus comes whole into view.
class TestChipStrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arrowsNeverCoverAChip_data()
    {
        QTest::addColumn<bool>("painted");
        QTest::addColumn<QString>("width");
        for (const bool painted : {true, false}) {
            for (const char *width : {"narrow", "one chip short", "two pixels short", "exact", "wide"})
                QTest::addRow("%s, %s", painted ? "painted" : "buttons", width) << painted << QString::fromLatin1(width);
        }
    }

    void arrowsNeverCoverAChip()
    {
        QFETCH(bool, painted);
        QFETCH(QString, width);
        HScrollView strip(painted ? static_cast<QWidget *>(new StripStatusChips) : stripButtonChips());
        const int natural = strip.sizeHint().width();
        strip.resize(natural + 80, strip.sizeHint().height());
        ScreenTest::settle(&strip);
        const QList<QRect> laidOut = ChipStripCheck::chips(&strip);
        QVERIFY(laidOut.size() > 5);
        const int stripWidth = width == u"narrow"_s           ? 160
                               : width == u"one chip short"_s  ? natural - laidOut.last().width()
                               : width == u"two pixels short"_s ? natural - 2
                               : width == u"exact"_s           ? natural
                                                               : natural + 80;
        strip.resize(stripWidth, strip.height());
        ScreenTest::settle(&strip);
        const bool scrolls = stripWidth < natural - 1;
        QCOMPARE(strip.rightArrowVisible(), scrolls);
        QVERIFY(!strip.leftArrowVisible());

        // At rest.
        QCOMPARE(ChipStripCheck::chipUnderArrow(&strip), QString());
        QCOMPARE(ChipStripCheck::shownWhole(&strip, ChipStripCheck::chips(&strip).first()), QString());
        // Wherever a drag or the wheel leaves it.
        for (const qreal at : {-1.5, -strip.maxOffset() / 3, -strip.maxOffset() / 2 - 0.5, -strip.maxOffset() + 1.5}) {
            strip.setOffset(at);
            QCOMPARE(ChipStripCheck::chipUnderArrow(&strip), QString());
        }
        strip.setOffset(0);
        // The arrows walk it to the last chip and back to the first, whole.
        QCOMPARE(ChipStripCheck::walkWithArrows(&strip, true), QString());
        QCOMPARE(strip.offset(), -strip.maxOffset());
        QCOMPARE(ChipStripCheck::walkWithArrows(&strip, false), QString());
        QCOMPARE(strip.offset(), 0.0);

        // The keyboard: every chip that takes the focus shows whole, there
        // and back.
        strip.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&strip));
        const int count = int(laidOut.size());
        QList<int> order;
        for (int i = 0; i < count; ++i)
            order.append(i);
        for (int i = count - 2; i >= 0; --i)
            order.append(i);
        auto *chips = qobject_cast<ChipRow *>(strip.content());
        const QList<QPushButton *> buttons = strip.content()->findChildren<QPushButton *>();
        if (chips)
            chips->setFocus(Qt::TabFocusReason);
        for (int k = 0; k < order.size(); ++k) {
            const int i = order.at(k);
            if (chips && k > 0)
                QTest::keyClick(chips, i > order.at(k - 1) ? Qt::Key_Right : Qt::Key_Left);
            else if (!chips)
                buttons.at(i)->setFocus(Qt::TabFocusReason);
            const QString where = u"chip %1: "_s.arg(i);
            QCOMPARE(where + ChipStripCheck::shownWhole(&strip, ChipStripCheck::chips(&strip).at(i)), where);
            QCOMPARE(where + ChipStripCheck::chipUnderArrow(&strip), where);
        }
    }

    // The reveal rule alone: the least move that shows a part whole, clear of
    // the arrow lanes that show once it is there.
    void revealOffset_data()
    {
        QTest::addColumn<qreal>("from");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<qreal>("expected");
        // Content 600 wide in a strip of 200: the offset runs from -400 to 0.
        QTest::newRow("already clear") << -100.0 << 150 << 180 << -100.0;
        QTest::newRow("under the right arrow") << 0.0 << 150 << 190 << -17.0;
        QTest::newRow("under the left arrow") << -200.0 << 210 << 260 << -184.0;
        QTest::newRow("near the start goes to it") << -40.0 << 12 << 60 << 0.0;
        QTest::newRow("near the end goes to it") << -380.0 << 540 << 588 << -400.0;
        QTest::newRow("beyond the right") << -100.0 << 400 << 450 << -277.0;
    }

    void revealOffset()
    {
        QFETCH(qreal, from);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(qreal, expected);
        QCOMPARE(DragScroll::revealOffset(from, left, right, 400, 200), expected);
        const auto [viewLeft, viewRight] = DragScroll::viewSpan(expected, 400, 200);
        QVERIFY(left + expected >= viewLeft);
        QVERIFY(right + expected < viewRight);
    }

    void viewSpan_data()
    {
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<qreal>("maxOffset");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("fits") << 0.0 << 0.0 << 0 << 200;
        QTest::newRow("one pixel over") << 0.0 << 1.0 << 0 << 200;
        QTest::newRow("at the start") << 0.0 << 400.0 << 0 << 200 - DragScroll::kArrowLane;
        QTest::newRow("between") << -100.0 << 400.0 << DragScroll::kArrowLane << 200 - DragScroll::kArrowLane;
        QTest::newRow("at the end") << -400.0 << 400.0 << DragScroll::kArrowLane << 200;
    }

    void viewSpan()
    {
        QFETCH(qreal, offset);
        QFETCH(qreal, maxOffset);
        QFETCH(int, from);
        QFETCH(int, to);
        QCOMPARE(DragScroll::viewSpan(offset, maxOffset, 200), std::make_pair(from, to));
    }

    // Pictures of a narrow strip at rest, between and at the end, light and
    // dark, at 1× and 2×.
    void shots()
    {
        HScrollView strip(new StripStatusChips);
        strip.resize(260, strip.sizeHint().height());
        for (const bool dark : {false, true}) {
            strip.setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
            const QString look = dark ? u"dark"_s : u"light"_s;
            for (const auto &[where, offset] : {std::pair{u"rest"_s, 0.0}, std::pair{u"between"_s, -120.0},
                                                 std::pair{u"end"_s, -10000.0}}) {
                strip.setOffset(offset);
                const QString name = u"chip-strip-"_s + where + u'-' + look;
                QVERIFY(!ScreenTest::capture(&strip, name).isEmpty());
                QVERIFY(!ScreenTest::captureAt(&strip, name + u"@2x"_s, 2).isEmpty());
                QCOMPARE(ChipStripCheck::chipUnderArrow(&strip), QString());
            }
        }
    }
};

VELMORA_TEST(TestChipStrip)
#include "tst_chipstrip.moc"
