#pragma once

#include "UI/Chat/MessageMedia.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QString>

class ImageStore;
class VideoFrameStore;

// The message list's pictures from the application's shared caches: message
// pictures, stickers, item pictures and avatars through the image store (the
// same memory cache, downsampling and shared downloads as every other
// picture of the application), video first frames through the video frame
// store. A lookup answers with what memory holds and starts one request for
// what is missing; `ready` follows when it arrives. A picture that cannot be
// had is asked for again only after a pause, so a row that shows it failed
// does not repeat a failing download on every repaint.
class StoreMessageMedia : public MessageMedia
{
    Q_OBJECT

public:
    static constexpr int kRetryAfterMs = 30'000;

    // The shared stores of the application.
    explicit StoreMessageMedia(QObject *parent = nullptr);
    StoreMessageMedia(ImageStore *images, VideoFrameStore *frames, QObject *parent = nullptr);

    QImage image(const QString &url, int maxPixel = kStandardPixels) override;
    QImage videoFrame(const QString &url) override;
    bool failed(const QString &url, int maxPixel = kStandardPixels) const override;

    // Requests running now (tests and the bench look).
    int pending() const { return int(m_pending.size()); }
    void setRetryAfterMs(int ms) { m_retryAfterMs = ms; }

private:
    bool mayRequest(const QString &key) const;
    void finished(const QString &key, const QString &url, bool ok);

    QPointer<ImageStore> m_images;
    QPointer<VideoFrameStore> m_frames;
    QSet<QString> m_pending;           // keys with a request under way
    QHash<QString, qint64> m_failedAt; // key → when its request came back empty
    QElapsedTimer m_clock;
    int m_retryAfterMs = kRetryAfterMs;
};
