#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QScreen>
#include <QTimer>

#include "Core/APIClient.h"
#include "Core/AppInfo.h"
#include "Core/AuthStore.h"
#include "Core/ThemeAppearance.h"
#include "Core/ThemeStore.h"
#include "UI/SignIn/LoginBrandPanel.h"
#include "UI/Pages/AppWindow.h"
#include "UI/Shell/VelmoraApp.h"
#include "Platform/Appearance.h"
#include "Platform/StartupHeap.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace {

// For the start-up bench (VELMORA_EXIT_AFTER_FIRST_PAINT=1): once the main
// window's content has been painted, print "painted" with the peak memory in
// KiB and quit.
class FirstPaintProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, qApp, [] {
                long kib = -1;
                QFile status(QStringLiteral("/proc/self/status"));
                if (status.open(QIODevice::ReadOnly)) {
                    for (const QByteArray &line : status.readAll().split('\n')) {
                        if (line.startsWith("VmHWM:"))
                            kib = line.mid(6).trimmed().split(' ').value(0).toLong();
                    }
                }
                std::printf("painted %ld\n", kib);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

// The executable's table of load-time relocations (about a megabyte: every
// vtable of the many widget classes points into Qt) is read once, by the
// dynamic loader before main, and never again: calls bound later have a
// table of their own. Its pages are handed back instead of staying resident
// for the whole run; should anything read them again, they come back from
// the file unchanged. Only whole pages inside a read-only segment go.
void releaseLoadRelocations()
{
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *) -> int {
            ElfW(Addr) table = 0;
            ElfW(Xword) size = 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type != PT_DYNAMIC)
                    continue;
                for (auto *dyn = reinterpret_cast<const ElfW(Dyn) *>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
                     dyn->d_tag != DT_NULL; ++dyn) {
                    if (dyn->d_tag == DT_RELA)
                        table = dyn->d_un.d_ptr;
                    else if (dyn->d_tag == DT_RELASZ)
                        size = dyn->d_un.d_val;
                }
            }
            if (table == 0 || size == 0)
                return 1;
            // The loader may have turned the address into an absolute one.
            if (table < info->dlpi_addr)
                table += info->dlpi_addr;
            const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
            const std::uintptr_t from = (table + page - 1) & ~(page - 1);
            const std::uintptr_t to = (table + size) & ~(page - 1);
            if (to <= from)
                return 1;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr) &segment = info->dlpi_phdr[i];
                const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                if (segment.p_type == PT_LOAD && !(segment.p_flags & PF_W) && from >= start
                    && to <= start + segment.p_filesz) {
                    madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
                    break;
                }
            }
            return 1; // the first object is the executable; the rest are not ours
        },
        nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    releaseLoadRelocations();
    // The captcha's web engine is loaded later, from a library of its own;
    // it needs shared OpenGL contexts from the start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // What building and painting the first window allocates comes from
    // pages prepared in one go rather than one fault at a time.
    const QScreen *screen = QGuiApplication::primaryScreen();
    StartupHeap::prepare(StartupHeap::estimate(VelmoraApp::kMainSize, screen ? screen->devicePixelRatio() : 1.0,
                                               StartupHeap::backingStoreOnHeap(QGuiApplication::platformName())));
    AppInfo::configureApplication();
    Appearance::configureApplication();
    ThemeAppearance::follow(ThemeStore::shared());
    QApplication::setWindowIcon(LoginBrandPanel::appIcon());

    // The session store and the chat store come first (VelmoraApp); the
    // client follows at once so that a logout always reaches the server,
    // even before the first request.
    VelmoraApp velmora;
    APIClient::shared();
    velmora.start();

    if (qEnvironmentVariableIntValue("VELMORA_EXIT_AFTER_FIRST_PAINT") == 1) {
        if (QWidget *content = velmora.mainWindow()->content())
            content->installEventFilter(new FirstPaintProbe(&app));
    }
    return app.exec();
}
