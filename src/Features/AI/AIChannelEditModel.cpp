/*
 * Holds an editable copy of one AI channel and runs the editor's requests on it as coroutines.
 * Each request sets its busy flag, emits `changed`, awaits the service call and checks a QPointer
 * before touching the model again, since the page may close while waiting. Results and errors
 * become a `ResultAlert` through `raise`, which emits `changed` then `alertRaised`; save and
 * delete run the copied `onSaved` and then emit `closeRequested`.
 */
#include "Features/AI/AIChannelEditModel.h"

#include "Core/APIError.h"
#include "Models/Agent.h"

#include <QPointer>

using namespace Qt::StringLiterals;

const QList<AIChannelEditModel::ImageSize> &AIChannelEditModel::imageSizes()
{
    static const QList<ImageSize> sizes{
        {u"1024x1024"_s, u"1:1 正方形（1024 × 1024）"_s},
        {u"1024x1792"_s, u"9:16 竖图（1024 × 1792）"_s},
        {u"1792x1024"_s, u"16:9 横图（1792 × 1024）"_s},
    };
    return sizes;
}

AIChannelEditModel::AIChannelEditModel(API::AIChannel channel, OnSaved onSaved, QObject *parent)
    : QObject(parent)
    , m_channel(std::move(channel))
    , m_onSaved(std::move(onSaved))
{
}

void AIChannelEditModel::setChannel(const API::AIChannel &channel)
{
    // Assigning an equal record emits nothing, so `changed` follows only real edits.
    if (channel == m_channel)
        return;
    m_channel = channel;
    Q_EMIT changed();
}

API::AIProviderPreset AIChannelEditModel::provider() const
{
    const QList<API::AIProviderPreset> &presets = API::aiProviderPresets();
    for (const API::AIProviderPreset &p : presets) {
        if (p.value == m_channel.providerType)
            return p;
    }
    // An unknown type falls back to the first preset; this relies on the preset list having at
    // least one entry.
    return presets.first();
}

void AIChannelEditModel::clearAlert()
{
    if (!m_alert)
        return;
    m_alert.reset();
    Q_EMIT changed();
}

void AIChannelEditModel::raise(const QString &title, const QString &message, ResultAlert::Outcome outcome)
{
    m_alert = ResultAlert(title, message, outcome);
    Q_EMIT changed();
    Q_EMIT alertRaised();
}

API::AIChannel AIChannelEditModel::trimmedForSave(const API::AIChannel &channel)
{
    API::AIChannel out = channel;
    out.name = trimHorizontal(channel.name);
    out.baseUrl = trimHorizontal(channel.baseUrl);
    return out;
}

bool AIChannelEditModel::canSave(const API::AIChannel &channel)
{
    return !trimHorizontal(channel.name).isEmpty() && !trimHorizontal(channel.baseUrl).isEmpty();
}

QString AIChannelEditModel::fetchTitle() const
{
    if (m_models.isEmpty())
        return u"在线获取模型列表"_s;
    // Example: 12 fetched models give "重新获取（共 12 个）".
    return u"重新获取（共 "_s + QString::number(m_models.size()) + u" 个）"_s;
}

void AIChannelEditModel::changeProvider(const QString &value)
{
    for (const API::AIProviderPreset &p : API::aiProviderPresets()) {
        if (p.value != value)
            continue;
        m_channel.providerType = p.value;
        // The preset's address and default model replace what was typed, and the fetched names are
        // cleared because they came from the old provider.
        m_channel.baseUrl = p.baseUrl;
        m_channel.defaultModel = p.model;
        m_models.clear();
        Q_EMIT changed();
        return;
    }
}

QCoro::Task<void> AIChannelEditModel::fetchModels()
{
    if (!fetchEnabled())
        co_return;
    m_fetching = true;
    Q_EMIT changed();
    QPointer<AIChannelEditModel> self(this);
    // The request uses a copy taken now, so edits made while it waits do not change what is sent.
    const API::AIChannel c = m_channel;
    bool failed = false;
    try {
        QStringList models = co_await API::aiModels(c.providerType, c.baseUrl, c.apiKey);
        if (!self)
            co_return;
        m_models = std::move(models);
    } catch (const APIError &e) {
        if (!self)
            co_return;
        failed = true;
        raise(u"获取模型失败"_s, e.message, ResultAlert::Outcome::Failed);
    }
    // The empty-list notice appears only after a successful fetch when no alert is showing; a
    // failed fetch leaves the previous names in place.
    if (!failed && m_models.isEmpty() && !m_alert)
        raise(u"没有获取到模型"_s, u"该服务商没有返回模型列表，请手动输入模型名称。"_s, ResultAlert::Outcome::Notice);
    m_fetching = false;
    Q_EMIT changed();
}

QCoro::Task<void> AIChannelEditModel::save()
{
    // This check precedes `saveEnabled`, so it alerts even when the name is blank or a save is
    // already running.
    if (m_channel.providerType == u"dashscope_app"_s && m_channel.baseUrl.contains(u"{app_id}"_s)) {
        raise(u"地址还没改完"_s, u"请把地址里的 {app_id} 替换成真实的应用 ID。"_s, ResultAlert::Outcome::Notice);
        co_return;
    }
    if (!saveEnabled())
        co_return;
    m_saving = true;
    Q_EMIT changed();
    QPointer<AIChannelEditModel> self(this);
    // The callback is copied: a save outlives a page closed meanwhile.
    const OnSaved onSaved = m_onSaved;
    const API::AIChannel body = trimmedForSave(m_channel);
    try {
        co_await API::saveAIChannel(body);
    } catch (const APIError &e) {
        if (self) {
            m_saving = false;
            raise(u"保存失败"_s, e.message, ResultAlert::Outcome::Failed);
        }
        co_return;
    }
    // `onSaved` is awaited even when the model is gone; only emitting `closeRequested` needs
    // `self`.
    if (onSaved) {
        QCoro::Task<void> after = onSaved();
        co_await std::move(after);
    }
    if (!self)
        co_return;
    Q_EMIT closeRequested();
    // A slot of `closeRequested` may delete the model, so `self` is checked again before the flag
    // is cleared.
    if (!self)
        co_return;
    m_saving = false;
    Q_EMIT changed();
}

QCoro::Task<void> AIChannelEditModel::test()
{
    // A new channel has no id to test, and a running test blocks a second one.
    if (isNew() || m_testing)
        co_return;
    m_testing = true;
    Q_EMIT changed();
    QPointer<AIChannelEditModel> self(this);
    // Only the id is sent, not the working copy.
    const qint64 id = m_channel.id;
    try {
        const QString message = co_await API::testAIChannel(id);
        if (!self)
            co_return;
        m_testing = false;
        raise(u"测试成功"_s, message, ResultAlert::Outcome::Notice);
    } catch (const APIError &e) {
        if (!self)
            co_return;
        m_testing = false;
        raise(u"测试失败"_s, e.message, ResultAlert::Outcome::Failed);
    }
}

QCoro::Task<void> AIChannelEditModel::remove()
{
    if (isNew())
        co_return;
    QPointer<AIChannelEditModel> self(this);
    const OnSaved onSaved = m_onSaved;
    const qint64 id = m_channel.id;
    try {
        co_await API::deleteAIChannel(id);
    } catch (const APIError &e) {
        // A failed delete only alerts; it neither calls `onSaved` nor closes.
        if (self)
            raise(u"删除失败"_s, e.message, ResultAlert::Outcome::Failed);
        co_return;
    }
    if (onSaved) {
        QCoro::Task<void> after = onSaved();
        co_await std::move(after);
    }
    if (self)
        Q_EMIT closeRequested();
}
