#include "UI/Pages/PageCanvas.h"

#include "UI/Look/MFStyle.h"

#include <QPainter>

void PageCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), MFStyle::pageBackground(palette()));
}

#include "moc_PageCanvas.cpp"
