/*
 * Stores the edit form's saving state and error, emitting changed only when a value actually
 * differs, and runs whichever save and reload actions are registered.
 */
#include "Features/Items/ItemEditHandle.h"

ItemEditHandle::ItemEditHandle(QObject *parent)
    : QObject(parent)
{
}

void ItemEditHandle::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    Q_EMIT changed();
}

void ItemEditHandle::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT changed();
}

QCoro::Task<void> ItemEditHandle::save()
{
    if (!m_save)
        co_return;
    // The action's task is awaited here, so a caller awaiting save sees the form's save finish.
    QCoro::Task<void> task = m_save();
    co_await std::move(task);
}

QCoro::Task<void> ItemEditHandle::reload()
{
    if (!m_reload)
        co_return;
    QCoro::Task<void> task = m_reload();
    co_await std::move(task);
}

#include "moc_ItemEditHandle.cpp"
