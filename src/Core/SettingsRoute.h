#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QObject>

// The management pages that can be pushed by value onto a navigation path;
// the stack host maps each case to its page. Equal when the case is equal.
namespace SettingsRouteNs {
Q_NAMESPACE

enum class SettingsRoute {
    accounts,
    orderOverview,
    riskLogs,
    items,
    cards,
    agents,
    materials,
    singlePublish,
    batchPublish,
    scheduledPublish,
    publishLogs,
    theme,
    preferences,
    imagePacks,
    aiChannels,
};
Q_ENUM_NS(SettingsRoute)

inline size_t qHash(SettingsRoute route, size_t seed = 0)
{
    return ::qHash(static_cast<int>(route), seed);
}

} // namespace SettingsRouteNs

using SettingsRouteNs::SettingsRoute;
