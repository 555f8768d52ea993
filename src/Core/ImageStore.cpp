/*
 * Carries picture requests from the GUI thread to an ImageLoader on its own thread and brings the
 * results back. image() normalises the address and answers from the memory cache, or joins an
 * in-flight promise by key; failing both, it posts loadForStore to the loader. The queued
 * storeLoaded signal lands in finishStore, which caches the picture and fulfils the promise.
 * original() works the same way with numbered promises and no caching. The destructor stops the
 * loader thread first, then finishes every open promise with a null value.
 */
#include "Core/ImageStore.h"

#include "Core/AuthStore.h"
#include "Core/MediaURL.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QStandardPaths>
#include <QThread>
#include <QFuture>

#include <algorithm>

namespace {

ImageStore *sharedStore = nullptr;

// Runs while the application object is torn down: the shared store and its
// loader's thread end before the event dispatchers go.
void stopSharedLoader()
{
    if (sharedStore)
        delete sharedStore;
    sharedStore = nullptr;
}

bool beginsWithHttp(const QString &text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
}

} // namespace

ImageStore &ImageStore::shared()
{
    if (!sharedStore) {
        sharedStore = new ImageStore(defaultOptions());
        qAddPostRoutine(stopSharedLoader);
    }
    return *sharedStore;
}

ImageStore::Options ImageStore::defaultOptions()
{
    Options options;
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!caches.isEmpty())
        options.diskCacheDir = QDir(caches).filePath(QStringLiteral("images"));
    return options;
}

ImageStore::ImageStore(Options options, QObject *parent)
    : QObject(parent)
    , m_memory(options.memoryEntries, options.memoryBytes)
{
    // The limit is process-wide, so constructing any store sets it for every QImageReader in the
    // process.
    QImageReader::setAllocationLimit(kDecodeLimitMiB);

    // With decodeThreads at 0 the pool gets half the cores, clamped to 1–4: e.g. 12 cores give 4
    // and 2 cores give 1.
    ImageLoader::Settings settings;
    settings.diskCacheDir = options.diskCacheDir;
    settings.diskCacheBytes = options.diskCacheBytes;
    settings.timeoutMs = options.timeoutMs;
    settings.retryDelayMs = options.retryDelayMs;
    settings.originalTimeoutMs = options.originalTimeoutMs;
    settings.maxBodyBytes = kMaxBodyBytes;
    // Leave the GUI thread a core of its own.
    settings.decodeThreads = options.decodeThreads > 0 ? options.decodeThreads
                                                       : std::clamp(QThread::idealThreadCount() / 2, 1, 4);
    settings.decodeObserver = std::move(options.decodeObserver);

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("ImageLoader"));
    m_loader = new ImageLoader(std::move(settings));
    // The loader moves before the thread starts, so all its work runs there, and the queued
    // connections bring results back to this object's thread.
    m_loader->moveToThread(m_thread);
    connect(m_loader, &ImageLoader::storeLoaded, this, &ImageStore::finishStore, Qt::QueuedConnection);
    connect(m_loader, &ImageLoader::originalLoaded, this, &ImageStore::finishOriginal, Qt::QueuedConnection);
    connect(m_loader, &ImageLoader::requestStarted, this, &ImageStore::requestStarted, Qt::QueuedConnection);
    m_thread->start();
}

ImageStore::~ImageStore()
{
    // The loader thread has ended before the promises below are answered with null values.
    stopLoader();
    // Waiters still get an answer: nothing.
    for (auto &pending : m_inflight) {
        pending.promise->addResult(RemoteImage{});
        pending.promise->finish();
    }
    m_inflight.clear();
    for (auto &promise : m_originals) {
        promise->addResult(OriginalImage{});
        promise->finish();
    }
    m_originals.clear();
}

void ImageStore::stopLoader()
{
    if (!m_thread)
        return;
    disconnect(m_loader, nullptr, this, nullptr);
    // The loader lives on the other thread, so it is deleted through that thread's finished signal
    // rather than directly from here.
    connect(m_thread, &QThread::finished, m_loader, &QObject::deleteLater);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_loader = nullptr;
}

QString ImageStore::normalize(const QString &address)
{
    return normalize(address, AuthStore::shared().baseURL());
}

QString ImageStore::normalize(const QString &address, const std::optional<QUrl> &server)
{
    const QString text = address.trimmed();
    if (text.startsWith(QLatin1String("//")))
        return QStringLiteral("https:") + text;
    // The server names its own media by path ("/static/…", "/uploads/…"):
    // those live on the configured server, where plain HTTP stays allowed.
    if (text.startsWith(QLatin1Char('/')) && server && !server->host().isEmpty())
        return serverAbsoluteURL(text, server->toString(QUrl::FullyEncoded));
    if (!beginsWithHttp(text))
        return text;
    const QUrl url(text);
    if (url.isValid() && !url.host().isEmpty() && server && !server->host().isEmpty()
        && url.host() == server->host())
        return text; // plain HTTP stays allowed for the operator's own server
    return QStringLiteral("https://") + text.mid(7);
}

QString ImageStore::cacheKey(const QString &normalized, int maxPixel)
{
    // e.g. bound 900 gives the bare address and bound 300 gives "address@300", so each size of one
    // picture is its own entry.
    if (maxPixel == kDefaultMaxPixel)
        return normalized;
    return normalized + QLatin1Char('@') + QString::number(maxPixel);
}

RemoteImage ImageStore::cached(const QString &address, int maxPixel)
{
    const QString normalized = normalize(address);
    if (normalized.isEmpty())
        return {};
    return m_memory.find(cacheKey(normalized, maxPixel));
}

QFuture<RemoteImage> ImageStore::image(const QString &address, int maxPixel)
{
    const QString normalized = normalize(address);
    if (normalized.isEmpty())
        return QtFuture::makeReadyFuture(RemoteImage{});
    const QUrl url(normalized);
    if (!url.isValid())
        return QtFuture::makeReadyFuture(RemoteImage{});

    const QString key = cacheKey(normalized, maxPixel);
    if (const RemoteImage hit = m_memory.find(key); !hit.isNull())
        return QtFuture::makeReadyFuture(hit);
    // Every caller for one key gets the same future, so one download serves all of them.
    if (const auto it = m_inflight.constFind(key); it != m_inflight.constEnd())
        return it->future;

    Pending pending;
    pending.promise = std::make_shared<QPromise<RemoteImage>>();
    pending.promise->start();
    pending.future = pending.promise->future();
    m_inflight.insert(key, pending);

    ImageLoader *loader = m_loader;
    QMetaObject::invokeMethod(
        loader, [loader, key, url, maxPixel] { loader->loadForStore(key, url, maxPixel); }, Qt::QueuedConnection);
    return pending.future;
}

void ImageStore::finishStore(const QString &key, const RemoteImage &image)
{
    // take gives an empty Pending for an absent key, so only the cache and the signal are updated.
    // A null image is passed to insert, which ignores it, so failures are never cached and the
    // next request tries again.
    const Pending pending = m_inflight.take(key);
    m_memory.insert(key, image);
    if (pending.promise) {
        pending.promise->addResult(image);
        pending.promise->finish();
    }
    Q_EMIT imageLoaded(key, image);
}

QFuture<OriginalImage> ImageStore::original(const QString &address)
{
    const QString normalized = normalize(address);
    const QUrl url(normalized);
    if (normalized.isEmpty() || !url.isValid())
        return QtFuture::makeReadyFuture(OriginalImage{});

    auto promise = std::make_shared<QPromise<OriginalImage>>();
    promise->start();
    // Ids count up from 1, so each original request has its own promise, unlike image(), which
    // shares by key.
    const quint64 id = m_nextOriginal++;
    m_originals.insert(id, promise);
    ImageLoader *loader = m_loader;
    QMetaObject::invokeMethod(loader, [loader, id, url] { loader->loadOriginal(id, url); }, Qt::QueuedConnection);
    return promise->future();
}

void ImageStore::finishOriginal(quint64 id, const QByteArray &data, const QImage &image)
{
    // An id already taken gives a null pointer and is ignored.
    const auto promise = m_originals.take(id);
    if (!promise)
        return;
    promise->addResult(OriginalImage{data, image});
    promise->finish();
}

#include "moc_ImageStore.cpp"
