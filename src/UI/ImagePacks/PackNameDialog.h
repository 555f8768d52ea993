#pragma once

#include <QDialog>
#include <QString>

class MFButton;
class MFInput;

// The name dialog of the image library: "新建文件夹" or "重命名" with one
// field ("名称，例如：教育优惠") holding the current name, "取消" and "确定".
// "确定" (or Return) hands the typed text over and closes; the page trims it.
class PackNameDialog : public QDialog
{
    Q_OBJECT

public:
    PackNameDialog(const QString &title, const QString &text, QWidget *parent = nullptr);

    QString text() const;
    MFInput *input() const { return m_input; }
    MFButton *okButton() const { return m_ok; }
    MFButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void confirmed(const QString &text);

private:
    void confirm();

    MFInput *m_input;
    MFButton *m_cancel;
    MFButton *m_ok;
};
