#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The day as the server counts it. The server keeps its figures and logs in
// China Standard Time (UTC+8) whatever the machine's zone: "today" on every
// screen (statistics, risk-control logs, any day filter) is that zone's day,
// and a day sent to the server is written in it. Where the machine's zone
// differs, screens say so beside the day.
namespace ServerDay {

// Asia/Shanghai (UTC+8 all year without the zone database).
QTimeZone zone();
// The server's day at `moment`.
QDate dayOf(const QDateTime &moment);
// The server's today.
QDate today();
// Whether the machine's clock reads another offset than the server's at
// `moment`.
bool differsFromMachine(const QDateTime &moment = QDateTime::currentDateTime());
// "按北京时间（UTC+8）" where the machine's zone differs, else empty.
QString zoneNote(const QDateTime &moment = QDateTime::currentDateTime());

} // namespace ServerDay
