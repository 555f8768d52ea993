/*
 * Exercises ImagePreview against a FakeServer that serves generated JPEGs. It covers window sizes
 * per picture shape, suggested file names, start-index clamping, failure states, paging, the
 * tall-picture mode, closing, copying, saving and screenshots. initTestCase starts the server and
 * points AuthStore's server URL at it, keeping the old URL for cleanupTestCase to restore. picture
 * routes one path to TestImages::jpeg bytes and returns its full URL. Most tests show a preview
 * and wait until isLoading turns false before checking its size and buttons.
 */
#include "TestRegistry.h"

#include "Core/AuthStore.h"
#include "FakeServer.h"
#include "ScreenTest.h"
#include "TestImages.h"
#include "UI/Media/ImagePreview.h"
#include "UI/Look/RoundGlyphButton.h"
#include "Platform/Appearance.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The image viewer: sizes, paging, modes, copying, saving, closing, against
// pictures from the fake server.
class TestImagePreview : public QObject
{
    Q_OBJECT

    FakeServer m_server;
    // The server URL held before this test, put back once all tests have run.
    QString m_savedServer;

    // Routes GET /preview/<name> to a JPEG of that size and seed, served as image/jpeg. The same
    // size and seed give the same bytes, which the copy-and-save test relies on.
    QString picture(const QString &name, QSize size, int seed = 0)
    {
        const QString path = QStringLiteral("/preview/") + name;
        m_server.route(QStringLiteral("GET"), path,
                       FakeServer::Response::text(TestImages::jpeg(size, seed), 200, "image/jpeg"));
        return m_server.baseUrl() + path;
    }

    static void waitLoaded(ImagePreview &preview)
    {
        // Allows up to 15 s for the download and decoding to finish.
        QTRY_VERIFY_WITH_TIMEOUT(!preview.isLoading(), 15000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        m_savedServer = AuthStore::shared().serverURL();
        AuthStore::shared().setServerURL(m_server.baseUrl());
    }

    void cleanupTestCase() { AuthStore::shared().setServerURL(m_savedServer); }

    void windowSize_data()
    {
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<bool>("fitWhole");
        QTest::addColumn<QSize>("expected");
        // The tall threshold lies between 1000×1700 and 1000×1701. A tall picture gets 760×764
        // unless fitWhole is set; with fitWhole it gets the same 460×700 as the shorter one.
        QTest::newRow("1000×1700 is not tall") << QSizeF(1000, 1700) << false << QSize(460, 700);
        QTest::newRow("1000×1701 is tall") << QSizeF(1000, 1701) << false << QSize(760, 764);
        QTest::newRow("1000×1701 whole") << QSizeF(1000, 1701) << true << QSize(460, 700);
        // 2000×1000 is fitted to 900×506. 400×300 gives 472×404, while 100×50 gives only 460×404,
        // so small pictures are not enlarged past that width.
        QTest::newRow("2000×1000") << QSizeF(2000, 1000) << false << QSize(900, 506);
        QTest::newRow("400×300") << QSizeF(400, 300) << false << QSize(472, 404);
        QTest::newRow("100×50 not enlarged") << QSizeF(100, 50) << false << QSize(460, 404);
        // No size or a zero width falls back to 560×464, the same size the failure state and a
        // loading page show.
        QTest::newRow("no picture") << QSizeF() << false << QSize(560, 464);
        QTest::newRow("zero width") << QSizeF(0, 300) << false << QSize(560, 464);
    }

    void windowSize()
    {
        QFETCH(QSizeF, picture);
        QFETCH(bool, fitWhole);
        QFETCH(QSize, expected);
        QCOMPARE(ImagePreview::windowSize(picture, fitWhole), expected);
    }

    void suggestedFileName_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        // jpg, webp, png, gif and jpeg keep their extension in lower case, and the query is
        // ignored. heic, no extension, an unparsable URL and an empty one all get .jpg.
        QTest::newRow("upper-case JPG") << "https://x.com/a/IMG.JPG" << "图片.jpg";
        QTest::newRow("webp") << "https://x.com/a.webp?x=1" << "图片.webp";
        QTest::newRow("png") << "https://x.com/a.png" << "图片.png";
        QTest::newRow("gif") << "https://x.com/a.gif" << "图片.gif";
        QTest::newRow("jpeg") << "https://x.com/a.jpeg" << "图片.jpeg";
        QTest::newRow("heic") << "https://x.com/a.heic" << "图片.jpg";
        QTest::newRow("no extension") << "https://x.com/picture" << "图片.jpg";
        QTest::newRow("unparsable") << "http://[bad" << "图片.jpg";
        QTest::newRow("empty") << "" << "图片.jpg";
    }

    void suggestedFileName()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(ImagePreview::suggestedFileName(url), expected);
    }

    void startIndexIsClamped()
    {
        const QStringList urls = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        // The start index is clamped to 0..count-1. An empty list gives index 0 and an empty url.
        QCOMPARE(ImagePreview(urls, 7).index(), 2);
        QCOMPARE(ImagePreview(urls, -3).index(), 0);
        QCOMPARE(ImagePreview({}, 4).index(), 0);
        QCOMPARE(ImagePreview({}, 4).url(), QString());
    }

    void emptyListShowsTheFailure()
    {
        // An empty list fails at once: only the close button shows, and the counter is empty.
        ImagePreview preview({}, 0);
        preview.show();
        QTRY_VERIFY(preview.isFailed());
        QCOMPARE(preview.size(), QSize(560, 464));
        QVERIFY(preview.closeButton()->isVisible());
        QVERIFY(!preview.copyButton()->isVisible());
        QVERIFY(!preview.saveButton()->isVisible());
        QVERIFY(preview.counterText().isEmpty());
    }

    void failedDownloadShowsTheNotice()
    {
        // No route matches this path, so the download fails and the fallback size stays.
        ImagePreview preview({m_server.baseUrl() + QStringLiteral("/preview/none.png")}, 0);
        preview.show();
        QTRY_VERIFY_WITH_TIMEOUT(preview.isFailed(), 15000);
        QCOMPARE(preview.size(), QSize(560, 464));
        QVERIFY(!ScreenTest::capture(&preview, QStringLiteral("preview-failed")).isEmpty());
    }

    void onePictureHasNoPaging()
    {
        // A single picture has no paging buttons and no counter, and arrow keys leave the index at
        // 0. The mode button stays hidden because 400×300 is not tall.
        ImagePreview preview({picture(QStringLiteral("one.jpg"), QSize(400, 300))}, 0);
        preview.show();
        waitLoaded(preview);
        QCOMPARE(preview.size(), QSize(472, 404));
        QVERIFY(!preview.previousButton()->isVisible());
        QVERIFY(!preview.nextButton()->isVisible());
        QVERIFY(preview.counterText().isEmpty());
        QVERIFY(preview.copyButton()->isVisible());
        QVERIFY(!preview.modeButton()->isVisible());
        QTest::keyClick(&preview, Qt::Key_Right);
        QTest::keyClick(&preview, Qt::Key_Left);
        QCOMPARE(preview.index(), 0);
    }

    void pagesWithoutWrapping()
    {
        const QStringList urls = {picture(QStringLiteral("p1.jpg"), QSize(400, 300), 1),
                                  picture(QStringLiteral("p2.jpg"), QSize(2000, 1000), 2),
                                  picture(QStringLiteral("p3.jpg"), QSize(300, 400), 3)};
        ImagePreview preview(urls, 0);
        preview.show();
        waitLoaded(preview);
        QVERIFY(!preview.previousButton()->isVisible());
        QVERIFY(preview.nextButton()->isVisible());
        QCOMPARE(preview.counterText(), QStringLiteral("1 / 3"));
        // Left on the first picture stays at 0; paging never wraps.
        QTest::keyClick(&preview, Qt::Key_Left);
        QCOMPARE(preview.index(), 0);

        QTest::keyClick(&preview, Qt::Key_Right);
        QCOMPARE(preview.index(), 1);
        // While the next picture downloads, the window takes the fallback 560×464. Once loaded, it
        // resizes to 900×506 for 2000×1000.
        QVERIFY(preview.isLoading());
        QCOMPARE(preview.size(), QSize(560, 464));
        waitLoaded(preview);
        QCOMPARE(preview.size(), QSize(900, 506));
        QCOMPARE(preview.counterText(), QStringLiteral("2 / 3"));

        // The next button pages the same way the arrow keys do.
        QTest::mouseClick(preview.nextButton(), Qt::LeftButton, {}, preview.nextButton()->rect().center());
        QCOMPARE(preview.index(), 2);
        waitLoaded(preview);
        QVERIFY(!preview.nextButton()->isVisible());
        // Right on the last picture stays at 2, and the next button is already hidden.
        QTest::keyClick(&preview, Qt::Key_Right);
        QCOMPARE(preview.index(), 2);
        QTest::mouseClick(preview.previousButton(), Qt::LeftButton, {}, preview.previousButton()->rect().center());
        QCOMPARE(preview.index(), 1);
    }

    void tallPictureByWidthThenWhole()
    {
        const QStringList urls = {picture(QStringLiteral("tall1.jpg"), QSize(500, 1600), 4),
                                  picture(QStringLiteral("tall2.jpg"), QSize(400, 1200), 5)};
        ImagePreview preview(urls, 0);
        preview.show();
        waitLoaded(preview);
        // 500×1600 is tall, so it opens by width with a scroll area and a visible mode button, and
        // the tooltip offers the whole view.
        QVERIFY(preview.showsTallPicture());
        QVERIFY(!preview.fitWhole());
        QCOMPARE(preview.size(), QSize(760, 764));
        QVERIFY(preview.scrollArea()->isVisible());
        QVERIFY(preview.modeButton()->isVisible());
        QCOMPARE(preview.modeButton()->toolTip(), QStringLiteral("整张缩小显示"));

        // The mode button turns fitWhole on, flips the tooltip, hides the scroll area and resizes
        // to windowSize(picture, true).
        QTest::mouseClick(preview.modeButton(), Qt::LeftButton, {}, preview.modeButton()->rect().center());
        QVERIFY(preview.fitWhole());
        QCOMPARE(preview.modeButton()->toolTip(), QStringLiteral("按宽度显示（可滚动）"));
        QVERIFY(!preview.scrollArea()->isVisible());
        QCOMPARE(preview.size(), ImagePreview::windowSize(QSizeF(500, 1600), true));

        // The next tall picture starts by width again.
        QTest::keyClick(&preview, Qt::Key_Right);
        // fitWhole is not carried to the next page; the second tall picture opens by width at
        // 760×764.
        waitLoaded(preview);
        QVERIFY(!preview.fitWhole());
        QCOMPARE(preview.size(), QSize(760, 764));
    }

    void clickOnTheBackdropCloses()
    {
        ImagePreview preview({picture(QStringLiteral("click.jpg"), QSize(400, 300))}, 0);
        QSignalSpy rejected(&preview, &QDialog::rejected);
        preview.show();
        waitLoaded(preview);
        // On the picture: stays.
        QTest::mouseClick(&preview, Qt::LeftButton, {}, QPoint(preview.width() / 2, preview.height() / 2));
        QCOMPARE(rejected.size(), 0);
        // On the top bar: stays.
        QTest::mouseClick(&preview, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(rejected.size(), 0);
        // On the backdrop beside the picture: closes.
        QTest::mouseClick(&preview, Qt::LeftButton, {}, QPoint(10, preview.height() - 10));
        QCOMPARE(rejected.size(), 1);
    }

    void escapeCloses()
    {
        ImagePreview preview({picture(QStringLiteral("esc.jpg"), QSize(400, 300))}, 0);
        QSignalSpy rejected(&preview, &QDialog::rejected);
        preview.show();
        // Escape is sent before waitLoaded, so closing works while the picture is still loading.
        QTest::keyClick(&preview, Qt::Key_Escape); // also while loading
        QCOMPARE(rejected.size(), 1);
    }

    void copiesAndSavesTheDownloadedBytes()
    {
        const QString url = picture(QStringLiteral("save.jpg"), QSize(64, 48), 6);
        ImagePreview preview({url}, 0);
        preview.show();
        waitLoaded(preview);
        // The preview holds exactly the bytes the server sent, not a re-encoded copy.
        QCOMPARE(preview.data(), TestImages::jpeg(QSize(64, 48), 6));

        preview.copyImage();
        QCOMPARE(QApplication::clipboard()->image().size(), QSize(64, 48));

        QTemporaryDir dir;
        // saveTo writes the downloaded bytes unchanged; the file is read back and compared with
        // data().
        const QString path = dir.filePath(ImagePreview::suggestedFileName(url));
        QVERIFY(preview.saveTo(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), preview.data());
    }

    void threePicturesScreenshots()
    {
        const QStringList urls = {picture(QStringLiteral("s1.jpg"), QSize(640, 480), 8),
                                  picture(QStringLiteral("s2.jpg"), QSize(1200, 800), 9),
                                  picture(QStringLiteral("s3.jpg"), QSize(480, 640), 10)};
        for (const bool dark : {false, true}) {
            // Starting at index 1 of three makes both paging buttons visible and the counter read
            // "2 / 3" in each tone.
            ImagePreview preview(urls, 1);
            preview.setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
            preview.show();
            waitLoaded(preview);
            QCOMPARE(preview.counterText(), QStringLiteral("2 / 3"));
            QVERIFY(preview.previousButton()->isVisible() && preview.nextButton()->isVisible());
            const QString name = dark ? QStringLiteral("preview-3-dark") : QStringLiteral("preview-3-light");
            QVERIFY(!ScreenTest::capture(&preview, name).isEmpty());
            // The @2x image is made by hand: twice the window size with a pixel ratio of 2, so
            // render paints at double density. It is saved into ScreenTest::outputDir.
            QImage doubled(preview.size() * 2, QImage::Format_ARGB32_Premultiplied);
            doubled.setDevicePixelRatio(2);
            preview.render(&doubled);
            QVERIFY(doubled.save(ScreenTest::outputDir() + QLatin1Char('/') + name + QStringLiteral("@2x.png")));
        }
        // A 600×2400 picture is tall, so this capture shows the default by-width mode.
        ImagePreview tall({picture(QStringLiteral("s-tall.jpg"), QSize(600, 2400), 11)}, 0);
        tall.show();
        waitLoaded(tall);
        QVERIFY(!ScreenTest::capture(&tall, QStringLiteral("preview-tall")).isEmpty());
    }
};

VELMORA_TEST(TestImagePreview)
#include "tst_imagepreview.moc"
