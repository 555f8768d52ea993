#include "Platform/DockBadge.h"

#include "Platform/DesktopDockBadge.h"

DockBadge &DockBadge::shared()
{
    static DesktopDockBadge *badge = new DesktopDockBadge; // lives as long as the process
    return *badge;
}

#include "moc_DockBadge.cpp"
