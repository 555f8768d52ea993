/*
 * Writes an uncompressed AVI in memory, where each frame is a 24-bit bitmap of one colour.
 * rawAvi() nests RIFF chunks built by chunk() and list(): a header list with the main and stream
 * headers, a movi list of frame chunks, and an idx1 index. Every integer is written little-endian
 * by u32() and u16().
 */
#include "TestVideo.h"

#include <QtEndian>

#include <algorithm>

namespace TestVideo {

namespace {

void u32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian<quint32>(v, b);
    out.append(b, 4);
}

void u16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian<quint16>(v, b);
    out.append(b, 2);
}

// The size field counts the data without the pad byte that keeps chunks at even lengths.
QByteArray chunk(const char *fourcc, const QByteArray &data)
{
    QByteArray out(fourcc, 4);
    u32(out, quint32(data.size()));
    out.append(data);
    if (data.size() % 2)
        out.append(char(0));
    return out;
}

QByteArray list(const char *type, const QByteArray &data)
{
    QByteArray body(type, 4);
    body.append(data);
    return chunk("LIST", body);
}

// One frame as a bottom-up BGR bitmap; rows padded to four bytes.
QByteArray bitmap(QSize size, const QColor &colour)
{
    // Rows are rounded up to four bytes, so width 5 needs 15 bytes and gets 16. Every row is
    // identical, so the bottom-up order makes no difference.
    const int stride = (size.width() * 3 + 3) & ~3;
    QByteArray row(stride, char(0));
    for (int x = 0; x < size.width(); ++x) {
        row[3 * x] = char(colour.blue());
        row[3 * x + 1] = char(colour.green());
        row[3 * x + 2] = char(colour.red());
    }
    return row.repeated(size.height());
}

} // namespace

QByteArray rawAvi(QSize size, const QList<QColor> &frames, int fps)
{
    // Clamping to at least 1 also keeps the division below from being by zero. For example, 25 fps
    // gives 40000 microseconds per frame.
    fps = std::max(1, fps);
    const quint32 w = quint32(size.width());
    const quint32 h = quint32(size.height());
    const quint32 n = quint32(frames.size());
    const quint32 frameBytes = quint32(((size.width() * 3 + 3) & ~3) * size.height());

    QByteArray avih;
    u32(avih, quint32(1000000 / fps)); // microseconds per frame
    u32(avih, frameBytes * quint32(fps));
    u32(avih, 0);
    u32(avih, 0x10);                   // has an index
    u32(avih, n);
    u32(avih, 0);
    u32(avih, 1);                      // one stream
    u32(avih, frameBytes);
    u32(avih, w);
    u32(avih, h);
    for (int i = 0; i < 4; ++i)
        u32(avih, 0);

    QByteArray strh("vids\0\0\0\0", 8); // no codec: plain bitmaps
    u32(strh, 0);
    u16(strh, 0);
    u16(strh, 0);
    u32(strh, 0);
    // Frames per second is the rate divided by the scale, so the rate is simply fps.
    u32(strh, 1);                      // scale
    u32(strh, quint32(fps));           // rate
    u32(strh, 0);
    u32(strh, n);
    u32(strh, frameBytes);
    u32(strh, 0xFFFFFFFF);
    u32(strh, 0);
    u16(strh, 0);
    u16(strh, 0);
    u16(strh, quint16(w));
    u16(strh, quint16(h));

    QByteArray strf;
    u32(strf, 40);
    u32(strf, w);
    u32(strf, h);                      // positive: rows bottom-up
    u16(strf, 1);
    u16(strf, 24);
    u32(strf, 0);                      // BI_RGB
    u32(strf, frameBytes);
    for (int i = 0; i < 4; ++i)
        u32(strf, 0);

    const QByteArray hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));

    QByteArray movi;
    QByteArray index;
    for (const QColor &colour : frames) {
        const QByteArray data = bitmap(size, colour);
        index.append("00db", 4);
        u32(index, 0x10);                     // key frame
        // Offsets count from the movi list's type field. The frame chunk appended next therefore
        // starts 4 bytes after that field plus everything already in movi.
        u32(index, quint32(4 + movi.size())); // from the "movi" type
        u32(index, quint32(data.size()));
        movi.append(chunk("00db", data));
    }

    QByteArray body("AVI ", 4);
    body.append(hdrl);
    body.append(list("movi", movi));
    body.append(chunk("idx1", index));
    return chunk("RIFF", body);
}

} // namespace TestVideo
