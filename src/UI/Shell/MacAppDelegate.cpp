#include "UI/Shell/MacAppDelegate.h"

#include "UI/Shell/MacChatWindows.h"
#include "UI/Shell/MacCoordinator.h"
#include "UI/Shell/MacStatusItemController.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

MacAppDelegate &MacAppDelegate::shared()
{
    static MacAppDelegate *delegate = new MacAppDelegate; // lives as long as the process
    return *delegate;
}

MacAppDelegate::MacAppDelegate(QObject *parent)
    : QObject(parent)
{
}

void MacAppDelegate::applicationDidFinishLaunching()
{
    if (m_launched)
        return;
    m_launched = true;
    connect(&MacCoordinator::shared(), &MacCoordinator::notificationClicked, this,
            &MacAppDelegate::handleNotificationClick);
    // Whether closing windows ends the application is decided here, per
    // closed window, from whether the tray item can bring it back.
    QApplication::setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(this);
    QTimer::singleShot(kShowMainDelayMs, this, &MacAppDelegate::showMainWindowUnlessVisible);
}

bool MacAppDelegate::applicationShouldTerminateAfterLastWindowClosed() const
{
    return !MacStatusItemController::shared().keepsRunningInBackground();
}

void MacAppDelegate::showMainWindowUnlessVisible()
{
    QWidget *main = MacChatWindows::firstMainWindow();
    if (main && main->isVisible())
        return;
    MacStatusItemController::showMainWindow();
}

void MacAppDelegate::handleNotificationClick(const QVariantMap &userInfo)
{
    const QVariant account = userInfo.value(u"accountId"_s);
    const QVariant cid = userInfo.value(u"cid"_s);
    if (account.typeId() != QMetaType::QString || cid.typeId() != QMetaType::QString)
        return; // the offline notices carry nothing to open
    const QString accountId = account.toString();
    if (!MacChatWindows::shared().isDetached(accountId))
        if (QWidget *main = MacChatWindows::firstMainWindow())
            MacChatWindows::bringForward(main);
    MacCoordinator::shared().open(accountId, cid.toString());
}

bool MacAppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Close || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (!w->isWindow())
        return false;
    // The window may still refuse to close: decide once the event is done.
    QPointer<QWidget> window = w;
    QTimer::singleShot(0, this, [this, window] {
        if (window && !window->isVisible())
            windowClosed(window);
    });
    return false;
}

void MacAppDelegate::windowClosed(QWidget *window)
{
    if (!applicationShouldTerminateAfterLastWindowClosed())
        return;
    // Without a tray nothing could bring a window back: closing the main
    // window, or the last window, ends the application.
    bool anyVisible = false;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() == Qt::Window)
            anyVisible = true;
    if (window->objectName() == MacChatWindows::kMainWindowName || !anyVisible) {
        if (m_quit)
            m_quit();
        else
            QCoreApplication::quit();
    }
}

#include "moc_MacAppDelegate.cpp"
