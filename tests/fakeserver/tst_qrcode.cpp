/*
 * Checks the fake server's QR encoder in four areas: the format-bit words for two masks, the
 * symbol size chosen for a payload length, the fixed patterns that each size must carry, and the
 * rendered image with its white margin and data URL. finderAt is the shared helper that the size
 * test uses to verify each of the three corner finder patterns in the grid that QrCode::modules
 * returns.
 */
#include "QrCode.h"
#include "TestRegistry.h"

#include <QImage>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

// The demo server's QR encoder draws a well-formed code: finders, timing,
// alignment, dark module and the format bits in both places.
class TestQrCode : public QObject
{
    Q_OBJECT

    using Modules = QList<QList<bool>>;

    // Checks a 7x7 block whose top-left module is (left, top), indexing m as m[row][column]. The
    // Chebyshev distance from the block centre (3,3) gives the ring. Ring 2 must be light and
    // rings 0, 1 and 3 must be dark, so the outer border and the 3x3 core are dark. Example: dx=1,
    // dy=3 gives ring max(2,0)=2, which must be light.
    static bool finderAt(const Modules &m, int left, int top)
    {
        for (int dy = 0; dy < 7; ++dy) {
            for (int dx = 0; dx < 7; ++dx) {
                const int ring = std::max(std::abs(dx - 3), std::abs(dy - 3));
                if (m[top + dy][left + dx] != (ring != 2))
                    return false;
            }
        }
        return true;
    }

private Q_SLOTS:
    void formatBitsOfLevelL()
    {
        // The published table: level L with masks 0 and 7.
        QCOMPARE(QrCode::formatBits(0), 0b111011111000100);
        QCOMPARE(QrCode::formatBits(7), 0b110100101110110);
    }

    // Each row pairs a payload length with the expected side in modules. A side of 0 means
    // modules() returned an empty grid because the payload does not fit. The side grows by 4 per
    // version (21, 25, 29, and 37 for version 5), and 17 against 18 bytes marks the step from
    // version 1 to 2.
    void versionFollowsTheLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("size");
        QTest::newRow("17 bytes, version 1") << 17 << 21;
        QTest::newRow("18 bytes, version 2") << 18 << 25;
        QTest::newRow("40 bytes, version 3") << 40 << 29;
        QTest::newRow("106 bytes, version 5") << 106 << 37;
        QTest::newRow("107 bytes, too long") << 107 << 0;
    }

    void versionFollowsTheLength()
    {
        QFETCH(int, length);
        QFETCH(int, size);
        const Modules m = QrCode::modules(QByteArray(length, 'a'));
        QCOMPARE(int(m.size()), size);
        // An oversized payload yields no grid, so none of the pattern checks apply.
        if (size == 0)
            return;
        QVERIFY(finderAt(m, 0, 0));
        QVERIFY(finderAt(m, size - 7, 0));
        QVERIFY(finderAt(m, 0, size - 7));
        // The timing patterns in row 6 and column 6 run between the finder separators, from index
        // 8 to size-9, dark on even indices and light on odd ones.
        for (int i = 8; i < size - 8; ++i) {
            QCOMPARE(m[6][i], i % 2 == 0);
            QCOMPARE(m[i][6], i % 2 == 0);
        }
        QVERIFY(m[size - 8][8]); // the dark module
        // Version 1 (21 modules) has no alignment pattern. Larger sizes here have one centred at
        // (size-7, size-7), checked by its dark centre, the light ring one module out and the dark
        // border two modules out.
        if (size > 21) {
            const int c = size - 7;
            QVERIFY(m[c][c] && !m[c - 1][c] && m[c - 2][c - 2]);
        }
        // Format bits, both copies.
        const int bits = QrCode::formatBits(0);
        // bit(i) reads bit i of the format word, least significant first.
        const auto bit = [bits](int i) { return ((bits >> i) & 1) != 0; };
        // First copy: bits 0-5 run down column 8 from row 0. Second copy: bits 0-7 run leftwards
        // along row 8 from the right edge, and bits 8-14 run down column 8 from row size-7 to the
        // bottom row, just below the dark module.
        for (int i = 0; i <= 5; ++i)
            QCOMPARE(m[i][8], bit(i));
        for (int i = 0; i < 8; ++i)
            QCOMPARE(m[8][size - 1 - i], bit(i));
        for (int i = 8; i < 15; ++i)
            QCOMPARE(m[size - 15 + i][8], bit(i));
    }

    void pictureHasAQuietZone()
    {
        // Each module is 4 px, so the side must be a multiple of 4. Pixel (2,2) lies in the white
        // quiet zone. Pixel (16,16) is module 4 on each axis, which the test expects to be the
        // finder's dark top-left corner just past the margin.
        const QImage image = QrCode::image("https://demo.invalid/qr-login/qr-1", 4);
        QVERIFY(!image.isNull());
        QCOMPARE(image.width(), image.height());
        QCOMPARE(image.width() % 4, 0);
        QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));
        QCOMPARE(image.pixelColor(16, 16), QColor(Qt::black)); // the finder's corner
        QVERIFY(QrCode::pngDataUrl("x").startsWith(u"data:image/png;base64,"_s));
    }
};

VELMORA_TEST(TestQrCode)

#include "tst_qrcode.moc"
