#pragma once

#include "Models/Chat.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ChatStore;
class AccountSwitchRow;
class ChatText;
class QAbstractButton;
class QFrame;
class QScrollArea;
class QVBoxLayout;

// The account switcher, the content of the rail's popover: "切换账号" with the
// number of accounts, every account as a row in the store's order (the list
// min(n × 58 + 8, 360) px high, scrolling beyond), and a bottom bar with the
// current account's connect or disconnect button (or "账号已禁用") and
// "账号管理". It shows what the chat store holds right now and follows it
// while open; the host closes the popover in its callbacks.
class AccountSwitcher : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 320;

    using AccountAction = std::function<void(const ChatAccount &)>;

    AccountSwitcher(ChatStore *store, AccountAction onPick, std::function<void()> onManage,
                       AccountAction onDetach, QWidget *parent = nullptr);

    // The switcher in a popup beside `anchor` (its trailing side), deleted
    // when it closes.
    static QFrame *popover(ChatStore *store, QWidget *anchor, AccountAction onPick, std::function<void()> onManage,
                           AccountAction onDetach);

    std::optional<ChatAccount> current() const;
    QList<AccountSwitchRow *> rows() const { return m_rows; }
    QString countText() const;
    int listHeight() const;
    QAbstractButton *connectButton() const { return m_connect; }
    QWidget *disabledLabel() const { return m_disabled; }
    QAbstractButton *manageButton() const { return m_manage; }

private:
    void refresh();

    QPointer<ChatStore> m_store;
    AccountAction m_onPick;
    std::function<void()> m_onManage;
    AccountAction m_onDetach;
    ChatText *m_count;
    QScrollArea *m_scroll;
    QWidget *m_listHost;
    QVBoxLayout *m_list;
    QList<AccountSwitchRow *> m_rows;
    QAbstractButton *m_connect;
    QWidget *m_disabled;
    QAbstractButton *m_manage;
};
