#pragma once

#include "Features/Accounts/AccountListModel.h"
#include "Models/Account.h"

#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>

class ChatStore;
class QAbstractItemView;

// Paints one seller account of the account list: a state dot, the name and
// id, the reason it is switched off, its chat connection when that needs
// attention ("聊天：…", orange while reconnecting, red on a problem), and at
// the trailing side the push switch, the state word and the replies of the
// day. It reads the account from the model (`kAccountRole`, an Account) and
// the chat state from the chat store, and repaints when the store changes.
class AccountRow : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kAccountRole = AccountListModel::AccountRole;
    static constexpr int kPadH = 16;
    static constexpr int kPadV = 10;

    AccountRow(ChatStore *store, QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    int paintCount() const { return m_paints; }

    // What the row shows, for tests and for screen readers.
    static QString title(const Account &account);
    // "在线", "离线" or "已停用".
    static QString stateWord(const Account &account);
    static QColor dotColor(const Account &account);
    // The chat line ("聊天：" and the store's text) with its level (1 or 2);
    // empty for a switched-off account, an account the store does not list,
    // and levels 0, 3 and 4.
    struct ChatLine
    {
        QString text;
        int level = 0;
    };
    ChatLine chatLine(const Account &account) const;
    static QString repliesText(const Account &account);

private:
    int rowHeight(const Account &account, int width) const;

    QPointer<ChatStore> m_store;
    QPointer<QAbstractItemView> m_view;
    mutable int m_paints = 0;
};
