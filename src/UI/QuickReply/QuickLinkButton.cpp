/*
 * A text-only button in the accent colour, sized to its title at 13 pt with a little padding,
 * dimmer while pressed and ringed when focused from the keyboard.
 */
#include "UI/QuickReply/QuickLinkButton.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetrics>
#include <QPainter>

QuickLinkButton::QuickLinkButton(const QString &title, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    // Focus comes by Tab only, so a mouse click does not move focus.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FormStyle::trackKeyboardFocus();
}

QSize QuickLinkButton::sizeHint() const
{
    const QFontMetrics fm(FormStyle::font(13));
    // The extra 8 and 6 px leave room for the focus ring, which is inset by 1 px.
    return QSize(fm.horizontalAdvance(text()) + 8, fm.height() + 6);
}

void QuickLinkButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, QRectF(rect()).adjusted(1, 1, -1, -1), 4, palette());
    p.setFont(FormStyle::font(13));
    // Accent at 0.6 while pressed, full otherwise.
    p.setPen(FormStyle::accent(palette(), isDown() ? 0.6 : 1.0));
    p.drawText(rect(), Qt::AlignCenter, text());
}
