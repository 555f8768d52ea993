#pragma once

#include "UI/Overview/TrendChartKit/TrendChartKitApi.h"

#include <QString>

// Loads the trend chart's library on first use and returns its factory. The
// library is looked up next to the executable, then one folder up (test and
// benchmark programs live in subfolders of the build), or at the path in
// VELMORA_TRENDCHART_LIBRARY.
namespace TrendChartLoader {

// Null when the library or its factory cannot be loaded (`error` says why).
TrendChartKitFactory factory(QString *error = nullptr);

// Whether the library has been loaded in this process (the start-up test
// checks that the sign-in window does not load it).
bool isLoaded();

} // namespace TrendChartLoader
