/*
 * Links a settings page to its model so that each `alertRaised` shows the model's current alert
 * over the page. When that alert's completion runs, the model's alert value is cleared.
 */
#include "mac/Accounts/SettingsPageAlerts.h"

#include "Features/Accounts/AccountSettingsPageModel.h"
#include "mac/ResultAlert.h"

#include <QPointer>
#include <QWidget>

namespace SettingsPageAlerts {

void connect(AccountSettingsPageModel *model, QWidget *page)
{
    QObject::connect(model, &AccountSettingsPageModel::alertRaised, page, [model, page] {
        const std::optional<AccountSettingsPageModel::Alert> alert = model->alert();
        if (!alert)
            return;
        // The model may be gone by the time the alert is dismissed, and the guard then turns the
        // clear into nothing.
        QPointer<AccountSettingsPageModel> guard(model);
        ResultAlert(alert->title, alert->message).present(page, {}, [guard] {
            if (guard)
                guard->clearAlert();
        });
    });
}

} // namespace SettingsPageAlerts
