#pragma once

#include <QString>

// Addresses the server calls with delivered codes (a card's interface, a
// refund notification, a status query). One in plain "http" to a host that is
// neither this machine nor a private network carries the codes unencrypted
// across the internet: the pages say so under the field, and refuse nothing.
namespace ClearTextAddress {

// The note shown under such a field.
QString note();

// True for "http://" (any letter case) to a host other than "localhost", a
// loopback address or a private, link-local or unique-local address.
bool travelsInClear(const QString &address);

} // namespace ClearTextAddress
