#include "UI/Look/Tag.h"

#include "Platform/Appearance.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

Tag::Tag(const QString &text, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QFont Tag::font()
{
    return Appearance::font(11);
}

void Tag::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void Tag::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSizeF Tag::sizeFor(const QString &text)
{
    static const QFontMetricsF fm(font());
    const qreal width = text.isEmpty() ? 0 : fm.horizontalAdvance(text);
    const qreal height = text.isEmpty() ? 0 : fm.height();
    return QSizeF(width + 2 * kPadH, height + 2 * kPadV);
}

QSize Tag::sizeHint() const
{
    const QSizeF size = sizeFor(m_text);
    return QSize(qCeil(size.width()), qCeil(size.height()));
}

QRectF Tag::paint(QPainter &p, const QPointF &topLeft, const QString &text, const QColor &color)
{
    const QRectF rect(topLeft, sizeFor(text));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, 4, 4);
    QColor fill = color;
    fill.setAlphaF(color.alphaF() * kFillOpacity);
    p.fillPath(shape, fill);
    if (!text.isEmpty()) {
        p.setFont(font());
        p.setPen(color);
        p.drawText(rect.adjusted(kPadH, kPadV, -kPadH, -kPadV), Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    p.restore();
    return rect;
}

void Tag::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QPointF(0, 0), m_text, m_color);
}

#include "moc_Tag.cpp"
