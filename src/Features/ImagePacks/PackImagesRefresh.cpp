/*
 * Serialises reloads. request starts drain when idle and otherwise only sets m_queued; drain loops
 * while that flag is set, so any number of requests during a run cause exactly one more pass.
 */
#include "Features/ImagePacks/PackImagesRefresh.h"

#include "Core/APIError.h"

#include <QPointer>

PackImagesRefresh::PackImagesRefresh(QObject *parent)
    : QObject(parent)
{
}

void PackImagesRefresh::request()
{
    if (m_running) {
        m_queued = true;
        return;
    }
    drain();
}

QCoro::Task<void> PackImagesRefresh::drain()
{
    QPointer<PackImagesRefresh> self(this);
    m_running = true;
    do {
        // The flag is cleared before the run, so a request that arrives during it queues another
        // pass.
        m_queued = false;
        if (m_run) {
            const Run run = m_run;
            QCoro::Task<void> once = run();
            try {
                co_await std::move(once);
            } catch (const APIError &) {
                // The run reports its own failures.
            }
            if (!self)
                co_return;
        }
        Q_EMIT finished();
        if (!self)
            co_return;
    } while (m_queued);
    m_running = false;
}
