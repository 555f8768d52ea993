#pragma once

#include "Core/APIError.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Saves the orders of a drag-to-reorder list one after another, each with
// the full id list, so the server always ends on the order last shown.
//
// The list queues a move with enqueue(ids, before), `before` being what it
// showed until then, shows the move, and awaits drain() when enqueue() says
// it started the queue; moves made meanwhile wait their turn. Each answer is reported to the owner (saved(),
// refused()) while the owner lives; a closed screen still sends the moves the
// operator made. A refused save drops the saves queued behind it (they were
// made on top of it) and calls reload(before) to show what the server holds;
// moves made while reloading were made on the list just replaced and are
// dropped too. finished() is called when the queue has run dry.
//
// Hold the queue in a std::shared_ptr (create()): a running save keeps it
// alive after its owner is gone.
template <class Snapshot>
class SerialSaveQueue : public std::enable_shared_from_this<SerialSaveQueue<Snapshot>>
{
public:
    // Sends one order; throws APIError when the server refuses it.
    using Send = std::function<QCoro::Task<void>(QList<qint64> ids)>;

    struct Hooks
    {
        Send send;
        // After each order the server accepted.
        std::function<void()> saved;
        // When an order was refused, with the server's message.
        std::function<void(const QString &message)> refused;
        // Shows what the server holds; `before` when it cannot be read.
        std::function<QCoro::Task<void>(Snapshot before)> reload;
        // When the last queued order is answered.
        std::function<void()> finished;
    };

    static std::shared_ptr<SerialSaveQueue> create(QObject *owner, Hooks hooks)
    {
        return std::shared_ptr<SerialSaveQueue>(new SerialSaveQueue(owner, std::move(hooks)));
    }

    bool isRunning() const { return m_running; }

    // Queues `ids`; the queue counts as running from here on. True when this
    // call started the queue: the caller then awaits drain() (after showing
    // the move), which finishes once every queued order is answered.
    bool enqueue(QList<qint64> ids, Snapshot before)
    {
        m_pending.append(Entry{std::move(ids), std::move(before)});
        const bool start = !m_running;
        m_running = true;
        return start;
    }

    QCoro::Task<void> drain()
    {
        // A running save keeps the queue alive after its owner is gone.
        std::shared_ptr<SerialSaveQueue> keep = this->shared_from_this();
        co_await keep->run();
    }

private:
    struct Entry
    {
        QList<qint64> ids;
        Snapshot before;
    };

    SerialSaveQueue(QObject *owner, Hooks hooks)
        : m_owner(owner)
        , m_hooks(std::move(hooks))
    {
    }

    QCoro::Task<void> run()
    {
        while (!m_pending.isEmpty()) {
            const Entry entry = m_pending.takeFirst();
            std::optional<QString> failure;
            try {
                QCoro::Task<void> request = m_hooks.send(entry.ids);
                co_await std::move(request);
            } catch (const APIError &e) {
                failure = e.message;
            }
            if (!m_owner) {
                if (failure)
                    break;
                continue;
            }
            if (!failure) {
                if (m_hooks.saved)
                    m_hooks.saved();
                continue;
            }
            m_pending.clear();
            if (m_hooks.refused)
                m_hooks.refused(*failure);
            if (m_owner && m_hooks.reload) {
                QCoro::Task<void> reload = m_hooks.reload(entry.before);
                co_await std::move(reload);
            }
            if (!m_owner)
                break;
            m_pending.clear();
        }
        m_running = false;
        if (m_owner && m_hooks.finished)
            m_hooks.finished();
    }

    QPointer<QObject> m_owner;
    Hooks m_hooks;
    QList<Entry> m_pending;
    bool m_running = false;
};
