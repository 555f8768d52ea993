#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// The JPEG encoding of an image at `quality` (0 to 1), or none when the image
// is null or cannot be encoded. Transparent areas are laid on white. Safe to
// call on a worker thread.
std::optional<QByteArray> jpeg(const QImage &image, double quality);
