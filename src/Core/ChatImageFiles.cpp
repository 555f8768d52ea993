/*
 * Reads picked image files for the chat composer. read runs readNow on Qt's thread pool. readNow
 * reads each path through PickedFile with a size cap, optionally checks that the bytes decode
 * through decodes, and sorts each file into images or skipped. skippedText turns the skipped list
 * into one toast line.
 */
#include "Core/ChatImageFiles.h"

#include "Core/APIEnvelopes.h"
#include "Platform/PickedFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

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
    // Only the header size is read first; large images decode scaled down, for example 4000×3000
    // to 64×48. expandedTo keeps a very thin image such as 10000×1 from scaling to zero height.
    if (size.isValid() && (size.width() > 64 || size.height() > 64))
        reader.setScaledSize(size.scaled(64, 64, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return !reader.read().isNull();
}

Result readNow(const QStringList &paths, bool mustDecode)
{
    Result result;
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        PickedFile::Read read = PickedFile::read(path, API::kMaxPickedImageBytes);
        if (!read.bytes) {
            // The toast already says "无法读取": the system's reason alone.
            const QString why = read.unreadable.isEmpty() ? read.refusal : read.unreadable;
            result.skipped.append(name + u"（"_s + why + u"）"_s);
            continue;
        }
        if (mustDecode && !decodes(*read.bytes)) {
            result.skipped.append(name);
            continue;
        }
        // The bytes are moved out of the read result instead of being copied.
        result.images.append(std::move(*read.bytes));
    }
    return result;
}

QFuture<Result> read(const QStringList &paths, bool mustDecode)
{
    // QtConcurrent stores its own copies of the arguments, so the caller's list may change once
    // this returns.
    return QtConcurrent::run(&readNow, paths, mustDecode);
}

QString skippedText(const Result &result)
{
    if (result.skipped.isEmpty())
        return {};
    return u"无法读取："_s + result.skipped.join(u"、"_s);
}

} // namespace ChatImageFiles
