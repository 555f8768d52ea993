#include "UI/Overview/TrendChartLoader.h"

#include "Platform/OnDemandLibrary.h"

#include <QString>

namespace {

// Kept for the rest of the run: chart views made from it may live until the end.
TrendChartKitFactory s_trendChartFactory = nullptr;

} // namespace

namespace TrendChartLoader {

TrendChartKitFactory factory(QString *error)
{
    if (!s_trendChartFactory) {
        s_trendChartFactory = reinterpret_cast<TrendChartKitFactory>(OnDemandLibrary::load(
            kTrendChartKitLibrary, "VELMORA_TRENDCHART_LIBRARY", kTrendChartKitFactorySymbol, error));
    }
    return s_trendChartFactory;
}

bool isLoaded()
{
    return s_trendChartFactory != nullptr;
}

} // namespace TrendChartLoader
