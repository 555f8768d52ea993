#pragma once

#include "UI/Pages/Section.h"

#include <QObject>
#include <QString>

// Where the main window's current section lives: the setting "mac_section"
// (default "messages"), and nowhere else. Every writer (the rail, the
// management hub, the tray menu, the coordinator) goes through `show`,
// which stores the raw value and tells the root view to switch. One instance
// (`shared()`), used on the GUI thread.
class Navigation : public QObject
{
    Q_OBJECT

public:
    static inline const QString kSectionKey = QStringLiteral("mac_section");

    static Navigation &shared();

    // Stores the section under "mac_section" and announces it.
    void show(Section section);

    // The raw text stored under "mac_section" ("messages" when missing).
    static QString storedRaw();
    // The section of the stored text; "messages" for any text that names none.
    static Section current();
    // The section the rail highlights for a current section: "manage" while a
    // section of the management hub is open.
    static Section railSection(Section current);

Q_SIGNALS:
    void sectionChanged(Section section);

private:
    Navigation() = default;
};
