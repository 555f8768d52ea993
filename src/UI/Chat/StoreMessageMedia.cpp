/*
 * Answers picture and video-frame lookups from the stores' memory caches. On a miss it starts at
 * most one request per key and returns a null image for now. A key joins the kind and size with
 * the url ("i256|" + url for a picture at 256 pixels, "v|" + url for a frame), so one url at two
 * sizes is fetched separately. When a request ends, finished() clears the pending key, records or
 * clears its failure time on the shared clock, and queues ready. After that, mayRequest() holds a
 * failed key back until the retry pause has passed.
 */
#include "UI/Chat/StoreMessageMedia.h"

#include "Core/ImageStore.h"
#include "Core/RemoteImage.h"
#include "Core/VideoFrameStore.h"

#include <QFuture>
#include <QFutureWatcher>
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

// Example: a key failed at 10 000 ms on the clock and the pause is 30 000, so it is refused until
// the clock reaches 40 000; a key already pending is always refused.
bool StoreMessageMedia::mayRequest(const QString &key) const
{
    if (m_pending.contains(key))
        return false;
    const auto failed = m_failedAt.constFind(key);
    return failed == m_failedAt.cend() || m_clock.elapsed() - *failed >= m_retryAfterMs;
}

void StoreMessageMedia::finished(const QString &key, const QString &url, bool ok)
{
    m_pending.remove(key);
    if (ok)
        m_failedAt.remove(key);
    else
        m_failedAt.insert(key, m_clock.elapsed());
    // Either way the row draws again: with the picture, or failed. Always
    // from the event loop: a lookup may run inside a paint or a layout pass,
    // which must not see its rows change under it.
    QMetaObject::invokeMethod(this, [this, url] { Q_EMIT ready(url); }, Qt::QueuedConnection);
}

// True only between a failed answer and the next request for the same key: while a new request
// runs, the earlier failure is not reported.
bool StoreMessageMedia::failed(const QString &url, int maxPixel) const
{
    const QString key = u"i%1|"_s.arg(maxPixel) + url;
    return !m_pending.contains(key) && m_failedAt.contains(key);
}

QImage StoreMessageMedia::image(const QString &url, int maxPixel)
{
    // A blank url, or a store that is gone (the QPointer is null once it is destroyed), gives an
    // empty image and starts no request.
    if (url.trimmed().isEmpty() || !m_images)
        return {};
    const RemoteImage cached = m_images->cached(url, maxPixel);
    if (!cached.isNull())
        return cached.image;
    const QString key = u"i%1|"_s.arg(maxPixel) + url;
    if (!mayRequest(key))
        return {};
    m_pending.insert(key);
    // A watcher owned here: it goes with this object, and nothing is called
    // back after that.
    auto *watcher = new QFutureWatcher<RemoteImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, key, url] {
        watcher->deleteLater();
        // Success needs a result that is not null; a future that finishes with no result counts as
        // a failure.
        finished(key, url, watcher->future().resultCount() > 0 && !watcher->result().isNull());
    });
    watcher->setFuture(m_images->image(url, maxPixel));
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
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, key, url] {
        watcher->deleteLater();
        finished(key, url, watcher->future().resultCount() > 0 && !watcher->result().isNull());
    });
    watcher->setFuture(m_frames->frame(url));
    return {};
}
