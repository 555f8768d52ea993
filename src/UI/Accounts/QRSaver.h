#pragma once

#include <QImage>
#include <QString>

#include <functional>

class QWidget;

// Saves a QR code as a PNG file the operator chooses (proposed name
// "闲鱼登录二维码.png"), for scanning it later from a phone's album.
namespace QRSaver {

inline constexpr auto kProposedName = "闲鱼登录二维码.png";

// True when the image was written. False when the operator cancelled, the
// image is empty or the file could not be written.
bool save(const QImage &image, QWidget *parent);

// Where the file goes: by default a save panel over `parent`; tests put a
// chooser of their own (an empty answer means cancelled).
using Chooser = std::function<QString(QWidget *parent, const QString &proposedName)>;
void setChooser(Chooser chooser);

} // namespace QRSaver
