#pragma once

#include <QString>
#include <QUuid>

#include <functional>

// How an action row of the popover menu looks besides its title.
struct FormMenuActionOptions
{
    QString icon; // symbol name; empty for none
    bool checked = false;
    bool destructive = false;
};

// One entry of the popover menu: an action row, a section header or a
// divider. Every item made gets a fresh id.
struct FormMenuItem
{
    enum class Kind { Action, Header, Divider };

    QUuid id = QUuid::createUuid();
    Kind kind = Kind::Divider;
    QString title;        // action title or header text
    QString icon;         // symbol name of an action; empty for none
    bool checked = false;
    bool destructive = false;
    std::function<void()> run;

    using ActionOptions = FormMenuActionOptions;

    static FormMenuItem action(const QString &title, std::function<void()> run, ActionOptions options = {})
    {
        FormMenuItem item;
        item.kind = Kind::Action;
        item.title = title;
        item.icon = options.icon;
        item.checked = options.checked;
        item.destructive = options.destructive;
        item.run = std::move(run);
        return item;
    }

    static FormMenuItem header(const QString &text)
    {
        FormMenuItem item;
        item.kind = Kind::Header;
        item.title = text;
        return item;
    }

    static FormMenuItem divider() { return FormMenuItem(); }
};
