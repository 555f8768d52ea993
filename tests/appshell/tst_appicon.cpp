#include "UI/SignIn/LoginBrandPanel.h"

#include "TestRegistry.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

namespace {

// Pixels of an image that are not fully transparent.
int appIconInkedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

} // namespace

// The application icon is drawn from its vector source at the size each
// place asks for, when it asks.
class TestAppIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawnAtTheSizeAsked_data()
    {
        QTest::addColumn<int>("side");
        QTest::newRow("16") << 16;
        QTest::newRow("32") << 32;
        QTest::newRow("168 (the brand panel)") << 168;
        QTest::newRow("512") << 512;
    }
    void drawnAtTheSizeAsked()
    {
        QFETCH(int, side);
        const QIcon icon = LoginBrandPanel::appIcon();
        QVERIFY(!icon.isNull());
        const QPixmap pm = icon.pixmap(QSize(side, side));
        QCOMPARE(pm.size(), QSize(side, side));
        const QImage image = pm.toImage();
        QVERIFY(appIconInkedPixels(image) > side * side / 4);
        // Asked again: the same picture, not a second drawing.
        QCOMPARE(icon.pixmap(QSize(side, side)).cacheKey(), pm.cacheKey());
    }

    void paintsCentredInARect()
    {
        QImage canvas(200, 168, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            QPainter p(&canvas);
            LoginBrandPanel::appIcon().paint(&p, canvas.rect());
        }
        QVERIFY(qAlpha(canvas.pixel(100, 84)) > 0);
        // A square icon in a wider rect leaves the sides empty.
        QCOMPARE(qAlpha(canvas.pixel(2, 84)), 0);
        QCOMPARE(qAlpha(canvas.pixel(197, 84)), 0);
    }

    void scalableForWindows()
    {
        // No fixed list of sizes: a window system asks for the sizes it uses.
        QVERIFY(LoginBrandPanel::appIcon().availableSizes().isEmpty());
        QCOMPARE(LoginBrandPanel::appIcon().actualSize(QSize(64, 48)), QSize(48, 48));
    }
};

VELMORA_TEST(TestAppIcon)
#include "tst_appicon.moc"
