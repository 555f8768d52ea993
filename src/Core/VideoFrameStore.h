#pragma once

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QString>

#include <memory>

class MediaKitPlayer;
class QTimer;

// First frames of chat videos: each address's frame is taken once (by a
// silent player that stops at its first picture), scaled to at most 400 × 400
// pixels and kept for the life of the process, so a chat scrolled back and
// forth never extracts a frame again. A few extractions run at a time; the
// others wait their turn. A failure is not remembered: the next request for
// the address tries again. The players come from the media library, loaded
// with the first extraction (a missing library fails every extraction).
class VideoFrameStore : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxFramePixels = 400;
    static constexpr int kParallel = 2;
    static constexpr int kTimeoutMs = 20000;

    static VideoFrameStore &shared();
    explicit VideoFrameStore(QObject *parent = nullptr);
    ~VideoFrameStore() override;

    // The frame taken before for exactly this address (null when none).
    QImage cached(const QString &url) const { return m_cache.value(url); }
    // The first frame of the video at `url` (the address as the message
    // carries it); finishes with a null image when none can be had.
    QFuture<QImage> frame(const QString &url);

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int extractionsStarted() const { return m_started; }

Q_SIGNALS:
    void frameReady(const QString &url, const QImage &frame);

private:
    struct Job {
        QString url;
        std::shared_ptr<QPromise<QImage>> promise;
        QFuture<QImage> future;
    };
    struct Running {
        QString url;
        MediaKitPlayer *player = nullptr;
        QTimer *timer = nullptr;
        quint64 serial = 0; // answers of an earlier player for the same address are not taken
    };

    void startNext();
    void finish(const QString &url, const QImage &image);
    void retire(const Running &running);
    void finishRunning(quint64 serial, const QImage &image);

    QHash<QString, QImage> m_cache;
    QHash<QString, Job> m_jobs;      // every requested address until it finishes
    QList<QString> m_queue;          // waiting their turn
    QList<Running> m_running;
    int m_timeoutMs = kTimeoutMs;
    int m_started = 0;
    quint64 m_nextSerial = 1;
};
