#pragma once

#include <QObject>
#include <QVariantMap>

#include <functional>

class QWidget;

// Makes the application behave like a resident tool: with a tray item it
// keeps running when its windows close (the tray item stays); without one,
// closing the main window quits. Shortly after launch it shows the main
// window when no main window is visible, and it turns a click on a message
// notification into opening that conversation.
class AppLifecycle : public QObject
{
    Q_OBJECT

public:
    static constexpr int kShowMainDelayMs = 1200;

    static AppLifecycle &shared();
    explicit AppLifecycle(QObject *parent = nullptr);

    // Call once when the application has started (after the tray item is
    // installed). Idempotent.
    void applicationDidFinishLaunching();
    // False while the tray item can bring the application back.
    bool applicationShouldTerminateAfterLastWindowClosed() const;

    // A click on a notification: its user info must hold the texts
    // "accountId" and "cid"; anything else is ignored.
    void handleNotificationClick(const QVariantMap &userInfo);
    // Shows the main window unless one is visible (the check after launch).
    void showMainWindowUnlessVisible();

    // What ending the application does (tests watch it instead).
    void setQuitAction(std::function<void()> quit) { m_quit = std::move(quit); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowClosed(QWidget *window);

    bool m_launched = false;
    std::function<void()> m_quit;
};
