#pragma once

#include <QList>
#include <QRect>
#include <QString>

class DragScroll;
class QWidget;

// Checks of a sideways chip strip shared by the screens' tests: where its
// chips show, that none shows under an arrow, and walking it end to end with
// its arrows.
namespace ChipStripCheck {

// The chips of the strip's content in the strip's coordinates: the painted
// chips of a ChipRow, else the content's visible child widgets.
QList<QRect> chips(const DragScroll *strip);

// The part of a chip (in the strip's coordinates) the strip shows: clipped
// by the view the content is drawn in.
QRect shownPart(const DragScroll *strip, const QRect &chip);

// Empty when no chip shows under an arrow that shows; else what does.
QString chipUnderArrow(const DragScroll *strip);

// Empty when the chip shows whole and clear of both arrows; else why not.
QString shownWhole(const DragScroll *strip, const QRect &chip);

// Clicks the arrow towards `towardsEnd` until it hides, waiting out each
// scroll and checking the chips after it; empty when that went well, else
// what went wrong.
QString walkWithArrows(DragScroll *strip, bool towardsEnd);

// In the light and the dark look (set on `page`, the screen the strip is
// on): checks the strip at rest, walks it to its end and back, and saves
// pictures of it as "<name>-rest-<look>" (1× and @2x) and
// "<name>-end-<look>@2x". Empty when that went well, else what went wrong.
QString walkBothLooks(DragScroll *strip, QWidget *page, const QString &name);

} // namespace ChipStripCheck
