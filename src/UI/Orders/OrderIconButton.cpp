/*
 * Draws one symbol, centred in a square button, in a colour picked at paint time from the tone,
 * hover, press and enabled state, with a focus ring when FormStyle::showsFocus allows. enterEvent
 * and leaveEvent keep m_hover, which paintEvent reads, and QAbstractButton supplies the clicking.
 */
#include "UI/Orders/OrderIconButton.h"

#include "Platform/Icons.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"

#include <QPainter>

#include <cmath>

OrderIconButton::OrderIconButton(const QString &symbol, qreal size, Tone tone, const QString &help, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_size(size)
    , m_tone(tone)
{
    setToolTip(PlainText::toolTip(help));
    setAccessibleName(help);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

QSize OrderIconButton::sizeHint() const
{
    // The side is the rounded-up icon size plus 4 px on each side. For example, a size of 15.5
    // becomes 16, giving a 24 × 24 hint.
    const int side = int(std::ceil(m_size)) + 8;
    return QSize(side, side);
}

void OrderIconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Later rules win. Hover or press replaces the tone colour, and a disabled button overrides
    // both.
    QColor color = m_tone == Tone::Tertiary ? FormStyle::tertiary(palette()) : FormStyle::secondary(palette());
    if (m_hover || isDown())
        color = FormStyle::primary(palette(), 0.75);
    if (!isEnabled())
        color = FormStyle::primary(palette(), 0.25);
    // The icon is drawn at the whole-pixel side that sizeHint also starts from.
    const int side = int(std::ceil(m_size));
    const QPixmap icon = Icons::pixmap(m_symbol, side, color, devicePixelRatioF());
    // Centred in whatever size the layout gives. For example, a 16 px icon in a 24 × 24 button is
    // drawn at (4, 4).
    p.drawPixmap(QPointF((width() - side) / 2.0, (height() - side) / 2.0), icon);
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, QRectF(rect()), 5, palette());
}

void OrderIconButton::enterEvent(QEnterEvent *event)
{
    // Repaints so the hover colour appears at once. The base handler still runs after it.
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void OrderIconButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}
