#pragma once

#include <QWidget>

class AccountSettingsPageModel;
class FormButton;
class FormNotice;

// The row a settings page shows after its load failed: "加载失败" with the
// server's message, and a "重试" button that loads again.
class AccountLoadFailedRow : public QWidget
{
    Q_OBJECT

public:
    explicit AccountLoadFailedRow(QWidget *parent = nullptr);

    void setMessage(const QString &message);
    // Shown, with the message, exactly while the model's last load failed.
    void follow(const AccountSettingsPageModel *model);
    QString text() const;
    FormButton *retryButton() const { return m_retry; }

Q_SIGNALS:
    void retryRequested();

private:
    FormNotice *m_notice;
    FormButton *m_retry;
};
