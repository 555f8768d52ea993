/*
 * A fixed 22 px square, transparent to the mouse so clicks reach the button under it. It paints
 * the delegate's menu glyph in the accent colour.
 */
#include "UI/Manage/ManageMenuGlyph.h"

#include "UI/Cards/CardRowDelegate.h"
#include "UI/Look/FormStyle.h"

#include <QPainter>

ManageMenuGlyph::ManageMenuGlyph(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ManageMenuGlyph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Inset by 2 px on each side, so the glyph fills an 18 px square.
    CardRowDelegate::paintMenuGlyph(p, QRectF(rect()).adjusted(2, 2, -2, -2), FormStyle::accent(palette()));
}

#include "moc_ManageMenuGlyph.cpp"
