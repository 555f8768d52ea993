/*
 * Implements ChatShell by forwarding selection, locate state and start to Coordinator,
 * detached-window queries and commands to ChatWindows, and opening a window to the running
 * VelmoraApp. A single static instance is handed to ChatShell by install. Its constructor relays
 * Coordinator and ChatWindows signals as ChatShell's own, so ChatShell listeners hear changes made
 * through either singleton directly.
 */
#include "UI/Shell/ChatShellHost.h"

#include "UI/Shell/ChatWindows.h"
#include "UI/Shell/Coordinator.h"
#include "UI/Shell/VelmoraApp.h"

ChatShellHost &ChatShellHost::shared()
{
    // Built on the first call and returned on every later one, so the signal relays in the
    // constructor are connected once.
    static ChatShellHost shell;
    return shell;
}

void ChatShellHost::install()
{
    // May be called many times; each call passes the same instance.
    ChatShell::install(&shared());
}

ChatShellHost::ChatShellHost()
{
    Coordinator &coord = Coordinator::shared();
    connect(&coord, &Coordinator::selectedChanged, this, &ChatShell::selectedChanged);
    connect(&coord, &Coordinator::locateTickChanged, this, &ChatShell::locateRequested);
    connect(&ChatWindows::shared(), &ChatWindows::detachedChanged, this, &ChatShell::detachedChanged);
}

QHash<QString, QString> ChatShellHost::selected() const { return Coordinator::shared().selected(); }

void ChatShellHost::setSelected(const QString &accountId, const QString &cid)
{
    Coordinator::shared().setSelected(accountId, cid);
}

bool ChatShellHost::locatePending() const { return Coordinator::shared().locatePending(); }

void ChatShellHost::setLocatePending(bool pending) { Coordinator::shared().setLocatePending(pending); }

void ChatShellHost::start(ChatStore *store) { Coordinator::shared().start(store); }

bool ChatShellHost::isDetached(const QString &accountId) const { return ChatWindows::shared().isDetached(accountId); }

bool ChatShellHost::focusWindow(const QString &accountId) { return ChatWindows::shared().focus(accountId); }

void ChatShellHost::mergeWindow(const QString &accountId) { ChatWindows::shared().merge(accountId); }

void ChatShellHost::openWindow(const QString &accountId)
{
    // Without a running VelmoraApp nothing opens and nothing is reported.
    if (VelmoraApp *app = VelmoraApp::instance())
        app->openChatWindow(accountId);
}

#include "moc_ChatShellHost.cpp"
