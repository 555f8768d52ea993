#pragma once

#include <QString>

// Process-wide application identity: organisation and application names
// decide where QSettings, the application-support folder and the caches live.
namespace AppInfo {

inline constexpr auto kOrganization = "Velmora";
inline constexpr auto kApplication = "Velmora";

// Sets the names on the running QCoreApplication.
void configureApplication();

// The short version text sent to the server ("X-App-Version").
QString shortVersion();

// The build this binary was made from: the number a build names with
// VELMORA_BUILD_NUMBER, else the short version.
QString buildVersion();

} // namespace AppInfo
