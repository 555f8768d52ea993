/*
 * Draws the hint shown while pictures are dragged over a chat room. The widget is transparent to
 * the mouse, so events reach the widgets beneath it, and it starts hidden for its owner to show
 * and hide. Each paint draws a dashed rounded border with a faint accent fill, then a centred
 * plate carrying the picture icon and the label.
 */
#include "UI/Chat/DropOverlay.h"

#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

DropOverlay::DropOverlay(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void DropOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = Appearance::accent(this);
    // The frame sits 8 px inside each edge; the path goes 1 px further in so the 2 px pen is not
    // clipped.
    const QRectF box = QRectF(rect()).adjusted(8, 8, -8, -8);
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(1, 1, -1, -1), 10, 10);
    QColor tint = accent;
    tint.setAlphaF(0.06f);
    p.fillPath(shape, tint);
    QPen pen(accent, 2);
    pen.setDashPattern({3, 3}); // 6 pt dashes and gaps at width 2
    p.setPen(pen);
    p.drawPath(shape);

    const QFont font = Appearance::font(20, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const qreal icon = 22;
    const qreal textWidth = metrics.horizontalAdvance(kText);
    // Icon, an 8 px gap and the label form one run, centred horizontally.
    const qreal total = icon + 8 + textWidth;
    const QPointF start(box.center().x() - total / 2, box.center().y());
    // A plate under the label, so it reads over pictures and bubbles too.
    QColor plate = Appearance::textBackground(this);
    plate.setAlphaF(0.94f);
    QPainterPath plateShape;
    // The plate reaches 16 px beyond the run at each side and 10 px above and below the text.
    plateShape.addRoundedRect(QRectF(start.x() - 16, start.y() - metrics.height() / 2 - 10, total + 32,
                                     metrics.height() + 20),
                              12, 12);
    p.setPen(Qt::NoPen);
    p.fillPath(plateShape, plate);
    p.drawPixmap(QPointF(start.x(), start.y() - icon / 2), Icons::pixmap(u"photo"_s, int(icon), accent, devicePixelRatioF()));
    p.setFont(font);
    p.setPen(accent);
    p.drawText(QRectF(start.x() + icon + 8, start.y() - metrics.height() / 2, textWidth + 2, metrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter, kText);
}
