#pragma once

#include "UI/Form/FormTextDialog.h"

// The name dialog of the image library: "新建文件夹" or "重命名" with one
// field ("名称，例如：教育优惠") holding the current name, "取消" and "确定".
// "确定" (or Return) hands the typed text over and closes; the page trims it.
class PackNameDialog : public FormTextDialog
{
    Q_OBJECT

public:
    PackNameDialog(const QString &title, const QString &text, QWidget *parent = nullptr);

    FormButton *okButton() const { return confirmButton(); }
};
