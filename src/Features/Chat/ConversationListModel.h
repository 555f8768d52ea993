#pragma once

#include "Models/Chat.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ChatStore;

// The rows of a conversation list over the chat store: one account's
// conversations in the store's order, or (merged) every account's together,
// newest first, equal times in account order and then in the store's order.
// The unread filter and the search apply in both.
//
// The model keeps its own copy of every conversation it covers and follows
// the store incrementally: a pushed message or a read mark (the store's
// `conversationTouched`) updates one row and moves it where it now belongs,
// found by binary search over the rows' sort keys; any other change of an
// account's list (a page, a reload) is compared against that account's copy
// only. Nothing is rebuilt per message.
class ConversationListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        ConversationRole = Qt::UserRole + 1,
        AccountIdRole,
        CidRole,
    };

    explicit ConversationListModel(ChatStore *store, QObject *parent = nullptr);
    ~ConversationListModel() override;

    ChatStore *store() const { return m_store; }

    // One account's list (none: an empty list).
    void setAccount(const std::optional<QString> &accountId);
    std::optional<QString> account() const { return m_account; }
    // Every account's conversations together.
    void setMerged(bool merged);
    bool isMerged() const { return m_merged; }
    // The unread filter and the search text (trimmed and lower-cased here).
    void setFilter(bool onlyUnread, const QString &search);
    bool onlyUnread() const { return m_onlyUnread; }
    QString query() const { return m_query; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const Conversation &conversation(int row) const;
    const QString &accountId(int row) const;
    const QString &cid(int row) const;
    // The row of a conversation, or -1 when it is not shown.
    int rowOf(const QString &accountId, const QString &cid) const;
    QList<qint64> unreadCounts() const;

private:
    struct Key
    {
        qint64 time = 0;     // merged: newest first
        int accountPos = 0;  // merged: account order on equal times
        qint64 stamp = 0;    // the store's order within an account: larger first
    };
    struct Entry
    {
        QString accountId;
        Conversation conv;
        Key key;
        bool shown = false;
    };
    struct Row
    {
        Key key;
        Entry *entry = nullptr;
    };
    // The model's copy of one account's list: every conversation with its
    // stamp (the store's order; a conversation moved to the front takes a
    // stamp above all others).
    struct Mirror
    {
        int position = 0;
        qint64 top = 0;
        QHash<QString, std::shared_ptr<Entry>> byCid;
    };

    static bool before(const Key &a, const Key &b);
    static bool sameRow(const Row &a, const Row &b);
    Key keyOf(const Entry &e, int position) const;
    int findRow(const Key &key, const Entry *entry) const;
    int insertionRow(const Key &key) const;
    bool inScope(const QString &accountId) const;
    QStringList scopeAccounts() const;
    // The account's copy built from the store, and its shown rows in order.
    Mirror mirror(const QString &accountId, int position, QList<Row> &shown) const;
    // Replaces the rows by `rows`, telling views the least that changed.
    void replaceRows(QList<Row> rows, const std::function<void()> &swap);

    void rebuild();
    void syncAccount(const QString &accountId);
    void onTouched(const QString &accountId, qsizetype fromRow, qsizetype toRow);
    void onConversationsChanged(const QString &accountId);
    void onAccountsChanged();

    QPointer<ChatStore> m_store;
    std::optional<QString> m_account;
    bool m_merged = false;
    bool m_onlyUnread = false;
    QString m_query;
    QStringList m_accountOrder; // the store's account ids at the last rebuild

    QHash<QString, Mirror> m_mirrors;
    QList<Row> m_rows;
    QString m_touched; // the account whose next list change is already applied
};
