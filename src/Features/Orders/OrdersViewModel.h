#pragma once

#include "Core/CancelToken.h"
#include "Core/ListLoad.h"
#include "Models/Account.h"
#include "Models/Order.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The order list of every seller account: the server's list page by page
// (20 at a time) for a status, a seller account and a search text, and the
// seller accounts offered by the account filter.
//
// Loads follow the rules every paged list shares (ListLoad): `reload` opens
// a new generation and starts over at page 1, `loadMore` appends the next
// page within the current one once its first page has landed. An answer or
// failure of an older generation is dropped whole. The rows shown stay until
// the new first page arrives; when that page fails for another filter than
// the rows', the rows go. A failed next page is stepped back so that it is
// asked for again; a list that failed for want of an answer reloads when the
// server answers again.
//
// The screen sets the filters and then calls `reload`; the model never
// changes them itself.
class OrdersViewModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 20;
    static constexpr int kAccountsPageSize = 100;

    explicit OrdersViewModel(QObject *parent = nullptr);
    ~OrdersViewModel() override;

    const QList<Order> &orders() const { return m_orders; }
    bool loading() const { return m_load.loading(); }
    // The text of the last failed load, until a load succeeds.
    const std::optional<QString> &error() const { return m_load.error(); }

    QString status() const { return m_status; }
    void setStatus(const QString &status);
    // The seller account's id; empty for every account.
    QString accountId() const { return m_accountId; }
    void setAccountId(const QString &accountId);
    // Sent to the server as typed.
    QString search() const { return m_search; }
    void setSearch(const QString &search);

    const QList<Account> &accounts() const { return m_accounts; }

    int page() const { return m_page; }
    qint64 totalPages() const { return m_totalPages; }
    int generation() const { return m_load.generation(); }

    // A new generation from page 1.
    QCoro::Task<void> reload();
    // The next page, while there is one and no load runs.
    QCoro::Task<void> loadMore();
    // The first 100 seller accounts, once; a failure leaves none, silently.
    QCoro::Task<void> loadAccountsIfNeeded();

    // The account's remark, else its id; an id not among the accounts as given.
    QString accountName(const QString &accountId) const;

    // A newer copy of an order (read by a detail, or with the status an
    // accepted action gave it, `unconfirmed`): a row showing it takes its
    // status. Every detail announces its copies through AppEvents.
    void applyOrder(const Order &order, bool unconfirmed);
    // Whether a row's status comes from an action not yet read back.
    // A list answer asked before the action was marked clears no mark: its
    // rows show the state before the action, so they keep the marked one.
    bool isUnconfirmed(const QString &orderId) const
    {
        const auto change = m_changes.constFind(orderId);
        return change != m_changes.cend() && change->unconfirmed;
    }

    // Aborts the requests under way (the screen is going away): their
    // failures show no message.
    void cancelRequests();

Q_SIGNALS:
    // Loading, error or a filter changed.
    void changed();
    void accountsChanged();
    // Row signals for the list model: each change is announced before it is
    // made and reported after. A first page replaces the rows; a next page
    // only ever appends.
    void aboutToReset();
    void ordersReset();
    void aboutToAppend(int first, int count);
    void ordersAppended();
    // The order in row `row` was replaced by a newer copy.
    void orderChanged(int row);

private:
    // The filters a first page is asked with; its further pages ask with the same.
    struct Query
    {
        QString status;
        QString accountId;
        QString search;
    };

    QCoro::Task<void> fetch(int gen, bool replace);
    QString queryKey() const;
    void keepNewerMarks(qsizetype first, quint64 asked);

    QList<Order> m_orders;
    QString m_status;
    QString m_accountId;
    QString m_search;
    QList<Account> m_accounts;
    // The status a row took from an accepted action (`unconfirmed` until it
    // is read back) or from a newer copy, and when, on the clock that also
    // stamps every list request. It holds until a list asked later answers.
    struct RowChange
    {
        QString status;
        quint64 at = 0;
        bool unconfirmed = false;
    };
    QHash<QString, RowChange> m_changes;
    quint64 m_markClock = 0;
    bool m_accountsLoading = false;
    int m_page = 1;
    qint64 m_totalPages = 1;
    CancelToken m_cancel;
    ListLoad m_load;
};
