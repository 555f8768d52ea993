#include "Features/Accounts/AccountsViewModel.h"

#include "Core/APIError.h"
#include "Core/Services/AccountServices.h"

#include <QPointer>

#include <algorithm>
#include <limits>
#include <utility>

AccountsViewModel::AccountsViewModel(QObject *parent)
    : QObject(parent)
    , m_cancel(this)
{
}

void AccountsViewModel::setKeyword(const QString &keyword)
{
    if (keyword == m_keyword)
        return;
    m_keyword = keyword;
    Q_EMIT changed();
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
    const quint64 gen = ++m_generation;
    m_page = 1;
    co_await fetch(gen, true);
}

QCoro::Task<void> AccountsViewModel::loadMore()
{
    if (!canLoadMore())
        co_return;
    ++m_page;
    co_await fetch(m_generation, false);
}

QCoro::Task<void> AccountsViewModel::fetch(quint64 gen, bool replace)
{
    QPointer<AccountsViewModel> self(this);
    m_loading = true;
    Q_EMIT changed();

    const int page = m_page;
    const QString keyword = m_keyword;
    std::optional<Page<Account>> answer;
    QString failure;
    try {
        answer = co_await API::accounts(page, kPageSize, keyword, m_cancel);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self || gen != m_generation)
        co_return; // a newer reload owns the list and `loading`

    if (answer) {
        const qint64 pages = std::clamp<qint64>(answer->totalPages, 1, std::numeric_limits<int>::max());
        m_totalPages = int(pages);
        m_error.reset();
        if (replace) {
            m_accounts = std::move(answer->data);
            m_loading = false;
            Q_EMIT accountsReset();
        } else {
            const qsizetype first = m_accounts.size();
            m_accounts.append(answer->data);
            m_loading = false;
            if (m_accounts.size() > first)
                Q_EMIT accountsAppended(first, m_accounts.size() - 1);
        }
    } else {
        if (!replace)
            --m_page; // the next loadMore asks for the same page again
        m_error = failure;
        m_loading = false;
    }
    Q_EMIT changed();
}

void AccountsViewModel::update(const Account &account)
{
    const qsizetype row = indexOf(account.id);
    if (row < 0)
        return;
    m_accounts[row] = account;
    Q_EMIT accountUpdated(row);
    Q_EMIT changed();
}
