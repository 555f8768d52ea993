#pragma once

#include <QString>

// Text rules the account settings pages share.
namespace SettingsText {

// Blanks and tabs removed at both ends; line breaks stay.
QString trimBlanks(const QString &text);
// Blanks, tabs and line breaks removed at both ends.
QString trimBlanksAndBreaks(const QString &text);
// The lower-cased text begins with "http://" or "https://".
bool isWebAddress(const QString &text);

} // namespace SettingsText
