#include "Platform/Notifier.h"

#include "Platform/DesktopNotifier.h"

Notifier &Notifier::shared()
{
    static DesktopNotifier *notifier = new DesktopNotifier; // lives as long as the process
    return *notifier;
}

#include "moc_Notifier.cpp"
