#pragma once

#include <QString>
#include <QUuid>

#include <functional>

// One entry of a message's action menu: a symbol, a title, the section it
// belongs to (sections are shown by ascending number, separated by a line)
// and what it does. Every value gets a fresh identity.
struct MenuAction
{
    QUuid id = QUuid::createUuid();
    QString icon;
    QString title;
    int group = 0;
    std::function<void()> run;
};
