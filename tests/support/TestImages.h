#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>

// Pictures made on the spot for image tests and benchmarks: encoded files of
// any size with a recognisable content, an animated GIF, and a PNG header that
// claims a huge picture.
namespace TestImages {

// A picture of `size` with a gradient and a diagonal band whose hue follows
// `seed` (distinct seeds give visibly distinct pictures).
QImage pattern(QSize size, int seed = 0);

// `image` encoded in `format` ("JPG", "PNG", ...).
QByteArray encode(const QImage &image, const char *format, int quality = 85);
QByteArray jpeg(QSize size, int seed = 0, int quality = 85);
QByteArray png(QSize size, int seed = 0);

// A GIF of `frames.size()` frames of `size`, each filled with its colour
// (256-colour palette, a delay of `delayCs` hundredths of a second, looping).
QByteArray gif(QSize size, const QList<QColor> &frames, int delayCs = 10);

// A valid small PNG whose header says `size` (larger than any decoder should
// allocate); the pixel data is that of a 1 × 1 picture.
QByteArray pngClaiming(QSize size);

} // namespace TestImages
