#include "Core/VideoFrameStore.h"

#include <QMediaPlayer>
#include <QTimer>
#include <QTransform>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QFuture>

VideoFrameStore &VideoFrameStore::shared()
{
    static VideoFrameStore *store = new VideoFrameStore; // lives for the whole process
    return *store;
}

VideoFrameStore::VideoFrameStore(QObject *parent)
    : QObject(parent)
{
}

VideoFrameStore::~VideoFrameStore()
{
    for (const Running &running : std::as_const(m_running)) {
        running.player->disconnect(this);
        running.sink->disconnect(this);
        running.player->stop();
        delete running.player;
        delete running.sink;
        delete running.timer;
    }
    m_running.clear();
    for (Job &job : m_jobs) {
        job.promise->addResult(QImage());
        job.promise->finish();
    }
}

QImage VideoFrameStore::thumbnail(const QVideoFrame &frame)
{
    QImage image = frame.toImage();
    if (image.isNull())
        return {};
    // Turn a frame recorded on its side upright, unless the conversion did.
    const int angle = int(frame.rotationAngle());
    if (angle != 0 && image.size() == frame.size()) {
        image = image.transformed(QTransform().rotate(angle));
    }
    if (image.width() > kMaxFramePixels || image.height() > kMaxFramePixels)
        image = image.scaled(kMaxFramePixels, kMaxFramePixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

QFuture<QImage> VideoFrameStore::frame(const QString &url)
{
    if (const QImage hit = m_cache.value(url); !hit.isNull())
        return QtFuture::makeReadyFuture(hit);
    const QUrl parsed(url, QUrl::StrictMode);
    if (url.isEmpty() || !parsed.isValid())
        return QtFuture::makeReadyFuture(QImage());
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
        Running running;
        running.url = url;
        running.player = new QMediaPlayer;
        running.sink = new QVideoSink;
        running.timer = new QTimer;
        running.timer->setSingleShot(true);
        running.player->setVideoOutput(running.sink);
        // No audio output: the player stays silent.
        connect(running.sink, &QVideoSink::videoFrameChanged, this, [this, url](const QVideoFrame &frame) {
            if (!frame.isValid())
                return;
            const QImage image = thumbnail(frame);
            if (!image.isNull())
                finish(url, image);
        });
        connect(running.player, &QMediaPlayer::errorOccurred, this, [this, url] { finish(url, QImage()); });
        connect(running.player, &QMediaPlayer::mediaStatusChanged, this, [this, url](QMediaPlayer::MediaStatus s) {
            if (s == QMediaPlayer::InvalidMedia || s == QMediaPlayer::EndOfMedia)
                finish(url, QImage());
        });
        connect(running.timer, &QTimer::timeout, this, [this, url] { finish(url, QImage()); });
        m_running.append(running);
        ++m_started;
        running.timer->start(m_timeoutMs);
        running.player->setSource(QUrl(url));
        running.player->play();
    }
}

void VideoFrameStore::finish(const QString &url, const QImage &image)
{
    if (!m_jobs.contains(url))
        return; // already finished (an error and a time-out may both report)
    for (qsizetype i = 0; i < m_running.size(); ++i) {
        if (m_running.at(i).url != url)
            continue;
        const Running running = m_running.takeAt(i);
        running.player->disconnect(this);
        running.sink->disconnect(this);
        running.timer->disconnect(this);
        running.player->stop();
        // Released after the signal that brought us here has returned.
        running.player->deleteLater();
        running.sink->deleteLater();
        running.timer->deleteLater();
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
    QTimer::singleShot(0, this, &VideoFrameStore::startNext);
}

#include "moc_VideoFrameStore.cpp"
