#pragma once

#include <QDialog>
#include <QString>

class MFButton;
class MFInput;
class QLabel;

// A small dialog in which one text is typed: a heading, an optional line that
// explains it, one field holding the current text (selected), "取消" and a
// confirming button. The confirming button (or Return) hands the typed text
// over and closes; the caller checks it. Every text is shown as plain text.
class MFTextDialog : public QDialog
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

    explicit MFTextDialog(const Options &options, QWidget *parent = nullptr);

    QString text() const;
    QString message() const;
    MFInput *input() const { return m_input; }
    MFButton *confirmButton() const { return m_confirm; }
    MFButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    // The confirming button was pressed with this text.
    void confirmed(const QString &text);

private:
    void confirm();

    QLabel *m_message = nullptr;
    MFInput *m_input;
    MFButton *m_cancel;
    MFButton *m_confirm;
};
