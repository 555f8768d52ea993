#pragma once

#include <QWidget>

class QAbstractButton;

// The two filter tabs over a conversation list: "全部" and the unread tab
// ("未读", or "未读 N" with the count), the chosen one in the accent with a
// short bar under it.
class ChatFilterTabs : public QWidget
{
    Q_OBJECT

public:
    explicit ChatFilterTabs(QWidget *parent = nullptr);

    void setState(bool onlyUnread, qint64 unreadCount);

    QAbstractButton *allTab() const { return m_all; }
    QAbstractButton *unreadTab() const { return m_unread; }

Q_SIGNALS:
    void onlyUnreadChosen(bool onlyUnread);

private:
    QAbstractButton *m_all;
    QAbstractButton *m_unread;
};
