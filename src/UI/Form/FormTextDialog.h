#pragma once

#include <QDialog>
#include <QString>

class FormButton;
class FormInput;
class QLabel;

// A small dialog in which one text is typed: a heading, an optional line that
// explains it, one field holding the current text (selected), "取消" and a
// confirming button. The confirming button (or Return) hands the typed text
// over and closes; the caller checks it. Every text is shown as plain text.
class FormTextDialog : public QDialog
{
    Q_OBJECT

public:
    struct Options
    {
        QString title;
        QString message; // none when empty
        QString placeholder;
        QString text;
        QString confirmText = QStringLiteral("确定");
    };

    explicit FormTextDialog(const Options &options, QWidget *parent = nullptr);

    QString text() const;
    QString message() const;
    FormInput *input() const { return m_input; }
    FormButton *confirmButton() const { return m_confirm; }
    FormButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    // The confirming button was pressed with this text.
    void confirmed(const QString &text);

private:
    void confirm();

    QLabel *m_message = nullptr;
    FormInput *m_input;
    FormButton *m_cancel;
    FormButton *m_confirm;
};
