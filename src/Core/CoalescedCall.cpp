#include "Core/CoalescedCall.h"

#include <QTimer>

#include <utility>

CoalescedCall::CoalescedCall(QObject *parent, std::function<void()> action)
    : QObject(parent)
    , m_action(std::move(action))
{
}

void CoalescedCall::request()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        if (m_action)
            m_action();
    });
}

#include "moc_CoalescedCall.cpp"
