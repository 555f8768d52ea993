/*
 * Reads the pretty host name from the hostname1 service with one blocking Properties.Get call and
 * falls back to the network host name when it is empty; deviceName keeps the result for the life
 * of the process.
 */
#include "Platform/HostName.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSysInfo>
#include <QVariant>

namespace HostName {

QString prettyName(const QDBusConnection &bus, std::chrono::milliseconds timeout)
{
    if (!bus.isConnected())
        return {};
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.hostname1"), QStringLiteral("/org/freedesktop/hostname1"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask << QStringLiteral("org.freedesktop.hostname1") << QStringLiteral("PrettyHostname");
    // Blocks the calling thread for at most the timeout; an error reply or a timeout gives a
    // message type other than ReplyMessage, which the next check turns into an empty result.
    const QDBusMessage reply = bus.call(ask, QDBus::Block, int(timeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    QVariant value = reply.arguments().constFirst();
    // The Get reply wraps the property in a D-Bus variant; it is unwrapped before the type check,
    // so any answer that is not a string yields empty.
    if (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.metaType().id() != QMetaType::QString)
        return {};
    return value.toString().trimmed();
}

QString deviceName()
{
    // The static initialiser runs once, so an empty pretty name or a timed-out call is never asked
    // again.
    static const QString name = [] {
        const QString pretty = prettyName(QDBusConnection::systemBus(), kAskTimeout);
        return pretty.isEmpty() ? QSysInfo::machineHostName() : pretty;
    }();
    return name;
}

} // namespace HostName
