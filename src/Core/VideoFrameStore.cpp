/*
 * Extracts first frames through a queue. `frame` answers from the cache, joins a pending job, or
 * creates a job with a promise and queues it. `startNext` starts players up to kParallel, each
 * with a time-out timer and a serial. Player callbacks and the timer reach `finishRunning`, which
 * maps the serial to its address and calls `finish`. That retires the player, caches a non-null
 * frame, fulfils and drops the job, emits `frameReady` and schedules the next start.
 */
#include "Core/VideoFrameStore.h"

#include "Platform/MediaKitLoader.h"

#include <QFuture>
#include <QPointer>
#include <QTimer>
#include <QUrl>

VideoFrameStore &VideoFrameStore::shared()
{
    static VideoFrameStore *store = new VideoFrameStore; // lives for the whole process
    return *store;
}

VideoFrameStore::VideoFrameStore(QObject *parent)
    : QObject(parent)
{
}

// Deletes players and timers directly, then ends every unfinished promise with a null image so
// futures still awaited do not hang.
VideoFrameStore::~VideoFrameStore()
{
    for (const Running &running : std::as_const(m_running)) {
        delete running.player;
        delete running.timer;
    }
    m_running.clear();
    for (Job &job : m_jobs) {
        job.promise->addResult(QImage());
        job.promise->finish();
    }
}

QFuture<QImage> VideoFrameStore::frame(const QString &url)
{
    if (const QImage hit = m_cache.value(url); !hit.isNull())
        return QtFuture::makeReadyFuture(hit);
    const QUrl parsed(url, QUrl::StrictMode);
    if (url.isEmpty() || !parsed.isValid())
        return QtFuture::makeReadyFuture(QImage());
    // A second request for an address in flight gets the same future, so one extraction serves
    // both.
    if (const auto it = m_jobs.constFind(url); it != m_jobs.constEnd())
        return it->future;

    Job job;
    job.url = url;
    job.promise = std::make_shared<QPromise<QImage>>();
    job.promise->start();
    job.future = job.promise->future();
    m_jobs.insert(url, job);
    m_queue.append(url);
    startNext();
    return job.future;
}

void VideoFrameStore::startNext()
{
    while (m_running.size() < kParallel && !m_queue.isEmpty()) {
        const QString url = m_queue.takeFirst();
        const MediaKitFactory make = MediaKitLoader::factory();
        // The failure is reported on the next event-loop turn, so `frame` returns before `finish`
        // runs. This path adds no running entry, so the loop keeps draining the queue.
        if (!make) {
            ++m_started;
            QTimer::singleShot(0, this, [this, url] { finish(url, QImage()); });
            continue;
        }
        Running running;
        running.url = url;
        running.serial = m_nextSerial++;
        const quint64 serial = running.serial;
        running.timer = new QTimer;
        running.timer->setSingleShot(true);
        connect(running.timer, &QTimer::timeout, this, [this, serial] { finishRunning(serial, QImage()); });
        MediaKitOptions options;
        options.source = QUrl(url);
        options.maxFramePixels = kMaxFramePixels;
        // The player reports from its own signals: the answer is taken on
        // the next turn, when it is safe to delete the player.
        QPointer<VideoFrameStore> self(this);
        options.onFrame = [self, serial](const QImage &frame) {
            if (self)
                QMetaObject::invokeMethod(
                    self, [self, serial, frame] { self->finishRunning(serial, frame); }, Qt::QueuedConnection);
        };
        options.onStatus = [self, serial](MediaKitPlayer::Status status) {
            // Every status except Loaded ends the extraction with a null image.
            if (self && status != MediaKitPlayer::Status::Loaded)
                QMetaObject::invokeMethod(
                    self, [self, serial] { self->finishRunning(serial, QImage()); }, Qt::QueuedConnection);
        };
        ++m_started;
        running.player = make(options);
        m_running.append(running);
        running.timer->start(m_timeoutMs);
    }
}

void VideoFrameStore::finishRunning(quint64 serial, const QImage &image)
{
    // A serial that is not found means the extraction already finished by frame, failure or
    // time-out; the late answer is dropped.
    for (const Running &running : std::as_const(m_running)) {
        if (running.serial == serial) {
            const QString url = running.url; // finish() removes the entry
            finish(url, image);
            return;
        }
    }
}

void VideoFrameStore::retire(const Running &running)
{
    running.player->stop();
    delete running.player;
    // Disconnecting keeps a pending timeout from reaching `finishRunning`; deleteLater is needed
    // because this can run from that timer's own timeout.
    running.timer->disconnect(this);
    running.timer->deleteLater();
}

void VideoFrameStore::finish(const QString &url, const QImage &image)
{
    if (!m_jobs.contains(url))
        return; // already finished (an error and a time-out may both report)
    for (qsizetype i = 0; i < m_running.size(); ++i) {
        if (m_running.at(i).url != url)
            continue;
        retire(m_running.takeAt(i));
        break;
    }
    if (!image.isNull())
        m_cache.insert(url, image);
    if (const auto it = m_jobs.find(url); it != m_jobs.end()) {
        const Job job = it.value();
        m_jobs.erase(it);
        job.promise->addResult(image);
        job.promise->finish();
    }
    Q_EMIT frameReady(url, image);
    // The freed slot is filled on a later turn, after this call and its caller have returned.
    QTimer::singleShot(0, this, &VideoFrameStore::startNext);
}

#include "moc_VideoFrameStore.cpp"
