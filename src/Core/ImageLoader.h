#pragma once

#include "Core/RemoteImage.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// The image store's worker: lives on its own thread with its own network
// manager and disk cache, downloads pictures and has them decoded on a small
// pool, so neither transfers nor decoding ever run on the GUI thread. Its
// public functions are called through queued invocations (they must run on
// the loader's thread); results come back by signals.
class ImageLoader : public QObject
{
    Q_OBJECT

public:
    // Requests on the wire to one host at a time; the rest wait here. Qt's
    // transfer time-out runs from the moment a request is made, also while
    // it waits for one of the host's connections, so a burst of pictures
    // left to Qt's own queue would time out behind the first few.
    static constexpr int kPerHost = 6;

    struct Settings {
        QString diskCacheDir;        // empty: no disk cache
        qint64 diskCacheBytes = 0;
        int timeoutMs = 15000;       // transfer time-out of one attempt
        int retryDelayMs = 400;      // wait before the second attempt
        int originalTimeoutMs = 60000;
        qint64 maxBodyBytes = 0;     // a longer body fails the attempt
        int decodeThreads = 2;
        // Called on a decoding thread before (true) and after (false) each
        // decode; tests watch the GUI thread meanwhile.
        std::function<void(bool begins)> decodeObserver;
    };

    explicit ImageLoader(Settings settings);
    ~ImageLoader() override;

    // Downloads with one retry and decodes for the memory cache; emits
    // `storeLoaded` once with the picture, or a null one after two failures.
    void loadForStore(const QString &key, const QUrl &url, int maxPixel);
    // One plain download (any status) decoded at full size; emits
    // `originalLoaded` with the bytes and picture, both empty on failure.
    void loadOriginal(quint64 id, const QUrl &url);

Q_SIGNALS:
    void storeLoaded(const QString &key, const RemoteImage &image);
    void originalLoaded(quint64 id, const QByteArray &data, const QImage &image);
    // Every request this loader puts on the network (tests and the bench count them).
    void requestStarted(const QUrl &url);

private:
    struct Job {
        QString key;
        QUrl url;
        int maxPixel = 0;
    };

    struct Waiting {
        QUrl url;
        int timeoutMs = 0;
        std::function<void(QNetworkReply *)> started;
    };

    QNetworkAccessManager *network();
    // Puts the request on the wire when its host has a free place, else
    // queues it; `started` gets the reply once it is sent.
    void send(const QUrl &url, int timeoutMs, std::function<void(QNetworkReply *)> started);
    void sendNow(const QString &host, const Waiting &request);
    void released(const QString &host);
    QNetworkReply *get(const QUrl &url, int timeoutMs);
    void attempt(const Job &job, int number);
    void watch(QNetworkReply *reply, const Job &job, int number);
    void watchOriginal(QNetworkReply *reply, quint64 id);
    void attemptFailed(const Job &job, int number);

    Settings m_settings;
    QNetworkAccessManager *m_network = nullptr;
    QThreadPool *m_decoders; // a child, so it moves to the loader's thread with it
    QHash<QString, int> m_onTheWire;            // by host
    QHash<QString, QList<Waiting>> m_waiting;   // by host, oldest first
};
