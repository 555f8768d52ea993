#include "Core/ChatImageFiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

namespace ChatImageFiles {

bool decodes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > 64 || size.height() > 64))
        reader.setScaledSize(size.scaled(64, 64, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return !reader.read().isNull();
}

QFuture<Result> read(const QStringList &paths, bool mustDecode)
{
    return QtConcurrent::run([paths, mustDecode] {
        Result result;
        for (const QString &path : paths) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                result.skipped.append(QFileInfo(path).fileName());
                continue;
            }
            const QByteArray bytes = file.readAll();
            if (file.error() != QFileDevice::NoError || (mustDecode && !decodes(bytes))) {
                result.skipped.append(QFileInfo(path).fileName());
                continue;
            }
            result.images.append(bytes);
        }
        return result;
    });
}

} // namespace ChatImageFiles
