/*
 * Draws one order number right-aligned on a single line. shownFont finds the largest size between
 * full and the smallest scale whose width fits, and textIn elides the number in the middle if even
 * that is too wide. paintEvent computes the font once and reuses it for the text. sizeHint asks
 * for the full-size width, and minimumSizeHint asks for a few digits on each side of the ellipsis.
 */
#include "UI/Orders/OrderNumberLabel.h"

#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

OrderNumberLabel::OrderNumberLabel(const QString &number, QWidget *parent)
    : QWidget(parent)
    , m_number(number)
{
    setObjectName(QStringLiteral("orderNumberText"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setToolTip(PlainText::toolTip(number));
    setAccessibleName(number);
}

void OrderNumberLabel::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QFont OrderNumberLabel::shownFont() const
{
    const QFont full = FormStyle::font(kFontSize);
    const qreal needed = QFontMetricsF(full).horizontalAdvance(m_number);
    // A width of zero or less also covers an empty number, which keeps the full font.
    if (needed <= width() || needed <= 0)
        return full;
    // The largest size that fits, never below the smallest scale; a tenth
    // of a pixel down at a time where rounding makes a size miss.
    qreal size = std::max(kFontSize * kSmallestScale, std::floor(kFontSize * width() / needed * 10) / 10);
    QFont font = FormStyle::font(size);
    // For example, with a width of 100 and a need of 140 px, the guess is 14 × 100 / 140 = 10.0,
    // above the floor of 9.8. The loop then trims 0.1 at a time while the number is still too
    // wide.
    while (size > kFontSize * kSmallestScale && QFontMetricsF(font).horizontalAdvance(m_number) > width()) {
        size = std::max(kFontSize * kSmallestScale, size - 0.1);
        font = FormStyle::font(size);
    }
    return font;
}

QString OrderNumberLabel::shownText() const
{
    return textIn(shownFont());
}

QString OrderNumberLabel::textIn(const QFont &font) const
{
    const QFontMetricsF metrics(font);
    // Left whole whenever it fits. Eliding happens only once the floor size is still too wide.
    if (metrics.horizontalAdvance(m_number) <= width())
        return m_number;
    return metrics.elidedText(m_number, Qt::ElideMiddle, width());
}

QSize OrderNumberLabel::sizeHint() const
{
    const QFontMetricsF metrics(FormStyle::font(kFontSize));
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_number))), int(std::ceil(metrics.height())));
}

QSize OrderNumberLabel::minimumSizeHint() const
{
    const QFontMetricsF metrics(FormStyle::font(kFontSize * kSmallestScale));
    // Room for a few digits each side of the ellipsis.
    const qreal least = metrics.horizontalAdvance(QStringLiteral("0000…0000"));
    // The smaller of the sample and the whole number, so a short number never asks for more room
    // than it takes.
    return QSize(int(std::ceil(std::min<qreal>(least, metrics.horizontalAdvance(m_number)))), sizeHint().height());
}

void OrderNumberLabel::paintEvent(QPaintEvent *)
{
    // The fit is measured once a paint.
    const QFont font = shownFont();
    QPainter p(this);
    p.setFont(font);
    // An unset colour falls back to the palette's secondary colour.
    p.setPen(m_color.isValid() ? m_color : FormStyle::secondary(palette()));
    p.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, textIn(font));
}

void OrderNumberLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A font change can alter the measured sizes, so the layout is told to ask for the size hints
    // again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        updateGeometry();
}

#include "moc_OrderNumberLabel.cpp"
