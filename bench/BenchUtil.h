#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// What every benchmark program prints beside its times.
namespace BenchUtil {

// The process's resident memory in KiB (VmRSS), -1 when it cannot be read.
inline long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace BenchUtil
