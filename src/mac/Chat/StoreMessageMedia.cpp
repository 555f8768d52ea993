/*
 * Serves message pictures and video frames from the image and frame stores. A lookup returns the
 * store's cached copy at once; otherwise it returns a null image and starts at most one fetch for
 * that key. A successful fetch emits `ready` later from the event loop. A failed one blocks the
 * key until `m_retryAfterMs` have passed on `m_clock`. Pending and failure state are kept per key,
 * so image sizes and video frames of one address are tracked apart.
 */
#include "mac/Chat/StoreMessageMedia.h"

#include "Core/ImageStore.h"
#include "Core/RemoteImage.h"
#include "Core/VideoFrameStore.h"

#include <QFuture>
#include <QMetaObject>

using namespace Qt::StringLiterals;

StoreMessageMedia::StoreMessageMedia(QObject *parent)
    : StoreMessageMedia(&ImageStore::shared(), &VideoFrameStore::shared(), parent)
{
}

StoreMessageMedia::StoreMessageMedia(ImageStore *images, VideoFrameStore *frames, QObject *parent)
    : MessageMedia(parent)
    , m_images(images)
    , m_frames(frames)
{
    m_clock.start();
}

bool StoreMessageMedia::mayRequest(const QString &key) const
{
    if (m_pending.contains(key))
        return false;
    const auto failed = m_failedAt.constFind(key);
    // A key that failed at time t may be requested again once the clock reaches t plus
    // `m_retryAfterMs`. A key that never failed may be requested right away.
    return failed == m_failedAt.cend() || m_clock.elapsed() - *failed >= m_retryAfterMs;
}

void StoreMessageMedia::finished(const QString &key, const QString &url, bool ok)
{
    m_pending.remove(key);
    if (ok) {
        m_failedAt.remove(key);
        // Always from the event loop: a lookup may run inside a paint or a
        // layout pass, which must not see its rows change under it.
        QMetaObject::invokeMethod(this, [this, url] { Q_EMIT ready(url); }, Qt::QueuedConnection);
    } else {
        // The failure time is recorded against `m_clock`, which started in the constructor.
        m_failedAt.insert(key, m_clock.elapsed());
    }
}

QImage StoreMessageMedia::image(const QString &url, int maxPixel)
{
    if (url.trimmed().isEmpty() || !m_images)
        return {};
    const RemoteImage cached = m_images->cached(url, maxPixel);
    if (!cached.isNull())
        return cached.image;
    // The key includes the size limit, for example "i900|" followed by the address, so each
    // requested size has its own pending and failure state.
    const QString key = u"i%1|"_s.arg(maxPixel) + url;
    if (!mayRequest(key))
        return {};
    m_pending.insert(key);
    QFuture<RemoteImage> future = m_images->image(url, maxPixel);
    // The guard lets a fetch that finishes after this object is destroyed be dropped.
    const QPointer<StoreMessageMedia> self(this);
    future.then(this, [self, key, url](const RemoteImage &image) {
        if (self)
            self->finished(key, url, !image.isNull());
    });
    // The caller gets a null image for now and keeps its placeholder until `ready` arrives.
    return {};
}

QImage StoreMessageMedia::videoFrame(const QString &url)
{
    if (url.trimmed().isEmpty() || !m_frames)
        return {};
    const QImage cached = m_frames->cached(url);
    if (!cached.isNull())
        return cached;
    const QString key = u"v|"_s + url;
    if (!mayRequest(key))
        return {};
    m_pending.insert(key);
    QFuture<QImage> future = m_frames->frame(url);
    const QPointer<StoreMessageMedia> self(this);
    future.then(this, [self, key, url](const QImage &frame) {
        if (self)
            self->finished(key, url, !frame.isNull());
    });
    return {};
}
