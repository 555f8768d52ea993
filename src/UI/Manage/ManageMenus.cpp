/*
 * Turns FormMenuItem entries into a QMenu owned by the given parent. Dividers become separators,
 * headers become disabled actions, and actions get their symbol tinted from the parent's palette:
 * red when destructive, else primary at 0.8. Titles pass through entryText, so "&" shows as text
 * rather than marking a shortcut.
 */
#include "UI/Manage/ManageMenus.h"

#include "Platform/Icons.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

QString ManageMenus::entryText(const QString &title)
{
    return PlainText::menuText(title);
}

QMenu *ManageMenus::build(const QList<FormMenuItem> &items, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // With no parent the default palette gives the tints.
    const QPalette pal = parent ? parent->palette() : QPalette();
    for (const FormMenuItem &item : items) {
        switch (item.kind) {
        case FormMenuItem::Kind::Divider:
            menu->addSeparator();
            break;
        case FormMenuItem::Kind::Header: {
            QAction *header = menu->addAction(entryText(item.title));
            header->setEnabled(false);
            break;
        }
        case FormMenuItem::Kind::Action: {
            const QColor tint = item.destructive ? FormStyle::red(pal) : FormStyle::primary(pal, 0.8);
            QAction *action = item.icon.isEmpty() ? menu->addAction(entryText(item.title))
                                                  : menu->addAction(Icons::tinted(item.icon, tint), entryText(item.title));
            // The closure keeps its own copy of `run`, so it does not depend on the items list. An
            // empty `run` makes the entry do nothing.
            const std::function<void()> run = item.run;
            // The menu is the connection's context, so the connection goes away with the menu.
            QObject::connect(action, &QAction::triggered, menu, [run] {
                if (run)
                    run();
            });
            break;
        }
        }
    }
    return menu;
}
