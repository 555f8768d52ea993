/*
 * Paints one named symbol centred in the widget, inside a square whose side comes from FormStyle's
 * symbol box for the stored size. The colour comes from the stored function, called with the
 * current palette on every paint, so it follows palette changes; FormStyle's secondary colour is
 * used when no function is set. One name is drawn here by hand as outlines, and every other name
 * goes to FormStyle::symbol.
 */
#include "UI/Look/ChatSymbol.h"

#include "UI/Look/FormStyle.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

ChatSymbol::ChatSymbol(const QString &name, qreal size, ColorFn color, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_size(size)
    , m_color(std::move(color))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ChatSymbol::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    update();
}

void ChatSymbol::setColor(ColorFn color)
{
    m_color = std::move(color);
    update();
}

QSize ChatSymbol::sizeHint() const
{
    // Rounded up so that a fractional box still fits inside the integer hint.
    const int side = int(std::ceil(FormStyle::symbolBox(m_size)));
    return QSize(side, side);
}

void ChatSymbol::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSize side = sizeHint();
    // The box keeps its hinted size and is centred in whatever rectangle the widget actually has.
    const QRectF box((width() - side.width()) / 2.0, (height() - side.height()) / 2.0, side.width(), side.height());
    const QColor color = m_color ? m_color(palette()) : FormStyle::secondary(palette());
    if (m_name == QLatin1String("macwindow.on.rectangle")) {
        // A window in front of another, drawn in thin lines: the icon theme's
        // stand-in fills a solid block at large sizes.
        const qreal d = std::min(box.width(), box.height());
        // The stroke grows with the box but never drops below 1 px: at d = 20 the raw width is
        // 0.7, so 1 is used; at d = 40 it is 1.4.
        const qreal w = std::max<qreal>(1, d * 0.035);
        p.setPen(QPen(color, w));
        p.setBrush(Qt::NoBrush);
        const QRectF back(box.left() + d * 0.22, box.top() + d * 0.14, d * 0.72, d * 0.54);
        const QRectF front(box.left() + d * 0.06, box.top() + d * 0.32, d * 0.72, d * 0.54);
        p.drawRoundedRect(back, d * 0.06, d * 0.06);
        p.drawRoundedRect(front, d * 0.06, d * 0.06);
        p.drawLine(QPointF(front.left(), front.top() + d * 0.12), QPointF(front.right(), front.top() + d * 0.12));
        return;
    }
    FormStyle::symbol(p, m_name, box, color);
}

#include "moc_ChatSymbol.cpp"
