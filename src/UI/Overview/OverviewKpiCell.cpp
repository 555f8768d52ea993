/*
 * Draws one key figure as a card with three lines. The first holds the title and an optional note
 * at the row's end, the second the value, and the third the earlier figure, a label, an optional
 * arrow and the change text. setKpi stores the figure, rewrites the accessible name and
 * description and schedules a repaint. paintEvent paints the card first and then the text on top.
 * sizeHint adds the three font heights, two 6 px gaps and 12 px of padding above and below, and
 * leaves the width to the layout.
 */
#include "UI/Overview/OverviewKpiCell.h"

#include "Models/NamedColor.h"
#include "Platform/Appearance.h"
#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kKpiPadH = 16;
constexpr int kKpiPadV = 12;
constexpr int kKpiSpacing = 6;

QFont kpiTitleFont() { return Appearance::font(12.5); }
QFont kpiValueFont()
{
    QFont f = FormStyle::monoDigitFont(20);
    f.setWeight(QFont::DemiBold);
    return f;
}
QFont kpiSmallFont() { return Appearance::font(12); }

} // namespace

OverviewKpiCell::OverviewKpiCell(QWidget *parent)
    : OverviewCard(12, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void OverviewKpiCell::setKpi(const OrderTrendFigures::Kpi &kpi)
{
    m_kpi = kpi;
    // With a note the name reads title（note）; without one it is just the title.
    setAccessibleName(kpi.note.isEmpty() ? kpi.title : kpi.title + u"（"_s + kpi.note + u"）"_s);
    setAccessibleDescription(kpi.value + u' ' + kpi.sub + u' ' + kpi.label + u' ' + kpi.change.text);
    update();
}

QColor OverviewKpiCell::changeColor() const
{
    // No direction gives the secondary grey; up is red and down is green.
    if (!m_kpi.change.up)
        return FormStyle::secondary(palette());
    return *m_kpi.change.up ? NamedColor::red() : NamedColor::green();
}

QSize OverviewKpiCell::sizeHint() const
{
    // Follows paintEvent's vertical steps: padding, title line, gap, value line, gap, small line,
    // padding.
    const qreal h = kKpiPadV * 2 + QFontMetricsF(kpiTitleFont()).height() + kKpiSpacing
                    + QFontMetricsF(kpiValueFont()).height() + kKpiSpacing + QFontMetricsF(kpiSmallFont()).height();
    return QSize(280, int(std::ceil(h)));
}

QSize OverviewKpiCell::minimumSizeHint() const { return QSize(160, sizeHint().height()); }

void OverviewKpiCell::paintEvent(QPaintEvent *event)
{
    // The card background comes first, then a separate painter draws the text over it.
    OverviewCard::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const qreal textWidth = width() - 2 * kKpiPadH;
    qreal y = kKpiPadV;

    const QFontMetricsF titleMetrics(kpiTitleFont());
    p.setFont(kpiTitleFont());
    p.setPen(FormStyle::secondary(pal));
    p.drawText(QRectF(kKpiPadH, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(m_kpi.title, Qt::ElideRight, textWidth));
    if (!m_kpi.note.isEmpty()) {
        // What the figure counts, at the title row's end.
        const QFontMetricsF noteMetrics(kpiSmallFont());
        // The note starts 8 px after the title's full advance, measured before eliding, so a long
        // title leaves the note a zero-width box.
        const qreal titleEnd = kKpiPadH + titleMetrics.horizontalAdvance(m_kpi.title) + 8;
        p.setFont(kpiSmallFont());
        p.setPen(FormStyle::tertiary(pal));
        // Right-aligned in the space after the title, so a short note sits against the right
        // padding.
        p.drawText(QRectF(titleEnd, y, std::max<qreal>(0, kKpiPadH + textWidth - titleEnd), titleMetrics.height()),
                   Qt::AlignRight | Qt::AlignVCenter,
                   noteMetrics.elidedText(m_kpi.note, Qt::ElideRight, kKpiPadH + textWidth - titleEnd));
    }
    y += titleMetrics.height() + kKpiSpacing;

    const QFontMetricsF valueMetrics(kpiValueFont());
    p.setFont(kpiValueFont());
    p.setPen(FormStyle::primary(pal));
    p.drawText(QRectF(kKpiPadH, y, textWidth, valueMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               valueMetrics.elidedText(m_kpi.value, Qt::ElideRight, textWidth));
    y += valueMetrics.height() + kKpiSpacing;

    // The earlier figure, then the comparison.
    const QFontMetricsF small(kpiSmallFont());
    const QRectF line(kKpiPadH, y, textWidth, small.height());
    p.setFont(kpiSmallFont());
    p.setPen(FormStyle::tertiary(pal));
    qreal x = line.left();
    p.drawText(QRectF(x, line.top(), textWidth, line.height()), Qt::AlignLeft | Qt::AlignVCenter, m_kpi.sub);
    // Each part starts after the previous one's measured advance plus a gap: 10 px after sub, 3 px
    // after the label.
    x += small.horizontalAdvance(m_kpi.sub) + 10;
    p.drawText(QRectF(x, line.top(), line.right() - x, line.height()), Qt::AlignLeft | Qt::AlignVCenter, m_kpi.label);
    x += small.horizontalAdvance(m_kpi.label) + 3;
    const QColor color = changeColor();
    // The arrow is drawn only when change.up holds a value; without it the change text follows the
    // label directly.
    if (m_kpi.change.up) {
        const qreal s = 7;
        const qreal cy = line.center().y();
        QPainterPath arrow;
        // Both arrows are 7 px triangles centred on the line and inset half a pixel: up has its
        // base at cy + 3 and its tip at cy - 3, down the reverse.
        if (*m_kpi.change.up) {
            arrow.moveTo(x, cy + s / 2 - 0.5);
            arrow.lineTo(x + s, cy + s / 2 - 0.5);
            arrow.lineTo(x + s / 2, cy - s / 2 + 0.5);
        } else {
            arrow.moveTo(x, cy - s / 2 + 0.5);
            arrow.lineTo(x + s, cy - s / 2 + 0.5);
            arrow.lineTo(x + s / 2, cy + s / 2 - 0.5);
        }
        arrow.closeSubpath();
        p.fillPath(arrow, color);
        // The change text starts 3 px past the 7 px arrow.
        x += s + 3;
    }
    // The text takes the same colour as the arrow.
    p.setPen(color);
    p.drawText(QRectF(x, line.top(), std::max<qreal>(0, line.right() - x), line.height()),
               Qt::AlignLeft | Qt::AlignVCenter, m_kpi.change.text);
}
