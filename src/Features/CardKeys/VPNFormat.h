#pragma once

#include <QString>

// The texts of VPN figures, shared by the connections sheet and the card-key
// detail: a duration in seconds and an amount of bytes (or a rate; the
// caller adds "/s").
namespace VPNFormat {

// "-" below 0; "N 秒"; "M 分 S 秒"; "H 小时 M 分" (hours not folded into days).
QString duration(qint64 seconds);
// "N B" below 1024, else divided by 1024 at most four times into KB, MB, GB,
// TB, "%.1f" below 100 and "%.0f" from 100 up, always with a point. 0 and
// below (and a value that is not a number) print as "0 B".
QString bytes(double value);

} // namespace VPNFormat
