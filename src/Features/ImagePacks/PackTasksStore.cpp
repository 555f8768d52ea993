/*
 * Keeps the bound folder's generation tasks in m_tasks and fetches them again on a single-shot
 * timer while any task is active. bind and unbind change m_binding, so a load answered for an
 * earlier binding is dropped. unbind also changes m_loop and stops the timer; each tick compares
 * its loop number, so this ends the chain. load sets the done-sum baseline that drives
 * imagesChanged and starts polling when a task is active. Each tick loads, then restarts the timer
 * or ends the chain. stop, clear and clearFinished ignore their request's failure and reload.
 */
#include "Features/ImagePacks/PackTasksStore.h"

#include "Core/APIError.h"
#include "Core/Services/ImagePackGenServices.h"

#include <QPointer>

#include <optional>

PackTasksStore::PackTasksStore(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    // The lambda reads m_loop when the timer fires, so a tick always starts with the current chain
    // number; only an unbind during that tick's own load makes the number stale.
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(m_loop); });
}

void PackTasksStore::setPollInterval(std::chrono::milliseconds interval)
{
    m_interval = interval;
    // Restarting makes the waiting tick wait the full new interval from now, not from the previous
    // answer.
    if (m_timer.isActive())
        m_timer.start(m_interval);
}

QList<PackGenTask> PackTasksStore::active() const
{
    QList<PackGenTask> out;
    for (const PackGenTask &t : m_tasks) {
        if (t.isActive())
            out.append(t);
    }
    return out;
}

QCoro::Task<void> PackTasksStore::bind(qint64 packId)
{
    m_packId = packId;
    // -1 means no baseline, so the first load after this bind only records the sum and never emits
    // imagesChanged.
    m_lastDone = -1;
    // A running polling chain is left alone: its next tick loads the new folder, while any answer
    // still pending for the old folder is dropped.
    ++m_binding;
    m_tasks.clear();
    Q_EMIT tasksChanged();
    QCoro::Task<void> first = load();
    co_await std::move(first);
}

void PackTasksStore::unbind()
{
    m_packId = 0;
    m_lastDone = -1;
    ++m_binding;
    ++m_loop;
    m_timer.stop();
    m_polling = false;
    if (!m_tasks.isEmpty()) {
        m_tasks.clear();
        Q_EMIT tasksChanged();
    }
}

QCoro::Task<void> PackTasksStore::load()
{
    const qint64 packId = m_packId;
    if (packId < 1)
        co_return;
    const quint64 binding = m_binding;
    QPointer<PackTasksStore> self(this);
    std::optional<QList<PackGenTask>> answer;
    try {
        QCoro::Task<QList<PackGenTask>> request = API::packGenTasks(packId);
        answer = co_await std::move(request);
    } catch (const APIError &) {
        // Silent: the last list and baseline stay; a running chain retries.
    }
    if (!self || !answer || binding != m_binding)
        co_return; // gone, failed, or about a folder no longer bound
    m_tasks = *answer;
    qint64 sum = 0;
    for (const PackGenTask &t : std::as_const(m_tasks))
        sum += t.done;
    // Example: a baseline of 3 and a new sum of 5 set changed; right after bind the baseline is
    // -1, so a sum of 5 only becomes the new baseline.
    const bool changed = m_lastDone >= 0 && sum != m_lastDone;
    m_lastDone = sum;
    bool anyActive = false;
    for (const PackGenTask &t : std::as_const(m_tasks))
        anyActive = anyActive || t.isActive();
    Q_EMIT tasksChanged();
    // A receiver of tasksChanged may delete the store, so the guard is checked before members are
    // used again.
    if (!self)
        co_return;
    if (changed) {
        Q_EMIT imagesChanged();
        if (!self)
            co_return;
    }
    // startPolling does nothing while a chain exists, so repeated loads never start a second
    // chain.
    if (anyActive)
        startPolling();
}

void PackTasksStore::startPolling()
{
    if (m_polling)
        return;
    m_polling = true;
    m_timer.start(m_interval);
}

QCoro::Task<void> PackTasksStore::tick(quint64 loop)
{
    QPointer<PackTasksStore> self(this);
    // A tick from a chain that unbind ended finds a different loop number and does nothing.
    if (loop != m_loop || !m_polling)
        co_return;
    QCoro::Task<void> refresh = load();
    co_await std::move(refresh);
    if (!self || loop != m_loop)
        co_return; // the store is gone, or the chain was ended meanwhile
    // A failed load keeps the old list, so a list that still has an active task keeps the chain
    // going and retries; an empty or finished list, or an unbind, ends it.
    if (active().isEmpty() || !isBound()) {
        m_polling = false;
        co_return;
    }
    m_timer.start(m_interval);
}

QCoro::Task<void> PackTasksStore::stop(qint64 taskId)
{
    QPointer<PackTasksStore> self(this);
    try {
        QCoro::Task<void> request = API::stopPackGenTask(taskId);
        co_await std::move(request);
    } catch (const APIError &) {
        // The reload shows what the server really did.
    }
    if (!self)
        co_return;
    QCoro::Task<void> refresh = load();
    co_await std::move(refresh);
}

QCoro::Task<void> PackTasksStore::clear(qint64 taskId)
{
    QPointer<PackTasksStore> self(this);
    try {
        QCoro::Task<void> request = API::deletePackGenTask(taskId);
        co_await std::move(request);
    } catch (const APIError &) {
        // The reload shows what the server really did.
    }
    if (!self)
        co_return;
    QCoro::Task<void> refresh = load();
    co_await std::move(refresh);
}

QCoro::Task<void> PackTasksStore::clearFinished()
{
    QPointer<PackTasksStore> self(this);
    // This is a copy because each clear reloads m_tasks during the loop; the ids come from the
    // list as it was at the start.
    const QList<PackGenTask> taken = m_tasks;
    for (const PackGenTask &t : taken) {
        if (t.isActive())
            continue;
        QCoro::Task<void> one = clear(t.id);
        co_await std::move(one);
        if (!self)
            co_return;
    }
}
