/*
 * Sets and reports the application's identity: names and version for QCoreApplication, and the
 * build number compiled in.
 */
#include "Core/AppInfo.h"

#include <QCoreApplication>

namespace AppInfo {

void configureApplication()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganization));
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplication));
    QCoreApplication::setApplicationVersion(shortVersion());
}

QString shortVersion()
{
    return QStringLiteral(VELMORA_VERSION);
}

QString buildVersion()
{
#ifdef VELMORA_BUILD_NUMBER
    return QStringLiteral(VELMORA_BUILD_NUMBER);
#else
    return shortVersion();
#endif
}

} // namespace AppInfo
