/*
 * Keeps the current MacSection in QSettings. show writes its raw value and emits sectionChanged,
 * and current reads it back, falling back to messages for a missing or unknown value.
 */
#include "UI/Pages/MacNavigation.h"

#include <QSettings>

MacNavigation &MacNavigation::shared()
{
    // Created on the first call and never deleted.
    static MacNavigation *instance = new MacNavigation;
    return *instance;
}

void MacNavigation::show(MacSection section)
{
    QSettings().setValue(kSectionKey, section.rawValue());
    Q_EMIT sectionChanged(section);
}

QString MacNavigation::storedRaw()
{
    return QSettings().value(kSectionKey, QStringLiteral("messages")).toString();
}

MacSection MacNavigation::current()
{
    return MacSection::fromRaw(storedRaw()).value_or(MacSection::messages);
}

MacSection MacNavigation::railSection(MacSection current)
{
    // Every more section maps to manage; every other section maps to itself.
    return current.isMore() ? MacSection(MacSection::manage) : current;
}
