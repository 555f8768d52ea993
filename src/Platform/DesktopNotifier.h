#pragma once

#include "Platform/Notifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;
class QSystemTrayIcon;

// Notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session bus), with a default action
// so a click reaches the application. Where no service answers, the message
// goes to the tray icon's balloon instead.
//
// A notification posted again with the same id replaces the one on screen
// (the service's `replaces_id`), also when the second post follows the first
// before the service has answered it.
//
// Only clicks on notifications this process posted are reported: the
// service's ids are remembered when it hands them out and forgotten when the
// service goes away (a new service counts from 1 again), so a click on
// another program's notification, or a stale id, is ignored.
class DesktopNotifier : public Notifier
{
    Q_OBJECT

public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
    static constexpr int kRemembered = 256; // posted notifications whose clicks are still accepted

    enum class Route { Unknown, Service, Tray };

    explicit DesktopNotifier(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                             QObject *parent = nullptr);

    // The tray icon whose balloon carries notifications when no service
    // answers. Without one they are dropped there.
    void setTrayIcon(QSystemTrayIcon *tray);

    void prepare() override;
    void post(const LocalNotification &notification) override;

    Route route() const { return m_route; }
    // How many posted notifications would still accept a click.
    int rememberedCount() const { return int(m_order.size()); }

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &action);

private:
    struct Posted
    {
        QString requestId;
        QVariantMap userInfo;
    };

    void sendToService(const LocalNotification &n);
    void showInTray(const LocalNotification &n);
    void remember(uint serverId, const LocalNotification &n);
    void forgetAll();
    void onTrayClicked();

    QDBusConnection m_bus;
    QDBusServiceWatcher *m_watcher = nullptr;
    Route m_route = Route::Unknown;
    bool m_prepared = false;
    bool m_markup = true; // escape bodies until the service says it takes plain text
    QHash<uint, Posted> m_posted;      // service id -> what we posted
    QHash<QString, uint> m_serverIds;  // request id -> service id, for replacing
    QList<uint> m_order;               // oldest first
    // A notification whose first post is still on its way has no service id
    // to replace yet: a newer one with the same id waits for that answer.
    QSet<QString> m_sending;
    QHash<QString, LocalNotification> m_waiting;
    QPointer<QSystemTrayIcon> m_tray;
    std::optional<QVariantMap> m_trayMessage; // the balloon shown last
};
