/*
 * Builds test images in memory. pattern() draws a deterministic picture that encode(), jpeg() and
 * png() turn into files through Qt's writers. gif() writes an animated GIF byte by byte with an
 * LZW stream that never compresses. pngClaiming() takes a 1×1 PNG and rewrites the width, height
 * and checksum in its header.
 */
#include "TestImages.h"

#include <QBuffer>
#include <QtEndian>

#include <array>

namespace TestImages {

QImage pattern(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    // Hue steps 47 degrees per seed: seed 1 gives 47 and seed 2 gives 94.
    const QColor band = QColor::fromHsv((seed * 47) % 360, 200, 230);
    const int w = size.width();
    const int h = size.height();
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Gradients run from 0 to 255 across the picture. A side of one pixel gets 0 so that
        // nothing is divided by zero.
        const int gy = h > 1 ? y * 255 / (h - 1) : 0;
        for (int x = 0; x < w; ++x) {
            const int gx = w > 1 ? x * 255 / (w - 1) : 0;
            // Pixels within w·h/12 of the top-left to bottom-right diagonal form the band. For
            // 120×120 that means |x − y| < 10.
            const bool inBand = std::abs(x * h - y * w) < w * h / 12;
            line[x] = inBand ? band.rgb() : qRgb(gx, gy, (gx + gy) / 2);
        }
    }
    return image;
}

QByteArray encode(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QByteArray jpeg(QSize size, int seed, int quality)
{
    return encode(pattern(size, seed), "JPG", quality);
}

QByteArray png(QSize size, int seed)
{
    return encode(pattern(size, seed), "PNG");
}

namespace {

void putLE16(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

// LZW data that never compresses: one code per pixel at a fixed 9-bit width,
// with a clear code often enough that the dictionary never grows a bit.
QByteArray lzwUncompressed(const QByteArray &indices)
{
    constexpr int clear = 256;
    constexpr int end = 257;
    QByteArray packed;
    quint32 acc = 0;
    int bits = 0;
    // Codes are packed least significant bit first. acc holds fewer than 8 leftover bits plus the
    // new 9.
    auto put = [&](int code) {
        acc |= quint32(code) << bits;
        bits += 9;
        while (bits >= 8) {
            packed.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    int run = 0;
    put(clear);
    for (char c : indices) {
        // A clear code at least every 250 literals keeps the decoder's table below 512 entries, so
        // codes never widen past 9 bits.
        if (run == 250) {
            put(clear);
            run = 0;
        }
        put(quint8(c));
        ++run;
    }
    put(end);
    if (bits > 0)
        packed.append(char(acc & 0xFF));

    QByteArray out;
    out.append(char(8)); // minimum code size
    // The stream goes out in sub-blocks of at most 255 bytes, each preceded by its length, and
    // ends with an empty block.
    for (qsizetype i = 0; i < packed.size(); i += 255) {
        const QByteArray block = packed.mid(i, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    return out;
}

} // namespace

QByteArray gif(QSize size, const QList<QColor> &frames, int delayCs)
{
    QByteArray out("GIF89a");
    putLE16(out, size.width());
    putLE16(out, size.height());
    out.append(char(0xF7)); // global colour table of 256 entries
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        // Palette entry i is frame i's colour, so frame f fills every pixel with index f.
        const QColor c = i < frames.size() ? frames.at(i) : QColor(Qt::black);
        out.append(char(c.red()));
        out.append(char(c.green()));
        out.append(char(c.blue()));
    }
    // Loop for ever.
    out.append(QByteArray::fromHex("21FF0B4E45545343415045322E300301000000"));
    const QByteArray pixels(qsizetype(size.width()) * size.height(), char(0));
    for (int f = 0; f < frames.size(); ++f) {
        out.append(QByteArray::fromHex("21F904"));
        out.append(char(0x04)); // disposal: leave in place
        putLE16(out, delayCs);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2C));
        putLE16(out, 0);
        putLE16(out, 0);
        putLE16(out, size.width());
        putLE16(out, size.height());
        out.append(char(0));
        out.append(lzwUncompressed(QByteArray(pixels.size(), char(f))));
    }
    out.append(char(0x3B));
    return out;
}

namespace {

quint32 crc32(const QByteArray &data)
{
    // The standard reflected CRC-32 table, built once on the first call.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (char byte : data)
        c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace

QByteArray pngClaiming(QSize size)
{
    QByteArray bytes = png(QSize(1, 1));
    // IHDR: 8 bytes signature, 4 length, 4 type, then width and height.
    const int ihdr = 8 + 4;
    qToBigEndian<quint32>(quint32(size.width()), bytes.data() + ihdr + 4);
    qToBigEndian<quint32>(quint32(size.height()), bytes.data() + ihdr + 8);
    // The checksum covers the chunk type and the 13 header bytes, so it must be recomputed after
    // the size changes. It is stored right after them, at offset 29.
    const quint32 crc = crc32(bytes.mid(ihdr, 4 + 13));
    qToBigEndian<quint32>(crc, bytes.data() + ihdr + 4 + 13);
    return bytes;
}

} // namespace TestImages
