#pragma once

#include "UI/Form/FormTextDialog.h"

// The rename dialog of a quick image: "修改图片名称", a field "名称" holding
// the current title, "取消" and "保存". "保存" (or Return) hands the typed
// text over and closes; the caller trims and checks it.
class QuickImageRenameDialog : public FormTextDialog
{
    Q_OBJECT

public:
    explicit QuickImageRenameDialog(const QString &title, QWidget *parent = nullptr);

    FormButton *saveButton() const { return confirmButton(); }
};
