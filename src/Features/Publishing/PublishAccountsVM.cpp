#include "Features/Publishing/PublishAccountsVM.h"

#include "Core/APIError.h"
#include "Core/Services/AccountServices.h"

#include <QPointer>

#include <optional>

PublishAccountsVM::PublishAccountsVM(QObject *parent)
    : QObject(parent)
{
}

QCoro::Task<void> PublishAccountsVM::load()
{
    if (!m_accounts.isEmpty() || m_loading)
        co_return;
    QPointer<PublishAccountsVM> self(this);
    setLoading(true);
    std::optional<Page<Account>> answer;
    try {
        QCoro::Task<Page<Account>> request = API::accounts(1, kPageSize, QString());
        answer = co_await std::move(request);
    } catch (const APIError &) {
        // An empty list is all the owner needs to know.
    }
    if (!self)
        co_return;
    m_accounts = answer ? answer->data.mid(0, kPageSize) : QList<Account>();
    Q_EMIT accountsChanged();
    setLoading(false);
}

void PublishAccountsVM::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged(loading);
}
