/*
 * Turns a picked or dropped picture path into a Prepared upload. prepare reads the file under a
 * size cap, sends png, jpeg, gif and webp files up to kPassThroughLimit unchanged with the type
 * their extension names, and decodes anything else into a JPEG named kConvertedName. Each failure
 * becomes one line that names the file. The same extension rules decide which dropped files are
 * taken and which extension a saved image's suggested name keeps.
 */
#include "Features/QuickReply/QuickImageImport.h"

#include "Core/ImageDecoding.h"
#include "Core/ImageJPEG.h"
#include "Platform/PickedFile.h"
#include "Platform/SafeFileName.h"

#include <QFileInfo>
#include <QImage>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

using namespace Qt::StringLiterals;

namespace QuickImageImport {

namespace {

// Only these four types pass through; any other extension gives "", which makes prepare convert
// the file.
QString mimeFor(const QString &ext)
{
    if (ext == u"png")
        return u"image/png"_s;
    if (ext == u"jpg" || ext == u"jpeg")
        return u"image/jpeg"_s;
    if (ext == u"gif")
        return u"image/gif"_s;
    if (ext == u"webp")
        return u"image/webp"_s;
    return {};
}

} // namespace

QString extension(const QString &name)
{
    // Only the last path segment counts, so a dot in a folder name is ignored.
    const QString last = name.section(u'/', -1);
    const qsizetype dot = last.lastIndexOf(u'.');
    // A dot at index 0 starts a hidden-file name, not an extension: ".png" gives "", "a.b.PNG"
    // gives "png" and "a." gives "".
    if (dot <= 0)
        return {};
    return last.mid(dot + 1).toLower();
}

QString title(const QString &fileName)
{
    // Same dot rule as extension, so ".png" stays whole; no folder part is removed here.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

QString passThroughType(const QString &fileName, qint64 size)
{
    // A PNG one byte over the limit is decoded and re-encoded as JPEG instead of being sent as it
    // is.
    if (size > kPassThroughLimit)
        return {};
    return mimeFor(extension(fileName));
}

bool isDroppedPicture(const QString &path)
{
    static const QStringList kExtensions = {u"png"_s,  u"jpg"_s,  u"jpeg"_s, u"gif"_s,  u"webp"_s,
                                            u"heic"_s, u"heif"_s, u"tiff"_s, u"tif"_s, u"bmp"_s};
    return kExtensions.contains(extension(path));
}

Prepared prepare(const QString &path)
{
    Prepared out;
    const QString name = QFileInfo(path).fileName();
    out.title = title(name);
    PickedFile::Read read = PickedFile::read(path, kMaxFileBytes);
    if (!read.bytes) {
        // A refusal says why ("不是普通文件", "文件超过 128 MB"); a failed
        // read keeps the batch's own line.
        out.failure = name + u"："_s + (read.unreadable.isEmpty() ? read.refusal : u"文件读取失败"_s);
        return out;
    }
    QByteArray bytes = std::move(*read.bytes);
    const QString type = passThroughType(name, bytes.size());
    if (!type.isEmpty()) {
        out.data = std::move(bytes);
        out.fileName = name;
        out.mimeType = type;
        return out;
    }
    const QImage image = ImageDecoding::full(bytes);
    const std::optional<QByteArray> encoded = jpeg(image, kJpegQuality);
    // A failed decode and a failed encode produce the same failure line.
    if (image.isNull() || !encoded) {
        out.failure = name + u"：无法读取这张图片"_s;
        return out;
    }
    out.data = *encoded;
    // The converted file loses its own name; out.title still carries it.
    out.fileName = kConvertedName;
    out.mimeType = kConvertedType;
    return out;
}

QFuture<Prepared> prepareLater(const QString &path)
{
    // The path is captured by value, so the worker thread has its own copy.
    return QtConcurrent::run([path] { return prepare(path); });
}

QString suggestedFileName(const QString &title, const QString &address)
{
    QString clean = SafeFileName::stem(title);
    // A title made only of spaces, or one that SafeFileName empties, becomes "图片".
    if (clean.trimmed().isEmpty())
        clean = u"图片"_s;
    static const QStringList kKept = {u"png"_s, u"jpg"_s, u"jpeg"_s, u"gif"_s, u"webp"_s};
    // Only the address's path is examined, so a query after "a.webp" does not hide the webp
    // extension.
    const QString ext = extension(QUrl(address).path());
    return clean + u'.' + (kKept.contains(ext) ? ext : u"jpg"_s);
}

} // namespace QuickImageImport
