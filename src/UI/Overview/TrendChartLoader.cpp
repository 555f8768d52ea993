#include "UI/Overview/TrendChartLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace {

QLibrary *s_trendChartLibrary = nullptr;
TrendChartKitFactory s_trendChartFactory = nullptr;

QStringList trendChartCandidates()
{
    QStringList list;
    const QString overridden = qEnvironmentVariable("VELMORA_TRENDCHART_LIBRARY");
    if (!overridden.isEmpty())
        list.append(overridden);
    const QString name = QString::fromLatin1(kTrendChartKitLibrary);
    const QDir dir(QCoreApplication::applicationDirPath());
    list.append(dir.filePath(name));
    list.append(QDir::cleanPath(dir.filePath(QStringLiteral("../") + name)));
    return list;
}

} // namespace

namespace TrendChartLoader {

TrendChartKitFactory factory(QString *error)
{
    if (s_trendChartFactory)
        return s_trendChartFactory;
    QStringList problems;
    for (const QString &path : trendChartCandidates()) {
        if (!QFileInfo::exists(path))
            continue;
        auto *library = new QLibrary(path);
        if (!library->load()) {
            problems.append(library->errorString());
            delete library;
            continue;
        }
        auto make = reinterpret_cast<TrendChartKitFactory>(library->resolve(kTrendChartKitFactorySymbol));
        if (!make) {
            problems.append(library->errorString());
            library->unload();
            delete library;
            continue;
        }
        // Kept loaded for the rest of the run: chart views made from it may
        // live until the end.
        s_trendChartLibrary = library;
        s_trendChartFactory = make;
        return s_trendChartFactory;
    }
    if (error)
        *error = problems.isEmpty() ? QStringLiteral("%1 not found").arg(QString::fromLatin1(kTrendChartKitLibrary))
                                    : problems.join(QLatin1Char('\n'));
    return nullptr;
}

bool isLoaded()
{
    return s_trendChartLibrary != nullptr;
}

} // namespace TrendChartLoader
