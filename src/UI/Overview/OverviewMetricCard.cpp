/*
 * Shows one order metric as a card: a tinted tile with a symbol and, to its right, the title, the
 * count with 笔 on a shared baseline, and the amount followed by an optional rate. Title, symbol,
 * colour and rate label are fixed at construction. setMetric replaces the figures, rewrites the
 * accessible description and repaints. An invalid colour falls back to the palette's accent at
 * paint time, so it follows theme changes.
 */
#include "UI/Overview/OverviewMetricCard.h"

#include "Features/Overview/OrderPeriodFigures.h"
#include "Platform/Appearance.h"
#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMetricPad = 18;
constexpr int kMetricTile = 44;

QFont metricCountFont()
{
    QFont f = FormStyle::monoDigitFont(28);
    f.setWeight(QFont::DemiBold);
    return f;
}

} // namespace

OverviewMetricCard::OverviewMetricCard(const QString &title, const QString &symbol, const QColor &color,
                                       const QString &rateLabel, QWidget *parent)
    : OverviewCard(14, parent)
    , m_title(title)
    , m_symbol(symbol)
    , m_color(color)
    , m_rateLabel(rateLabel)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
}

void OverviewMetricCard::setMetric(const OrderMetric &metric, std::optional<double> rate)
{
    m_metric = metric;
    m_rate = rate;
    setAccessibleDescription(countText() + u" 笔 "_s + amountText() + u' ' + rateText());
    update();
}

QString OverviewMetricCard::countText() const { return QString::number(m_metric.count); }

QString OverviewMetricCard::amountText() const { return OrderPeriodFigures::money(m_metric.amount); }

QString OverviewMetricCard::rateText() const
{
    // Empty unless there is both a rate and a rate label; paintEvent draws nothing for an empty
    // rate.
    return m_rate && !m_rateLabel.isEmpty() ? OrderPeriodFigures::rateText(m_rateLabel, *m_rate) : QString();
}

QSize OverviewMetricCard::sizeHint() const
{
    const qreal text = QFontMetricsF(Appearance::font(13)).height() + 6 + QFontMetricsF(metricCountFont()).height()
                       + 6 + QFontMetricsF(Appearance::font(14, QFont::DemiBold)).height();
    // The tile can be taller than the text, and whichever is taller sets the content height, plus
    // 18 px on each side: e.g. text of 60.4 gives 61 + 36 = 97, text of 40 gives the tile's 44 +
    // 36 = 80.
    return QSize(240, int(std::ceil(std::max<qreal>(text, kMetricTile))) + 2 * kMetricPad);
}

QSize OverviewMetricCard::minimumSizeHint() const { return QSize(180, sizeHint().height()); }

void OverviewMetricCard::paintEvent(QPaintEvent *event)
{
    OverviewCard::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const QColor color = m_color.isValid() ? m_color : FormStyle::accent(pal); // no colour of its own: the accent

    const QRectF tile(kMetricPad, kMetricPad, kMetricTile, kMetricTile);
    // The tile uses the colour at 12 % alpha, with the symbol in full colour on it.
    FormStyle::fillRounded(p, tile, 11, FormStyle::withAlpha(color, 0.12));
    const qreal glyph = FormStyle::symbolBox(18);
    // The glyph box is centred by stepping half its size back from the tile's centre.
    FormStyle::symbol(p, m_symbol, QRectF(tile.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)), color);

    const qreal left = tile.right() + 14;
    const qreal right = width() - kMetricPad;
    qreal y = kMetricPad;
    const QFont titleFont = Appearance::font(13);
    const QFontMetricsF titleMetrics(titleFont);
    p.setFont(titleFont);
    p.setPen(FormStyle::secondary(pal));
    p.drawText(QRectF(left, y, right - left, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    y += titleMetrics.height() + 6;

    // The count and "笔" share their baseline.
    const QFontMetricsF countMetrics(metricCountFont());
    // Drawing at a point on one baseline (y plus the count font's ascent) puts 笔, in the smaller
    // title font, on the count's baseline 4 px after it.
    const qreal baseline = y + countMetrics.ascent();
    p.setFont(metricCountFont());
    p.setPen(FormStyle::primary(pal));
    const QString count = countText();
    p.drawText(QPointF(left, baseline), count);
    p.setFont(titleFont);
    p.setPen(FormStyle::secondary(pal));
    p.drawText(QPointF(left + countMetrics.horizontalAdvance(count) + 4, baseline), u"笔"_s);
    // The next line advances by the count font's full height, not by the smaller 笔.
    y += countMetrics.height() + 6;

    const QFont amountFont = Appearance::font(14, QFont::DemiBold);
    const QFontMetricsF amountMetrics(amountFont);
    p.setFont(amountFont);
    // The amount takes the metric's colour, like the tile and symbol.
    p.setPen(color);
    const QString amount = amountText();
    p.drawText(QRectF(left, y, right - left, amountMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, amount);
    const QString rate = rateText();
    if (!rate.isEmpty()) {
        // The rate follows the amount's measured width plus 10 px, in the tertiary colour, and
        // gets a zero-width box when no room is left.
        const qreal x = left + amountMetrics.horizontalAdvance(amount) + 10;
        p.setFont(Appearance::font(12));
        p.setPen(FormStyle::tertiary(pal));
        p.drawText(QRectF(x, y, std::max<qreal>(0, right - x), amountMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   rate);
    }
}
