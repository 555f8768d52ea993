/*
 * Holds one process-wide desktop badge and tags the window whose title shows the count.
 */
#include "Platform/TitleBadge.h"

#include "Platform/DesktopTitleBadge.h"

#include <QVariant>
#include <QWidget>

TitleBadge &TitleBadge::shared()
{
    static DesktopTitleBadge *badge = new DesktopTitleBadge; // lives as long as the process
    return *badge;
}

void TitleBadge::markBadgedWindow(QWidget *window)
{
    if (window)
        window->setProperty(kBadgedWindowProperty, true);
}

#include "moc_TitleBadge.cpp"
