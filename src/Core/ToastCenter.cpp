/*
 * Holds the process's one toast and hides it once a deadline passes. `show` stores text and icon,
 * sets the deadline and starts the single-shot timer, whose timeout runs `hideIfDue`; that
 * rechecks the clock and re-arms for whatever is left, so an installed clock, not the timer,
 * decides when the toast goes.
 */
#include "Core/ToastCenter.h"

#include <QElapsedTimer>

ToastCenter &ToastCenter::shared()
{
    static ToastCenter *center = new ToastCenter; // lives for the whole process
    return *center;
}

ToastCenter::ToastCenter(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ToastCenter::hideIfDue);
}

qint64 ToastCenter::now() const
{
    if (m_clock)
        return m_clock();
    static QElapsedTimer monotonic = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return monotonic.elapsed();
}

void ToastCenter::setClock(Clock clock) { m_clock = std::move(clock); }

void ToastCenter::show(const QString &message, const QString &icon)
{
    m_message = message;
    m_icon = icon;
    m_deadline = now() + m_hideDelayMs;
    m_timer.start(m_hideDelayMs);
    emit changed();
}

void ToastCenter::confirmCopy(const std::optional<QString> &message)
{
    show(message.value_or(QStringLiteral("已复制")), QStringLiteral("checkmark.circle.fill"));
}

void ToastCenter::hideIfDue()
{
    if (!m_message)
        return;
    const qint64 remaining = m_deadline - now();
    if (remaining > 0) {
        // Example: 600 ms elapsed of a 1600 ms delay leaves 1000, so the timer waits 1000 ms more;
        // the min caps the wait at one delay.
        m_timer.start(int(std::min<qint64>(remaining, m_hideDelayMs)));
        return;
    }
    m_timer.stop();
    m_message.reset();
    emit changed();
}

#include "moc_ToastCenter.cpp"
