#include "Features/Accounts/SettingsText.h"

using namespace Qt::StringLiterals;

namespace SettingsText {

bool isWebAddress(const QString &text)
{
    const QString lower = text.toLower();
    return lower.startsWith("http://"_L1) || lower.startsWith("https://"_L1);
}

} // namespace SettingsText
