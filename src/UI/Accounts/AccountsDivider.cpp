/*
 * A widget that is one pixel thick across its orientation and filled with the appearance's
 * separator colour; its length comes from the layout.
 */
#include "UI/Accounts/AccountsDivider.h"

#include "Platform/Appearance.h"

#include <QPainter>

AccountsDivider::AccountsDivider(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(1);
    else
        setFixedWidth(1);
}

void AccountsDivider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Appearance::separator(this));
}
