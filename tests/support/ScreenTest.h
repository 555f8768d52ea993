#pragma once

#include <QSize>
#include <QString>

class QPixmap;
class QWidget;

// Screenshots for screen tests (offscreen platform): lay a widget out at a
// size, let it settle, and save what it draws as a PNG in the test area's
// output folder.
namespace ScreenTest {

// $VELMORA_TEST_OUTPUT (set per test area by CTest), else the system's
// temporary folder; created when missing.
QString outputDir();

// Shows the widget as a window, waits until it is exposed and polished and
// every posted event (layouts, deferred deletes) has run.
void settle(QWidget *widget);

// Resizes the widget (when `size` is valid), shows and settles it, saves
// grab() as "<name>.png" in outputDir() and returns the file's path (empty
// when saving failed).
QString capture(QWidget *widget, const QString &name, QSize size = {});

// Settles the widget and saves it rendered at device pixel ratio `scale`
// (2 for a high-density screen) as "<name>.png"; returns the path as
// capture() does.
QString captureAt(QWidget *widget, const QString &name, qreal scale);

// Saves a picture as a PNG quickly (light compression: these are for looking
// at, and a suite writes hundreds of them).
bool savePng(const QPixmap &picture, const QString &path);

} // namespace ScreenTest
