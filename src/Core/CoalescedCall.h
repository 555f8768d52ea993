#pragma once

#include <QObject>

#include <functional>

// An action run once on the event loop's next turn, however often it was
// asked for in this one: a cleared search box both empties its text and
// submits it, and the list reloads once.
class CoalescedCall : public QObject
{
    Q_OBJECT

public:
    CoalescedCall(QObject *parent, std::function<void()> action);

    // Runs the action on the next turn, unless that run is already asked for.
    void request();

private:
    std::function<void()> m_action;
    bool m_pending = false;
};
