#pragma once

#include "Core/Keychain.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

// Tests run with a throw-away HOME and XDG folders; this empties the settings
// and the application-data folder between test functions and makes the
// encrypted store read its file again.
inline void wipeSessionState()
{
    QSettings settings;
    settings.clear();
    settings.sync();
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    Keychain::resetCacheForTesting();
}
