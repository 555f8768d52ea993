#include "TestRegistry.h"

#include "Core/VideoFrameStore.h"
#include "FakeServer.h"
#include "ScreenTest.h"
#include "TestVideo.h"
#include "UI/Media/VideoPreview.h"
#include "UI/Look/RoundGlyphButton.h"
#include "UI/Look/VideoThumbnail.h"
#include "Platform/Appearance.h"
#include "Platform/MediaKitLoader.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Video thumbnails and the video preview: the box sizes, first frames of a
// small uncompressed video served by the fake server and of a failing
// address, the thumbnail's look, and the preview's states.
class TestVideoViews : public QObject
{
    Q_OBJECT

    FakeServer m_server;
    QTemporaryDir m_dir;
    QString m_fileUrl;

    // A media pipeline starts slowly on a busy machine (two cores shared with
    // other builds, under the sanitizers): extractions get the time they
    // need, and the tests wait for the frame as long as that, never for a
    // fixed time.
    static constexpr int kSlowMachineMs = 120000;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        // Two seconds of the first colour before the others: Qt's GStreamer
        // renderer drops a frame the GUI thread does not take within about
        // 300 ms, and on two busy cores a clip of three frames could lose
        // them all (the thumbnail then stays black until shown again).
        QList<QColor> frames(20, QColor(0xE0, 0x40, 0x30));
        frames << QColor(Qt::green) << QColor(Qt::blue);
        const QByteArray avi = TestVideo::rawAvi(QSize(320, 240), frames);
        m_server.route(QStringLiteral("GET"), QStringLiteral("/v/clip.avi"),
                       FakeServer::Response::text(avi, 200, "video/x-msvideo"));
        QFile file(m_dir.filePath(QStringLiteral("clip.avi")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(avi);
        file.close();
        m_fileUrl = QUrl::fromLocalFile(file.fileName()).toString();
        VideoFrameStore::shared().setTimeoutMs(kSlowMachineMs);
    }

    // Finished extractions release their players with deleteLater: let that
    // happen now, so no media pipeline is still running when the program
    // ends (the leak check at exit stops every thread).
    void cleanupTestCase()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void box_data()
    {
        QTest::addColumn<QSizeF>("natural");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("1920×1080") << QSizeF(1920, 1080) << QSize(880, 495);
        QTest::newRow("portrait 1080×1920") << QSizeF(1080, 1920) << QSize(420, 620);
        QTest::newRow("320×240 not enlarged") << QSizeF(320, 240) << QSize(420, 300);
        QTest::newRow("880×620 exactly") << QSizeF(880, 620) << QSize(880, 620);
        QTest::newRow("zero height") << QSizeF(1920, 0) << QSize(640, 400);
        QTest::newRow("none") << QSizeF(-1, -1) << QSize(640, 400);
    }

    void box()
    {
        QFETCH(QSizeF, natural);
        QFETCH(QSize, expected);
        const std::optional<QSizeF> size = natural.width() < 0 ? std::nullopt : std::optional<QSizeF>(natural);
        QCOMPARE(VideoPreview::box(size), expected);
    }

    void sheetIsTheBoxAndTheTitleBar()
    {
        VideoPreview preview{QString()};
        QCOMPARE(preview.sizeHint(), QSize(640, 442));
    }

    void unparsableAddressKeepsTheIndicator()
    {
        VideoPreview preview(QStringLiteral("http://[broken"));
        preview.show();
        QCoreApplication::processEvents();
        QVERIFY(!preview.isReady());
        QVERIFY(!preview.hasPlayer());
        QCOMPARE(preview.size(), QSize(640, 442));
        QSignalSpy rejected(&preview, &QDialog::rejected);
        QTest::keyClick(&preview, Qt::Key_Escape);
        QCOMPARE(rejected.size(), 1);
    }

    void firstFrameOfAServedVideo()
    {
        VideoFrameStore store;
        store.setTimeoutMs(kSlowMachineMs);
        const QString url = m_server.baseUrl() + QStringLiteral("/v/clip.avi");
        QFutureWatcher<QImage> watcher;
        QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
        watcher.setFuture(store.frame(url));
        QVERIFY(finished.wait(kSlowMachineMs));
        const QImage frame = watcher.result();
        QVERIFY2(!frame.isNull(), "no frame came from the video");
        QCOMPARE(frame.size(), QSize(320, 240));
        const QColor centre = frame.pixelColor(160, 120);
        QVERIFY2(centre.red() > 180 && centre.green() < 110 && centre.blue() < 100, qPrintable(centre.name()));
        QCOMPARE(store.extractionsStarted(), 1);

        // Now from memory, without a second extraction.
        const QFuture<QImage> again = store.frame(url);
        QVERIFY(again.isFinished());
        QCOMPARE(store.extractionsStarted(), 1);
        QVERIFY(!store.cached(url).isNull());
    }

    void previewTakesTheVideosSize()
    {
        VideoPreview preview(m_fileUrl);
        QSignalSpy ready(&preview, &VideoPreview::readyChanged);
        preview.show();
        QVERIFY(ready.wait(kSlowMachineMs));
        QVERIFY(preview.isReady());
        QCOMPARE(preview.naturalSize().value_or(QSizeF()), QSizeF(320, 240));
        QCOMPARE(preview.size(), QSize(420, 342));
        QVERIFY(preview.videoWidget()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(preview.isPlaying(), kSlowMachineMs);
        QTest::keyClick(&preview, Qt::Key_Escape);
        QVERIFY(preview.isPaused());
        // The player came from the media library, loaded on first use.
        QVERIFY(MediaKitLoader::isLoaded());
    }

    void failedExtractionIsNotRemembered()
    {
        VideoFrameStore store;
        const QString url = m_server.baseUrl() + QStringLiteral("/v/missing.avi");
        for (int round = 1; round <= 2; ++round) {
            QFutureWatcher<QImage> watcher;
            QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
            watcher.setFuture(store.frame(url));
            QVERIFY(finished.wait(kSlowMachineMs));
            QVERIFY(watcher.result().isNull());
            QCOMPARE(store.extractionsStarted(), round);
        }
    }

    void thumbnailScreenshots()
    {
        const QString url = m_server.baseUrl() + QStringLiteral("/v/clip.avi");
        for (const bool dark : {false, true}) {
            QWidget sheet;
            sheet.setAutoFillBackground(true);
            sheet.setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
            auto *row = new QHBoxLayout(&sheet);
            row->setContentsMargins(16, 16, 16, 16);
            auto *loaded = new VideoThumbnail(url);
            auto *black = new VideoThumbnail(m_server.baseUrl() + QStringLiteral("/v/none.avi"));
            row->addWidget(loaded);
            row->addWidget(black);
            ScreenTest::settle(&sheet);
            QTRY_VERIFY_WITH_TIMEOUT(!loaded->frame().isNull(), kSlowMachineMs);
            QSignalSpy clicked(loaded, &QAbstractButton::clicked);
            QTest::mouseClick(loaded, Qt::LeftButton, {}, QPoint(100, 75));
            QCOMPARE(clicked.size(), 1);
            const QString name = dark ? QStringLiteral("video-thumbnail-dark") : QStringLiteral("video-thumbnail-light");
            QVERIFY(!ScreenTest::capture(&sheet, name).isEmpty());
            QImage doubled(sheet.size() * 2, QImage::Format_ARGB32_Premultiplied);
            doubled.setDevicePixelRatio(2);
            sheet.render(&doubled);
            QVERIFY(doubled.save(ScreenTest::outputDir() + QLatin1Char('/') + name + QStringLiteral("@2x.png")));
        }
        VideoPreview loading(QStringLiteral("http://[broken"));
        QVERIFY(!ScreenTest::capture(&loading, QStringLiteral("video-preview-loading")).isEmpty());
    }
};

VELMORA_TEST(TestVideoViews)
#include "tst_video.moc"
