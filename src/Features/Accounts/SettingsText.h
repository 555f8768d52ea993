#pragma once

#include <QString>

// Text rules the account settings pages share.
namespace SettingsText {

// The lower-cased text begins with "http://" or "https://".
bool isWebAddress(const QString &text);

} // namespace SettingsText
