#pragma once

class AccountSettingsPageModel;
class QWidget;

// Shows every alert a settings page's model raises as a result alert over
// the page, and clears the model's value when the alert goes away.
namespace SettingsPageAlerts {

void connect(AccountSettingsPageModel *model, QWidget *page);

} // namespace SettingsPageAlerts
