/*
 * Draws a named symbol filling the widget, in the caller's colour function or else the secondary
 * colour. When the symbol cannot be drawn, a ring is drawn instead. Its fixed square size comes
 * from the symbol box for the given pixel size.
 */
#include "UI/ImagePacks/GenSymbol.h"

#include "UI/Look/FormStyle.h"

#include <QPainter>

#include <cmath>

GenSymbol::GenSymbol(const QString &name, qreal px, ColorFn color, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_px(px)
    , m_color(std::move(color))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize GenSymbol::sizeHint() const
{
    // The box is rounded up to a whole square: a box of 17.3 gives 18 × 18.
    const int side = int(std::ceil(FormStyle::symbolBox(m_px)));
    return QSize(side, side);
}

void GenSymbol::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_color ? m_color(palette()) : FormStyle::secondary(palette());
    if (!FormStyle::symbol(p, m_name, QRectF(rect()), color)) {
        // No such symbol on this desktop: a plain ring keeps the place.
        p.setPen(QPen(color, 1.2));
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
}
