/*
 * Checks used by tests that a DragScroll chip strip never shows a chip under its arrows. chips
 * gives each chip's rect in the strip's coordinates, and shownPart clips it to the visible view.
 * chipUnderArrow and shownWhole compare those rects with the visible arrows. walkWithArrows clicks
 * one arrow until it hides, checking after every step, and walkBothLooks runs rest, walk to the
 * end and walk back in both palettes, saving pictures. Every check returns an empty string when
 * all is well, or a message about the first problem found.
 */
#include "ChipStripCheck.h"

#include "Platform/Appearance.h"
#include "ScreenTest.h"
#include "UI/Look/ChipRow.h"
#include "UI/Look/DragScroll.h"

#include <QTest>
#include <QToolButton>

namespace {

// Horizontal extent only, e.g. "10..49" for a 40-wide rect at x 10, since QRect::right() is left +
// width - 1.
QString chipStripRectText(const QRect &r)
{
    return QStringLiteral("%1..%2").arg(r.left()).arg(r.right());
}

// The rect of the view the content is drawn in, in the strip's coordinates.
QRect chipStripView(const DragScroll *strip)
{
    // The content's parent is taken as the view. Its rect is mapped into the strip and cut to the
    // strip; it is empty without content.
    const QWidget *content = strip->content();
    if (!content || !content->parentWidget())
        return {};
    const QWidget *view = content->parentWidget();
    return QRect(view->mapTo(strip, QPoint(0, 0)), view->size()) & strip->rect();
}

} // namespace

QList<QRect> ChipStripCheck::chips(const DragScroll *strip)
{
    QList<QRect> result;
    const QWidget *content = strip->content();
    if (!content)
        return result;
    const QPoint origin = content->mapTo(strip, QPoint(0, 0));
    // A ChipRow paints its chips itself, so their rects come from chipRect; any other content
    // counts its visible child widgets.
    if (const auto *row = qobject_cast<const ChipRow *>(content)) {
        for (int i = 0; i < row->count(); ++i)
            result.append(row->chipRect(i).translated(origin));
        return result;
    }
    for (const QObject *child : content->children()) {
        const auto *w = qobject_cast<const QWidget *>(child);
        // children() also holds non-widgets and hidden widgets; both are skipped.
        if (w && !w->isHidden())
            result.append(w->geometry().translated(origin));
    }
    return result;
}

QRect ChipStripCheck::shownPart(const DragScroll *strip, const QRect &chip)
{
    return chip & chipStripView(strip);
}

QString ChipStripCheck::chipUnderArrow(const DragScroll *strip)
{
    const QList<QRect> all = chips(strip);
    for (int i = 0; i < all.size(); ++i) {
        const QRect shown = shownPart(strip, all.at(i));
        // A chip scrolled fully out of view cannot be under an arrow.
        if (shown.isEmpty())
            continue;
        for (const QToolButton *arrow : {strip->leftArrow(), strip->rightArrow()}) {
            if (arrow->isVisible() && shown.intersects(arrow->geometry()))
                return QStringLiteral("chip %1 shows at %2 under the arrow at %3 (offset %4)")
                    .arg(i)
                    .arg(chipStripRectText(shown), chipStripRectText(arrow->geometry()))
                    .arg(strip->offset());
        }
    }
    return {};
}

QString ChipStripCheck::shownWhole(const DragScroll *strip, const QRect &chip)
{
    // A chip cut off by the view is reported before any arrow overlap.
    if (shownPart(strip, chip) != chip)
        return QStringLiteral("chip at %1 shows only %2 (offset %3)")
            .arg(chipStripRectText(chip), chipStripRectText(shownPart(strip, chip)))
            .arg(strip->offset());
    for (const QToolButton *arrow : {strip->leftArrow(), strip->rightArrow()}) {
        if (arrow->isVisible() && chip.intersects(arrow->geometry()))
            return QStringLiteral("chip at %1 under the arrow at %2")
                .arg(chipStripRectText(chip), chipStripRectText(arrow->geometry()));
    }
    return {};
}

QString ChipStripCheck::walkWithArrows(DragScroll *strip, bool towardsEnd)
{
    QToolButton *arrow = towardsEnd ? strip->rightArrow() : strip->leftArrow();
    // Every click moves a step; a strip is walked in a few of them.
    for (int clicks = 0; arrow->isVisible(); ++clicks) {
        if (clicks > 100)
            return QStringLiteral("the arrow never hid");
        // Going toward the end moves the offset down by kArrowStep.
        const qreal step = towardsEnd ? -DragScroll::kArrowStep : DragScroll::kArrowStep;
        // The target is clamped to maxOffset, so the last click is expected to stop at the limit,
        // not past it.
        const qreal target = DragScroll::clamp(strip->offset() + step, strip->maxOffset());
        QTest::mouseClick(arrow, Qt::LeftButton);
        // Adding 1 to both sides keeps qFuzzyCompare usable when the offset is 0.
        if (!QTest::qWaitFor([&] { return qFuzzyCompare(strip->offset() + 1, target + 1); }))
            return QStringLiteral("the strip stopped at %1, not %2").arg(strip->offset()).arg(target);
        if (const QString covered = chipUnderArrow(strip); !covered.isEmpty())
            return covered;
    }
    const QList<QRect> all = chips(strip);
    if (all.isEmpty())
        return QStringLiteral("no chips");
    // Once the arrow hides, the chip at that end must be fully shown and clear of both arrows.
    return shownWhole(strip, towardsEnd ? all.last() : all.first());
}

QString ChipStripCheck::walkBothLooks(DragScroll *strip, QWidget *page, const QString &name)
{
    for (const bool dark : {false, true}) {
        page->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Each look starts from offset 0, the strip at rest.
        strip->setOffset(0);
        if (const QString covered = chipUnderArrow(strip); !covered.isEmpty())
            return look + QStringLiteral(" at rest: ") + covered;
        const QString rest = name + QStringLiteral("-rest-") + look;
        // The rest state is captured at scales 1 and 2; the end state only at 2.
        if (ScreenTest::captureAt(strip, rest, 1).isEmpty()
            || ScreenTest::captureAt(strip, rest + QStringLiteral("@2x"), 2).isEmpty())
            return QStringLiteral("no picture of ") + rest;
        if (const QString walked = walkWithArrows(strip, true); !walked.isEmpty())
            return look + QStringLiteral(" to the end: ") + walked;
        if (ScreenTest::captureAt(strip, name + QStringLiteral("-end-") + look + QStringLiteral("@2x"), 2).isEmpty())
            return QStringLiteral("no picture of the end");
        if (const QString walked = walkWithArrows(strip, false); !walked.isEmpty())
            return look + QStringLiteral(" back to the start: ") + walked;
    }
    return {};
}
