/*
 * Keeps the seller-account list, fetched in pages of kPageSize and optionally filtered by a
 * keyword. reload() opens a new ListLoad generation and fetches page 1 to replace the list, and
 * loadMore() appends the following page. Both go through fetch(), which drops any answer whose
 * generation is no longer current. The outcome is reported through accountsReset(),
 * accountsAppended() or accountUpdated(), each followed by changed(). m_page, m_totalPages and the
 * generation held by m_load are the state that every path shares.
 */
#include "Features/Accounts/AccountsViewModel.h"

#include "Core/APIError.h"
#include "Core/Services/AccountServices.h"

#include <QPointer>

#include <algorithm>
#include <limits>
#include <utility>

// ListLoad receives reload() as its callback, and the cancel token is tied to this model, so
// requests share one token.
AccountsViewModel::AccountsViewModel(QObject *parent)
    : QObject(parent)
    , m_load(ListLoad::Source::SellerServer, [this] { reload(); }, this)
    , m_cancel(this)
{
}

void AccountsViewModel::setKeyword(const QString &keyword)
{
    if (keyword == m_keyword)
        return;
    m_keyword = keyword;
    Q_EMIT changed();
    // Only a keyword that becomes empty fetches by itself; a non-empty keyword waits for an
    // explicit reload.
    if (m_keyword.isEmpty())
        reload();
}

std::optional<Account> AccountsViewModel::account(const QString &id) const
{
    const qsizetype row = indexOf(id);
    if (row < 0)
        return std::nullopt;
    return m_accounts.at(row);
}

qsizetype AccountsViewModel::indexOf(const QString &id) const
{
    for (qsizetype i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i).id == id)
            return i;
    }
    return -1;
}

QCoro::Task<void> AccountsViewModel::reload()
{
    // The keyword is the query and all it is asked with.
    const int gen = m_load.beginFirst(m_keyword);
    // The page is reset before the fetch reads it, so a reload always asks for page 1.
    m_page = 1;
    QCoro::Task<void> task = fetch(gen, true);
    co_await std::move(task);
}

QCoro::Task<void> AccountsViewModel::loadMore()
{
    if (!canLoadMore())
        co_return;
    // The page is advanced before fetch() copies it. If the fetch fails, it is stepped back again.
    ++m_page;
    QCoro::Task<void> task = fetch(m_load.beginNext(), false);
    co_await std::move(task);
}

QCoro::Task<void> AccountsViewModel::fetch(int gen, bool replace)
{
    QPointer<AccountsViewModel> self(this);
    Q_EMIT changed();

    // The page and the keyword are copied before the await, so later calls cannot change what this
    // request asked for.
    const int page = m_page;
    // Every page of the generation is asked with its first page's keyword.
    const QString keyword = m_load.askedQuery();
    std::optional<Page<Account>> answer;
    std::optional<APIError> failure;
    try {
        QCoro::Task<Page<Account>> request = API::accounts(page, kPageSize, keyword, m_cancel);
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e;
    }
    if (!self || !m_load.isCurrent(gen))
        co_return; // a newer reload owns the list and `loading`

    if (answer) {
        // The server's count is kept within 1…INT_MAX, so a reported 0 still counts as one page
        // and the int conversion cannot overflow.
        const qint64 pages = std::clamp<qint64>(answer->totalPages, 1, std::numeric_limits<int>::max());
        m_totalPages = int(pages);
        if (replace) {
            m_load.firstLanded();
            m_accounts = std::move(answer->data);
            Q_EMIT accountsReset();
        } else {
            m_load.nextLanded();
            // Example: with 20 rows loaded and a page of 20 arriving, accountsAppended(20, 39) is
            // emitted. An empty page emits nothing.
            const qsizetype first = m_accounts.size();
            m_accounts.append(answer->data);
            if (m_accounts.size() > first)
                Q_EMIT accountsAppended(first, m_accounts.size() - 1);
        }
    } else {
        if (!replace)
            --m_page; // the next loadMore asks for the same page again
        // Accounts found for another keyword never stand as this one's.
        if (m_load.failed(failure.value_or(APIError()), replace)) {
            m_accounts.clear();
            m_totalPages = 1;
            Q_EMIT accountsReset();
        }
    }
    Q_EMIT changed();
}

void AccountsViewModel::update(const Account &account)
{
    const qsizetype row = indexOf(account.id);
    if (row < 0)
        return;
    // The row is replaced in place, so other rows keep their indexes.
    m_accounts[row] = account;
    Q_EMIT accountUpdated(row);
    Q_EMIT changed();
}
