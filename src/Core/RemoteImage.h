#pragma once

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QSize>

// A picture as the image store hands it out: an immutable value, cheap to copy
// (the pixels and bytes are shared). A still picture is decoded and
// downsampled; an animated one keeps its whole file so a QMovie can play
// every frame, with its first frame decoded for painting and sizing.
struct RemoteImage {
    QImage image;          // the still picture, or the first frame of an animation
    QByteArray animation;  // the whole file of an animated picture; empty for a still one
    int frameCount = 0;    // 1 for a still picture

    bool isNull() const { return image.isNull(); }
    bool isAnimated() const { return !animation.isEmpty(); }
    // Size in pixels (taken as logical pixels when drawn).
    QSize size() const { return image.size(); }
    // What the picture costs in memory: its pixels and the kept file.
    qint64 byteCost() const { return qint64(image.sizeInBytes()) + animation.size(); }
};

Q_DECLARE_METATYPE(RemoteImage)
