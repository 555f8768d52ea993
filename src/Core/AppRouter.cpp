/*
 * Holds one navigation stack's pushed values and the card-key selection flag, announcing each
 * change through its signals.
 */
#include "Core/AppRouter.h"

AppRouter::AppRouter(QObject *parent)
    : QObject(parent)
{
}

void AppRouter::setPath(QVariantList path)
{
    m_path = std::move(path);
    Q_EMIT pathChanged();
}

void AppRouter::push(const QVariant &value)
{
    m_path.append(value);
    Q_EMIT pathChanged();
}

void AppRouter::pop()
{
    if (m_path.isEmpty())
        return;
    m_path.removeLast();
    Q_EMIT pathChanged();
}

void AppRouter::setCardKeySelecting(bool on)
{
    // Notifies even when the flag already had that value.
    m_cardKeySelecting = on;
    Q_EMIT cardKeySelectingChanged();
}

#include "moc_AppRouter.cpp"
