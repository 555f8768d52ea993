#pragma once

#include "Models/Chat.h"

#include <QList>
#include <QString>
#include <QWidget>

class ChatText;
class QAbstractButton;
class QVBoxLayout;

// The red band over a conversation list while seller accounts' message
// service has been down for a minute or more: "N 个账号消息服务离线", one line
// per account ("title · 已离线 duration", a click shows that account) and the
// consequence. Hidden while no account is offline.
class ChatOfflineBanner : public QWidget
{
    Q_OBJECT

public:
    explicit ChatOfflineBanner(QWidget *parent = nullptr);

    void setAccounts(const QList<ChatAccount> &offline);

    QString heading() const;
    QList<QAbstractButton *> lines() const { return m_lines; }

Q_SIGNALS:
    void accountClicked(const QString &accountId);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ChatText *m_heading;
    QVBoxLayout *m_lineBox;
    QList<QAbstractButton *> m_lines;
    QList<ChatAccount> m_shown;
};
