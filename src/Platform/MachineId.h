#pragma once

#include <QString>

// This machine's stable identity: the systemd machine id, else the D-Bus one,
// else the fixed text "no-hardware-id".
namespace MachineId {

inline constexpr auto kFallback = "no-hardware-id";

QString current();

} // namespace MachineId
