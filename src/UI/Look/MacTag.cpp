/*
 * A fixed-size coloured tag. Its measuring (sizeFor) and drawing (paint) are static, so painting
 * delegates can use them without a widget. sizeHint and paintEvent go through the same two
 * functions, so the widget and a delegate draw the same tag.
 */
#include "UI/Look/MacTag.h"

#include "Platform/Appearance.h"

#include <QFontMetricsF>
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
    // The width depends on the text, so the layout must ask for the size hint again.
    updateGeometry();
    update();
}

void MacTag::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSizeF MacTag::sizeFor(const QString &text)
{
    const QFontMetricsF fm(tagFont());
    // The extra 10 and 3 are the 5 px side and 1.5 px top and bottom insets that paint removes
    // before drawing the text.
    return QSizeF(fm.horizontalAdvance(text) + 10, fm.height() + 3);
}

QSize MacTag::sizeHint() const
{
    const QSizeF size = sizeFor(m_text);
    return QSize(qCeil(size.width()), qCeil(size.height()));
}

void MacTag::paint(QPainter &p, const QRectF &rect, const QString &text, const QColor &color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, 4, 4);
    QColor fill = color;
    // The fill scales the colour's own alpha, so a colour at 50 % alpha fills at 7 %.
    fill.setAlphaF(color.alphaF() * 0.14f);
    p.fillPath(shape, fill);
    p.setFont(tagFont());
    p.setPen(color);
    p.drawText(rect.adjusted(5, 1.5, -5, -1.5), Qt::AlignCenter | Qt::TextSingleLine, text);
    p.restore();
}

void MacTag::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_text, m_color);
}

#include "moc_MacTag.cpp"
