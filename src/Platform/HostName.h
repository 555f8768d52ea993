#pragma once

#include <QString>

#include <chrono>

class QDBusConnection;

// The name this computer shows to people: the desktop's pretty host name
// ("PrettyHostname" of org.freedesktop.hostname1, e.g. "Shop front PC")
// where it has one, else the network host name.
namespace HostName {

// How long the one question to the system bus may take; a slow or missing
// host name service must not delay the first request noticeably.
inline constexpr std::chrono::milliseconds kAskTimeout{300};

// Asked once per process, on first use; later calls return the same text.
QString deviceName();

// The pretty host name as the hostname1 service on `bus` reports it, trimmed;
// empty when the bus is not connected, nobody answers within `timeout`, or
// none is set.
QString prettyName(const QDBusConnection &bus, std::chrono::milliseconds timeout);

} // namespace HostName
