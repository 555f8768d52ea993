/*
 * Loads the server's channel list and switches a channel's enabled flag. Each `load` takes a new
 * generation number and counts itself in `m_running`; only the newest generation writes the list
 * or the error, and loading stays true while any load is running. `toggle` marks the channel busy,
 * saves a copy with the new flag, then reloads.
 */
#include "Features/AI/AIChannelsViewModel.h"

#include "Core/APIError.h"

#include <QPointer>

using namespace Qt::StringLiterals;

AIChannelsViewModel::AIChannelsViewModel(QObject *parent)
    : QObject(parent)
{
}

void AIChannelsViewModel::clearAlert()
{
    if (!m_alert)
        return;
    m_alert.reset();
    Q_EMIT changed();
}

qint64 AIChannelsViewModel::enabledCount(const QList<API::AIChannel> &channels)
{
    qint64 n = 0;
    for (const API::AIChannel &c : channels)
        n += c.enabled ? 1 : 0;
    return n;
}

qint64 AIChannelsViewModel::accountCount(const QList<API::AIChannel> &channels)
{
    qint64 n = 0;
    for (const API::AIChannel &c : channels)
        n += c.accountCount;
    return n;
}

API::AIChannel AIChannelsViewModel::newChannel()
{
    API::AIChannel c;
    c.providerType = API::kDefaultAIProvider;
    c.baseUrl = API::aiProviderDefaultURLs().value(API::kDefaultAIProvider);
    c.defaultModel = u"qwen-plus"_s;
    c.imageSize = u"1024x1024"_s;
    c.enabled = true;
    return c;
}

QCoro::Task<void> AIChannelsViewModel::load()
{
    const int generation = ++m_generation;
    ++m_running;
    m_loading = true;
    Q_EMIT changed();
    QPointer<AIChannelsViewModel> self(this);
    try {
        QList<API::AIChannel> list = co_await API::aiChannels();
        if (!self)
            co_return;
        --m_running;
        // Example: loads 1 and 2 overlap; if 1 returns last, its list is discarded because the
        // generation is now 2, yet it still lowers the running count.
        if (generation == m_generation) {
            m_channels = std::move(list);
            m_error.reset();
        }
    } catch (const APIError &e) {
        if (!self)
            co_return;
        --m_running;
        // A cancelled request records no error, and an older load's failure never overwrites newer
        // state.
        if (generation == m_generation && !e.cancelled)
            m_error = e.message;
    }
    m_loading = m_running > 0;
    Q_EMIT changed();
}

QCoro::Task<void> AIChannelsViewModel::toggle(API::AIChannel channel, bool on)
{
    m_busyId = channel.id;
    Q_EMIT changed();
    API::AIChannel copy = channel;
    copy.enabled = on;
    QPointer<AIChannelsViewModel> self(this);
    try {
        co_await API::saveAIChannel(copy);
        if (!self)
            co_return;
        // `load` handles its own errors, so the alert below comes only from the save.
        co_await load();
        if (!self)
            co_return;
    } catch (const APIError &e) {
        if (!self)
            co_return;
        m_alert = ResultAlert(on ? u"启用失败"_s : u"停用失败"_s, e.message, ResultAlert::Outcome::Failed);
        m_busyId.reset();
        Q_EMIT changed();
        Q_EMIT alertRaised();
        co_return;
    }
    m_busyId.reset();
    Q_EMIT changed();
}

