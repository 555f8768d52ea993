/*
 * Checks the wrapping layout's measure and place functions against one table of item sizes, then
 * checks that the check-box group wraps its boxes with the same rule. measure returns the block
 * size for an optional proposed width, and place returns one frame per item inside given bounds.
 * Every table row uses item spacing 10 and line spacing 5, so each row's measured size and frames
 * must agree.
 */
#include "TestRegistry.h"

#include "UI/Form/FormCheckbox.h"
#include "UI/Form/FormChecks.h"
#include "UI/Form/FormFlowLayout.h"

#include <QTest>

#include <optional>

using Sizes = QList<QSizeF>;
using Frames = QList<QRectF>;

// The wrapping layout: measuring and placing follow the same greedy rule.
class TestFlowLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void table_data()
    {
        QTest::addColumn<Sizes>("sizes");
        QTest::addColumn<qreal>("limit"); // < 0: no proposed width
        QTest::addColumn<QSizeF>("measured");
        QTest::addColumn<Frames>("frames");
        // spacing 10, line spacing 5
        QTest::newRow("exact fit stays on the line")
            << Sizes{{40, 20}, {50, 30}} << 100.0 << QSizeF(100, 30) << Frames{{0, 0, 40, 20}, {50, 0, 50, 30}};
        // 40 + 10 + 50 = 100 is more than 99, so the second item drops to y = 20 + 5 = 25 and the
        // height becomes 25 + 30 = 55. The measured width is the proposed 99, not the width of the
        // widest line.
        QTest::newRow("one point more wraps")
            << Sizes{{40, 20}, {50, 30}} << 99.0 << QSizeF(99, 55) << Frames{{0, 0, 40, 20}, {0, 25, 50, 30}};
        // An item that would cross 100 starts a new line even when it is wider than the limit by
        // itself. Lines start at 0, 15 and 40, and the block ends at 40 + 10 = 50.
        QTest::newRow("oversized item alone")
            << Sizes{{20, 10}, {150, 20}, {30, 10}} << 100.0 << QSizeF(100, 50)
            << Frames{{0, 0, 20, 10}, {0, 15, 150, 20}, {0, 40, 30, 10}};
        QTest::newRow("oversized first item stays")
            << Sizes{{150, 20}, {30, 10}} << 100.0 << QSizeF(100, 35) << Frames{{0, 0, 150, 20}, {0, 25, 30, 10}};
        QTest::newRow("no limit is one line")
            << Sizes{{40, 20}, {50, 30}, {60, 10}} << -1.0 << QSizeF(170, 30)
            << Frames{{0, 0, 40, 20}, {50, 0, 50, 30}, {110, 0, 60, 10}};
        QTest::newRow("no items, proposed width") << Sizes{} << 80.0 << QSizeF(80, 0) << Frames{};
        QTest::newRow("no items, no width") << Sizes{} << -1.0 << QSizeF(0, 0) << Frames{};
        // The first line is as tall as its tallest item (40), so the second line starts at 40 + 5
        // = 45, and both items on it share that top.
        QTest::newRow("top-aligned lines")
            << Sizes{{30, 10}, {30, 40}, {30, 10}, {30, 20}} << 75.0 << QSizeF(75, 65)
            << Frames{{0, 0, 30, 10}, {40, 0, 30, 40}, {0, 45, 30, 10}, {40, 45, 30, 20}};
    }

    void table()
    {
        QFETCH(Sizes, sizes);
        QFETCH(qreal, limit);
        QFETCH(QSizeF, measured);
        QFETCH(Frames, frames);
        const std::optional<qreal> proposed = limit < 0 ? std::nullopt : std::optional<qreal>(limit);
        QCOMPARE(FormFlowLayout::measure(sizes, proposed, 10, 5), measured);
        // place always needs bounds, so with no proposed width it gets 1e9, which is wide enough
        // that nothing wraps.
        const qreal width = limit < 0 ? 1e9 : limit;
        QCOMPARE(FormFlowLayout::place(sizes, QRectF(0, 0, width, 1000), 10, 5), frames);
        // Placing inside bounds that do not start at the origin shifts every frame.
        Frames shifted;
        for (const QRectF &f : frames)
            shifted.append(f.translated(7, 3));
        QCOMPARE(FormFlowLayout::place(sizes, QRectF(7, 3, width, 1000), 10, 5), shifted);
    }

    void checkGroupWraps()
    {
        QList<FormChecks::Option> options;
        for (int i = 0; i < 8; ++i)
            options.append({QStringLiteral("k%1").arg(i), QStringLiteral("选项%1").arg(i)});
        FormChecks checks(options, {});
        const int boxWidth = checks.boxes().at(0)->sizeHint().width();
        // Room for exactly three boxes on a line.
        checks.resize(3 * boxWidth + 2 * 22, 400);
        checks.show();
        QCOMPARE(checks.flow()->itemSpacing(), 22.0);
        QCOMPARE(checks.flow()->lineSpacing(), 12.0);
        const auto boxes = checks.boxes();
        QCOMPARE(boxes.at(0)->geometry().top(), 7);
        // QRect::right() is left + width - 1, so subtracting one more gives the true gap between
        // the boxes.
        QCOMPARE(boxes.at(1)->x() - boxes.at(0)->geometry().right() - 1, 22);
        QCOMPARE(boxes.at(2)->y(), boxes.at(0)->y());
        QCOMPARE(boxes.at(3)->x(), 0);
        QCOMPARE(boxes.at(3)->y() - boxes.at(0)->geometry().bottom() - 1, 12);
        // Eight boxes at three per line make three lines (3, 3 and 2). The height is the top
        // offset of 7, plus three box heights, plus two line gaps of 12.
        QCOMPARE(checks.heightForWidth(checks.width()), 7 + 3 * boxes.at(0)->height() + 2 * 12);
    }
};

VELMORA_TEST(TestFlowLayout)
#include "tst_flow.moc"
