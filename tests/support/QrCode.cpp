/*
 * Encodes a byte string as a QR symbol of version 1 to 5 at error-correction level L with mask 0,
 * and renders it as a QImage or a PNG data URL. modules() packs the bits into data codewords,
 * appends Reed–Solomon codewords, draws the function patterns into a Grid and fills the remaining
 * modules in zigzag order. set() flags pattern modules as function so that data placement and
 * masking skip them. For that reason the format areas are reserved before placement and written
 * for real only after masking.
 */
#include "QrCode.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// Level L, one block per version: data and error-correction codewords.
constexpr int kDataCodewords[] = {0, 19, 34, 55, 80, 108};
constexpr int kEccCodewords[] = {0, 7, 10, 15, 20, 26};
constexpr int kMaxVersion = 5;

// Multiplies in GF(256) by shift-and-add over y's bits from the highest down. Each step doubles z,
// XORs 0x11D when the doubled value passes eight bits, and adds x when the current bit is set.
quint8 gfMultiply(quint8 x, quint8 y)
{
    int z = 0;
    for (int i = 7; i >= 0; --i) {
        z = (z << 1) ^ ((z >> 7) * 0x11D);
        z ^= ((y >> i) & 1) * x;
    }
    return quint8(z);
}

// Builds the product of (x + r) for degree successive roots r = 1, 2, 4, …, highest power first,
// with the leading 1 left out. Each round multiplies the polynomial by x plus the current root.
QList<quint8> reedSolomonDivisor(int degree)
{
    QList<quint8> result(degree, 0);
    result[degree - 1] = 1;
    quint8 root = 1;
    for (int i = 0; i < degree; ++i) {
        for (int j = 0; j < degree; ++j) {
            result[j] = gfMultiply(result[j], root);
            if (j + 1 < degree)
                result[j] ^= result[j + 1];
        }
        root = gfMultiply(root, 0x02);
    }
    return result;
}

// Polynomial long division kept in a register of divisor.size() bytes. Each data byte, XORed with
// the byte shifted out, scales the divisor that is subtracted. The remainder is the
// error-correction codewords.
QList<quint8> reedSolomonRemainder(const QList<quint8> &data, const QList<quint8> &divisor)
{
    QList<quint8> result(divisor.size(), 0);
    for (quint8 b : data) {
        const quint8 factor = b ^ result.takeFirst();
        result.append(0);
        for (qsizetype i = 0; i < result.size(); ++i)
            result[i] ^= gfMultiply(divisor[i], factor);
    }
    return result;
}

class Grid
{
public:
    explicit Grid(int size) : size(size), dark(size * size, false), function(size * size, false) {}

    void set(int x, int y, bool on)
    {
        dark[y * size + x] = on;
        function[y * size + x] = true;
    }
    bool isFunction(int x, int y) const { return function[y * size + x]; }

    // Draws a 9×9 square in which distances 0, 1 and 3 are dark and 2 and 4 are light, so the
    // outer light ring is the separator. Modules off the grid are clipped, because a centre at 3
    // reaches −1.
    void finder(int cx, int cy)
    {
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                const int dist = std::max(std::abs(dx), std::abs(dy));
                const int x = cx + dx;
                const int y = cy + dy;
                if (x >= 0 && x < size && y >= 0 && y < size)
                    set(x, y, dist != 2 && dist != 4);
            }
        }
    }

    void alignment(int cx, int cy)
    {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                set(cx + dx, cy + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
    }

    // Writes the 15 bits twice. The first copy wraps the top-left finder and skips row and column
    // 6 of the timing patterns. The second copy is split between the top-right corner (bits 0–7)
    // and the bottom-left corner (bits 8–14).
    void format(int bits)
    {
        const auto bit = [bits](int i) { return ((bits >> i) & 1) != 0; };
        for (int i = 0; i <= 5; ++i)
            set(8, i, bit(i));
        set(8, 7, bit(6));
        set(8, 8, bit(7));
        set(7, 8, bit(8));
        for (int i = 9; i < 15; ++i)
            set(14 - i, 8, bit(i));
        for (int i = 0; i < 8; ++i)
            set(size - 1 - i, 8, bit(i));
        for (int i = 8; i < 15; ++i)
            set(8, size - 15 + i, bit(i));
        set(8, size - 8, true); // the dark module
    }

    int size;
    QList<bool> dark;
    QList<bool> function;
};

} // namespace

int QrCode::formatBits(int mask)
{
    const int data = (1 << 3) | mask; // level L is 01
    int rem = data;
    for (int i = 0; i < 10; ++i)
        rem = (rem << 1) ^ ((rem >> 9) * 0x537);
    return ((data << 10) | rem) ^ 0x5412;
}

QList<QList<bool>> QrCode::modules(const QByteArray &text)
{
    int version = 1;
    // Needs 4 mode bits, 8 length bits and 8 per byte. For example, 20 bytes need 172 bits, which
    // is more than version 1's 152, so version 2 (272 bits) is chosen. More than 106 bytes fits no
    // version.
    while (version <= kMaxVersion && 4 + 8 + 8 * text.size() > kDataCodewords[version] * 8)
        ++version;
    if (version > kMaxVersion)
        return {};

    // Mode, length, bytes, terminator, padding.
    QList<bool> bits;
    const auto append = [&bits](int value, int count) {
        for (int i = count - 1; i >= 0; --i)
            bits.append(((value >> i) & 1) != 0);
    };
    append(0b0100, 4);
    append(int(text.size()), 8);
    for (char c : text)
        append(quint8(c), 8);
    const int capacity = kDataCodewords[version] * 8;
    append(0, std::min<int>(4, capacity - int(bits.size())));
    while (bits.size() % 8)
        bits.append(false);
    QList<quint8> data;
    for (qsizetype i = 0; i < bits.size(); i += 8) {
        int byte = 0;
        for (int j = 0; j < 8; ++j)
            byte = (byte << 1) | (bits[i + j] ? 1 : 0);
        data.append(quint8(byte));
    }
    // Alternates 0xEC and 0x11, because XORing with both values swaps one for the other.
    for (quint8 pad = 0xEC; data.size() < kDataCodewords[version]; pad ^= 0xEC ^ 0x11)
        data.append(pad);
    const QList<quint8> ecc = reedSolomonRemainder(data, reedSolomonDivisor(kEccCodewords[version]));
    QList<quint8> codewords = data;
    codewords.append(ecc);

    Grid grid(17 + 4 * version);
    const int size = grid.size;
    // Timing goes first so the finders drawn next overwrite the parts of row and column 6 they
    // cover.
    for (int i = 0; i < size; ++i) {
        grid.set(6, i, i % 2 == 0);
        grid.set(i, 6, i % 2 == 0);
    }
    grid.finder(3, 3);
    grid.finder(size - 4, 3);
    grid.finder(3, size - 4);
    if (version >= 2)
        grid.alignment(size - 7, size - 7);
    grid.format(0); // reserves the format areas

    // The codewords in the zigzag order, right to left in column pairs.
    qsizetype i = 0;
    const qsizetype total = codewords.size() * 8;
    // Column 6 holds the vertical timing pattern, so the pair that would include it moves to
    // columns 5 and 4, and the later pairs follow one column further left.
    for (int right = size - 1; right >= 1; right -= 2) {
        if (right == 6)
            right = 5;
        for (int vert = 0; vert < size; ++vert) {
            for (int j = 0; j < 2; ++j) {
                const int x = right - j;
                const bool upward = ((right + 1) & 2) == 0;
                const int y = upward ? size - 1 - vert : vert;
                if (!grid.isFunction(x, y) && i < total) {
                    grid.dark[y * size + x] = ((codewords[i >> 3] >> (7 - (i & 7))) & 1) != 0;
                    ++i;
                }
            }
        }
    }
    // Mask 0: (x + y) even is flipped.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (!grid.isFunction(x, y) && (x + y) % 2 == 0)
                grid.dark[y * size + x] = !grid.dark[y * size + x];
    grid.format(formatBits(0));

    QList<QList<bool>> rows;
    for (int y = 0; y < size; ++y)
        rows.append(grid.dark.mid(y * size, size));
    return rows;
}

QImage QrCode::image(const QByteArray &text, int scale)
{
    const QList<QList<bool>> rows = modules(text);
    if (rows.isEmpty() || scale < 1)
        return {};
    const int quiet = 4;
    // For example, version 1 at scale 8 gives (21 + 8) × 8 = 232 pixels per side.
    const int side = (int(rows.size()) + 2 * quiet) * scale;
    QImage out(side, side, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    for (qsizetype y = 0; y < rows.size(); ++y)
        for (qsizetype x = 0; x < rows.size(); ++x)
            if (rows[y][x])
                p.fillRect(QRect(int(x + quiet) * scale, int(y + quiet) * scale, scale, scale), Qt::black);
    return out;
}

QString QrCode::pngDataUrl(const QByteArray &text, int scale)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image(text, scale).save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}
