#pragma once

#include "Core/AuthStore.h"
#include "FakeServer.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QString>

// A fake server with the session pointed at it and a token pair stored, for
// the device, QR login, face screenshot and risk-log tests of this area.
struct SigninFixture
{
    FakeServer server;

    bool start(bool admin = false)
    {
        if (!server.listen())
            return false;
        signIn(admin);
        return true;
    }

    void signIn(bool admin = false)
    {
        AuthStore::shared().setServerURL(server.baseUrl());
        AuthStore::shared().save(QStringLiteral("t1"), QStringLiteral("r1"), QStringLiteral("tester"), admin);
    }

    int count(const QString &method, const QString &path) const
    {
        return int(server.requestsTo(method, path).size());
    }
};

// A small image as the server sends QR codes: a "data:" address with Base64 PNG.
inline QString pngDataURL(int size = 29, QColor color = Qt::black)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (((x / 3) + (y / 3)) % 2 == 0 || (x < 7 && y < 7))
                image.setPixelColor(x, y, color);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

inline FakeServer::Response envelope(const QJsonValue &data, const QString &message = {})
{
    return FakeServer::Response::json(QJsonObject{{"success", true}, {"message", message}, {"data", data}});
}
