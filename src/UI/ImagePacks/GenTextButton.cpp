/*
 * Paints a text-only button with its title centred. The colour comes from the caller's function or
 * else the primary colour, faded while disabled or pressed. A ring is added while FormStyle
 * reports keyboard focus.
 */
#include "UI/ImagePacks/GenTextButton.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

GenTextButton::GenTextButton(const QString &title, qreal px, ColorFn color, QWidget *parent)
    : QAbstractButton(parent)
    , m_px(px)
    , m_color(std::move(color))
{
    setText(title);
    setFont(FormStyle::font(px));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FormStyle::trackKeyboardFocus();
}

QSize GenTextButton::sizeHint() const
{
    const QFontMetricsF fm(font());
    // Two pixels of slack on each side: text 40.2 × 16.5 gives 41 + 4 by 17 + 4, so 45 × 21.
    return QSize(int(std::ceil(fm.horizontalAdvance(text()))) + 4, int(std::ceil(fm.height())) + 4);
}

void GenTextButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor color = m_color ? m_color(palette()) : FormStyle::primary(palette());
    // Alpha is multiplied rather than set, so an already translucent colour stays proportionally
    // fainter: 0.5 becomes 0.175 disabled or 0.3 pressed. Disabled wins over pressed.
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.35);
    else if (isDown())
        color.setAlphaF(color.alphaF() * 0.6);
    p.setPen(color);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, palette());
}
