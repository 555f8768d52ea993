#include "Platform/OnDemandLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QList>
#include <QStringList>

namespace {

// Every library loaded so far. The list is never freed: the libraries stay
// loaded for the whole run, and a pointer held here keeps them reachable
// until the process ends (a leak checker at exit sees them as kept, not lost).
QList<QLibrary *> &onDemandLoaded()
{
    static auto *const loaded = new QList<QLibrary *>;
    return *loaded;
}

} // namespace

namespace OnDemandLibrary {

QFunctionPointer load(const char *fileName, const char *pathVariable, const char *symbol, QString *error)
{
    const QString name = QString::fromLatin1(fileName);
    QStringList candidates;
    const QString overridden = qEnvironmentVariable(pathVariable);
    if (!overridden.isEmpty())
        candidates.append(overridden);
    const QDir dir(QCoreApplication::applicationDirPath());
    candidates.append(dir.filePath(name));
    candidates.append(QDir::cleanPath(dir.filePath(QStringLiteral("../") + name)));

    QStringList problems;
    for (const QString &path : std::as_const(candidates)) {
        if (!QFileInfo::exists(path))
            continue;
        auto *library = new QLibrary(path);
        if (!library->load()) {
            problems.append(library->errorString());
            delete library;
            continue;
        }
        if (const QFunctionPointer resolved = library->resolve(symbol)) {
            onDemandLoaded().append(library);
            return resolved;
        }
        problems.append(library->errorString());
        library->unload();
        delete library;
    }
    if (error)
        *error = problems.isEmpty() ? QStringLiteral("%1 not found").arg(name) : problems.join(QLatin1Char('\n'));
    return nullptr;
}

} // namespace OnDemandLibrary
