// The image store under a burst: 400 thumbnails of 8-megapixel JPEGs asked
// for at once from a local server. Prints the time until every thumbnail
// shows its picture, the largest gap between two ticks of a 1 ms timer on the
// GUI thread meanwhile (the goal is none over 16 ms), and what the decoded
// pictures hold in memory.
//
// The server runs on a thread of its own, so its sending does not count as
// the GUI thread's work. A throw-away HOME keeps the disk cache out of the
// user's.
#include "Core/AuthStore.h"
#include "Core/ImageStore.h"
#include "FakeServer.h"
#include "TestImages.h"
#include "UI/Look/CachedImage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int kThumbnails = 400;
constexpr int kDistinctPictures = 8;
constexpr QSize kPictureSize(3264, 2448); // 8 megapixels
constexpr int kBound = 240;
constexpr int kSide = 56;

long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir isolated;
    for (const auto &[name, sub] : {std::pair{"HOME", "home"}, std::pair{"XDG_CONFIG_HOME", "config"},
                                    std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CACHE_HOME", "cache"}}) {
        const QString path = isolated.filePath(QLatin1String(sub));
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::printf("encoding %d pictures of %dx%d...\n", kDistinctPictures, kPictureSize.width(),
                kPictureSize.height());
    QList<QByteArray> pictures;
    for (int i = 0; i < kDistinctPictures; ++i)
        pictures.append(TestImages::jpeg(kPictureSize, i, 85));
    std::printf("each about %lld KiB\n", static_cast<long long>(pictures.first().size() / 1024));

    // The server on its own thread.
    QThread serverThread;
    serverThread.start();
    QObject serverHome;
    serverHome.moveToThread(&serverThread);
    FakeServer *server = nullptr;
    QMetaObject::invokeMethod(
        &serverHome,
        [&] {
            server = new FakeServer;
            server->listen();
            server->routePrefix(QStringLiteral("GET"), QStringLiteral("/bench/"),
                                [&pictures](const FakeServer::Request &request) {
                                    const int n = request.path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0).toInt();
                                    return FakeServer::Response::text(pictures.at(n % kDistinctPictures), 200,
                                                                      "image/jpeg");
                                });
        },
        Qt::BlockingQueuedConnection);
    const QString base = server->baseUrl();
    AuthStore::shared().setServerURL(base);

    // The grid of thumbnails, as a picture list shows them.
    QScrollArea window;
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setSpacing(4);
    QList<CachedImage *> views;
    for (int i = 0; i < kThumbnails; ++i) {
        auto *view = new CachedImage(QStringLiteral("%1/bench/%2.jpg").arg(base).arg(i),
                                     CachedImage::ContentMode::Fill, kBound, CachedImage::grayPlaceholder(0.25));
        view->setFixedSize(kSide, kSide);
        view->setCornerRadius(6);
        layout->addWidget(view, i / 20, i % 20);
        views.append(view);
    }
    window.setWidget(grid);
    window.resize(20 * (kSide + 4) + 40, 720);

    int shown = 0;
    qint64 allShownMs = -1;
    QElapsedTimer clock;
    for (CachedImage *view : std::as_const(views)) {
        QObject::connect(view, &CachedImage::imageChanged, &app, [&, view] {
            if (view->showsPlaceholder())
                return;
            if (++shown == kThumbnails) {
                allShownMs = clock.elapsed();
                QTimer::singleShot(50, &app, &QCoreApplication::quit);
            }
        });
    }

    qint64 lastTick = 0;
    qint64 largestGap = 0;
    int gapsOver16 = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, &app, [&] {
        const qint64 now = clock.elapsed();
        const qint64 gap = now - lastTick;
        largestGap = std::max(largestGap, gap);
        if (gap > 16) {
            ++gapsOver16;
            // Where it happened: the first one is the grid's own first show.
            std::printf("gap %lld ms ending at %lld ms, %d shown\n", static_cast<long long>(gap),
                        static_cast<long long>(now), shown);
        }
        lastTick = now;
    });

    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &app, &QCoreApplication::quit);

    clock.start();
    ticker.start();
    giveUp.start(180000);
    window.show(); // every thumbnail asks for its picture now
    app.exec();
    ticker.stop();

    ImageStore &store = ImageStore::shared();
    std::printf("thumbnails shown: %d of %d\n", shown, kThumbnails);
    if (allShownMs >= 0)
        std::printf("time until all shown: %lld ms\n", static_cast<long long>(allShownMs));
    else
        std::printf("time until all shown: not reached within the limit\n");
    std::printf("largest gap between GUI ticks: %lld ms (%d gaps over 16 ms)\n",
                static_cast<long long>(largestGap), gapsOver16);
    std::printf("memory cache: %d pictures, %.1f MiB decoded (bounds: %d pictures, %lld MiB)\n",
                store.memoryCount(), double(store.memoryBytes()) / (1 << 20), ImageStore::kMemoryEntries,
                static_cast<long long>(ImageStore::kMemoryBytes >> 20));
    std::printf("peak resident memory: %.1f MiB\n", double(peakRssKiB()) / 1024);

    QMetaObject::invokeMethod(&serverHome, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return allShownMs >= 0 ? 0 : 1;
}
