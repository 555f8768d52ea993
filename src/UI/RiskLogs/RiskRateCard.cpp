/*
 * Paints one success-rate card: a rounded card, a tile tinted with the rate level's colour holding
 * a symbol in that colour, then a caption, the rate in large digits and the success/total counts
 * beside it. setFigures stores the three numbers, updates the accessible description and repaints;
 * the rate text and level come from RiskLogsViewModel's static helpers given the rate and total.
 * The height is fixed, computed from the fonts.
 */
#include "UI/RiskLogs/RiskRateCard.h"

#include "Models/NamedColor.h"
#include "UI/Look/FormStyle.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCardPadding = 16;
constexpr int kTile = 42;

QFont rateCaptionFont() { return Appearance::font(12.5); }
QFont figureFont()
{
    QFont f = FormStyle::monoDigitFont(24);
    f.setWeight(QFont::DemiBold);
    return f;
}

} // namespace

RiskRateCard::RiskRateCard(const QString &title, const QString &symbol, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_symbol(symbol)
{
    // The cards share the row's width and keep their computed height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(caption());
}

void RiskRateCard::setFigures(double rate, qint64 success, qint64 total)
{
    m_rate = rate;
    m_success = success;
    m_total = total;
    // For example, the rate text followed by "12 / 40".
    setAccessibleDescription(rateText() + u' ' + countsText());
    update();
}

QString RiskRateCard::rateText() const
{
    return RiskLogsViewModel::rateText(m_rate, m_total);
}

QString RiskRateCard::countsText() const
{
    // Success 12 of total 40 gives "12 / 40".
    return QString::number(m_success) + u" / "_s + QString::number(m_total);
}

RiskLogsViewModel::RateLevel RiskRateCard::level() const
{
    return RiskLogsViewModel::rateLevel(m_rate, m_total);
}

QColor RiskRateCard::levelColor() const
{
    // Good, fair and poor map to green, orange and red; None falls through to gray.
    switch (level()) {
    case RiskLogsViewModel::RateLevel::Good:
        return NamedColor::green();
    case RiskLogsViewModel::RateLevel::Fair:
        return NamedColor::orange();
    case RiskLogsViewModel::RateLevel::Poor:
        return NamedColor::red();
    case RiskLogsViewModel::RateLevel::None:
        break;
    }
    return NamedColor::gray();
}

QSize RiskRateCard::sizeHint() const
{
    const QFontMetricsF caption(rateCaptionFont());
    const QFontMetricsF figure(figureFont());
    // Caption line, a 5 px gap and the figure line, rounded up; the card adds 16 px above and
    // below around the taller of that and the 42 px tile, so text 48 px high gives 80.
    const int textHeight = int(std::ceil(caption.height() + 5 + figure.height()));
    return QSize(240, 2 * kCardPadding + std::max(kTile, textHeight));
}

QSize RiskRateCard::minimumSizeHint() const
{
    // The height matches sizeHint, with room to narrow to 180 px.
    return QSize(180, sizeHint().height());
}

void RiskRateCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    FormStyle::fillRounded(p, QRectF(rect()), 12, FormStyle::textBackground(pal), FormStyle::primary(pal, 0.14 * 0.6), 1);

    const QColor color = levelColor();
    // The tile sits at the left padding, centred vertically.
    const QRectF tile(kCardPadding, (height() - kTile) / 2.0, kTile, kTile);
    // The tile is the level colour at 12% alpha, with an 11 px radius.
    FormStyle::fillRounded(p, tile, 11, FormStyle::withAlpha(color, 0.12));
    const int symbolSide = 20;
    p.drawPixmap(QRectF(tile.center().x() - symbolSide / 2.0, tile.center().y() - symbolSide / 2.0, symbolSide,
                        symbolSide)
                     .toRect(),
                 Icons::pixmap(m_symbol, symbolSide, color, devicePixelRatioF()));

    const QFontMetricsF captionMetrics(rateCaptionFont());
    const QFontMetricsF figureMetrics(figureFont());
    const qreal x = tile.right() + 14;
    const qreal blockHeight = captionMetrics.height() + 5 + figureMetrics.height();
    // The caption and figure block is centred vertically beside the tile.
    qreal y = (height() - blockHeight) / 2.0;
    p.setFont(rateCaptionFont());
    p.setPen(FormStyle::secondary(pal));
    p.drawText(QPointF(x, y + captionMetrics.ascent()), caption());
    y += captionMetrics.height() + 5;
    const qreal baseline = y + figureMetrics.ascent();
    p.setFont(figureFont());
    p.setPen(FormStyle::primary(pal));
    const QString figure = rateText();
    p.drawText(QPointF(x, baseline), figure);
    p.setFont(rateCaptionFont());
    p.setPen(FormStyle::tertiary(pal));
    // The counts are drawn on the figure's baseline, 8 px after the figure's measured width, in
    // the tertiary colour.
    p.drawText(QPointF(x + figureMetrics.horizontalAdvance(figure) + 8, baseline), countsText());
}
