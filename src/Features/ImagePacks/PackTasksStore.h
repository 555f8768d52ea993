#pragma once

#include "Models/PackGenTask.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <QCoroTask>

#include <chrono>

// The image-generation tasks of one image folder, kept fresh while any of
// them is queued or running.
//
// The image library page owns one store for as long as it is shown and binds
// it to whichever folder is selected (`bind`), or unbinds it when no folder
// is left (`unbind`, which also ends the polling). `load` asks the server for
// the bound folder's tasks; an answer that arrives after the store was bound
// elsewhere (or unbound) is dropped. While the last list holds a queued or
// running task, the store asks again every `pollInterval` (2 s after the
// previous answer) on one single-shot timer it owns, so there is never more
// than one polling chain, and a destroyed store sends nothing more.
//
// `imagesChanged` is emitted when the sum of `done` over the folder's tasks
// differs from the previous successful load of the same binding (never for
// the first load after a bind): new generated images have landed, or a
// finished task's record was cleared.
class PackTasksStore : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kPollInterval{2000};

    explicit PackTasksStore(QObject *parent = nullptr);

    const QList<PackGenTask> &tasks() const { return m_tasks; }
    // The queued and running tasks, in list order.
    QList<PackGenTask> active() const;
    qint64 packId() const { return m_packId; }
    bool isBound() const { return m_packId > 0; }
    // A polling chain exists (waiting for its timer or for its load).
    bool isPolling() const { return m_polling; }
    // The chain's next load is waiting for its timer.
    bool hasPendingTick() const { return m_timer.isActive(); }

    // A waiting tick is rescheduled with the new interval.
    void setPollInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds pollInterval() const { return m_interval; }

    // Empties the list and the baseline at once, targets the folder, loads.
    QCoro::Task<void> bind(qint64 packId);
    // No folder: the list empties, nothing is loaded any more, polling ends.
    void unbind();
    // Refreshes the list of the bound folder; does nothing while unbound.
    // Never fails: a failed request keeps the list and the baseline.
    QCoro::Task<void> load();

    // The task pane's actions: each request's failure is ignored, then the
    // list is reloaded. `clearFinished` takes the list of the moment and
    // deletes every finished task's record in order, each followed by a load.
    QCoro::Task<void> stop(qint64 taskId);
    QCoro::Task<void> clear(qint64 taskId);
    QCoro::Task<void> clearFinished();

Q_SIGNALS:
    void tasksChanged();
    void imagesChanged();

private:
    void startPolling();
    QCoro::Task<void> tick(quint64 loop);

    QList<PackGenTask> m_tasks;
    qint64 m_packId = 0;
    qint64 m_lastDone = -1;
    quint64 m_binding = 0; // changes at every bind and unbind
    quint64 m_loop = 0;    // changes when a polling chain is ended from outside
    bool m_polling = false;
    std::chrono::milliseconds m_interval = kPollInterval;
    QTimer m_timer;
};
