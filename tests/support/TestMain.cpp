#include "TestRegistry.h"

#include "Core/APIClient.h"
#include "Core/CardKeys/CardKeyAPI.h"
#include "Core/AppInfo.h"
#include "Core/ThemeAppearance.h"
#include "Core/ThemeStore.h"
#include "Platform/Appearance.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <glib.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>

std::vector<TestRegistry::Entry> &TestRegistry::entries()
{
    static std::vector<Entry> list;
    return list;
}

namespace {

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The leak check at exit stops every thread of the process to scan its
// stack; a thread that ends in the middle of that (an idle GLib worker timing
// out, a media pipeline's thread winding down) crashes the checker, and the
// program fails although every test passed. So the idle GLib workers are
// ended now, and the program waits until no thread has come or gone for a
// moment (three seconds at the most).
void letThreadsSettle()
{
    g_thread_pool_set_max_unused_threads(0);
    g_thread_pool_stop_unused_threads();
    QElapsedTimer total;
    total.start();
    QElapsedTimer quiet;
    quiet.start();
    int last = threadCount();
    while (quiet.elapsed() < 300 && total.elapsed() < 3000) {
        QThread::msleep(20);
        const int now = threadCount();
        if (now != last) {
            last = now;
            quiet.restart();
        }
    }
}

// QtTest puts a crash handler on the fatal signals for each test class it
// runs and, where the signal had no handler before, leaves its own in place
// when the class ends. The next class then records that handler as the one to
// hand the signal on to: a fatal end (a test function overrunning its time
// aborts the program) re-raised the signal into the same handler over and
// over, printing "Received signal" without end and never exiting. So every
// class starts from the handlers the program had before the first one, and a
// fatal end stops the program at once with the signal's failure.
class FatalSignalHandlers
{
public:
    FatalSignalHandlers()
    {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            sigaction(kSignals[i], nullptr, &m_saved[i]);
    }
    void restore() const
    {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            sigaction(kSignals[i], &m_saved[i], nullptr);
    }

private:
    static constexpr std::array kSignals{SIGHUP, SIGINT,  SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS,
                                         SIGFPE, SIGSEGV, SIGPIPE, SIGTERM, SIGXCPU, SIGXFSZ};
    std::array<struct sigaction, kSignals.size()> m_saved{};
};

int runTests(int argc, char **argv)
{
    // As the application does: the captcha's web engine, loaded later, needs
    // shared OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    AppInfo::configureApplication();
    Appearance::configureApplication();
    ThemeAppearance::follow(ThemeStore::shared());

    QStringList args = app.arguments();
    QString only;
    if (int i = args.indexOf(QStringLiteral("-class")); i >= 0 && i + 1 < args.size()) {
        only = args.at(i + 1);
        args.remove(i, 2);
    }

    auto &list = TestRegistry::entries();
    std::sort(list.begin(), list.end(),
              [](const auto &a, const auto &b) { return qstrcmp(a.name, b.name) < 0; });
    int failed = 0;
    int ran = 0;
    const FatalSignalHandlers handlers;
    for (const auto &entry : list) {
        if (!only.isEmpty() && only != QLatin1String(entry.name))
            continue;
        auto object = entry.make();
        failed += QTest::qExec(object.get(), args) != 0 ? 1 : 0;
        handlers.restore();
        ++ran;
    }
    // The shared client's connections and HTTP thread end now, not in the
    // middle of the leak check at exit.
    APIClient::endShared();
    CardKeyAPI::endShared();
    // The shared pool's idle threads would otherwise end on their own, 30 s
    // after their last task: possibly in the middle of the leak check.
    QThreadPool::globalInstance()->waitForDone(10000);
    std::printf("%d test classes run, %d failed\n", ran, failed);
    std::fflush(stdout);
    return failed == 0 && ran > 0 ? 0 : 1;
}

} // namespace

// Runs every registered test class of this executable. "-class Name" picks one
// class; every other argument goes to QtTest unchanged (e.g. a test function).
int main(int argc, char **argv)
{
    // Each test program gets its own throw-away home and XDG folders: test
    // programs run side by side (ctest -j), and two of them must never share
    // settings, the encrypted store or caches.
    QTemporaryDir isolated;
    if (!isolated.isValid()) {
        std::fprintf(stderr, "cannot create a temporary home folder\n");
        return 1;
    }
    for (const auto &[name, sub] : {std::pair{"HOME", "home"}, std::pair{"XDG_CONFIG_HOME", "config"},
                                    std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CACHE_HOME", "cache"}}) {
        const QString path = isolated.filePath(QLatin1String(sub));
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }

    const int status = runTests(argc, argv);
    letThreadsSettle();
    return status;
}
