/*
 * Serves the prompt editor of one agent. It holds fixed tables of the four stages and the
 * insertable variables, builds captions, and loads and saves the prompt texts. load() fetches the
 * agent and hands its four prompts out through loaded(). save() is refused until that load has
 * succeeded and while another save runs; it sends all the texts in one request and reports the
 * result through a ResultAlert.
 */
#include "Features/AI/PromptEditorModel.h"

#include "Core/APIError.h"
#include "Core/Services/AgentServices.h"
#include "Models/Agent.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

const QList<PromptEditorModel::Stage> &PromptEditorModel::stages()
{
    // This order (通用, 售前, 售后, 风控) is the order of the texts in loaded() and of the stage indexes
    // that caption() takes.
    static const QList<Stage> list{
        {u"通用"_s, u"所有阶段都会参考"_s},
        {u"售前"_s, u"未付款咨询使用"_s},
        {u"售后"_s, u"已付款订单使用"_s},
        {u"风控"_s, u"退款纠纷等场景使用"_s},
    };
    return list;
}

const QList<PromptEditorModel::Variable> &PromptEditorModel::variables()
{
    // Each label pairs with the token inserted into the prompt text. The 剩余天数 token carries its
    // date argument inline.
    static const QList<Variable> list{
        {u"当前日期"_s, u"{当前日期}"_s}, {u"当前时间"_s, u"{当前时间}"_s}, {u"当前星期"_s, u"{当前星期}"_s},
        {u"商品名称"_s, u"{商品名称}"_s}, {u"商品价格"_s, u"{商品价格}"_s}, {u"商品ID"_s, u"{商品ID}"_s},
        {u"订单状态"_s, u"{订单状态}"_s}, {u"剩余天数"_s, u"{剩余天数:2027.8.1}"_s},
    };
    return list;
}

QString PromptEditorModel::caption(int stage, qsizetype count)
{
    // Out-of-range stages are clamped: caption(7, 12) uses 风控 and caption(-1, 0) uses 通用.
    const Stage &s = stages().at(std::clamp(stage, 0, 3));
    return s.label + u"："_s + s.hint + u" · "_s + QString::number(count) + u" 字 · 支持 Markdown"_s;
}

PromptEditorModel::PromptEditorModel(qint64 agentId, OnSaved onSaved, QObject *parent)
    : QObject(parent)
    , m_agentId(agentId)
    , m_onSaved(std::move(onSaved))
{
}

void PromptEditorModel::clearAlert()
{
    if (!m_alert)
        return;
    m_alert.reset();
    Q_EMIT changed();
}

void PromptEditorModel::raise(const QString &title, const QString &message, ResultAlert::Outcome outcome)
{
    m_alert = ResultAlert(title, message, outcome);
    Q_EMIT changed();
    Q_EMIT alertRaised();
}

QCoro::Task<void> PromptEditorModel::load()
{
    QPointer<PromptEditorModel> self(this);
    try {
        const Agent agent = co_await API::agent(m_agentId);
        if (!self)
            co_return;
        // Loading ends on both outcomes, but only success sets m_loaded, so a failed load keeps
        // save() refused.
        m_loading = false;
        m_loaded = true;
        // The prompts go out in stage order: content for 通用, then 售前, 售后 and 风控.
        Q_EMIT loaded({agent.content, agent.preSale, agent.afterSale, agent.risk});
        Q_EMIT changed();
    } catch (const APIError &e) {
        if (!self)
            co_return;
        m_loading = false;
        raise(u"加载失败"_s, e.message, ResultAlert::Outcome::Failed);
    }
}

QCoro::Task<void> PromptEditorModel::save(QStringList texts, int tag)
{
    if (m_loading || !m_loaded || m_saving)
        co_return;
    m_saving = true;
    Q_EMIT changed();
    QPointer<PromptEditorModel> self(this);
    // Copied so the callback still runs if the model is deleted during the request.
    const OnSaved onSaved = m_onSaved;
    try {
        co_await API::saveAgentPrompts(m_agentId, texts);
    } catch (const APIError &e) {
        if (self) {
            m_saving = false;
            raise(u"保存失败"_s, e.message, ResultAlert::Outcome::Failed);
        }
        co_return;
    }
    if (self)
        Q_EMIT savedTexts(tag);
    if (onSaved) {
        QCoro::Task<void> after = onSaved();
        co_await std::move(after);
    }
    if (!self)
        co_return;
    m_saving = false;
    raise(u"已保存"_s, u"提示词已保存"_s, ResultAlert::Outcome::Saved);
}
