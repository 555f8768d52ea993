#pragma once

#include "Core/AccountSettingsPageModel.h"
#include "Models/Agent.h"

#include <QList>
#include <QString>
#include <QTime>

#include <QCoroTask>

#include <functional>
#include <optional>

// The agent form ("新增智能体" / "编辑智能体"): the agent's settings, linked
// items and tool servers, loaded by id and saved through one endpoint (a
// create, or an update in three steps). Failures go to the page's error line.
//
// After a failed load the form holds only the new-agent values: Save stays
// off until a load succeeds (the page offers "重试"), so those values never
// overwrite the stored agent. A create keeps the id it returns, so a second
// save of the same form updates that agent instead of creating another.
class AgentFormModel : public AccountSettingsPageModel
{
    Q_OBJECT

public:
    using OnSaved = std::function<QCoro::Task<void>()>;

    AgentFormModel(std::optional<qint64> agentId, OnSaved onSaved, QObject *parent = nullptr);

    std::optional<qint64> agentId() const { return m_agentId; }
    bool isNew() const { return !m_agentId.has_value(); }
    // "新增智能体" for a form opened without an agent, else "编辑智能体".
    QString title() const;

    const Agent &agent() const { return m_agent; }
    void setAgent(const Agent &agent);
    QString keywordsText() const { return m_keywordsText; }
    void setKeywordsText(const QString &text);
    bool windowOn() const { return m_window; }
    void setWindowOn(bool on);
    QTime start() const { return m_start; }
    QTime end() const { return m_end; }
    void setStart(QTime t);
    void setEnd(QTime t);
    const QList<MCPServer> &tools() const { return m_tools; }
    // The text of the page's error line; empty for none.
    QString error() const { return m_error; }
    // Whether the form differs from the agent as it was read or saved last.
    bool hasEdits() const { return draft() != m_pristine; }

    // The tool servers offered (a failure leaves the list empty, silently).
    QCoro::Task<void> loadTools();
    QCoro::Task<void> load() override;
    QCoro::Task<void> save() override;

Q_SIGNALS:
    // A save went through and `onSaved` has been awaited.
    void saved();

private:
    // Everything the operator edits, for telling an edit.
    struct Draft
    {
        Agent agent;
        QString keywords;
        bool window = false;
        QTime start;
        QTime end;
        friend bool operator==(const Draft &, const Draft &) = default;
    };
    Draft draft() const { return {m_agent, m_keywordsText, m_window, m_start, m_end}; }

    std::optional<qint64> m_agentId;
    OnSaved m_onSaved;
    Agent m_agent;
    QString m_keywordsText;
    bool m_window = false;
    QTime m_start;
    QTime m_end;
    QList<MCPServer> m_tools;
    QString m_error;
    Draft m_pristine;
};
