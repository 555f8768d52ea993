/*
 * Paints a capsule button itself rather than through a style. Its width comes from the title's
 * advance, and its fill and text colours follow filled or plain, hover, press, enabled state and
 * keyboard focus.
 */
#include "UI/Orders/OrderPill.h"

#include "Core/Color.h"
#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

QFont pillFont() { return FormStyle::font(16, QFont::Medium); }

} // namespace

OrderPill::OrderPill(const QString &title, bool filled, QWidget *parent)
    : QAbstractButton(parent)
    , m_filled(filled)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Makes entering and leaving repaint the pill, which the hover fill depends on.
    setAttribute(Qt::WA_Hover);
    FormStyle::trackKeyboardFocus();
}

QSize OrderPill::sizeHint() const
{
    // The advance is rounded up before padding is added; for example, a title 64.3 px wide gives
    // 65 + 32 = 97 by 40.
    return QSize(int(std::ceil(QFontMetricsF(pillFont()).horizontalAdvance(text()))) + 2 * kPadH, kHeight);
}

void OrderPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    // The half-pixel inset keeps the antialiased edge inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = m_filled ? Color::orderYellow() : FormStyle::primary(pal, underMouse() ? 0.11 : 0.07);
    // A press darkens the yellow more than hover does (112 against 105); the plain pill instead
    // goes from 0.07 to 0.11 tint under the mouse.
    if (m_filled && (isDown() || underMouse()))
        fill = fill.darker(isDown() ? 112 : 105);
    // Disabled halves the fill's opacity, and the text's below.
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.5f);
    // A radius of half the height turns the rectangle into a capsule.
    FormStyle::fillRounded(p, r, r.height() / 2, fill);
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, r.adjusted(1, 1, -1, -1), r.height() / 2 - 1, pal);
    // The yellow stays light in the dark appearance: its text stays dark.
    QColor ink = m_filled ? QColor(0, 0, 0, 222) : FormStyle::primary(pal);
    if (!isEnabled())
        ink.setAlphaF(ink.alphaF() * 0.5f);
    p.setFont(pillFont());
    p.setPen(ink);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}
