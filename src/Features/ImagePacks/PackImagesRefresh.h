#pragma once

#include <QObject>

#include <QCoroTask>

#include <functional>

// The image library page's reload after generated images landed: the folder
// list, then the shown folder's images. Requests while one runs are folded
// into a single further run, so at most one reload is in flight and at most
// one waits behind it. Nothing runs once the owner is gone.
class PackImagesRefresh : public QObject
{
    Q_OBJECT

public:
    using Run = std::function<QCoro::Task<void>()>;

    explicit PackImagesRefresh(QObject *parent = nullptr);

    void setRun(Run run) { m_run = std::move(run); }
    void request();

    bool isRunning() const { return m_running; }
    bool isQueued() const { return m_queued; }

Q_SIGNALS:
    // A run ended (another may follow at once when one was queued).
    void finished();

private:
    QCoro::Task<void> drain();

    Run m_run;
    bool m_running = false;
    bool m_queued = false;
};
