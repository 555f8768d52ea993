/*
 * Fetches page 1 of the seller accounts once, keeping either the list or the failure message, and
 * announces each change through its signals.
 */
#include "Features/Publishing/PublishAccountsVM.h"

#include "Core/APIError.h"
#include "Core/Services/AccountServices.h"

#include <QPointer>

#include <optional>

using namespace Qt::StringLiterals;

PublishAccountsVM::PublishAccountsVM(QObject *parent)
    : QObject(parent)
{
}

QCoro::Task<void> PublishAccountsVM::load()
{
    // A filled list or a running load makes this a no-op.
    if (!m_accounts.isEmpty() || m_loading)
        co_return;
    QPointer<PublishAccountsVM> self(this);
    setLoading(true);
    std::optional<Page<Account>> answer;
    std::optional<QString> failure;
    try {
        QCoro::Task<Page<Account>> request = API::accounts(1, kPageSize, QString());
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        if (!e.cancelled)
            failure = e.message;
    }
    if (!self)
        co_return;
    // Keeps at most kPageSize accounts even if the server sends more.
    m_accounts = answer ? answer->data.mid(0, kPageSize) : QList<Account>();
    // A cancelled request leaves both empty: no list and no error.
    m_error = answer ? std::nullopt : failure;
    Q_EMIT accountsChanged();
    setLoading(false);
}

QString PublishAccountsVM::failureText() const
{
    if (!m_error)
        return {};
    return m_error->isEmpty() ? u"加载失败"_s : u"加载失败："_s + *m_error;
}

void PublishAccountsVM::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged(loading);
}
