/*
 * Saves widget screenshots for tests into one output folder. capture() and captureAt() both call
 * settle() to show the widget and flush pending layout and deletion events, then save through
 * savePng() and return the path, or an empty string when saving fails.
 */
#include "ScreenTest.h"

#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QPixmap>
#include <QTest>
#include <QWidget>

QString ScreenTest::outputDir()
{
    QString dir = qEnvironmentVariable("VELMORA_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("velmora-test-output"));
    QDir().mkpath(dir);
    return dir;
}

void ScreenTest::settle(QWidget *widget)
{
    if (!widget)
        return;
    if (!widget->isVisible())
        widget->show();
    (void)QTest::qWaitForWindowExposed(widget);
    widget->ensurePolished();
    // Repeated because running one round's events can post further layout requests or deferred
    // deletes, which the next round then handles.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (widget->layout())
            widget->layout()->activate();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QString ScreenTest::capture(QWidget *widget, const QString &name, QSize size)
{
    if (!widget)
        return {};
    // Resizes before settling so the layout is computed at the final size.
    if (size.isValid())
        widget->resize(size);
    settle(widget);
    const QString path = QDir(outputDir()).filePath(name + QStringLiteral(".png"));
    const QPixmap shot = widget->grab();
    return savePng(shot, path) ? path : QString();
}

QString ScreenTest::captureAt(QWidget *widget, const QString &name, qreal scale)
{
    settle(widget);
    // A 400×300 widget at scale 2 gives an 800×600 pixmap, which the widget paints in its own
    // 400×300 coordinates. Anything left unpainted stays transparent.
    QPixmap shot(widget->size() * scale);
    shot.setDevicePixelRatio(scale);
    shot.fill(Qt::transparent);
    widget->render(&shot);
    const QString path = QDir(outputDir()).filePath(name + QStringLiteral(".png"));
    return savePng(shot, path) ? path : QString();
}

bool ScreenTest::savePng(const QPixmap &picture, const QString &path)
{
    // Qt maps quality 80 to zlib's fastest level.
    return picture.save(path, "PNG", 80);
}
