#include "Features/Publishing/PublishLogsViewModel.h"

#include "Core/APIError.h"
#include "Core/Services/PublishServices.h"

#include <QPointer>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

const QList<PublishLogsViewModel::Filter> &PublishLogsViewModel::filters()
{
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
    return {u"等待中"_s, Tone::Gray};
}

QString PublishLogsViewModel::clearTitle(const QString &mode)
{
    if (mode == u"failed"_s)
        return u"清空全部失败记录？"_s;
    if (mode == u"all"_s)
        return u"清空全部发布日志？"_s;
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
    : QAbstractListModel(parent)
{
}

int PublishLogsViewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant PublishLogsViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return {};
    const PublishLogItem &item = m_items.at(index.row());
    switch (role) {
    case LogRole:
        return QVariant::fromValue(item);
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.title;
    default:
        return {};
    }
}

PublishLogsViewModel::Overlay PublishLogsViewModel::overlay() const
{
    if (!m_items.isEmpty())
        return Overlay::None;
    if (m_loading)
        return Overlay::Spinner;
    return m_error ? Overlay::Error : Overlay::Empty;
}

QCoro::Task<void> PublishLogsViewModel::choose(QString status)
{
    m_status = status;
    QCoro::Task<void> load = reload();
    co_await std::move(load);
}

QCoro::Task<void> PublishLogsViewModel::reload()
{
    ++m_generation;
    m_page = 1;
    QCoro::Task<void> load = fetch(m_generation, true);
    co_await std::move(load);
}

QCoro::Task<void> PublishLogsViewModel::loadMore()
{
    if (m_page >= m_totalPages || m_loading)
        co_return;
    ++m_page;
    QCoro::Task<void> load = fetch(m_generation, false);
    co_await std::move(load);
}

void PublishLogsViewModel::rowShown(int row)
{
    if (!m_items.isEmpty() && row == m_items.size() - 1)
        loadMore();
}

QCoro::Task<void> PublishLogsViewModel::fetch(quint64 generation, bool replace)
{
    QPointer<PublishLogsViewModel> self(this);
    m_loading = true;
    Q_EMIT changed();
    std::optional<API::PublishLogPage> answer;
    QString failure;
    try {
        QCoro::Task<API::PublishLogPage> request = API::publishLogs(m_page, QString(), m_status);
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self || generation != m_generation)
        co_return;
    if (answer) {
        if (replace) {
            beginResetModel();
            m_items = answer->items;
            endResetModel();
        } else if (!answer->items.isEmpty()) {
            beginInsertRows({}, int(m_items.size()), int(m_items.size() + answer->items.size() - 1));
            m_items += answer->items;
            endInsertRows();
        }
        m_totalPages = int(std::clamp<qint64>(answer->totalPages, 1, std::numeric_limits<int>::max()));
        m_error.reset();
    } else {
        if (!replace)
            --m_page;
        m_error = failure;
    }
    m_loading = false;
    Q_EMIT changed();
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
    if (!message) {
        Q_EMIT alertRaised(ResultAlert(u"清空失败"_s, failure, ResultAlert::Outcome::Failed));
        co_return;
    }
    QCoro::Task<void> load = reload();
    co_await std::move(load);
    if (!self)
        co_return;
    Q_EMIT alertRaised(ResultAlert(u"已清理"_s, *message, ResultAlert::Outcome::Saved));
}
