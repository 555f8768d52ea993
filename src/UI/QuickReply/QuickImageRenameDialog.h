#pragma once

#include <QDialog>
#include <QString>

class MFButton;
class MFInput;

// The rename dialog of a quick image: "修改图片名称", a field "名称" holding
// the current title, "取消" and "保存". "保存" (or Return) hands the typed
// text over and closes; the caller trims and checks it.
class QuickImageRenameDialog : public QDialog
{
    Q_OBJECT

public:
    explicit QuickImageRenameDialog(const QString &title, QWidget *parent = nullptr);

    QString text() const;
    MFInput *input() const { return m_input; }
    MFButton *saveButton() const { return m_save; }
    MFButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void confirmed(const QString &text);

private:
    void confirm();

    MFInput *m_input;
    MFButton *m_cancel;
    MFButton *m_save;
};
