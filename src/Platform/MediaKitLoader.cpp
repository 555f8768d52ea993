#include "Platform/MediaKitLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace {

QLibrary *s_mediaLibrary = nullptr;
MediaKitFactory s_mediaFactory = nullptr;

QStringList mediaLibraryCandidates()
{
    QStringList list;
    const QString overridden = qEnvironmentVariable("VELMORA_MEDIA_LIBRARY");
    if (!overridden.isEmpty())
        list.append(overridden);
    const QString name = QString::fromLatin1(kMediaKitLibrary);
    const QDir dir(QCoreApplication::applicationDirPath());
    list.append(dir.filePath(name));
    list.append(QDir::cleanPath(dir.filePath(QStringLiteral("../") + name)));
    return list;
}

} // namespace

namespace MediaKitLoader {

MediaKitFactory factory(QString *error)
{
    if (s_mediaFactory)
        return s_mediaFactory;
    QStringList problems;
    for (const QString &path : mediaLibraryCandidates()) {
        if (!QFileInfo::exists(path))
            continue;
        auto *library = new QLibrary(path);
        if (!library->load()) {
            problems.append(library->errorString());
            delete library;
            continue;
        }
        auto make = reinterpret_cast<MediaKitFactory>(library->resolve(kMediaKitFactorySymbol));
        if (!make) {
            problems.append(library->errorString());
            library->unload();
            delete library;
            continue;
        }
        // Kept loaded for the rest of the run: media pipelines keep threads
        // of their own.
        s_mediaLibrary = library;
        s_mediaFactory = make;
        return s_mediaFactory;
    }
    if (error)
        *error = problems.isEmpty() ? QStringLiteral("%1 not found").arg(QString::fromLatin1(kMediaKitLibrary))
                                    : problems.join(QLatin1Char('\n'));
    return nullptr;
}

bool isLoaded()
{
    return s_mediaLibrary != nullptr;
}

} // namespace MediaKitLoader
