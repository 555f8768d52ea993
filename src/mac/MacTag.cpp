/*
 * Draws a small rounded label: the text in the tag colour over a faint fill of the same colour,
 * sized to the text plus fixed padding. Both setters repaint, and only a text change refreshes the
 * size hint, because the colour does not affect the size.
 */
#include "mac/MacTag.h"

#include "platform/Appearance.h"

#include <QPainter>
#include <QPainterPath>

MacTag::MacTag(const QString &text, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont MacTag::tagFont() { return Appearance::font(10.5, QFont::Medium); }

void MacTag::setText(const QString &text)
{
    m_text = text;
    updateGeometry();
    update();
}

void MacTag::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize MacTag::sizeHint() const
{
    const QFontMetricsF fm(tagFont());
    // Horizontal padding is 5 px per side and vertical padding is 1.5 px, matching the inset in
    // paintEvent. For example, text 40.2 px wide with a 13.6 px font height gives 51×17.
    return QSize(qCeil(fm.horizontalAdvance(m_text) + 10), qCeil(fm.height() + 3));
}

void MacTag::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 4, 4);
    QColor fill = m_color;
    // The fill keeps the colour's own opacity scaled to 14%. An opaque colour becomes alpha 0.14,
    // and a half-transparent one becomes 0.07.
    fill.setAlphaF(m_color.alphaF() * 0.14f);
    p.fillPath(shape, fill);
    p.setFont(tagFont());
    p.setPen(m_color);
    p.drawText(QRectF(rect()).adjusted(5, 1.5, -5, -1.5), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

#include "moc_MacTag.cpp"
