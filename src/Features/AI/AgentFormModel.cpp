/*
 * Backs the add/edit agent form. The editable agent, keyword text, active window and tool list
 * live in members. A Draft snapshot of them is taken at construction, after a successful load and
 * after a save, and hasEdits() compares the current form against it. load() fetches the tool
 * servers, then the agent, and drops the results of a superseded load by its generation. save()
 * checks the name, folds the keyword text and window into the agent, sends it, adopts a new id
 * after a create, and awaits the caller's onSaved before emitting saved().
 */
#include "Features/AI/AgentFormModel.h"

#include "Core/APIError.h"
#include "Core/Services/AgentServices.h"
#include "Features/AI/AgentEdits.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Returns the current time cut to whole minutes, the precision that the "HH:mm" fields keep.
QTime agentFormNow()
{
    const QTime now = QTime::currentTime();
    return QTime(now.hour(), now.minute());
}

} // namespace

AgentFormModel::AgentFormModel(std::optional<qint64> agentId, OnSaved onSaved, QObject *parent)
    : AccountSettingsPageModel(agentId ? QString::number(*agentId) : QString(), agentId.has_value(), parent)
    , m_agentId(agentId)
    , m_onSaved(std::move(onSaved))
    , m_start(agentFormNow())
    , m_end(agentFormNow())
{
    // A fresh form counts as unedited until a setter runs.
    m_pristine = draft();
}

QString AgentFormModel::title() const
{
    return m_agentId ? u"编辑智能体"_s : u"新增智能体"_s;
}

void AgentFormModel::setAgent(const Agent &agent)
{
    // Setting an equal agent emits no changed(), so bound views do not refresh for a no-op.
    if (agent == m_agent)
        return;
    m_agent = agent;
    Q_EMIT changed();
}

void AgentFormModel::setKeywordsText(const QString &text)
{
    m_keywordsText = text;
    Q_EMIT changed();
}

void AgentFormModel::setWindowOn(bool on)
{
    m_window = on;
    Q_EMIT changed();
}

void AgentFormModel::setStart(QTime t)
{
    m_start = t;
    Q_EMIT changed();
}

void AgentFormModel::setEnd(QTime t)
{
    m_end = t;
    Q_EMIT changed();
}

QCoro::Task<void> AgentFormModel::loadTools()
{
    // The model may be deleted while the request is out. In that case self turns null and no
    // member is touched after the await.
    QPointer<AgentFormModel> self(this);
    try {
        QList<MCPServer> tools = co_await API::mcpServers();
        if (!self)
            co_return;
        m_tools = std::move(tools);
    } catch (const APIError &) {
        if (!self)
            co_return;
        // A failed fetch shows no tools rather than keeping the previous list.
        m_tools.clear();
    }
    Q_EMIT changed();
}

QCoro::Task<void> AgentFormModel::load()
{
    // A new agent has nothing to fetch, so neither the tools nor the load state are started here.
    if (!m_agentId)
        co_return;
    const int generation = beginLoad();
    QPointer<AgentFormModel> self(this);
    QCoro::Task<void> tools = loadTools();
    // The tools are awaited before the agent is requested, so the two fetches run one after the
    // other.
    co_await std::move(tools);
    if (!self || !isCurrentLoad(generation))
        co_return;
    try {
        Agent agent = co_await API::agent(*m_agentId);
        if (!self || !isCurrentLoad(generation))
            co_return;
        m_agent = agent;
        m_keywordsText = AgentEdits::keywordsText(agent.keywords);
        m_window = !agent.activeStart.isEmpty() && !agent.activeEnd.isEmpty();
        const QTime start = QTime::fromString(agent.activeStart, u"HH:mm"_s);
        const QTime end = QTime::fromString(agent.activeEnd, u"HH:mm"_s);
        // A stored time that does not parse as "HH:mm" leaves the current-minute default in place.
        if (start.isValid())
            m_start = start;
        if (end.isValid())
            m_end = end;
        m_error.clear();
        // The loaded values become the baseline, so a just-loaded form has no edits.
        m_pristine = draft();
        loadSucceeded();
    } catch (const APIError &e) {
        if (self && isCurrentLoad(generation))
            loadFailed(e.message);
    }
}

QCoro::Task<void> AgentFormModel::save()
{
    if (!canSave())
        co_return;
    if (AgentEdits::isBlankName(m_agent.name)) {
        m_error = u"请填写智能体名称"_s;
        Q_EMIT changed();
        co_return;
    }
    m_agent.keywords = AgentEdits::splitKeywords(m_keywordsText);
    // With the window off, both ends are sent empty, which rowInfo and load() read as no window.
    m_agent.activeStart = m_window ? m_start.toString(u"HH:mm"_s) : QString();
    m_agent.activeEnd = m_window ? m_end.toString(u"HH:mm"_s) : QString();
    m_error.clear();
    setSaving(true);
    QPointer<AgentFormModel> self(this);
    const bool isNew = !m_agentId.has_value();
    // The form as this save sends it; typing goes on while it is out.
    Draft sent = draft();
    Agent body = m_agent;
    if (m_agentId)
        body.id = *m_agentId;
    // Copied to a local so the callback still runs after the model is gone.
    const OnSaved onSaved = m_onSaved;
    try {
        const std::optional<qint64> id = co_await API::saveAgent(body, isNew);
        if (self && isNew && id) {
            // From now on this form edits the agent it created.
            m_agentId = id;
            m_agent.id = *id;
            // The sent snapshot takes the new id too. Without it, the draft would differ from the
            // baseline by the id alone and hasEdits() would report an edit.
            sent.agent.id = *id;
        }
    } catch (const APIError &e) {
        if (self) {
            m_error = e.message;
            setSaving(false);
        }
        co_return;
    }
    // The baseline is what was sent, not the current draft, so anything typed while the save was
    // out still counts as an edit.
    if (self)
        m_pristine = sent;
    if (onSaved) {
        QCoro::Task<void> after = onSaved();
        co_await std::move(after);
    }
    if (!self)
        co_return;
    Q_EMIT saved();
    // A slot connected to saved() may delete the model, so self is checked again before the saving
    // state is cleared.
    if (!self)
        co_return;
    setSaving(false);
}
