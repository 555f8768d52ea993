/*
 * Turns the order detail model's pending alert and pending question into dialogs over `parent`.
 * The caller keeps each open dialog in a QPointer, so repeated calls reuse it rather than stacking
 * new ones. Every callback holds the model through a QPointer, so closing a dialog after its model
 * is gone does nothing.
 */
#include "UI/Orders/OrderDetailPrompts.h"

#include "Features/Orders/OrderDetailModel.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Form/FormConfirmBox.h"

namespace OrderDetailPrompts {

void showAlert(OrderDetailModel *model, QWidget *parent, QPointer<QMessageBox> &box)
{
    const std::optional<ResultAlert> &alert = model->alert();
    if (!alert)
        return;
    // The open box already shows this alert's id, so nothing has changed and it is left as it is.
    if (box && box->property("resultAlertId").toString() == alert->id.toString())
        return;
    if (box)
        box->close();
    const QPointer<OrderDetailModel> guarded(model);
    const QUuid id = alert->id;
    box = ResultAlertBox::present(*alert, parent, {}, [guarded, id] {
        if (guarded && guarded->alert() && guarded->alert()->id == id)
            guarded->clearAlert();
    });
}

void showConfirm(OrderDetailModel *model, QWidget *parent, QPointer<FormConfirmBox> &box)
{
    const auto &pending = model->confirm();
    // While a box is open, a newer pending question waits until a later call after that box
    // closes.
    if (!pending || box)
        return;
    const QPointer<OrderDetailModel> guarded(model);
    // A copy is taken so the confirm callback runs the action that was asked, even if the model's
    // pending question changes meanwhile.
    const OrderDetailModel::PendingAction action = *pending;
    box = ConfirmDialog::ask(
        parent, action.title, action.message, action.title, action.destructive,
        [guarded, action] {
            if (guarded)
                guarded->perform(action);
        },
        [guarded] {
            if (guarded)
                guarded->dismissConfirm();
        });
}

} // namespace OrderDetailPrompts
