#pragma once

// TEMPORARY until the shared screen-test helper lands: grabs a widget to a
// PNG in the test output folder.
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace ShotShim {

inline QString save(const QPixmap &pixmap, const QString &name)
{
    const QString dir = qEnvironmentVariable("VELMORA_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    return pixmap.save(path) ? path : QString();
}

} // namespace ShotShim
