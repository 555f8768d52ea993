/*
 * Delivers notifications through the D-Bus notification service, falling back to the tray balloon.
 * The route starts Unknown; prepare asks the service for its capabilities to choose Service or
 * Tray and to learn whether bodies need escaping. Any failed Notify call switches to Tray.
 * sendToService sends posts sharing an id one at a time: while one is in flight, the newest
 * follower waits. Each reply records the service's id so the next post replaces that notification.
 * remember keeps a bounded map from service ids to userInfo, which onActionInvoked checks before
 * emitting clicked; the service watcher clears it when the service's owner changes.
 */
#include "Platform/DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QVariant>

#include <utility>

namespace {
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
// How long a tray balloon stays up, in milliseconds (8 s).
constexpr int kTrayMessageMs = 8000;

QString appName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Velmora") : name;
}

// The body as the service shows it: the subtitle (the seller account) on a
// line of its own above the text.
QString plainBody(const LocalNotification &n)
{
    // With an empty subtitle the body is used alone.
    return n.subtitle.isEmpty() ? n.body : n.subtitle + u'\n' + n.body;
}
} // namespace

DesktopNotifier::DesktopNotifier(const QDBusConnection &bus, QObject *parent)
    : Notifier(parent)
    , m_bus(bus)
{
    // Without a bus, no signal or watcher is set up, so the route stays Tray for this object's
    // life.
    if (!m_bus.isConnected()) {
        m_route = Route::Tray;
        return;
    }
    // Subscribes before anything is posted; onActionInvoked later filters out ids this object did
    // not hand out.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    // A restarted service hands out ids from 1 again: what we remembered no
    // longer names our notifications.
    m_watcher = new QDBusServiceWatcher(kService, m_bus,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] {
        forgetAll();
        // Only a Tray route is reset. A working Service route stays, with its id maps cleared.
        if (m_route == Route::Tray && m_bus.isConnected())
            m_route = Route::Unknown; // a service came up: try it again
    });
}

void DesktopNotifier::setTrayIcon(QSystemTrayIcon *tray)
{
    // Re-setting the same tray is a no-op, so messageClicked is never connected twice.
    if (m_tray == tray)
        return;
    if (m_tray)
        disconnect(m_tray, nullptr, this, nullptr);
    m_tray = tray;
    if (m_tray)
        connect(m_tray, &QSystemTrayIcon::messageClicked, this, &DesktopNotifier::onTrayClicked);
}

void DesktopNotifier::prepare()
{
    if (!m_bus.isConnected()) {
        m_route = Route::Tray;
        return;
    }
    // At most one capability query is in flight; m_prepared is cleared again when the query fails.
    if (m_prepared)
        return;
    m_prepared = true;
    QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                      QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        QDBusPendingReply<QStringList> reply = *w;
        if (reply.isError()) {
            m_prepared = false; // ask again next time
            m_route = Route::Tray;
            return;
        }
        m_route = Route::Service;
        // m_markup keeps its escaping default until a successful reply; a service without
        // body-markup then gets the text unescaped.
        m_markup = reply.value().contains(QStringLiteral("body-markup"));
    });
}

void DesktopNotifier::post(const LocalNotification &notification)
{
    // An Unknown route also tries the service, so a post before prepare answers still goes there,
    // and the reply settles the route.
    if (m_route == Route::Tray)
        showInTray(notification);
    else
        sendToService(notification);
}

void DesktopNotifier::sendToService(const LocalNotification &n)
{
    // Posts with an empty id are never held back.
    if (!n.id.isEmpty() && m_sending.contains(n.id)) {
        // Insertion overwrites, so with posts A1, A2, A3 in quick succession A1 is sent, A2 waits,
        // A3 replaces A2, and only A1 and A3 reach the service.
        m_waiting.insert(n.id, n); // only the newest waits
        return;
    }
    if (!n.id.isEmpty())
        m_sending.insert(n.id);
    QString body = plainBody(n);
    // A service that reads markup would take a buyer's "<b>" or "&" as markup.
    if (m_markup)
        body = body.toHtmlEscaped();
    QVariantMap hints;
    hints.insert(QStringLiteral("category"), QStringLiteral("im.received"));
    // The specification types urgency as a byte, hence uchar; 1 is normal urgency.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
    const QString desktopEntry = QGuiApplication::desktopFileName();
    if (!desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), desktopEntry);
    if (n.sound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    else
        hints.insert(QStringLiteral("suppress-sound"), true);
    if (!n.thread.isEmpty())
        hints.insert(QStringLiteral("x-velmora-thread"), n.thread);

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // A replaces id of 0 asks for a new notification. The action list pairs the key with its
    // label, and -1 leaves the expiry to the server.
    call << appName() << m_serverIds.value(n.id, 0u) << QString() << n.title << body
         << QStringList{kDefaultAction, QStringLiteral("打开")} << hints << -1;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, n](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        QDBusPendingReply<uint> reply = *w;
        // Cleared before the waiting post is sent, so sendToService does not queue that post again
        // behind n.
        m_sending.remove(n.id);
        const std::optional<LocalNotification> next =
            m_waiting.contains(n.id) ? std::optional<LocalNotification>(m_waiting.take(n.id)) : std::nullopt;
        // On failure the newest waiting post, if any, goes to the tray in place of n. Clearing
        // m_prepared lets the next prepare query the service again.
        if (reply.isError()) {
            m_route = Route::Tray;
            m_prepared = false;
            showInTray(next.value_or(n));
            return;
        }
        m_route = Route::Service;
        // Recorded before the waiting post is sent, so that post carries n's service id as its
        // replaces id.
        remember(reply.value(), n);
        if (next)
            sendToService(*next);
    });
}

void DesktopNotifier::remember(uint serverId, const LocalNotification &n)
{
    // If the service answered with a new id for the same request, the old id's entry is dropped so
    // a click on it is ignored.
    if (const auto old = m_serverIds.constFind(n.id); old != m_serverIds.cend() && *old != serverId) {
        m_posted.remove(*old);
        m_order.removeOne(*old);
    }
    m_serverIds.insert(n.id, serverId);
    m_posted.insert(serverId, Posted{n.id, n.userInfo});
    // Moving the id to the end keeps m_order sorted by last post, so eviction takes the least
    // recently posted.
    m_order.removeOne(serverId);
    m_order.append(serverId);
    // Evicting the oldest also drops its request mapping. A later click on it is ignored, and
    // reposting that request creates a new notification.
    while (m_order.size() > kRemembered) {
        const uint oldest = m_order.takeFirst();
        m_serverIds.remove(m_posted.take(oldest).requestId);
    }
}

void DesktopNotifier::forgetAll()
{
    m_posted.clear();
    m_serverIds.clear();
    m_order.clear();
}

void DesktopNotifier::onActionInvoked(uint id, const QString &action)
{
    // Action keys other than the default one are ignored.
    if (action != kDefaultAction)
        return;
    const auto it = m_posted.constFind(id);
    if (it == m_posted.cend())
        return; // not ours
    Q_EMIT clicked(it->userInfo);
}

void DesktopNotifier::showInTray(const LocalNotification &n)
{
    // Without a tray icon or balloon support the notification is dropped.
    if (!m_tray || !QSystemTrayIcon::supportsMessages())
        return;
    // Only the latest balloon's info is kept; a click always opens the most recent one.
    m_trayMessage = n.userInfo;
    m_tray->showMessage(n.title, plainBody(n), QSystemTrayIcon::Information, kTrayMessageMs);
}

void DesktopNotifier::onTrayClicked()
{
    // The tray shows our balloons only; without one shown there is nothing to open.
    if (!m_trayMessage)
        return;
    // Cleared on use, so a second click on the same balloon emits nothing.
    const QVariantMap info = *std::exchange(m_trayMessage, std::nullopt);
    Q_EMIT clicked(info);
}

#include "moc_DesktopNotifier.cpp"
