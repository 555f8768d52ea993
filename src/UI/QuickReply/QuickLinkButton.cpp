#include "UI/QuickReply/QuickLinkButton.h"

#include "UI/Look/MFStyle.h"

#include <QFontMetrics>
#include <QPainter>

QuickLinkButton::QuickLinkButton(const QString &title, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    MFStyle::trackKeyboardFocus();
}

QSize QuickLinkButton::sizeHint() const
{
    const QFontMetrics fm(MFStyle::font(13));
    return QSize(fm.horizontalAdvance(text()) + 8, fm.height() + 6);
}

void QuickLinkButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (MFStyle::showsFocus(this))
        MFStyle::focusRing(p, QRectF(rect()).adjusted(1, 1, -1, -1), 4, palette());
    p.setFont(MFStyle::font(13));
    p.setPen(MFStyle::accent(palette(), isDown() ? 0.6 : 1.0));
    p.drawText(rect(), Qt::AlignCenter, text());
}
