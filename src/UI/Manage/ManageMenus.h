#pragma once

#include "UI/Form/FormMenuItem.h"

#include <QList>
#include <QString>

class QMenu;
class QWidget;

// The right-button menu of a management row, from the same entries as its
// menu button: actions with their symbols (destructive ones in red),
// dividers, headers as disabled entries.
namespace ManageMenus {

QMenu *build(const QList<FormMenuItem> &items, QWidget *parent);

// A title (a server's name too) as a menu entry shows it: "&" stays a
// character.
QString entryText(const QString &title);

} // namespace ManageMenus
