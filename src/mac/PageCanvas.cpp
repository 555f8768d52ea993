/*
 * Paints the whole widget with the page background that MFStyle derives from its current palette.
 */
#include "mac/PageCanvas.h"

#include "mac/Form/MFStyle.h"

#include <QPainter>

void PageCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), MFStyle::pageBackground(palette()));
}

#include "moc_PageCanvas.cpp"
