#pragma once

#include <QString>

#include <functional>

class FormConfirmBox;
class QAbstractButton;
class QWidget;

// The confirmation before an action, in the one style every screen uses
// (FormConfirmBox): the question, an optional message, the confirming button
// and "取消" (what Esc chooses). Both texts show as written, never as markup.
// Window-modal over `parent`; deletes itself when closed. `onConfirm` runs
// only for the confirming button; `onDismissed` runs whenever the dialog
// goes away.
namespace ConfirmDialog {

// A destructive confirmation: its button is red, "取消" is the default.
FormConfirmBox *present(QWidget *parent, const QString &title, const QString &message, const QString &destructiveTitle,
                        std::function<void()> onConfirm, std::function<void()> onDismissed = {});

// The same with a confirming button that is destructive or, with
// `destructive` false, the default one.
FormConfirmBox *ask(QWidget *parent, const QString &title, const QString &message, const QString &confirmTitle,
                    bool destructive, std::function<void()> onConfirm, std::function<void()> onDismissed = {});

// The confirming button of a dialog made by `present` or `ask` (tests click it).
QAbstractButton *destructiveButton(FormConfirmBox *box);
QAbstractButton *cancelButton(FormConfirmBox *box);

} // namespace ConfirmDialog
