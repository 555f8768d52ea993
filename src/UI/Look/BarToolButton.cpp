#include "UI/Look/BarToolButton.h"

#include <QToolButton>

// Builds a flat 30 × 30 title-bar button whose tooltip also serves as its accessible name; the
// caller sets the icon.
QToolButton *barToolButton(const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(30, 30);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}
