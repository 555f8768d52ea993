/*
 * Paints one account as a clickable button. The top line holds the elided label, the count text,
 * the amount right-aligned in a fixed box and a right chevron. Below it sit a rounded track and a
 * fill whose width OrderPeriodFigures::accountFill derives from the amount, the track width and
 * the scale passed in. paintEvent lays the line out right to left on each paint, so the label only
 * gets the width the chevron, amount and counts leave. trackRect, fillRect and sizeHint all build
 * on the same line height and 8 px gap, so the hinted height matches what is painted.
 */
#include "UI/Overview/OverviewAccountRow.h"

#include "Features/Overview/OrderPeriodFigures.h"
#include "Models/NamedColor.h"
#include "Platform/Appearance.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QFont accountRowLabelFont() { return Appearance::font(14, QFont::Medium); }
QFont accountRowAmountFont() { return Appearance::font(14, QFont::DemiBold); }
QFont accountRowCountFont() { return Appearance::font(12.5); }

qreal accountRowLineHeight()
{
    // Label and amount share one line, so the taller font sets its height; the track, sizeHint and
    // paintEvent all build on this value.
    return std::max(QFontMetricsF(accountRowLabelFont()).height(), QFontMetricsF(accountRowAmountFont()).height());
}

} // namespace

OverviewAccountRow::OverviewAccountRow(const AccountSummary &row, double scale, QWidget *parent)
    : QAbstractButton(parent)
    , m_row(row)
    , m_scale(scale)
{
    setCursor(Qt::PointingHandCursor);
    // With TabFocus a mouse click does not move focus onto the row; only keyboard navigation does.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Name, description and tooltip are set once here, from the same texts the row paints.
    setAccessibleName(label());
    setAccessibleDescription(countText() + u' ' + amountText());
    setToolTip(PlainText::toolTip(label()));
}

QString OverviewAccountRow::label() const { return OrderPeriodFigures::accountLabel(m_row.account); }

QString OverviewAccountRow::countText() const { return OrderPeriodFigures::accountCountText(m_row.summary); }

QString OverviewAccountRow::amountText() const { return OrderPeriodFigures::money(m_row.summary.revenue.amount); }

QRectF OverviewAccountRow::trackRect() const
{
    // The track sits 8 px under the text line and spans the width minus both paddings, clamped at
    // zero; e.g. at width 400 it starts at x 18 and is 364 wide.
    return QRectF(kPadH, kPadV + accountRowLineHeight() + 8, std::max(0, width() - 2 * kPadH), kBarHeight);
}

QRectF OverviewAccountRow::fillRect() const
{
    const QRectF track = trackRect();
    // The fill starts at the track's left edge and shares its height; only its width comes from
    // accountFill.
    return QRectF(track.topLeft(),
                  QSizeF(OrderPeriodFigures::accountFill(m_row.summary.revenue.amount, track.width(), m_scale),
                         track.height()));
}

QSize OverviewAccountRow::sizeHint() const
{
    // Both paddings plus the line, the 8 px gap and the bar, rounded up so a fractional font
    // height never makes the hint shorter than the content; 400 is only the preferred width.
    return QSize(400, int(std::ceil(2 * kPadV + accountRowLineHeight() + 8 + kBarHeight)));
}

// The height stays the hint's, matching the Fixed vertical policy; 260 is the narrowest width
// offered.
QSize OverviewAccountRow::minimumSizeHint() const { return QSize(260, sizeHint().height()); }

void OverviewAccountRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    // Pressed shading (0.06) is stronger than hover (0.03); isDown wins when both hold.
    if (underMouse() || isDown())
        p.fillRect(rect(), FormStyle::primary(pal, isDown() ? 0.06 : 0.03));

    const qreal lineH = accountRowLineHeight();
    const QRectF line(kPadH, kPadV, width() - 2 * kPadH, lineH);
    const qreal chevron = 8;
    // Right to left: the chevron at the line's right end, then the 100 wide amount box 8 px before
    // it, then the counts, then the label.
    const qreal chevronLeft = line.right() - chevron;
    const qreal amountLeft = chevronLeft - 8 - kAmountBox;
    FormStyle::chevron(p, QRectF(chevronLeft, line.center().y() - chevron / 2, chevron, chevron), FormStyle::Chevron::Right,
                     FormStyle::tertiary(pal), 1.6);
    p.setFont(accountRowAmountFont());
    p.setPen(NamedColor::green());
    p.drawText(QRectF(amountLeft, line.top(), kAmountBox, lineH), Qt::AlignRight | Qt::AlignVCenter, amountText());

    const QString counts = countText();
    const QFontMetricsF countMetrics(accountRowCountFont());
    const qreal countWidth = countMetrics.horizontalAdvance(counts);
    // The counts end 8 px before the amount box; e.g. at width 400 the line ends at 382, the
    // chevron starts at 374, the amount box at 266 and the counts end at 258.
    const qreal countLeft = amountLeft - 8 - countWidth;
    p.setFont(accountRowCountFont());
    p.setPen(FormStyle::secondary(pal));
    p.drawText(QRectF(countLeft, line.top(), countWidth + 1, lineH), Qt::AlignRight | Qt::AlignVCenter, counts);

    const QFontMetricsF labelMetrics(accountRowLabelFont());
    // The label gets what lies left of the counts less 8 px, clamped at zero, and is elided to it;
    // with long counts or a narrow row it can vanish entirely.
    const qreal labelWidth = std::max<qreal>(0, countLeft - 8 - line.left());
    p.setFont(accountRowLabelFont());
    p.setPen(FormStyle::primary(pal));
    p.drawText(QRectF(line.left(), line.top(), labelWidth, lineH), Qt::AlignLeft | Qt::AlignVCenter,
               labelMetrics.elidedText(label(), Qt::ElideRight, labelWidth));

    const QRectF track = trackRect();
    // Track and fill share a half-height radius, so both ends are fully round; the fill is drawn
    // second so it lies on the track.
    FormStyle::fillRounded(p, track, track.height() / 2, FormStyle::primary(pal, 0.06));
    FormStyle::fillRounded(p, fillRect(), track.height() / 2, FormStyle::withAlpha(NamedColor::green(), 0.7));
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, QRectF(rect()).adjusted(2, 2, -2, -2), 8, pal);
}
