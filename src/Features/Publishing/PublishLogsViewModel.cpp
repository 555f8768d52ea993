/*
 * Publish log list, paged through PagedListModel with the chosen status as its query, plus account
 * names from its own PublishAccountsVM and clearing logs on the server. Each reload also starts an
 * account load; when the accounts land every row's name is refreshed. Static helpers turn
 * statuses, clear modes and item links into display values.
 */
#include "Features/Publishing/PublishLogsViewModel.h"

#include "Core/AccountNames.h"
#include "Core/APIError.h"
#include "Core/Services/PublishServices.h"
#include "Features/Publishing/PublishAccountsVM.h"

#include <QPointer>

using namespace Qt::StringLiterals;

const QList<PublishLogsViewModel::Filter> &PublishLogsViewModel::filters()
{
    // The empty status stands for every log.
    static const QList<Filter> list = {
        {u"全部"_s, QString()},        {u"成功"_s, u"success"_s}, {u"失败"_s, u"failed"_s},
        {u"发布中"_s, u"publishing"_s}, {u"等待"_s, u"pending"_s},
    };
    return list;
}

PublishLogsViewModel::Badge PublishLogsViewModel::badge(const QString &status)
{
    if (status == u"success"_s)
        return {u"成功"_s, Tone::Green};
    if (status == u"failed"_s)
        return {u"失败"_s, Tone::Red};
    if (status == u"publishing"_s)
        return {u"发布中"_s, Tone::Orange};
    // Any other status, empty or unknown included, gets the grey waiting badge.
    return {u"等待中"_s, Tone::Gray};
}

QString PublishLogsViewModel::clearTitle(const QString &mode)
{
    if (mode == u"failed"_s)
        return u"清空全部失败记录？"_s;
    if (mode == u"all"_s)
        return u"清空全部发布日志？"_s;
    // Any mode other than "failed" or "all" gets this title.
    return u"清空 10 天前的发布日志？"_s;
}

std::optional<QUrl> PublishLogsViewModel::itemLink(const QString &itemUrl)
{
    if (itemUrl.isEmpty())
        return std::nullopt;
    const QUrl url(itemUrl, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

PublishLogsViewModel::PublishLogsViewModel(QObject *parent)
    : PagedListModel(parent)
    , m_accounts(new PublishAccountsVM(this))
{
    // Names are derived in data() from the current accounts, so all rows are refreshed when the
    // accounts arrive.
    connect(m_accounts, &PublishAccountsVM::accountsChanged, this, [this] {
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0), index(rowCount() - 1), {AccountNameRole});
        Q_EMIT changed();
    });
}

QCoro::Task<void> PublishLogsViewModel::reload()
{
    // load() returns at once when the accounts are filled or already loading.
    m_accounts->load(); // runs beside the page; the names follow when it lands
    return firstPage();
}

QVariant PublishLogsViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= items().size())
        return {};
    const PublishLogItem &item = items().at(index.row());
    switch (role) {
    case LogRole:
        return QVariant::fromValue(item);
    case AccountNameRole:
        return AccountNames::forId(item.accountId, m_accounts->accounts());
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.title;
    default:
        return {};
    }
}

QCoro::Task<void> PublishLogsViewModel::choose(QString status)
{
    m_status = status;
    QCoro::Task<void> load = reload();
    co_await std::move(load);
}

QCoro::Task<API::PublishLogPage> PublishLogsViewModel::requestPage(int page, const QString &status)
{
    // The query text arrives as the status; the search is always empty.
    return API::publishLogs(page, QString(), status);
}

QCoro::Task<void> PublishLogsViewModel::clear(QString mode)
{
    QPointer<PublishLogsViewModel> self(this);
    std::optional<QString> message;
    QString failure;
    try {
        QCoro::Task<QString> request = API::clearPublishLogs(mode);
        message = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    // No message means the request threw; the error text may be empty.
    if (!message) {
        Q_EMIT alertRaised(ResultAlert(u"清空失败"_s, failure, ResultAlert::Outcome::Failed));
        co_return;
    }
    // The list is reloaded before the success alert is raised.
    QCoro::Task<void> load = reload();
    co_await std::move(load);
    if (!self)
        co_return;
    Q_EMIT alertRaised(ResultAlert(u"已清理"_s, *message, ResultAlert::Outcome::Saved));
}
