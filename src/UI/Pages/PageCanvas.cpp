/*
 * Fills the whole widget with the palette's page background on every repaint.
 */
#include "UI/Pages/PageCanvas.h"

#include "UI/Look/FormStyle.h"

#include <QPainter>

void PageCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), FormStyle::pageBackground(palette()));
}

#include "moc_PageCanvas.cpp"
