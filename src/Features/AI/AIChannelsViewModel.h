#pragma once

#include "Core/ResultAlert.h"
#include "Core/Services/AIServices.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The AI channels of the server as the channel list shows them: the list of
// the newest load, the three totals, and the enable switch of each channel,
// which saves the whole record and then reloads (the switch never moves on
// its own: it shows what the last load brought).
class AIChannelsViewModel : public QObject
{
    Q_OBJECT

public:
    explicit AIChannelsViewModel(QObject *parent = nullptr);

    const QList<API::AIChannel> &channels() const { return m_channels; }
    bool isLoading() const { return m_loading; }
    // The text of the last failed load; cleared by a load that succeeds.
    std::optional<QString> error() const { return m_error; }
    // The channel whose enable change is being saved.
    std::optional<qint64> busyId() const { return m_busyId; }
    std::optional<ResultAlert> alert() const { return m_alert; }
    void clearAlert();

    // Totals: every channel counts in 全部 and 关联账号, only enabled ones in 启用中.
    static qint64 enabledCount(const QList<API::AIChannel> &channels);
    static qint64 accountCount(const QList<API::AIChannel> &channels);
    // The record "新建通道" hands to the editor.
    static API::AIChannel newChannel();

    // Loads the list; only the newest of overlapping loads is applied.
    QCoro::Task<void> load();
    // Saves the channel with `on` as its enabled flag, then reloads. A failure
    // shows "启用失败" or "停用失败" and keeps the loaded value.
    QCoro::Task<void> toggle(API::AIChannel channel, bool on);

Q_SIGNALS:
    void changed();
    void alertRaised();

private:
    QList<API::AIChannel> m_channels;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<qint64> m_busyId;
    std::optional<ResultAlert> m_alert;
    int m_generation = 0;
    int m_running = 0;
};
