#pragma once

#include <QWidget>

class FormButton;
class QLabel;

// The note over an order whose shown status comes from an action the server
// accepted while reading the order back failed: "状态待确认", what was done
// and the reload's error (plain text), with 重试 to read the order again.
class OrderUnconfirmedBanner : public QWidget
{
    Q_OBJECT

public:
    explicit OrderUnconfirmedBanner(QWidget *parent = nullptr);

    // `actionTitle` is the action's button title ("手动发货"), `reason` the
    // failed reload's message.
    void setTexts(const QString &actionTitle, const QString &reason);
    QLabel *messageLabel() const { return m_message; }
    FormButton *retryButton() const { return m_retry; }

Q_SIGNALS:
    void retryPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_message;
    FormButton *m_retry;
};
