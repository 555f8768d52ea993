/*
 * A thin capsule that splits its width among the status rows that have orders, each drawn in its
 * card's colour. setRows stores the rows and asks for a repaint. segments works out the rectangles
 * from the current width, so a resize changes them with no new rows. paintEvent draws the faint
 * capsule, then those segments clipped to it.
 */
#include "UI/Overview/OverviewStatusStrip.h"

#include "UI/Look/FormStyle.h"

#include <QPainter>
#include <QPainterPath>

OverviewStatusStrip::OverviewStatusStrip(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void OverviewStatusStrip::setRows(const QList<OrderPeriodFigures::StatusRow> &rows)
{
    m_rows = rows;
    update();
}

QList<std::pair<QRectF, QColor>> OverviewStatusStrip::segments() const
{
    QList<std::pair<QRectF, QColor>> out;
    const qint64 denominator = OrderPeriodFigures::shareDenominator(m_rows);
    qreal x = 0;
    for (const OrderPeriodFigures::StatusRow &row : m_rows) {
        // Rows with no orders get no segment and no gap, so they take no width.
        if (row.metric.count < 1)
            continue;
        const qreal w = OrderPeriodFigures::segmentWidth(width(), row.metric.count, denominator);
        out.append({QRectF(x, 0, w, height()), row.card.color});
        // Each segment is followed by a 2-pixel gap before the next one starts.
        x += w + 2;
    }
    return out;
}

void OverviewStatusStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(capsule, FormStyle::primary(palette(), 0.05));
    // Clipping to the capsule rounds off the outer ends of the first and last segments.
    p.setClipPath(capsule);
    for (const auto &[segment, color] : segments())
        FormStyle::fillRounded(p, segment, 3, FormStyle::withAlpha(color, 0.85));
}
