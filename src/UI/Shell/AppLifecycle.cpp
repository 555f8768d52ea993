#include "UI/Shell/AppLifecycle.h"

#include "UI/Shell/ChatWindows.h"
#include "UI/Shell/Coordinator.h"
#include "UI/Shell/TrayController.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

AppLifecycle &AppLifecycle::shared()
{
    static AppLifecycle *delegate = new AppLifecycle; // lives as long as the process
    return *delegate;
}

AppLifecycle::AppLifecycle(QObject *parent)
    : QObject(parent)
{
}

void AppLifecycle::applicationDidFinishLaunching()
{
    if (m_launched)
        return;
    m_launched = true;
    connect(&Coordinator::shared(), &Coordinator::notificationClicked, this,
            &AppLifecycle::handleNotificationClick);
    // Whether closing windows ends the application is decided here, per
    // closed window, from whether the tray item can bring it back.
    QApplication::setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(this);
    QTimer::singleShot(kShowMainDelayMs, this, &AppLifecycle::showMainWindowUnlessVisible);
}

bool AppLifecycle::applicationShouldTerminateAfterLastWindowClosed() const
{
    return !TrayController::shared().keepsRunningInBackground();
}

void AppLifecycle::showMainWindowUnlessVisible()
{
    QWidget *main = ChatWindows::firstMainWindow();
    if (main && main->isVisible())
        return;
    TrayController::showMainWindow();
}

void AppLifecycle::handleNotificationClick(const QVariantMap &userInfo)
{
    const QVariant account = userInfo.value(u"accountId"_s);
    const QVariant cid = userInfo.value(u"cid"_s);
    if (account.typeId() != QMetaType::QString || cid.typeId() != QMetaType::QString)
        return; // the offline notices carry nothing to open
    const QString accountId = account.toString();
    if (!ChatWindows::shared().isDetached(accountId))
        if (QWidget *main = ChatWindows::firstMainWindow())
            ChatWindows::bringForward(main);
    Coordinator::shared().open(accountId, cid.toString());
}

bool AppLifecycle::eventFilter(QObject *watched, QEvent *event)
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

void AppLifecycle::windowClosed(QWidget *window)
{
    if (!applicationShouldTerminateAfterLastWindowClosed())
        return;
    // Without a tray nothing could bring a window back: closing the main
    // window, or the last window, ends the application.
    bool anyVisible = false;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() == Qt::Window)
            anyVisible = true;
    if (window->objectName() == ChatWindows::kMainWindowName || !anyVisible) {
        if (m_quit)
            m_quit();
        else
            QCoreApplication::quit();
    }
}

#include "moc_AppLifecycle.cpp"
