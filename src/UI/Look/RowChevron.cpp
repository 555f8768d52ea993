#include "UI/Look/RowChevron.h"

#include "Platform/Appearance.h"

#include <QPainter>
#include <QPainterPath>

RowChevron::RowChevron(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize RowChevron::sizeHint() const { return {8, 13}; }

void RowChevron::paintEvent(QPaintEvent *)
{
    // Drawn as a stroke rather than an icon so it stays crisp at this size.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1.5, 2, -1.5, -2);
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right(), r.center().y());
    path.lineTo(r.left(), r.bottom());
    p.setPen(QPen(Appearance::tertiary(this), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

#include "moc_RowChevron.cpp"
