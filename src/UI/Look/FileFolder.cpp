/*
 * Chooses where file dialogs open from a stored setting, falling back to the pictures location and
 * then the home folder, and stores the folder of each chosen path back under the same key.
 */
#include "UI/Look/FileFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString FileFolder::start()
{
    const QString last = QSettings().value(kSettingsKey).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

void FileFolder::remember(const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    // A file stores its containing folder, a folder itself.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (QFileInfo(folder).isDir())
        QSettings().setValue(kSettingsKey, folder);
}

void FileFolder::remember(const QStringList &paths)
{
    // Of several chosen paths only the first is remembered.
    if (!paths.isEmpty())
        remember(paths.constFirst());
}
