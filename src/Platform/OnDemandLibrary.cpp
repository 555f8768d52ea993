#include "Platform/OnDemandLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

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
        if (const QFunctionPointer resolved = library->resolve(symbol))
            return resolved; // the library stays loaded: it is never deleted
        problems.append(library->errorString());
        library->unload();
        delete library;
    }
    if (error)
        *error = problems.isEmpty() ? QStringLiteral("%1 not found").arg(name) : problems.join(QLatin1Char('\n'));
    return nullptr;
}

} // namespace OnDemandLibrary
