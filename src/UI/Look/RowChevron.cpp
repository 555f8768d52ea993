/*
 * Draws a small right-pointing chevron as a stroked path, either as a fixed-size widget in the
 * tertiary colour or through draw with any painter and box.
 */
#include "UI/Look/RowChevron.h"

#include "Platform/Appearance.h"

#include <QPainter>
#include <QPainterPath>

RowChevron::RowChevron(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize RowChevron::sizeHint() const { return {kWidth, kHeight}; }

void RowChevron::draw(QPainter &p, const QRectF &box, const QColor &color)
{
    // Drawn as a stroke rather than an icon so it stays crisp at this size.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Points run top-left, right-centre, bottom-left inside the box inset 1.5 px sideways and 2 px
    // vertically; save and restore keep the caller's painter state.
    const QRectF r = box.adjusted(1.5, 2, -1.5, -2);
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right(), r.center().y());
    path.lineTo(r.left(), r.bottom());
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

void RowChevron::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    draw(p, QRectF(rect()), Appearance::tertiary(this));
}

#include "moc_RowChevron.cpp"
