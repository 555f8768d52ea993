#pragma once

#include "Core/CancelToken.h"

#include <QImage>
#include <QString>

#include <QCoroTask>

#include <optional>

// An image the server points at (a QR code of the marketplace login, a face
// screenshot), loaded outside the image cache: a "data:" address
// with Base64 content is decoded here without any request; anything else is
// an address (a server path is put on the configured server) fetched with a
// plain GET, without the session's token or device headers. A null image when
// nothing usable came back. Never throws.
namespace PlainImageLoader {

QCoro::Task<QImage> load(QString reference, CancelToken cancel = {});

// The bytes of a "data:…,<base64>" reference; characters outside the Base64
// alphabet are skipped. None when the text is no such reference.
std::optional<QByteArray> dataURLBytes(const QString &reference);

} // namespace PlainImageLoader
