/*
 * Hands out one process-wide badge, built on the first call and never freed, and marks windows
 * with a boolean property, ignoring null.
 */
#include "Platform/DockBadge.h"

#include "Platform/DesktopDockBadge.h"

#include <QVariant>
#include <QWidget>

DockBadge &DockBadge::shared()
{
    static DesktopDockBadge *badge = new DesktopDockBadge; // lives as long as the process
    return *badge;
}

void DockBadge::markBadgedWindow(QWidget *window)
{
    if (window)
        window->setProperty(kBadgedWindowProperty, true);
}

#include "moc_DockBadge.cpp"
