// Start-up: the application to its first painted sign-in window, against two
// references started the same way: a stock-widget sign-in form (a CJK title,
// three line edits, a check box and a button in a window of the same size)
// and a bare Qt Widgets window. Every child is a fresh process (so the
// dynamic loading of every library counts), and the three alternate run by
// run. For each it prints the median over the runs of the CPU time of the
// whole process (start to exit after its first paint), the wall time to the
// first paint and to the exit, and the peak memory; then the application's
// ratios over the stock form.
//
//   bench_startup_bench [runs] [path/to/velmora]      (15 runs by default)
//
// Children run on the offscreen platform unless QT_QPA_PLATFORM is set, with
// a throw-away HOME, so the application starts signed out.

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <sys/resource.h>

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

// Reports the first paint of a window's content, then quits.
class FirstPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, qApp, [] {
                std::printf("painted %ld\n", peakKiB());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

class BareWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
    }
};

int runBare(int argc, char **argv)
{
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(1280, 780);
    window.installEventFilter(new FirstPaint(&app));
    window.show();
    return app.exec();
}

// The reference a sign-in window is held against: what the stock widgets
// give for the same form.
int runForm(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Velmora"));
    auto *column = new QVBoxLayout(&window);
    column->addStretch(1);
    auto *title = new QLabel(QStringLiteral("登录到服务器"), &window);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    title->setFont(big);
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto *form = new QFormLayout;
    auto *server = new QLineEdit(&window);
    server->setPlaceholderText(QStringLiteral("服务器地址"));
    auto *user = new QLineEdit(&window);
    user->setPlaceholderText(QStringLiteral("用户名"));
    auto *password = new QLineEdit(&window);
    password->setEchoMode(QLineEdit::Password);
    password->setPlaceholderText(QStringLiteral("密码"));
    form->addRow(QStringLiteral("服务器"), server);
    form->addRow(QStringLiteral("用户名"), user);
    form->addRow(QStringLiteral("密码"), password);
    column->addLayout(form);
    column->addWidget(new QCheckBox(QStringLiteral("记住密码"), &window));
    column->addWidget(new QPushButton(QStringLiteral("登录"), &window));
    column->addStretch(1);
    window.resize(1280, 780);
    window.installEventFilter(new FirstPaint(&app));
    window.show();
    return app.exec();
}

struct Sample
{
    double paintMs = -1; // wall time to the first paint's report
    double exitMs = -1;  // wall time to the process's end
    double cpuMs = -1;   // user + system time of the whole process
    long kib = -1;
};

double cpuOfChildrenMs()
{
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3
           + usage.ru_stime.tv_usec / 1e3;
}

Sample runChild(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    const double cpuBefore = cpuOfChildrenMs();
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
            sample.paintMs = clock.nsecsElapsed() / 1e6;
            sample.kib = out.mid(at + 8, out.indexOf('\n', at) - at - 8).trimmed().toLong();
            break;
        }
    }
    if (!child.waitForFinished(10000)) {
        child.kill();
        child.waitForFinished();
        sample.paintMs = -1;
    }
    sample.exitMs = clock.nsecsElapsed() / 1e6;
    sample.cpuMs = cpuOfChildrenMs() - cpuBefore;
    return sample;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Series
{
    std::vector<double> cpu, paint, exit, kib;
    void add(const Sample &s)
    {
        cpu.push_back(s.cpuMs);
        paint.push_back(s.paintMs);
        exit.push_back(s.exitMs);
        kib.push_back(double(s.kib));
    }
    void print(const char *name) const
    {
        std::printf("%-24s CPU %6.1f ms   first paint %6.1f ms   exit %6.1f ms   peak %6.1f MiB\n", name, median(cpu),
                    median(paint), median(exit), median(kib) / 1024.0);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return runBare(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--form")
        return runForm(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 15;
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

    const QString self = QCoreApplication::applicationFilePath();
    // One warm-up run of each fills the page cache.
    runChild(self, {QStringLiteral("--bare")}, env);
    runChild(self, {QStringLiteral("--form")}, env);
    runChild(velmora, {}, appEnv);

    Series bare, form, velmoraRuns;
    for (int i = 0; i < runs; ++i) {
        const Sample b = runChild(self, {QStringLiteral("--bare")}, env);
        const Sample f = runChild(self, {QStringLiteral("--form")}, env);
        const Sample v = runChild(velmora, {}, appEnv);
        if (b.paintMs < 0 || f.paintMs < 0 || v.paintMs < 0) {
            std::fprintf(stderr, "a child did not report its first paint\n");
            return 1;
        }
        bare.add(b);
        form.add(f);
        velmoraRuns.add(v);
    }
    std::printf("start-up, median of %d runs of each (whole processes, offscreen unless QT_QPA_PLATFORM says)\n",
                runs);
    bare.print("bare Qt Widgets window:");
    form.print("stock sign-in form:");
    velmoraRuns.print("Velmora sign-in window:");
    const double cpuRatio = median(velmoraRuns.cpu) / median(form.cpu);
    const double memRatio = median(velmoraRuns.kib) / median(form.kib);
    std::printf("ratio over the stock form: CPU %.2f (goal <= 1.30), first paint %.2f, exit %.2f, memory %.2f "
                "(goal <= 1.20)\n",
                cpuRatio, median(velmoraRuns.paint) / median(form.paint), median(velmoraRuns.exit) / median(form.exit),
                memRatio);
    std::printf("ratio over the bare window: CPU %.2f, first paint %.2f, memory %.2f\n",
                median(velmoraRuns.cpu) / median(bare.cpu), median(velmoraRuns.paint) / median(bare.paint),
                median(velmoraRuns.kib) / median(bare.kib));
    return 0;
}
