#include "Features/CardKeys/VPNFormat.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace VPNFormat {

QString duration(qint64 seconds)
{
    if (seconds < 0)
        return u"-"_s;
    if (seconds < 60)
        return QString::number(seconds) + u" 秒"_s;
    if (seconds < 3600)
        return QString::number(seconds / 60) + u" 分 "_s + QString::number(seconds % 60) + u" 秒"_s;
    return QString::number(seconds / 3600) + u" 小时 "_s + QString::number((seconds % 3600) / 60) + u" 分"_s;
}

QString bytes(double value)
{
    // Not a number, minus infinity and everything at or below 0 count as 0.
    if (!(value > 0))
        value = 0;
    if (value < 1024)
        return QString::number(std::trunc(value), 'f', 0) + u" B"_s;
    static const char *const units[] = {"KB", "MB", "GB", "TB"};
    int divisions = 0;
    do {
        value /= 1024;
        ++divisions;
    } while (value >= 1024 && divisions < 4);
    // QString::number always writes a point, whatever the locale.
    return QString::number(value, 'f', value >= 100 ? 0 : 1) + u' ' + QLatin1StringView(units[divisions - 1]);
}

} // namespace VPNFormat
