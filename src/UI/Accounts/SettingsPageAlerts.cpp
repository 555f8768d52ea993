/*
 * Turns a settings model's alertRaised signal into a ResultAlertBox over the page. The closing
 * variant also clicks the page's back button when the user accepts an alert whose outcome is
 * Saved. Each connection uses the page as its context, so it ends when the page is destroyed.
 */
#include "UI/Accounts/SettingsPageAlerts.h"

#include "Features/Accounts/AccountSettingsPageModel.h"
#include "UI/Form/MFFormPage.h"
#include "UI/Look/ResultAlertBox.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

void present(AccountSettingsPageModel *model, QWidget *page, const std::function<void()> &onSaved)
{
    QObject::connect(model, &AccountSettingsPageModel::alertRaised, page, [model, page, onSaved] {
        const std::optional<AccountSettingsPageModel::Alert> alert = model->alert();
        if (!alert)
            return;
        // The box can outlive the model, so the dismissal handler checks the guard before it
        // clears the alert.
        QPointer<AccountSettingsPageModel> guard(model);
        std::function<void()> onOk;
        // onOk stays empty for any outcome other than Saved, and for plain connect(), so only a
        // Saved alert can close the page.
        if (onSaved && alert->outcome == ResultAlert::Outcome::Saved)
            onOk = onSaved;
        ResultAlertBox::present(*alert, page, onOk, [guard] {
            if (guard)
                guard->clearAlert();
        });
    });
}

} // namespace

namespace SettingsPageAlerts {

void connect(AccountSettingsPageModel *model, QWidget *page)
{
    present(model, page, {});
}

void connectClosingOnSaved(AccountSettingsPageModel *model, MFFormPage *page)
{
    QPointer<MFFormPage> guard(page);
    present(model, page, [guard] {
        // The back button pops a pushed page or closes its sheet, whichever
        // the presenter set up; it may delete the page later.
        if (guard)
            guard->backButton()->click();
    });
}

} // namespace SettingsPageAlerts
