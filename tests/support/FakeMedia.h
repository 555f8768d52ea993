#pragma once

#include "UI/Chat/MessageMedia.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>

// Pictures drawn on the spot for screenshots: every address gets a gradient
// picture (sizes by the address's ending: "-wide", "-tall", else square);
// addresses containing "missing" never load.
class FakeMedia : public MessageMedia
{
public:
    using MessageMedia::MessageMedia;

    // The size hint is ignored. Addresses containing "missing" return a null image, are never
    // cached, and are checked again on every call.
    QImage image(const QString &url, int) override
    {
        if (url.contains(QLatin1String("missing")))
            return {};
        auto it = m_images.find(url);
        if (it == m_images.end())
            it = m_images.insert(url, draw(url));
        return *it;
    }

    QImage videoFrame(const QString &url) override { return image(url + QStringLiteral("-wide"), 900); }

    static QImage draw(const QString &url)
    {
        const QSize size = url.endsWith(QLatin1String("-wide"))   ? QSize(900, 600)
                           : url.endsWith(QLatin1String("-tall")) ? QSize(600, 900)
                                                                  : QSize(640, 640);
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        // The hue comes from the address hash, mod 360. The second stop sits 60° further round the
        // wheel, wrapping: a hue of 330 pairs with 30.
        const int hue = int(qHash(url) % 360);
        QLinearGradient g(0, 0, size.width(), size.height());
        g.setColorAt(0, QColor::fromHsv(hue, 120, 230));
        g.setColorAt(1, QColor::fromHsv((hue + 60) % 360, 160, 150));
        p.fillRect(img.rect(), g);
        p.setPen(QColor(255, 255, 255, 160));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(img.rect().center(), size.width() / 5, size.width() / 5);
        return img;
    }

private:
    QHash<QString, QImage> m_images;
};
