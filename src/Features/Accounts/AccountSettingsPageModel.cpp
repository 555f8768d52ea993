#include "Features/Accounts/AccountSettingsPageModel.h"

#include <utility>

AccountSettingsPageModel::AccountSettingsPageModel(QString accountId, bool needsLoad, QObject *parent)
    : SettingsPageModel(needsLoad, parent)
    , m_accountId(std::move(accountId))
{
}
