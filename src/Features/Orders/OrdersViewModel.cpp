#include "Features/Orders/OrdersViewModel.h"

#include "Core/AccountNames.h"
#include "Core/APIError.h"
#include "Core/AppEvents.h"
#include "Core/Services/AccountServices.h"
#include "Core/Services/OrderServices.h"

#include <QPointer>

#include <algorithm>
#include <iterator>
#include <utility>

OrdersViewModel::OrdersViewModel(QObject *parent)
    : QObject(parent)
    , m_cancel(CancelToken::make())
    , m_load(ListLoad::Source::SellerServer, [this] { reload(); }, this)
{
    connect(&AppEvents::shared(), &AppEvents::orderUpdated, this, &OrdersViewModel::applyOrder);
}

OrdersViewModel::~OrdersViewModel() { m_cancel.cancel(); }

void OrdersViewModel::setStatus(const QString &status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT changed();
}

void OrdersViewModel::setAccountId(const QString &accountId)
{
    if (m_accountId == accountId)
        return;
    m_accountId = accountId;
    Q_EMIT changed();
}

void OrdersViewModel::setSearch(const QString &search)
{
    if (m_search == search)
        return;
    m_search = search;
    Q_EMIT changed();
}

void OrdersViewModel::cancelRequests()
{
    m_cancel.cancel();
    m_cancel = CancelToken::make();
}

QString OrdersViewModel::queryKey() const
{
    return m_status + QChar(0x1f) + m_accountId + QChar(0x1f) + m_search;
}

QCoro::Task<void> OrdersViewModel::reload()
{
    const int gen = m_load.beginFirst(queryKey(), Query{m_status, m_accountId, m_search});
    m_page = 1;
    QCoro::Task<void> task = fetch(gen, true);
    co_await std::move(task);
}

QCoro::Task<void> OrdersViewModel::loadMore()
{
    if (!m_load.mayAskNext(m_page < m_totalPages))
        co_return;
    ++m_page;
    QCoro::Task<void> task = fetch(m_load.beginNext(), false);
    co_await std::move(task);
}

QCoro::Task<void> OrdersViewModel::fetch(int gen, bool replace)
{
    const QPointer<OrdersViewModel> self(this);
    Q_EMIT changed();
    const int page = m_page;
    const Query asked = m_load.askedParams<Query>();
    const quint64 askedAt = ++m_markClock;
    std::optional<API::OrderPage> answer;
    std::optional<APIError> failure;
    try {
        QCoro::Task<API::OrderPage> request =
            API::orders(asked.accountId, asked.status, asked.search, page, kPageSize, m_cancel);
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e;
    }
    if (!self || !m_load.isCurrent(gen))
        co_return; // overtaken by a newer query, which owns the loading flag
    if (answer) {
        if (replace) {
            m_load.firstLanded();
            Q_EMIT aboutToReset();
            m_orders = std::move(answer->data);
            // The server's own word on every row now, except where a
            // change was taken in after this list was asked.
            for (auto it = m_changes.begin(); it != m_changes.end();)
                it = it->at < askedAt ? m_changes.erase(it) : std::next(it);
            keepNewerMarks(0, askedAt);
            Q_EMIT ordersReset();
        } else {
            m_load.nextLanded();
            if (!answer->data.isEmpty()) {
                const qsizetype first = m_orders.size();
                Q_EMIT aboutToAppend(int(first), int(answer->data.size()));
                m_orders.append(std::move(answer->data));
                keepNewerMarks(first, askedAt);
                Q_EMIT ordersAppended();
            }
        }
        m_totalPages = std::max<qint64>(1, answer->totalPages);
    } else {
        if (!replace)
            m_page = std::max(1, m_page - 1); // the same page is asked for again next time
        if (m_load.failed(failure.value_or(APIError()), replace)) {
            Q_EMIT aboutToReset();
            m_orders.clear();
            Q_EMIT ordersReset();
            m_totalPages = 1;
        }
    }
    Q_EMIT changed();
}

void OrdersViewModel::applyOrder(const Order &order, bool unconfirmed)
{
    if (order.orderId.isEmpty())
        return;
    for (qsizetype i = 0, n = m_orders.size(); i < n; ++i) {
        if (m_orders.at(i).orderId != order.orderId)
            continue;
        // The status is what an action or a refusal teaches; the row keeps
        // the rest of what the list gave it.
        // Confirmed or not, the change stands until a list asked after it
        // answers: an answer asked before would put the older status back.
        const bool wasUnconfirmed = isUnconfirmed(order.orderId);
        m_changes.insert(order.orderId, RowChange{order.status, ++m_markClock, unconfirmed});
        if (m_orders.at(i).status == order.status && wasUnconfirmed == unconfirmed)
            continue;
        m_orders[i].status = order.status;
        Q_EMIT orderChanged(int(i));
    }
}

void OrdersViewModel::keepNewerMarks(qsizetype first, quint64 asked)
{
    // Rows from `first` came with a list asked at `asked`: a change taken in
    // after that is a later state than theirs.
    for (qsizetype i = first, n = m_orders.size(); i < n; ++i) {
        const auto change = m_changes.constFind(m_orders.at(i).orderId);
        if (change != m_changes.cend() && change->at > asked)
            m_orders[i].status = change->status;
    }
}

QCoro::Task<void> OrdersViewModel::loadAccountsIfNeeded()
{
    if (!m_accounts.isEmpty() || m_accountsLoading)
        co_return;
    const QPointer<OrdersViewModel> self(this);
    m_accountsLoading = true;
    QList<Account> accounts;
    try {
        QCoro::Task<Page<Account>> request = API::accounts(1, kAccountsPageSize, QString(), m_cancel);
        accounts = (co_await std::move(request)).data;
    } catch (const APIError &) {
        accounts.clear(); // the filter offers every account only
    }
    if (!self)
        co_return;
    m_accountsLoading = false;
    m_accounts = std::move(accounts);
    Q_EMIT accountsChanged();
}

QString OrdersViewModel::accountName(const QString &accountId) const
{
    return AccountNames::forId(accountId, m_accounts);
}
