#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// A small QR code encoder for the demo server's QR login: byte mode, error
// correction level L, versions 1 to 5 (up to 106 bytes), mask 0. Enough for a
// short login address; phones read it like any other code.
namespace QrCode {

// The modules (true = dark) row by row, without the quiet zone; empty when
// the text is too long.
QList<QList<bool>> modules(const QByteArray &text);

// The code as a picture: `scale` pixels per module and a quiet zone of four
// modules; null when the text is too long.
QImage image(const QByteArray &text, int scale = 8);

// "data:image/png;base64,…" of image().
QString pngDataUrl(const QByteArray &text, int scale = 8);

// The 15 format bits for level L and a mask, as placed beside the finders.
int formatBits(int mask);

} // namespace QrCode
