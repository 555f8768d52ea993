#include "Platform/MachineId.h"

#include <QFile>

namespace MachineId {

namespace {

QString readId(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The file holds one line of 32 hex digits; a larger one is not an id.
    const QByteArray bytes = file.read(256);
    return QString::fromLatin1(bytes).trimmed();
}

} // namespace

QString current()
{
    for (const char *path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        const QString id = readId(QString::fromLatin1(path));
        if (!id.isEmpty())
            return id;
    }
    return QString::fromLatin1(kFallback);
}

} // namespace MachineId
