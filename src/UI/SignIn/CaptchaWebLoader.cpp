#include "UI/SignIn/CaptchaWebLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace {

QLibrary *s_library = nullptr;
CaptchaWebFactory s_factory = nullptr;

QStringList candidates()
{
    QStringList list;
    const QString overridden = qEnvironmentVariable("VELMORA_WEBCAPTCHA_LIBRARY");
    if (!overridden.isEmpty())
        list.append(overridden);
    const QString name = QString::fromLatin1(kCaptchaWebLibrary);
    const QDir dir(QCoreApplication::applicationDirPath());
    list.append(dir.filePath(name));
    list.append(QDir::cleanPath(dir.filePath(QStringLiteral("../") + name)));
    return list;
}

} // namespace

namespace CaptchaWebLoader {

CaptchaWebFactory factory(QString *error)
{
    if (s_factory)
        return s_factory;
    QStringList problems;
    for (const QString &path : candidates()) {
        if (!QFileInfo::exists(path))
            continue;
        auto *library = new QLibrary(path);
        if (!library->load()) {
            problems.append(library->errorString());
            delete library;
            continue;
        }
        auto make = reinterpret_cast<CaptchaWebFactory>(library->resolve(kCaptchaWebFactorySymbol));
        if (!make) {
            problems.append(library->errorString());
            library->unload();
            delete library;
            continue;
        }
        // Kept loaded for the rest of the run: the web engine cannot be
        // unloaded safely.
        s_library = library;
        s_factory = make;
        return s_factory;
    }
    if (error)
        *error = problems.isEmpty() ? QStringLiteral("%1 not found").arg(QString::fromLatin1(kCaptchaWebLibrary))
                                    : problems.join(QLatin1Char('\n'));
    return nullptr;
}

bool isLoaded()
{
    return s_library != nullptr;
}

} // namespace CaptchaWebLoader
