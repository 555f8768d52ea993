/*
 * Wraps FormConfirmBox into confirmations that do not block. present() is ask() with the
 * destructive look. ask() builds the box, opens it, and returns it at once. The outcome comes back
 * only through the callbacks when the box finishes. The box deletes itself on close, so the
 * returned pointer is for use while it is open.
 */
#include "UI/Form/ConfirmDialog.h"

#include "UI/Form/FormButton.h"
#include "UI/Form/FormConfirmBox.h"

FormConfirmBox *ConfirmDialog::present(QWidget *parent, const QString &title, const QString &message,
                                       const QString &destructiveTitle, std::function<void()> onConfirm,
                                       std::function<void()> onDismissed)
{
    return ask(parent, title, message, destructiveTitle, true, std::move(onConfirm), std::move(onDismissed));
}

FormConfirmBox *ConfirmDialog::ask(QWidget *parent, const QString &title, const QString &message,
                                   const QString &confirmTitle, bool isDestructive, std::function<void()> onConfirm,
                                   std::function<void()> onDismissed)
{
    auto *box = new FormConfirmBox(title, message, confirmTitle, isDestructive, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // With no parent there is no window to block, so the whole application is blocked instead.
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // The callbacks are moved into a slot that has the box as its context, so they go away with
    // the box.
    QObject::connect(box, &QDialog::finished, box,
                     [box, onConfirm = std::move(onConfirm), onDismissed = std::move(onDismissed)](int) {
                         // Any ending other than the confirming button, such as the cancel button,
                         // Esc or closing the window, is only a dismissal. onDismissed runs before
                         // onConfirm.
                         const bool confirmed = box->clickedButton() == box->confirmButton();
                         if (onDismissed)
                             onDismissed();
                         if (confirmed && onConfirm)
                             onConfirm();
                     });
    box->open();
    return box;
}

// A null box gives a null button.
QAbstractButton *ConfirmDialog::destructiveButton(FormConfirmBox *box) { return box ? box->confirmButton() : nullptr; }

QAbstractButton *ConfirmDialog::cancelButton(FormConfirmBox *box) { return box ? box->cancelButton() : nullptr; }
