/*
 * Stores the main window's section in QSettings and announces changes through sectionChanged.
 * Reads fall back to messages.
 */
#include "UI/Pages/Navigation.h"

#include <QSettings>

Navigation &Navigation::shared()
{
    // Created on the first call and never deleted.
    static Navigation *instance = new Navigation;
    return *instance;
}

void Navigation::show(Section section)
{
    QSettings().setValue(kSectionKey, section.rawValue());
    Q_EMIT sectionChanged(section);
}

QString Navigation::storedRaw()
{
    return QSettings().value(kSectionKey, QStringLiteral("messages")).toString();
}

Section Navigation::current()
{
    return Section::fromRaw(storedRaw()).value_or(Section::messages);
}

Section Navigation::railSection(Section current)
{
    return current.isMore() ? Section(Section::manage) : current;
}
