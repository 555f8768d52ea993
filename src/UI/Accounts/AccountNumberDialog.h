#pragma once

#include <QDialog>
#include <QString>

class MFButton;
class MFInput;
class QLabel;

// The small dialog in which one number setting of an account is typed: the
// setting's title, its hint with the range and unit, a field "数值", and
// "取消" / "保存". "保存" (or Return) hands the text over and closes; the
// caller checks it.
class AccountNumberDialog : public QDialog
{
    Q_OBJECT

public:
    AccountNumberDialog(const QString &title, const QString &message, const QString &text,
                        QWidget *parent = nullptr);

    QString text() const;
    MFInput *input() const { return m_input; }
    MFButton *saveButton() const { return m_save; }
    MFButton *cancelButton() const { return m_cancel; }
    QString message() const;

Q_SIGNALS:
    // "保存" was pressed with this text.
    void confirmed(const QString &text);

private:
    void confirm();

    QLabel *m_message;
    MFInput *m_input;
    MFButton *m_cancel;
    MFButton *m_save;
};
