#pragma once

#include "UI/Form/FormConfirmBox.h"

#include <QMessageBox>
#include <QPointer>

class OrderDetailModel;
class QWidget;

// The dialogs an order's detail model asks for, shown over the pane or page
// that holds the model. `box` is the holder's dialog of that kind.
namespace OrderDetailPrompts {

// Shows the model's action outcome, once for each outcome; closing the
// dialog clears that outcome in the model (not a newer one).
void showAlert(OrderDetailModel *model, QWidget *parent, QPointer<QMessageBox> &box);

// Asks the model's pending question unless one is open. Closing the dialog in
// any way ends the question (that runs first); the confirming button then runs
// the action it was asked for.
void showConfirm(OrderDetailModel *model, QWidget *parent, QPointer<FormConfirmBox> &box);

} // namespace OrderDetailPrompts
