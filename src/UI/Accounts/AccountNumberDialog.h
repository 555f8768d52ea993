#pragma once

#include "UI/Form/FormTextDialog.h"

// The small dialog in which one number setting of an account is typed: the
// setting's title, its hint with the range and unit, a field "数值", and
// "取消" / "保存". "保存" (or Return) hands the text over and closes; the
// caller checks it.
class AccountNumberDialog : public FormTextDialog
{
    Q_OBJECT

public:
    AccountNumberDialog(const QString &title, const QString &message, const QString &text,
                        QWidget *parent = nullptr);

    FormButton *saveButton() const { return confirmButton(); }
};
