#pragma once

#include <QImage>
#include <QObject>
#include <QString>

// Where the message list gets its pictures: message images, stickers, item
// pictures, avatars and video first frames. A lookup answers at once with
// what is in memory (a null image while loading or after a failure, when
// the row keeps its placeholder) and starts loading what is missing;
// `ready` then tells the list to draw again.
class MessageMedia : public QObject
{
    Q_OBJECT

public:
    static constexpr int kStandardPixels = 900;

    using QObject::QObject;

    virtual QImage image(const QString &url, int maxPixel = kStandardPixels) = 0;
    virtual QImage videoFrame(const QString &url) = 0;

Q_SIGNALS:
    // An image or frame of this address arrived.
    void ready(const QString &url);
};
