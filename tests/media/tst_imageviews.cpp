/*
 * Tests the widgets that show ImageStore pictures (CachedImage, AvatarView and StickerImage)
 * against a local FakeServer, through the shared store rather than one per test. Because the
 * shared store's memory outlives each test, serve gives every picture a fresh numbered path, so no
 * earlier answer is reused. AuthStore points at the fake server for the whole class, and /gone/
 * paths always answer 404 for the failure cases. Views start loading once shown; tests wait with
 * QTRY_ macros or the store's imageLoaded signal and read pixels back with grab, and the last test
 * saves avatar sheets in both palettes.
 */
#include "TestRegistry.h"

#include "Core/AuthStore.h"
#include "Core/ImageStore.h"
#include "FakeServer.h"
#include "ScreenTest.h"
#include "TestImages.h"
#include "UI/Look/AvatarView.h"
#include "UI/Look/CachedImage.h"
#include "UI/Look/StickerImage.h"
#include "Platform/Appearance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A sheet of avatars as the chat lists show them: pictures and lettered
// placeholders at three sizes.
QWidget *avatarSheet(const QStringList &urls, const QStringList &names)
{
    // The sheet owns every row, avatar and caption through its layouts, so deleting the sheet
    // frees them all.
    auto *sheet = new QWidget;
    sheet->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    // One row per side, each holding every avatar, so names must have at least as many entries as
    // urls.
    for (int side : {28, 40, 64}) {
        auto *row = new QHBoxLayout;
        row->setSpacing(14);
        for (int i = 0; i < urls.size(); ++i) {
            auto *avatar = new AvatarView(urls.at(i), names.at(i));
            avatar->setFixedSize(side, side);
            row->addWidget(avatar);
        }
        row->addStretch(1);
        column->addLayout(row);
    }
    auto *caption = new QLabel(QStringLiteral("头像：图片、文字占位（张、A、表情、空名字、加载失败）"));
    column->addWidget(caption);
    return sheet;
}

// The colour in the middle of a widget as it paints.
QColor centreColour(QWidget *widget)
{
    // grab paints the widget into a pixmap, so this reads what its paint code drew.
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

// The widgets on the image store: CachedImage, AvatarView, StickerImage.
class TestImageViews : public QObject
{
    Q_OBJECT

    FakeServer m_server;
    QString m_savedServer;
    // Counter behind the unique paths handed out by serve and by the blip test.
    int m_unique = 0;

    QString address(const QString &path) const { return m_server.baseUrl() + path; }
    // A fresh address for a picture, so no earlier test's cache answers.
    QString serve(const QByteArray &bytes, const char *type = "image/png")
    {
        // For example, the third call routes and returns "/views/3".
        const QString path = QStringLiteral("/views/%1").arg(++m_unique);
        m_server.route(QStringLiteral("GET"), path, FakeServer::Response::text(bytes, 200, type));
        return address(path);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        m_savedServer = AuthStore::shared().serverURL();
        AuthStore::shared().setServerURL(m_server.baseUrl());
        // Every /gone/ path answers 404 for the whole class, giving avatars a picture that always
        // fails.
        m_server.routePrefix(QStringLiteral("GET"), QStringLiteral("/gone/"), FakeServer::Response::text("no", 404));
    }

    void cleanupTestCase() { AuthStore::shared().setServerURL(m_savedServer); }

    void cachedImageShowsThePictureWhenLoaded()
    {
        QImage red(64, 32, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QString url = serve(TestImages::encode(red, "PNG"));
        // A bound of 240 is larger than both sides of 64 × 32, so the shown image keeps that size.
        CachedImage view(url, CachedImage::ContentMode::Fill, 240, CachedImage::grayPlaceholder(0.25));
        view.resize(80, 80);
        // Not shown yet, so nothing has loaded and the placeholder is in place.
        QVERIFY(view.showsPlaceholder());
        QSignalSpy changed(&view, &CachedImage::imageChanged);
        view.show();
        QTRY_VERIFY(!view.showsPlaceholder());
        QCOMPARE(view.shownImage().size(), QSize(64, 32));
        QCOMPARE(centreColour(&view), QColor(Qt::red));
        // A single imageChanged for the single arrival.
        QCOMPARE(changed.size(), 1);

        // A second view of the same address and bound shows it at once.
        CachedImage again(url, CachedImage::ContentMode::Fit, 240, CachedImage::grayPlaceholder(0.25));
        again.resize(80, 80);
        again.show();
        // No waiting is needed: the second view takes the picture from the shared store's memory
        // as it is shown.
        QVERIFY(!again.showsPlaceholder());
        // Still one request for the path, so the second view did not download.
        QCOMPARE(m_server.requestCount(QUrl(url).path()), 1);
    }

    void emptyAddressShowsThePlaceholderAndRequestsNothing()
    {
        // Spying on the shared store catches any request that any view starts.
        QSignalSpy requests(&ImageStore::shared(), &ImageStore::requestStarted);
        CachedImage view(QString(), CachedImage::ContentMode::Fill, 240, CachedImage::grayPlaceholder(0.25));
        view.resize(40, 40);
        view.show();
        QVERIFY(view.showsPlaceholder());
        QVERIFY(!view.isLoading());
        // One turn of the event loop lets any queued request start before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(requests.size(), 0);
    }

    void hiddenViewDoesNotLoad()
    {
        const QString url = serve(TestImages::png(QSize(10, 10)));
        CachedImage view(url, CachedImage::ContentMode::Fill, 240, CachedImage::grayPlaceholder(0.25));
        // Not shown, so no load has begun; showing the view starts it.
        QVERIFY(!view.isLoading());
        view.show();
        QTRY_VERIFY(!view.showsPlaceholder());
    }

    void newAddressKeepsTheOldPictureUntilItsOwnArrives()
    {
        QImage red(20, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        QImage blue = red;
        blue.fill(Qt::blue);
        const QString first = serve(TestImages::encode(red, "PNG"));
        const QString slowPath = QStringLiteral("/views/slow-blue");
        m_server.route(QStringLiteral("GET"), slowPath,
                       FakeServer::Response::text(TestImages::encode(blue, "PNG"), 200, "image/png").after(300));
        CachedImage view(first, CachedImage::ContentMode::Fill, 240, CachedImage::grayPlaceholder(0.25));
        view.resize(40, 40);
        view.show();
        QTRY_COMPARE(centreColour(&view), QColor(Qt::red));
        view.setUrl(address(slowPath));
        QVERIFY(view.isLoading());
        // While the new address loads, the old red picture stays rather than the placeholder.
        QCOMPARE(centreColour(&view), QColor(Qt::red));
        QTRY_COMPARE(centreColour(&view), QColor(Qt::blue));
    }

    void resultForAnAbandonedAddressIsDropped()
    {
        QImage green(20, 20, QImage::Format_RGB32);
        green.fill(Qt::green);
        const QString slowPath = QStringLiteral("/views/slow-green");
        m_server.route(QStringLiteral("GET"), slowPath,
                       FakeServer::Response::text(TestImages::encode(green, "PNG"), 200, "image/png").after(200));
        CachedImage view(address(slowPath), CachedImage::ContentMode::Fill, 240, CachedImage::grayPlaceholder(0.25));
        view.resize(40, 40);
        view.show();
        QVERIFY(view.isLoading());
        // The view drops its address while the green reply is still on its way.
        view.setUrl(QString());
        QSignalSpy loaded(&ImageStore::shared(), &ImageStore::imageLoaded);
        // The store still finishes the abandoned download and signals it.
        QVERIFY(loaded.wait(5000));
        QCoreApplication::processEvents();
        // The late green result was not applied, and the view shows the placeholder for its empty
        // address.
        QVERIFY(view.showsPlaceholder());
    }

    void avatarKeepsItsPlaceholderWhenThePictureFails()
    {
        AvatarView avatar(address(QStringLiteral("/gone/a.png")), QStringLiteral("张三"));
        avatar.resize(40, 40);
        avatar.show();
        QSignalSpy loaded(&ImageStore::shared(), &ImageStore::imageLoaded);
        // The store emits imageLoaded for the failed result too; the lettered placeholder stays in
        // place.
        QVERIFY(loaded.wait(5000));
        QVERIFY(avatar.showsPlaceholder());
        // Avatars load at the 900 bound and fill their square.
        QCOMPARE(avatar.maxPixel(), 900);
        QCOMPARE(avatar.contentMode(), CachedImage::ContentMode::Fill);
    }

    // A picture that failed (a network blip: the server answers 503, or the
    // connection drops) is asked for again the next time the view shows, and
    // then appears. A view that holds its picture asks for nothing more.
    void failedPictureLoadsAgainWhenShownAgain_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::newRow("503") << false;
        QTest::newRow("connection dropped") << true;
    }
    void failedPictureLoadsAgainWhenShownAgain()
    {
        QFETCH(bool, drop);
        const QString path = QStringLiteral("/views/blip-%1").arg(++m_unique);
        // The shared flag lets the test switch the route to success after the view has failed; the
        // lambda holds its own copy of the pointer.
        auto failing = std::make_shared<bool>(true);
        const QByteArray png = TestImages::png(QSize(12, 12));
        m_server.route(QStringLiteral("GET"), path, [failing, drop, png](const FakeServer::Request &) {
            if (!*failing)
                return FakeServer::Response::text(png, 200, "image/png");
            return drop ? FakeServer::Response::dropped() : FakeServer::Response::text("busy", 503);
        });
        CachedImage view(address(path), CachedImage::ContentMode::Fill, 240, CachedImage::grayPlaceholder(0.25));
        view.resize(40, 40);
        view.show();
        // The download and its one retry fail (a dropped connection may be
        // tried once more by the network layer itself).
        QTRY_VERIFY(m_server.requestCount(path) >= 2);
        QTRY_VERIFY(!view.isLoading());
        QVERIFY(view.showsPlaceholder());
        // Counts every failed attempt, including any the network layer added, as the base for the
        // checks below.
        const int failed = m_server.requestCount(path);

        *failing = false;
        // Hiding and showing again starts a new load for a view that holds no picture.
        view.hide();
        view.show();
        QTRY_VERIFY(!view.showsPlaceholder());
        // Exactly one more request: the one that succeeds.
        QCOMPARE(m_server.requestCount(path), failed + 1);
        view.hide();
        view.show();
        // A view that already holds its picture starts no load when shown again.
        QVERIFY(!view.isLoading());
        QCoreApplication::processEvents();
        QCOMPARE(m_server.requestCount(path), failed + 1);
    }

    void initial_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // initial returns the first whole character as a reader sees it: an emoji with its
        // skin-tone modifier, a joined family, a flag pair or a letter with a combining accent
        // stays together, and an empty name gives an empty string.
        QTest::newRow("Chinese") << "张三" << "张";
        QTest::newRow("Latin") << "Alice" << "A";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("emoji with a skin tone") << "👍🏽好评" << "👍🏽";
        QTest::newRow("family emoji") << "👨‍👩‍👧小店" << "👨‍👩‍👧";
        QTest::newRow("flag") << "🇨🇳店" << "🇨🇳";
        QTest::newRow("combining accent") << "e\u0301cole" << "e\u0301";
    }

    void initial()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(AvatarView::initial(name), expected);
    }

    void avatarPictureIsClippedToACircle()
    {
        QImage red(100, 100, QImage::Format_RGB32);
        red.fill(Qt::red);
        AvatarView avatar(serve(TestImages::encode(red, "PNG")), QStringLiteral("王"));
        // The light palette fixes the background the corners are painted with.
        avatar.setPalette(Appearance::lightPalette());
        avatar.resize(40, 40);
        avatar.show();
        QTRY_VERIFY(!avatar.showsPlaceholder());
        const QImage shot = avatar.grab().toImage();
        // The centre lies inside the circle and shows the picture.
        QCOMPARE(shot.pixelColor(20, 20), QColor(Qt::red));
        // Pixel (1, 1) lies outside a circle 40 pixels across, so it must be transparent or some
        // colour other than the picture's red.
        QVERIFY(qAlpha(shot.pixel(1, 1)) == 0 || shot.pixelColor(1, 1) != QColor(Qt::red));
    }

    void stickerPlaysAllFrames()
    {
        // Three coloured frames, served as image/gif so the sticker plays them as an animation.
        const QString url = serve(TestImages::gif(QSize(60, 60), {Qt::red, Qt::green, Qt::blue}, 5), "image/gif");
        StickerImage sticker(url);
        sticker.resize(60, 60);
        sticker.show();
        // movie() stays null until the animated picture has arrived.
        QTRY_VERIFY(sticker.movie() != nullptr);
        QCOMPARE(sticker.movie()->frameCount(), 3);
        // A frame number past 0 shows that playback has advanced, not merely shown its first
        // frame.
        QTRY_VERIFY(sticker.movie()->currentFrameNumber() >= 1);
    }

    void avatarsScreenshots()
    {
        QImage photo = TestImages::pattern(QSize(400, 300), 7);
        const QString picture = serve(TestImages::encode(photo, "JPG"), "image/jpeg");
        // One real picture, four empty addresses with different names, and one path that fails
        // with 404, so each kind of placeholder is drawn.
        const QStringList urls = {picture, QString(), QString(), QString(), QString(),
                                  address(QStringLiteral("/gone/b.png"))};
        const QStringList names = {QStringLiteral("买家"), QStringLiteral("张三"), QStringLiteral("Alice"),
                                   QStringLiteral("👍🏽好评"), QString(), QStringLiteral("小王")};
        for (const bool dark : {false, true}) {
            QWidget *sheet = avatarSheet(urls, names);
            sheet->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
            sheet->resize(520, 230);
            ScreenTest::settle(sheet);
            const auto avatars = sheet->findChildren<AvatarView *>();
            QTRY_VERIFY(!avatars.first()->showsPlaceholder());
            for (AvatarView *avatar : avatars)
                QTRY_VERIFY_WITH_TIMEOUT(!avatar->isLoading(), 10000);
            const QString name = dark ? QStringLiteral("avatars-dark") : QStringLiteral("avatars-light");
            QVERIFY(!ScreenTest::capture(sheet, name).isEmpty());
            // The same at twice the pixels.
            QImage doubled(sheet->size() * 2, QImage::Format_ARGB32_Premultiplied);
            // With a device pixel ratio of 2, render draws the sheet at double resolution into an
            // image twice the size.
            doubled.setDevicePixelRatio(2);
            doubled.fill(Qt::transparent);
            sheet->render(&doubled);
            QVERIFY(doubled.save(ScreenTest::outputDir() + QLatin1Char('/') + name + QStringLiteral("@2x.png")));
            // Deleting the sheet frees all its avatars before the next palette is drawn.
            delete sheet;
        }
    }
};

VELMORA_TEST(TestImageViews)
#include "tst_imageviews.moc"
