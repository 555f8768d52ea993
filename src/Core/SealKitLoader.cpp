#include "Core/SealKitLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <atomic>
#include <mutex>

namespace {

std::once_flag s_sealOnce;
std::atomic<bool> s_sealLoaded{false};
QLibrary *s_sealLibrary = nullptr;
SealKitLoader::Functions s_sealFunctions;
QString s_sealError;

QStringList sealCandidates()
{
    QStringList list;
    const QString overridden = qEnvironmentVariable("VELMORA_SEAL_LIBRARY");
    if (!overridden.isEmpty())
        list.append(overridden);
    const QString name = QString::fromLatin1(kSealKitLibrary);
    // Without an application object (a tool, a test before its start) the
    // folder is unknown; the loader's own search path still applies.
    if (QCoreApplication::instance()) {
        const QDir dir(QCoreApplication::applicationDirPath());
        list.append(dir.filePath(name));
        list.append(QDir::cleanPath(dir.filePath(QStringLiteral("../") + name)));
    }
    return list;
}

void loadSealLibrary()
{
    QStringList problems;
    for (const QString &path : sealCandidates()) {
        if (!QFileInfo::exists(path))
            continue;
        auto *library = new QLibrary(path);
        if (!library->load()) {
            problems.append(library->errorString());
            delete library;
            continue;
        }
        auto seal = reinterpret_cast<SealKitSeal>(library->resolve(kSealKitSealSymbol));
        auto open = reinterpret_cast<SealKitOpen>(library->resolve(kSealKitOpenSymbol));
        if (!seal || !open) {
            problems.append(library->errorString());
            library->unload();
            delete library;
            continue;
        }
        // Kept loaded for the rest of the run.
        s_sealLibrary = library;
        s_sealFunctions = {seal, open};
        s_sealLoaded = true;
        return;
    }
    s_sealError = problems.isEmpty() ? QStringLiteral("%1 not found").arg(QString::fromLatin1(kSealKitLibrary))
                                     : problems.join(QLatin1Char('\n'));
    qWarning("Sealing is unavailable: %s", qPrintable(s_sealError));
}

} // namespace

namespace SealKitLoader {

Functions functions(QString *error)
{
    std::call_once(s_sealOnce, loadSealLibrary);
    if (!s_sealLoaded && error)
        *error = s_sealError;
    return s_sealFunctions;
}

bool isLoaded()
{
    return s_sealLoaded && s_sealLibrary != nullptr;
}

} // namespace SealKitLoader
