#include "Core/ImageDecoding.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace ImageDecoding {

QSize boundedSize(QSize size, int maxPixel)
{
    if (!size.isValid() || size.isEmpty() || maxPixel <= 0)
        return size;
    const int larger = std::max(size.width(), size.height());
    if (larger <= maxPixel)
        return size;
    const double k = double(maxPixel) / double(larger);
    return QSize(std::max(1, qRound(size.width() * k)), std::max(1, qRound(size.height() * k)));
}

QImage paintable(QImage image)
{
    if (image.isNull())
        return image;
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return image;
    default:
        break;
    }
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

namespace {

// The whole file as an animation: its first frame and its frame count.
RemoteImage animated(const QByteArray &bytes)
{
    QByteArray data = bytes; // the reader's buffer must not detach the caller's bytes
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    RemoteImage out;
    out.image = paintable(reader.read());
    if (out.image.isNull())
        return {};
    out.animation = bytes;
    out.frameCount = std::max(reader.imageCount(), 2);
    return out;
}

} // namespace

RemoteImage forStore(const QByteArray &bytes, int maxPixel)
{
    if (bytes.isEmpty())
        return {};
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return {};
    // Several frames (or an unknown count in a format that animates): the
    // whole file is kept and played, whatever the bound.
    if (reader.supportsAnimation() && reader.imageCount() != 1)
        return animated(bytes);

    const QSize original = reader.size();
    const QSize target = boundedSize(original, maxPixel);
    if (original.isValid() && target != original)
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull()) {
        // The reader could not read at the bound: decode the whole file.
        image = full(bytes);
        if (image.isNull())
            return {};
        const QSize bounded = boundedSize(image.size(), maxPixel);
        if (bounded != image.size())
            image = image.scaled(bounded, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    RemoteImage out;
    out.image = paintable(std::move(image));
    out.frameCount = 1;
    return out;
}

QImage full(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return paintable(reader.read());
}

} // namespace ImageDecoding
