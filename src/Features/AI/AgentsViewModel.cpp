/*
 * Holds the state of the agents list page: the rows, the search text, a failure alert, and a
 * ListLoad that numbers loads and keeps the error. load() snapshots the keyword, requests the
 * agents and applies only the newest load's outcome. setActive() changes the row before the
 * request and restores it if the server refuses. remove() drops the row only after the server
 * confirms.
 */
#include "Features/AI/AgentsViewModel.h"

#include "Core/APIError.h"
#include "Core/Services/AgentServices.h"

#include <QPointer>

using namespace Qt::StringLiterals;

AgentsViewModel::AgentsViewModel(QObject *parent)
    : QObject(parent)
    , m_load(ListLoad::Source::SellerServer, [this] { load(); }, this)
{
}

void AgentsViewModel::clearAlert()
{
    if (!m_alert)
        return;
    m_alert.reset();
    Q_EMIT changed();
}

void AgentsViewModel::raise(const QString &title, const QString &message)
{
    m_alert = ResultAlert(title, message, ResultAlert::Outcome::Failed);
    Q_EMIT changed();
    Q_EMIT alertRaised();
}

int AgentsViewModel::indexOf(qint64 id) const
{
    for (qsizetype i = 0; i < m_agents.size(); ++i) {
        if (m_agents.at(i).id == id)
            return int(i);
    }
    return -1;
}

QCoro::Task<void> AgentsViewModel::load()
{
    // The search text is read once, so the request and ListLoad's record name the same keyword
    // even if it is edited meanwhile.
    const QString keyword = m_keyword;
    const int generation = m_load.beginFirst(keyword);
    QPointer<AgentsViewModel> self(this);
    std::optional<QList<Agent>> list;
    std::optional<APIError> failure;
    try {
        QCoro::Task<QList<Agent>> request = API::agents(keyword);
        list = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e;
    }
    if (!self)
        co_return;
    // Counted before the staleness check, so stale loads are included in the count.
    ++m_settled;
    if (!m_load.isCurrent(generation))
        co_return;
    if (list) {
        m_load.firstLanded();
        m_agents = std::move(*list);
    } else if (m_load.failed(failure.value_or(APIError()), true)) {
        m_agents.clear();
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<void> AgentsViewModel::setActive(qint64 id, bool active)
{
    const int index = indexOf(id);
    if (index < 0)
        co_return;
    // Kept so the switch can be restored if the server refuses the change.
    const bool before = m_agents.at(index).isActive;
    m_agents[index].isActive = active;
    Q_EMIT changed();
    QPointer<AgentsViewModel> self(this);
    try {
        co_await API::setAgentActive(id, active);
    } catch (const APIError &e) {
        if (!self)
            co_return;
        // The list may have been replaced meanwhile: find the agent again.
        const int now = indexOf(id);
        if (now >= 0)
            m_agents[now].isActive = before;
        raise(u"操作失败"_s, e.message);
    }
}

QCoro::Task<bool> AgentsViewModel::remove(qint64 id)
{
    QPointer<AgentsViewModel> self(this);
    try {
        co_await API::deleteAgent(id);
        if (!self)
            co_return false;
        m_agents.removeIf([id](const Agent &a) { return a.id == id; });
        Q_EMIT changed();
        co_return true;
    } catch (const APIError &e) {
        if (self)
            raise(u"删除失败"_s, e.message);
    }
    co_return false;
}
