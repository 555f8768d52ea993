#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>

// A small video made on the spot for media tests: Motion-JPEG frames in an
// AVI file, one colour per frame, which the desktop's media framework plays
// without any codec beyond JPEG.
namespace TestVideo {

QByteArray mjpegAvi(QSize size, const QList<QColor> &frames, int fps = 10);

} // namespace TestVideo
