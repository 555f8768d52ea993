#include "Core/ImageLoader.h"

#include "Core/ImageDecoding.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

ImageLoader::ImageLoader(Settings settings)
    : m_settings(std::move(settings))
    , m_decoders(new QThreadPool(this))
{
    m_decoders->setMaxThreadCount(std::max(1, m_settings.decodeThreads));
    m_decoders->setThreadPriority(QThread::LowPriority);
}

ImageLoader::~ImageLoader()
{
    // Decodes post their results to this object: let them end first, so
    // nothing is posted to it after it is gone.
    m_decoders->clear();
    m_decoders->waitForDone();
}

QNetworkAccessManager *ImageLoader::network()
{
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        if (!m_settings.diskCacheDir.isEmpty()) {
            QDir().mkpath(m_settings.diskCacheDir);
            auto *cache = new QNetworkDiskCache(m_network);
            cache->setCacheDirectory(m_settings.diskCacheDir);
            cache->setMaximumCacheSize(m_settings.diskCacheBytes);
            m_network->setCache(cache);
        }
    }
    return m_network;
}

QNetworkReply *ImageLoader::get(const QUrl &url, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // The usual HTTP rules decide whether the disk cache answers.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    QNetworkReply *reply = network()->get(request);
    if (m_settings.maxBodyBytes > 0) {
        const qint64 limit = m_settings.maxBodyBytes;
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64 total) {
            if (received > limit || total > limit)
                reply->abort();
        });
    }
    Q_EMIT requestStarted(url);
    return reply;
}

void ImageLoader::send(const QUrl &url, int timeoutMs, std::function<void(QNetworkReply *)> started)
{
    const QString host = url.scheme() + QLatin1String("://") + url.host() + QLatin1Char(':') + QString::number(url.port());
    Waiting request{url, timeoutMs, std::move(started)};
    if (m_onTheWire.value(host) < kPerHost)
        sendNow(host, request);
    else
        m_waiting[host].append(std::move(request));
}

void ImageLoader::sendNow(const QString &host, const Waiting &request)
{
    ++m_onTheWire[host];
    QNetworkReply *reply = get(request.url, request.timeoutMs);
    connect(reply, &QNetworkReply::finished, this, [this, host] { released(host); });
    request.started(reply);
}

void ImageLoader::released(const QString &host)
{
    if (--m_onTheWire[host] <= 0)
        m_onTheWire.remove(host);
    const auto it = m_waiting.find(host);
    if (it == m_waiting.end())
        return;
    const Waiting next = it->takeFirst();
    if (it->isEmpty())
        m_waiting.erase(it);
    sendNow(host, next);
}

void ImageLoader::loadForStore(const QString &key, const QUrl &url, int maxPixel)
{
    attempt(Job{key, url, maxPixel}, 1);
}

void ImageLoader::attempt(const Job &job, int number)
{
    send(job.url, m_settings.timeoutMs, [this, job, number](QNetworkReply *reply) { watch(reply, job, number); });
}

void ImageLoader::watch(QNetworkReply *reply, const Job &job, int number)
{
    connect(reply, &QNetworkReply::finished, this, [this, reply, job, number] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            attemptFailed(job, number);
            return;
        }
        const QByteArray body = reply->readAll();
        const auto observer = m_settings.decodeObserver;
        m_decoders->start([this, job, number, body, observer] {
            if (observer)
                observer(true);
            const RemoteImage image = ImageDecoding::forStore(body, job.maxPixel);
            if (observer)
                observer(false);
            QMetaObject::invokeMethod(
                this,
                [this, job, number, image] {
                    if (image.isNull())
                        attemptFailed(job, number);
                    else
                        Q_EMIT storeLoaded(job.key, image);
                },
                Qt::QueuedConnection);
        });
    });
}

void ImageLoader::attemptFailed(const Job &job, int number)
{
    if (number >= 2) {
        Q_EMIT storeLoaded(job.key, RemoteImage{});
        return;
    }
    QTimer::singleShot(m_settings.retryDelayMs, this, [this, job] { attempt(job, 2); });
}

void ImageLoader::loadOriginal(quint64 id, const QUrl &url)
{
    send(url, m_settings.originalTimeoutMs, [this, id](QNetworkReply *reply) { watchOriginal(reply, id); });
}

void ImageLoader::watchOriginal(QNetworkReply *reply, quint64 id)
{
    connect(reply, &QNetworkReply::finished, this, [this, reply, id] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied) {
            // A transport failure (no answer at all). An HTTP error status
            // still carries a body, which is shown when it is a picture.
            Q_EMIT originalLoaded(id, {}, {});
            return;
        }
        const QByteArray body = reply->readAll();
        m_decoders->start([this, id, body] {
            const QImage image = ImageDecoding::full(body);
            QMetaObject::invokeMethod(
                this,
                [this, id, body, image] {
                    if (image.isNull())
                        Q_EMIT originalLoaded(id, {}, {});
                    else
                        Q_EMIT originalLoaded(id, body, image);
                },
                Qt::QueuedConnection);
        });
    });
}

#include "moc_ImageLoader.cpp"
