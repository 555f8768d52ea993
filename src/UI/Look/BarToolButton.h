#pragma once

#include <QString>

class QToolButton;
class QWidget;

// The icon button of a list screen's title bar (refresh, add, settings): flat
// until hovered, 30 × 30 with a 16 px icon, reached by Tab, its tip also its
// accessible name. The caller sets the icon.
QToolButton *barToolButton(const QString &tip, QWidget *parent);
