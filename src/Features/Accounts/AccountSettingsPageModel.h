#pragma once

#include "Core/SettingsPageModel.h"

#include <QString>

// What every per-account settings page shares: the account it edits, on top
// of the settings-page load, save and alert (SettingsPageModel).
class AccountSettingsPageModel : public SettingsPageModel
{
    Q_OBJECT

public:
    QString accountId() const { return m_accountId; }

protected:
    explicit AccountSettingsPageModel(QString accountId, bool needsLoad, QObject *parent = nullptr);

private:
    QString m_accountId;
};
