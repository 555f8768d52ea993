/*
 * Adapts the ChatShell interface to the Mac singletons: selection and locate state go to
 * MacCoordinator, detached-window queries and actions go to MacChatWindows, and opening a window
 * goes to VelmoraMacApp. install() registers the one shared instance with ChatShell. The
 * constructor relays the singletons' signals as ChatShell's own, so listeners of the interface see
 * changes made through either singleton.
 */
#include "UI/Shell/MacChatShell.h"

#include "UI/Shell/MacChatWindows.h"
#include "UI/Shell/MacCoordinator.h"
#include "UI/Shell/VelmoraMacApp.h"

MacChatShell &MacChatShell::shared()
{
    static MacChatShell shell;
    return shell;
}

void MacChatShell::install()
{
    ChatShell::install(&shared());
}

MacChatShell::MacChatShell()
{
    MacCoordinator &coord = MacCoordinator::shared();
    connect(&coord, &MacCoordinator::selectedChanged, this, &ChatShell::selectedChanged);
    // Each change of the coordinator's locate tick is relayed as one locateRequested.
    connect(&coord, &MacCoordinator::locateTickChanged, this, &ChatShell::locateRequested);
    connect(&MacChatWindows::shared(), &MacChatWindows::detachedChanged, this, &ChatShell::detachedChanged);
}

QHash<QString, QString> MacChatShell::selected() const { return MacCoordinator::shared().selected(); }

void MacChatShell::setSelected(const QString &accountId, const QString &cid)
{
    MacCoordinator::shared().setSelected(accountId, cid);
}

bool MacChatShell::locatePending() const { return MacCoordinator::shared().locatePending(); }

void MacChatShell::setLocatePending(bool pending) { MacCoordinator::shared().setLocatePending(pending); }

void MacChatShell::start(ChatStore *store) { MacCoordinator::shared().start(store); }

bool MacChatShell::isDetached(const QString &accountId) const { return MacChatWindows::shared().isDetached(accountId); }

bool MacChatShell::focusWindow(const QString &accountId) { return MacChatWindows::shared().focus(accountId); }

void MacChatShell::mergeWindow(const QString &accountId) { MacChatWindows::shared().merge(accountId); }

void MacChatShell::openWindow(const QString &accountId)
{
    // Without an application instance the request is dropped.
    if (VelmoraMacApp *app = VelmoraMacApp::instance())
        app->openChatWindow(accountId);
}

#include "moc_MacChatShell.cpp"
