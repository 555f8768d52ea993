/*
 * Derives the server's calendar day from one cached UTC+8 zone. dayOf converts a moment into that
 * zone, and today applies it to the current clock. zoneNote shows text only when
 * differsFromMachine finds the machine's offset unequal to the server's.
 */
#include "Core/ServerDay.h"

using namespace Qt::StringLiterals;

namespace ServerDay {

QTimeZone zone()
{
    static const QTimeZone shanghai = [] {
        QTimeZone named("Asia/Shanghai");
        // A fixed +8 hour offset stands in when the zone database has no such name.
        return named.isValid() ? named : QTimeZone(8 * 3600);
    }();
    return shanghai;
}

QDate dayOf(const QDateTime &moment)
{
    return moment.toTimeZone(zone()).date();
}

QDate today()
{
    return dayOf(QDateTime::currentDateTime());
}

bool differsFromMachine(const QDateTime &moment)
{
    return moment.toLocalTime().offsetFromUtc() != zone().offsetFromUtc(moment);
}

QString zoneNote(const QDateTime &moment)
{
    return differsFromMachine(moment) ? u"按北京时间（UTC+8）"_s : QString();
}

} // namespace ServerDay
