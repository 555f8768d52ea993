#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>

// Videos made on the spot for the video tests: an AVI file of uncompressed
// frames, which every media back end plays without a codec plug-in, so a
// missing decoder never decides whether a test can see a first frame.
namespace TestVideo {

// An AVI of `frames.size()` frames of `size` (24-bit, uncompressed), each
// filled with its colour, at `fps` frames a second, with an index.
QByteArray rawAvi(QSize size, const QList<QColor> &frames, int fps = 10);

} // namespace TestVideo
