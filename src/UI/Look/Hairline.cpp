#include "UI/Look/Hairline.h"

#include "Platform/Appearance.h"

#include <QPainter>

Hairline::Hairline(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(1);
    else
        setFixedWidth(1);
}

void Hairline::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Appearance::separator(this));
}
