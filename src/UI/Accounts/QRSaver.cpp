/*
 * Asks for a path, from a chooser set through setChooser or else a PNG save dialog opened in the
 * remembered folder. It encodes the image to PNG in memory and writes it through QSaveFile, so the
 * target file only changes on commit.
 */
#include "UI/Accounts/QRSaver.h"

#include "UI/Look/FileFolder.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QRSaver::Chooser &chooser()
{
    static QRSaver::Chooser c;
    return c;
}

QString askForFile(QWidget *parent, const QString &proposed)
{
    const QString path = QFileDialog::getSaveFileName(parent, QString(), QDir(FileFolder::start()).filePath(proposed),
                                                      QStringLiteral("PNG (*.png)"));
    FileFolder::remember(path);
    return path;
}

} // namespace

void QRSaver::setChooser(Chooser c)
{
    chooser() = std::move(c);
}

bool QRSaver::save(const QImage &image, QWidget *parent)
{
    if (image.isNull())
        return false;
    const QString proposed = QString::fromUtf8(kProposedName);
    const QString path = chooser() ? chooser()(parent, proposed) : askForFile(parent, proposed);
    if (path.isEmpty())
        return false;
    // Encoding first means a failed encode leaves no file. A short write returns before commit,
    // and QSaveFile then drops what was written.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
        return false;
    return file.commit();
}
