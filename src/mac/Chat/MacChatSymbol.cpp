/*
 * A fixed-size widget that draws one named symbol through `MFStyle`, centred in whatever space the
 * layout gives it. The box side is `MFStyle::symbolBox` of the given size, rounded up. The colour
 * comes from an optional palette function, falling back to `MFStyle`'s secondary colour.
 */
#include "mac/Chat/MacChatSymbol.h"

#include "mac/Form/MFStyle.h"

#include <QPainter>

#include <cmath>

MacChatSymbol::MacChatSymbol(const QString &name, qreal size, ColorFn color, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_size(size)
    , m_color(std::move(color))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MacChatSymbol::setName(const QString &name)
{
    // An unchanged name skips the repaint.
    if (name == m_name)
        return;
    m_name = name;
    update();
}

void MacChatSymbol::setColor(ColorFn color)
{
    m_color = std::move(color);
    update();
}

QSize MacChatSymbol::sizeHint() const
{
    const int side = int(std::ceil(MFStyle::symbolBox(m_size)));
    return QSize(side, side);
}

void MacChatSymbol::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSize side = sizeHint();
    // The symbol box is centred in the widget: a 30-pixel-wide widget with a 20-pixel box puts the
    // box's left edge at 5.
    const QRectF box((width() - side.width()) / 2.0, (height() - side.height()) / 2.0, side.width(), side.height());
    MFStyle::symbol(p, m_name, box, m_color ? m_color(palette()) : MFStyle::secondary(palette()));
}

#include "moc_MacChatSymbol.cpp"
