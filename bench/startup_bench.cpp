// Start-up: the application to its first painted sign-in window, against a
// bare Qt Widgets window, each started as a fresh process (so the dynamic
// loading of every library counts), in the same run. Prints the median of
// both, their ratio and the peak memory of each.
//
//   bench_startup_bench [runs] [path/to/velmora]
//
// Children run on the offscreen platform unless QT_QPA_PLATFORM is set, with
// a throw-away HOME, so the application starts signed out.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The peak resident memory of this process, in KiB.
long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

class BareWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        if (!m_done) {
            m_done = true;
            QTimer::singleShot(0, qApp, [] {
                std::printf("painted %ld\n", peakKiB());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
    }

private:
    bool m_done = false;
};

int runBare(int argc, char **argv)
{
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(1280, 780);
    window.show();
    return app.exec();
}

struct Sample
{
    double ms = -1;
    long kib = -1;
};

Sample runChild(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    child.start(program, args);
    Sample sample;
    QByteArray out;
    while (child.waitForReadyRead(30000)) {
        out += child.readAllStandardOutput();
        const qsizetype at = out.indexOf("painted ");
        if (at >= 0 && out.indexOf('\n', at) > at) {
            sample.ms = clock.nsecsElapsed() / 1e6;
            sample.kib = out.mid(at + 8, out.indexOf('\n', at) - at - 8).trimmed().toLong();
            break;
        }
    }
    if (!child.waitForFinished(10000)) {
        child.kill();
        child.waitForFinished();
    }
    return sample;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return runBare(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    const QString velmora = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                     : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../velmora"));
    if (!QFile::exists(velmora)) {
        std::fprintf(stderr, "velmora not found at %s\n", qPrintable(velmora));
        return 1;
    }

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString dir = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(dir);
        env.insert(QString::fromLatin1(name), dir);
    }
    QProcessEnvironment appEnv = env;
    appEnv.insert(QStringLiteral("VELMORA_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));

    // One warm-up run of each fills the page cache.
    runChild(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")}, env);
    runChild(velmora, {}, appEnv);

    std::vector<double> bareMs, appMs;
    long bareKiB = 0, appKiB = 0;
    for (int i = 0; i < runs; ++i) {
        const Sample bare = runChild(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")}, env);
        const Sample velmoraRun = runChild(velmora, {}, appEnv);
        if (bare.ms < 0 || velmoraRun.ms < 0) {
            std::fprintf(stderr, "a child did not report its first paint\n");
            return 1;
        }
        bareMs.push_back(bare.ms);
        appMs.push_back(velmoraRun.ms);
        bareKiB = std::max(bareKiB, bare.kib);
        appKiB = std::max(appKiB, velmoraRun.kib);
    }
    const double bare = median(bareMs);
    const double velmoraMedian = median(appMs);
    std::printf("bare Qt Widgets window: %.1f ms, %.1f MiB peak\n", bare, bareKiB / 1024.0);
    std::printf("Velmora sign-in window: %.1f ms, %.1f MiB peak\n", velmoraMedian, appKiB / 1024.0);
    std::printf("ratio (time): %.2f (goal <= 1.5)\n", velmoraMedian / bare);
    std::printf("ratio (memory): %.2f\n", double(appKiB) / double(std::max(1L, bareKiB)));
    return 0;
}
