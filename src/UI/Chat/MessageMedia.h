#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>

// Where the message list gets its pictures: message images, stickers, item
// pictures, avatars and video first frames. A lookup answers at once with
// what is in memory (a null image while loading or after a failure, when
// the row keeps its placeholder) and starts loading what is missing;
// `ready` then tells the list to draw again.
//
// It also keeps each picture scaled to the pixel size it is shown at, so a
// row coming into view is a plain copy of pixels: the smooth scaling runs
// once per picture and size on a worker thread, never inside a paint.
class MessageMedia : public QObject
{
    Q_OBJECT

public:
    static constexpr int kStandardPixels = 900;
    // Scaled pictures kept for painting, in KiB of pixels (about 300 pictures
    // at their shown size on a high-density screen).
    static constexpr int kScaledCacheKiB = 96 * 1024;

    using QObject::QObject;

    virtual QImage image(const QString &url, int maxPixel = kStandardPixels) = 0;
    virtual QImage videoFrame(const QString &url) = 0;
    // The last request for the picture came back without one: the row shows
    // its failed state instead of a spinner (until a later request succeeds).
    virtual bool failed(const QString &url, int maxPixel = kStandardPixels) const
    {
        Q_UNUSED(url);
        Q_UNUSED(maxPixel);
        return false;
    }

    // `source` (the picture of `url`) scaled to `pixels`: cropped to fill
    // them when `fill`, else fitted inside them, in a format painted without
    // conversion and with `dpr` as its pixel ratio. A null image while the
    // scaling runs; `ready(url)` follows when it is done.
    QImage scaled(const QString &url, const QImage &source, QSize pixels, bool fill, qreal dpr);
    // Scaled pictures in memory and scalings under way (tests look).
    int scaledCount() const { return m_scaled.count(); }
    int scalingCount() const { return int(m_scaling.size()); }

Q_SIGNALS:
    // An image or frame of this address arrived, or a scaled copy of it, or
    // its request failed.
    void ready(const QString &url);

private:
    QCache<QString, QImage> m_scaled{kScaledCacheKiB};
    QSet<QString> m_scaling;
};
