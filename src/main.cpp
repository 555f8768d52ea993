#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include "Core/APIClient.h"
#include "Core/AppInfo.h"
#include "Core/AuthStore.h"
#include "Core/ThemeAppearance.h"
#include "Core/ThemeStore.h"
#include "UI/SignIn/MacLoginBrandPanel.h"
#include "UI/Pages/MacSceneWindow.h"
#include "UI/Shell/VelmoraMacApp.h"
#include "Platform/Appearance.h"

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

} // namespace

int main(int argc, char **argv)
{
    // The captcha's web engine is loaded later, from a library of its own;
    // it needs shared OpenGL contexts from the start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    AppInfo::configureApplication();
    Appearance::configureApplication();
    ThemeAppearance::follow(ThemeStore::shared());
    QApplication::setWindowIcon(MacLoginBrandPanel::appIcon());

    // The session store and the chat store come first (VelmoraMacApp); the
    // client follows at once so that a logout always reaches the server,
    // even before the first request.
    VelmoraMacApp velmora;
    APIClient::shared();
    velmora.start();

    if (qEnvironmentVariableIntValue("VELMORA_EXIT_AFTER_FIRST_PAINT") == 1) {
        if (QWidget *content = velmora.mainWindow()->content())
            content->installEventFilter(new FirstPaintProbe(&app));
    }
    return app.exec();
}
