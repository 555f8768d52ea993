#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>

class FormButton;
class QLabel;

// The confirmation asked before an action: the question in bold, an optional
// message under it, and a row of "取消" and the confirming button at the
// trailing edge. The window is named after the action (the confirming
// button's title) and is as wide as its texts need, so a short sentence
// stays on one line; a long one wraps within a readable width. A destructive
// confirmation draws its button red and makes "取消" the default; any other
// makes the confirming button the default. Esc cancels. Every text shows as
// written: no markup, and an "&" in a title is shown, never a shortcut.
class FormConfirmBox : public QDialog
{
    Q_OBJECT

public:
    // The text column never gets narrower or wider than these.
    static constexpr int kMinTextWidth = 320;
    static constexpr int kMaxTextWidth = 520;
    static constexpr int kMinButtonWidth = 88;

    FormConfirmBox(const QString &title, const QString &message, const QString &confirmTitle, bool destructive,
                   QWidget *parent = nullptr);

    // The question and the message as given.
    QString text() const;
    QString informativeText() const;
    bool isDestructive() const { return m_destructive; }

    FormButton *confirmButton() const { return m_confirm; }
    FormButton *cancelButton() const { return m_cancel; }
    // The button Return presses.
    FormButton *defaultButton() const;
    // The button that closed the box; null while open or after Esc.
    QAbstractButton *clickedButton() const { return m_clicked; }

    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitWidth();

    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    FormButton *m_confirm = nullptr;
    FormButton *m_cancel = nullptr;
    QPointer<QAbstractButton> m_clicked;
    bool m_destructive = false;
};
