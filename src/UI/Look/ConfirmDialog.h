#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QMessageBox;
class QWidget;

// The confirmation before a destructive action: the question as a title that
// is always visible, an optional message, one destructive button and "取消"
// (the default, and what Esc chooses). Both texts show as written, never as
// markup. Window-modal over `parent`; deletes itself when closed. `onConfirm`
// runs only for the destructive button; `onDismissed` runs whenever the
// dialog goes away.
namespace ConfirmDialog {

QMessageBox *present(QWidget *parent, const QString &title, const QString &message, const QString &destructiveTitle,
                     std::function<void()> onConfirm, std::function<void()> onDismissed = {});

// The same with a confirming button that is destructive (red) or, with
// `destructive` false, a plain one. Title and message are shown as plain text.
QMessageBox *ask(QWidget *parent, const QString &title, const QString &message, const QString &confirmTitle,
                 bool destructive, std::function<void()> onConfirm, std::function<void()> onDismissed = {});

// The confirming button of a dialog made by `present` or `ask` (tests click it).
QAbstractButton *destructiveButton(QMessageBox *box);
QAbstractButton *cancelButton(QMessageBox *box);

} // namespace ConfirmDialog
