#include "TestVideo.h"

#include "TestImages.h"

#include <QImage>
#include <QtEndian>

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

} // namespace

QByteArray mjpegAvi(QSize size, const QList<QColor> &frames, int fps)
{
    QList<QByteArray> jpegs;
    quint32 largest = 0;
    for (const QColor &colour : frames) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        jpegs.append(TestImages::encode(image, "JPG", 90));
        largest = std::max(largest, quint32(jpegs.last().size()));
    }
    const quint32 w = quint32(size.width());
    const quint32 h = quint32(size.height());
    const quint32 n = quint32(frames.size());

    QByteArray avih;
    u32(avih, 1000000 / fps); // microseconds per frame
    u32(avih, largest * fps);
    u32(avih, 0);
    u32(avih, 0x10);          // has an index
    u32(avih, n);
    u32(avih, 0);
    u32(avih, 1);             // one stream
    u32(avih, largest);
    u32(avih, w);
    u32(avih, h);
    for (int i = 0; i < 4; ++i)
        u32(avih, 0);

    QByteArray strh("vidsMJPG", 8);
    u32(strh, 0);
    u16(strh, 0);
    u16(strh, 0);
    u32(strh, 0);
    u32(strh, 1);             // scale
    u32(strh, quint32(fps));  // rate
    u32(strh, 0);
    u32(strh, n);
    u32(strh, largest);
    u32(strh, 0xFFFFFFFF);
    u32(strh, 0);
    u16(strh, 0);
    u16(strh, 0);
    u16(strh, quint16(w));
    u16(strh, quint16(h));

    QByteArray strf;
    u32(strf, 40);
    u32(strf, w);
    u32(strf, h);
    u16(strf, 1);
    u16(strf, 24);
    strf.append("MJPG", 4);
    u32(strf, w * h * 3);
    for (int i = 0; i < 4; ++i)
        u32(strf, 0);

    const QByteArray hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));

    QByteArray movi;
    QByteArray index;
    for (const QByteArray &jpeg : std::as_const(jpegs)) {
        index.append("00dc", 4);
        u32(index, 0x10); // key frame
        u32(index, quint32(4 + movi.size())); // from the "movi" type
        u32(index, quint32(jpeg.size()));
        movi.append(chunk("00dc", jpeg));
    }

    QByteArray body("AVI ", 4);
    body.append(hdrl);
    body.append(list("movi", movi));
    body.append(chunk("idx1", index));
    return chunk("RIFF", body);
}

} // namespace TestVideo
