#pragma once

class AccountSettingsPageModel;
class MFFormPage;
class QWidget;

// Shows every alert a settings page's model raises as a result alert over
// the page, and clears the model's value when the alert goes away.
namespace SettingsPageAlerts {

void connect(AccountSettingsPageModel *model, QWidget *page);

// As above; pressing "好" on "已保存" also closes the page (it goes back to
// the page that opened it, as its back button does).
void connectClosingOnSaved(AccountSettingsPageModel *model, MFFormPage *page);

} // namespace SettingsPageAlerts
