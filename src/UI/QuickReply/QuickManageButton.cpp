#include "UI/QuickReply/QuickManageButton.h"

#include "UI/Look/MFStyle.h"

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
    MFStyle::trackKeyboardFocus();
}

void QuickManageButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const QRectF r = QRectF(rect());
    MFStyle::fillRounded(p, r, 8, MFStyle::primary(pal, isDown() ? 0.12 : 0.06));
    if (MFStyle::showsFocus(this))
        MFStyle::focusRing(p, r.adjusted(1, 1, -1, -1), 8, pal);
    const qreal box = MFStyle::symbolBox(14);
    MFStyle::symbol(p, u"slider.horizontal.3"_s, QRectF((r.width() - box) / 2, (r.height() - box) / 2, box, box),
                    MFStyle::secondary(pal));
}
