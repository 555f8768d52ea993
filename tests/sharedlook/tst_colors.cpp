/*
 * Checks Color's hex parsing and formatting and its light/dark colour pair. The parse rows cover
 * trimming, an optional hash or 0x prefix, three-digit shorthand, eight digits keeping the last
 * six, and stopping at the first non-hex character. Every parsed colour must be valid and fully
 * opaque. The hexString rows show that alpha is dropped, channels round to the nearest byte and an
 * invalid colour prints as black. The dynamic pair is resolved against a widget's palette each
 * time it is asked.
 */
#include "TestRegistry.h"

#include "Core/Color.h"
#include "Platform/Appearance.h"

#include <QTest>
#include <QWidget>

// Hex texts to colours and back, and colours that follow the appearance.
class TestColors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("hash lower") << "#1e1e1e" << "1E1E1E";
        QTest::newRow("spaces around") << " 1E1E1E " << "1E1E1E";
        QTest::newRow("bare") << "1E1E1E" << "1E1E1E";
        QTest::newRow("three digits") << "#abc" << "AABBCC";
        // Text with no hex digits, and empty text, both give opaque black rather than an invalid
        // colour.
        QTest::newRow("no hex digits") << "xyz" << "000000";
        QTest::newRow("empty") << "" << "000000";
        QTest::newRow("eight digits keep last six") << "80FF8800" << "FF8800";
        QTest::newRow("eight digits with hash") << "#12345678" << "345678";
        QTest::newRow("0x prefix") << "0x00FF00" << "00FF00";
        // Only "12" is read before the G; the digits read fill the lowest bytes, so the result
        // pads on the left to 000012.
        QTest::newRow("stops at non-hex") << "12G456" << "000012";
        QTest::newRow("hash in the middle stays") << "12#456" << "000012";
        QTest::newRow("several hashes and spaces") << "## #ff0000 # " << "FF0000";
        // Reading stops at the inner space, so only FF is taken, and it lands in the blue byte as
        // with "12G456".
        QTest::newRow("inner space not trimmed") << "FF 0000" << "0000FF";
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QColor c = Color::parse(text);
        QVERIFY(c.isValid());
        QCOMPARE(c.alpha(), 255);
        QCOMPARE(Color::hexString(c), expected);
    }

    void hexString_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("expected");
        QTest::newRow("white") << QColor(Qt::white) << "FFFFFF";
        QTest::newRow("black") << QColor(Qt::black) << "000000";
        QTest::newRow("alpha dropped") << QColor(0x12, 0x34, 0x56, 10) << "123456";
        // 0.5 × 255 = 127.5 rounds to 128, which is 0x80.
        QTest::newRow("rounds half up") << QColor::fromRgbF(0.5f, 0.0f, 1.0f) << "8000FF";
        QTest::newRow("hsv converted") << QColor::fromHsv(0, 255, 255) << "FF0000";
        QTest::newRow("invalid is black") << QColor() << "000000";
    }

    void hexString()
    {
        QFETCH(QColor, color);
        QFETCH(QString, expected);
        QCOMPARE(Color::hexString(color), expected);
    }

    void dynamicFollowsThePalette()
    {
        const auto pair = Color::dynamic(QStringLiteral("FFFFFF"), QStringLiteral("1E1E1E"));
        QWidget light;
        light.setPalette(Appearance::lightPalette());
        QWidget dark;
        dark.setPalette(Appearance::darkPalette());
        QCOMPARE(Color::hexString(pair.resolve(&light)), QStringLiteral("FFFFFF"));
        QCOMPARE(Color::hexString(pair.resolve(&dark)), QStringLiteral("1E1E1E"));
        // Resolved when asked, so a palette change shows at the next paint.
        light.setPalette(Appearance::darkPalette());
        // The same pair now resolves to the dark value without being created again.
        QCOMPARE(Color::hexString(pair.resolve(&light)), QStringLiteral("1E1E1E"));
    }
};

VELMORA_TEST(TestColors)
#include "tst_colors.moc"
