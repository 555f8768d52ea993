#pragma once

#include "Core/ListLoad.h"
#include "Core/ResultAlert.h"
#include "Models/Agent.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The agents list ("AI 智能体"): the server's first 100 agents for the search
// text, the row switch and deletion. Of overlapping loads only the newest is
// applied (ListLoad, as every list): a failed load for another search than
// the rows' drops the rows, the error stands until a load succeeds, and a
// list that failed for want of an answer loads again when the server answers. A switch moves at once and goes back when the server refuses it;
// a deletion removes the row once the server has deleted the agent.
class AgentsViewModel : public QObject
{
    Q_OBJECT

public:
    explicit AgentsViewModel(QObject *parent = nullptr);

    const QList<Agent> &agents() const { return m_agents; }
    QString keyword() const { return m_keyword; }
    void setKeyword(const QString &keyword) { m_keyword = keyword; }
    // True until the first load has ended, and while a load runs.
    bool isLoading() const { return m_loading || m_load.loading(); }
    std::optional<QString> error() const { return m_load.error(); }
    std::optional<ResultAlert> alert() const { return m_alert; }
    void clearAlert();
    int indexOf(qint64 id) const;
    // Loads that have ended, applied or dropped.
    int settledLoads() const { return m_settled; }

    QCoro::Task<void> load();
    QCoro::Task<void> setActive(qint64 id, bool active);
    // True once the server deleted the agent (its rows are gone then).
    QCoro::Task<bool> remove(qint64 id);

Q_SIGNALS:
    void changed();
    void alertRaised();

private:
    void raise(const QString &title, const QString &message);

    QList<Agent> m_agents;
    QString m_keyword;
    bool m_loading = true;
    std::optional<ResultAlert> m_alert;
    ListLoad m_load;
    int m_settled = 0;
};
