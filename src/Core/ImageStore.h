#pragma once

#include "Core/ImageLoader.h"
#include "Core/ImageMemoryCache.h"
#include "Core/RemoteImage.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QThread;

// The downloaded bytes and full-size picture of the image preview.
struct OriginalImage {
    QByteArray data; // the file as downloaded; empty on failure
    QImage image;    // null on failure

    bool isNull() const { return image.isNull(); }
};

// Every remote picture of the application goes through this store: it cleans
// the address, downloads with one retry, decodes and downsamples off the GUI
// thread, keeps up to 400 decoded pictures in memory, and lets concurrent
// requests for one picture share one download. Downloads go through one
// network manager with a 400 MiB disk cache, which answers by the usual HTTP
// rules.
//
// The store lives on the GUI thread; its loader (network and decoding) on a
// thread of its own. Nothing is ever reported as an error: a picture that
// cannot be had is a null `RemoteImage`, and the next request tries again.
class ImageStore : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMemoryEntries = 400;
    static constexpr qint64 kMemoryBytes = qint64(256) << 20;
    static constexpr qint64 kDiskCacheBytes = qint64(400) << 20;
    static constexpr int kTimeoutMs = 15000;
    static constexpr int kRetryDelayMs = 400;
    static constexpr int kOriginalTimeoutMs = 60000;
    // The largest download taken as a picture, and the most a single decode
    // may allocate (QImageReader's process-wide limit, in MiB).
    static constexpr qint64 kMaxBodyBytes = qint64(128) << 20;
    static constexpr int kDecodeLimitMiB = 256;
    // The bound whose entries are keyed by the bare address (stickers, avatars).
    static constexpr int kDefaultMaxPixel = 900;

    struct Options {
        QString diskCacheDir;        // empty: no disk cache
        qint64 diskCacheBytes = kDiskCacheBytes;
        int memoryEntries = kMemoryEntries;
        qint64 memoryBytes = kMemoryBytes;
        int timeoutMs = kTimeoutMs;
        int retryDelayMs = kRetryDelayMs;
        int originalTimeoutMs = kOriginalTimeoutMs;
        int decodeThreads = 0;       // 0: chosen from the number of cores
        std::function<void(bool begins)> decodeObserver;
    };

    // The application's store, with its disk cache under the cache location.
    static ImageStore &shared();
    static Options defaultOptions();

    explicit ImageStore(Options options, QObject *parent = nullptr);
    ~ImageStore() override;

    // The address as it is requested: trimmed; "//host/..." gets "https:";
    // a server path ("/static/...") goes on the configured server; "http://"
    // (in any letter case) becomes "https://" except for the configured
    // server's own host; everything else stays as it is.
    static QString normalize(const QString &address);
    // The same with the server address given (none: no server configured).
    static QString normalize(const QString &address, const std::optional<QUrl> &server);
    // The memory-cache key: the normalised address at the default bound,
    // else the address, "@" and the bound.
    static QString cacheKey(const QString &normalized, int maxPixel);

    // What the memory cache holds for the address at the bound (null when
    // nothing): views show it at once, with no placeholder in between.
    RemoteImage cached(const QString &address, int maxPixel);
    // The picture for the address at the bound. A cached picture gives a
    // finished future; a running download for the same key is joined;
    // otherwise a download starts. The future always finishes with a value
    // (null when the picture cannot be had). Safe to await with QCoro.
    QFuture<RemoteImage> image(const QString &address, int maxPixel);

    // The preview's download: the cleaned address fetched once (the disk
    // cache may answer), decoded whole at full size off the GUI thread; never
    // put in the memory cache.
    QFuture<OriginalImage> original(const QString &address);

    int memoryCount() const { return m_memory.count(); }
    qint64 memoryBytes() const { return m_memory.bytes(); }
    int inflightCount() const { return int(m_inflight.size()); }
    void clearMemory() { m_memory.clear(); }

Q_SIGNALS:
    // A download for this key ended (`image` null when it failed); the
    // memory cache already holds the picture. Painting delegates repaint here.
    void imageLoaded(const QString &key, const RemoteImage &image);
    // A request went out on the network (tests and the bench count them).
    void requestStarted(const QUrl &url);

private:
    void stopLoader();
    void finishStore(const QString &key, const RemoteImage &image);
    void finishOriginal(quint64 id, const QByteArray &data, const QImage &image);

    struct Pending {
        std::shared_ptr<QPromise<RemoteImage>> promise;
        QFuture<RemoteImage> future;
    };

    ImageMemoryCache m_memory;
    QHash<QString, Pending> m_inflight;
    QHash<quint64, std::shared_ptr<QPromise<OriginalImage>>> m_originals;
    quint64 m_nextOriginal = 1;
    QThread *m_thread = nullptr;
    ImageLoader *m_loader = nullptr;
};
