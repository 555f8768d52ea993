#include "Platform/OnDemandLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <mutex>

namespace {

std::mutex &onDemandLock()
{
    static std::mutex lock;
    return lock;
}

QStringList onDemandCandidates(const QString &name, const char *pathVariable)
{
    QStringList candidates;
    const QString overridden = qEnvironmentVariable(pathVariable);
    if (!overridden.isEmpty())
        candidates.append(overridden);
    if (QCoreApplication::instance()) {
        const QDir dir(QCoreApplication::applicationDirPath());
        candidates.append(dir.filePath(name));
        candidates.append(QDir::cleanPath(dir.filePath(QStringLiteral("../") + name)));
    }
    return candidates;
}

} // namespace

namespace OnDemandLibrary {

bool loadAll(const char *fileName, const char *pathVariable, std::initializer_list<const char *> symbols,
             QList<QFunctionPointer> *resolved, QString *error)
{
    const QString name = QString::fromLatin1(fileName);
    QStringList problems;
    // One load at a time in the whole process: QLibrary shares one handle per
    // file among its objects and counts their loads, and a load racing an
    // unload of the same file could hand out functions of a mapping that is
    // being removed.
    const std::lock_guard<std::mutex> guard(onDemandLock());
    for (const QString &path : onDemandCandidates(name, pathVariable)) {
        if (!QFileInfo::exists(path))
            continue;
        // Once mapped, never unmapped (RTLD_NODELETE), and its load is never
        // undone: a function handed out by any call stays valid for the whole
        // run, also after a call that found a symbol missing. The QLibrary
        // object itself goes; Qt keeps the loaded library on its own list
        // until it ends.
        QLibrary library(path);
        library.setLoadHints(library.loadHints() | QLibrary::PreventUnloadHint);
        if (!library.load()) {
            problems.append(library.errorString());
            continue;
        }
        QList<QFunctionPointer> found;
        for (const char *symbol : symbols) {
            const QFunctionPointer function = library.resolve(symbol);
            if (!function) {
                // QLibrary gives no reason of its own for a missing symbol.
                problems.append(QStringLiteral("%1 has no %2").arg(path, QString::fromLatin1(symbol)));
                break;
            }
            found.append(function);
        }
        // Only a complete set is handed out.
        if (found.size() == qsizetype(symbols.size())) {
            if (resolved)
                *resolved = found;
            return true;
        }
    }
    if (resolved)
        resolved->clear();
    if (error)
        *error = problems.isEmpty() ? QStringLiteral("%1 not found").arg(name) : problems.join(QLatin1Char('\n'));
    return false;
}

QFunctionPointer load(const char *fileName, const char *pathVariable, const char *symbol, QString *error)
{
    QList<QFunctionPointer> resolved;
    return loadAll(fileName, pathVariable, {symbol}, &resolved, error) ? resolved.constFirst() : nullptr;
}

} // namespace OnDemandLibrary
