/*
 * Paints a square button by hand: a rounded tinted fill that deepens while pressed, a focus ring
 * when focus came from the keyboard, and a centred slider symbol. Clicks reach callers through
 * QAbstractButton's clicked signal.
 */
#include "UI/QuickReply/QuickManageButton.h"

#include "UI/Look/FormStyle.h"

#include <QPainter>

using namespace Qt::StringLiterals;

QuickManageButton::QuickManageButton(const QString &toolTip, const QString &accessibleName, QWidget *parent)
    : QAbstractButton(parent)
{
    setFixedSize(kSide, kSide);
    setToolTip(toolTip);
    setAccessibleName(accessibleName);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    FormStyle::trackKeyboardFocus();
}

void QuickManageButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const QRectF r = QRectF(rect());
    // The fill is primary at 0.06 alpha at rest and 0.12 while pressed.
    FormStyle::fillRounded(p, r, 8, FormStyle::primary(pal, isDown() ? 0.12 : 0.06));
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, r.adjusted(1, 1, -1, -1), 8, pal);
    // The symbol is centred by halving the space left around its box on each axis.
    const qreal box = FormStyle::symbolBox(14);
    FormStyle::symbol(p, u"slider.horizontal.3"_s, QRectF((r.width() - box) / 2, (r.height() - box) / 2, box, box),
                    FormStyle::secondary(pal));
}
