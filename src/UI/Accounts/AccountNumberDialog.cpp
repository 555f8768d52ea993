/*
 * Opens a text dialog for one number setting, with the caller's title, message and current text,
 * placeholder "数值" and confirm button "保存".
 */
#include "UI/Accounts/AccountNumberDialog.h"

using namespace Qt::StringLiterals;

AccountNumberDialog::AccountNumberDialog(const QString &title, const QString &message, const QString &text,
                                         QWidget *parent)
    : FormTextDialog({.title = title, .message = message, .placeholder = u"数值"_s, .text = text,
                    .confirmText = u"保存"_s},
                   parent)
{
}
