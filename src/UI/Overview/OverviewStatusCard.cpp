/*
 * Draws one status card by hand from the row and the denominator that setRow stores, and sets its
 * accessible name and description from the same text helpers that the painting uses. sizeHint adds
 * up the three lines that paintEvent draws from top to bottom: the name line, the count line and
 * the amount line, with 8 pixels between them and kStatusPad around them, so the two must change
 * together.
 */
#include "UI/Overview/OverviewStatusCard.h"

#include "Platform/Appearance.h"
#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStatusPad = 14;

QFont statusCountFont()
{
    QFont f = FormStyle::monoDigitFont(22);
    f.setWeight(QFont::DemiBold);
    return f;
}

} // namespace

OverviewStatusCard::OverviewStatusCard(QWidget *parent)
    : QWidget(parent)
{
}

void OverviewStatusCard::setRow(const OrderPeriodFigures::StatusRow &row, qint64 denominator)
{
    m_row = row;
    m_denominator = denominator;
    setAccessibleName(row.card.name);
    // The description reads the count with 笔, the amount and the share, from the same helpers used
    // for painting.
    setAccessibleDescription(countText() + u" 笔 "_s + amountText() + u' ' + shareText());
    update();
}

QString OverviewStatusCard::shareText() const
{
    // The share is the row's count over the denominator that setRow stored, as returned by
    // sharePercent, followed by '%'.
    return QString::number(OrderPeriodFigures::sharePercent(m_row.metric.count, m_denominator)) + u'%';
}

QString OverviewStatusCard::countText() const { return QString::number(m_row.metric.count); }

QString OverviewStatusCard::amountText() const { return OrderPeriodFigures::money(m_row.metric.amount); }

QSize OverviewStatusCard::sizeHint() const
{
    const qreal h = QFontMetricsF(Appearance::font(13)).height() + 8 + QFontMetricsF(statusCountFont()).height() + 8
                    + QFontMetricsF(Appearance::font(12.5)).height() + 2 * kStatusPad;
    return QSize(kMinWidth, int(std::ceil(h)));
}

void OverviewStatusCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    FormStyle::fillRounded(p, QRectF(rect()), 10, FormStyle::primary(pal, 0.04));

    const qreal left = kStatusPad;
    const qreal right = width() - kStatusPad;
    qreal y = kStatusPad;
    const QFont nameFont = Appearance::font(13);
    const QFontMetricsF nameMetrics(nameFont);
    const qreal lineH = nameMetrics.height();
    p.setPen(Qt::NoPen);
    p.setBrush(m_row.card.color);
    // The dot has radius 4 and sits on the middle of the name line, spanning left to left + 8; the
    // name starts 7 pixels past it, at nameLeft.
    p.drawEllipse(QPointF(left + 4, y + lineH / 2), 4, 4);
    const QFont shareFont = Appearance::font(12);
    const QString share = shareText();
    const qreal shareWidth = QFontMetricsF(shareFont).horizontalAdvance(share);
    p.setFont(nameFont);
    p.setPen(FormStyle::secondary(pal));
    const qreal nameLeft = left + 8 + 7;
    // The name's width leaves room for the share plus a 7-pixel gap, and is clamped at 0 so a
    // narrow card never gets a negative rectangle.
    p.drawText(QRectF(nameLeft, y, std::max<qreal>(0, right - shareWidth - 7 - nameLeft), lineH),
               Qt::AlignLeft | Qt::AlignVCenter, m_row.card.name);
    p.setFont(shareFont);
    p.setPen(FormStyle::tertiary(pal));
    p.drawText(QRectF(right - shareWidth, y, shareWidth, lineH), Qt::AlignRight | Qt::AlignVCenter, share);
    y += lineH + 8;

    const QFontMetricsF countMetrics(statusCountFont());
    // The count is drawn on a baseline rather than in a rectangle, so that the smaller "笔" after
    // it sits on the same baseline.
    const qreal baseline = y + countMetrics.ascent();
    const QString count = countText();
    p.setFont(statusCountFont());
    p.setPen(FormStyle::primary(pal));
    p.drawText(QPointF(left, baseline), count);
    p.setFont(Appearance::font(12));
    p.setPen(FormStyle::secondary(pal));
    p.drawText(QPointF(left + countMetrics.horizontalAdvance(count) + 4, baseline), u"笔"_s);
    y += countMetrics.height() + 8;

    const QFont amountFont = Appearance::font(12.5);
    // The pen is still the secondary colour set for "笔".
    p.setFont(amountFont);
    p.drawText(QRectF(left, y, right - left, QFontMetricsF(amountFont).height()), Qt::AlignLeft | Qt::AlignVCenter,
               amountText());
}
