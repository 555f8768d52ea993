#pragma once

#include "Core/RemoteImage.h"

#include <QByteArray>
#include <QImage>

// Decoding of downloaded pictures. Pure functions on bytes, safe on any
// thread; the image store runs them on its worker pool, never on the GUI
// thread. Every decode goes through QImageReader, so its process-wide
// allocation limit bounds what a hostile file can make us allocate.
namespace ImageDecoding {

// The picture for the memory cache: a still picture is decoded (orientation
// applied) with its larger side at most `maxPixel` pixels, read at that size
// where the format can (JPEG scales while decoding); a picture of several
// frames is kept whole (`RemoteImage::animation`) with its first frame at
// full size. Null when the bytes give no picture.
RemoteImage forStore(const QByteArray &bytes, int maxPixel);

// The size a picture of `size` is read at so its larger side is at most
// `maxPixel` (aspect ratio kept, never enlarged, never below 1 × 1).
QSize boundedSize(QSize size, int maxPixel);

// The whole picture at full resolution (orientation applied; the first frame
// of an animation); null when it does not decode.
QImage full(const QByteArray &bytes);

// Converts to a format that paints without conversion (RGB32 or premultiplied
// ARGB32).
QImage paintable(QImage image);

} // namespace ImageDecoding
