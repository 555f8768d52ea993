/*
 * Paints the hint shown while files are dragged over the image manager. The widget ignores the
 * mouse, so drag events keep reaching the widget beneath. It starts hidden and its owner shows it.
 * Each paint draws an accent tint, a dashed rounded frame, and a centred plate carrying the icon,
 * title and detail text.
 */
#include "UI/QuickReply/ImagesDropOverlay.h"

#include "UI/Look/FormStyle.h"
#include "Platform/Icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

ImagesDropOverlay::ImagesDropOverlay(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void ImagesDropOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const QColor accent = FormStyle::accent(pal);
    p.fillRect(rect(), FormStyle::accent(pal, 0.08));

    const qreal pen = 2.5;
    QPainterPath frame;
    // The inset adds half the pen width, so the 2.5 wide stroke runs from 14 to 16.5 in from each
    // edge.
    frame.addRoundedRect(QRectF(rect()).adjusted(14 + pen / 2, 14 + pen / 2, -14 - pen / 2, -14 - pen / 2), 14, 14);
    QPen dashed(accent, pen, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths are given in pen widths, so 9 / 2.5 = 3.6 widths yields 9 px dashes and 6 px
    // gaps.
    dashed.setDashPattern({9 / pen, 6 / pen});
    dashed.setMiterLimit(10);
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawPath(frame);

    // A plate under the texts, so they read over the pictures.
    const QFont titleFont = FormStyle::font(16, QFont::Medium);
    const QFont detailFont = FormStyle::font(12.5);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF detailMetrics(detailFont);
    const qreal icon = 38;
    // The column is as wide as the wider of the two texts.
    const qreal width = std::max(titleMetrics.horizontalAdvance(kTitle), detailMetrics.horizontalAdvance(kDetail));
    // The column stacks the 38 px icon, an 8 px gap, the title line, another 8 px gap and the
    // detail line.
    const qreal height = icon + 8 + titleMetrics.height() + 8 + detailMetrics.height();
    const QPointF centre = QRectF(rect()).center();
    const QRectF column(centre.x() - width / 2, centre.y() - height / 2, width, height);
    QColor plate = FormStyle::textBackground(pal);
    plate.setAlphaF(0.92f);
    QPainterPath plateShape;
    // The plate reaches 24 past the column on each side and 18 above and below it.
    plateShape.addRoundedRect(column.adjusted(-24, -18, 24, 18), 14, 14);
    p.setPen(Qt::NoPen);
    p.fillPath(plateShape, plate);

    p.drawPixmap(QPointF(centre.x() - icon / 2, column.top()),
                 Icons::pixmap(u"square.and.arrow.down.on.square"_s, int(icon), accent, devicePixelRatioF()));
    qreal y = column.top() + icon + 8;
    p.setFont(titleFont);
    p.setPen(accent);
    // The text box is 4 wider than the measured width on each side, centred on the same axis as
    // the column.
    p.drawText(QRectF(column.left() - 4, y, width + 8, titleMetrics.height()), Qt::AlignCenter, kTitle);
    y += titleMetrics.height() + 8;
    p.setFont(detailFont);
    p.setPen(FormStyle::secondary(pal));
    p.drawText(QRectF(column.left() - 4, y, width + 8, detailMetrics.height()), Qt::AlignCenter, kDetail);
}
