#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>

// The rules by which picture files become quick images, and the file name
// offered when one is saved to disk. Pure functions, safe on any thread.
namespace QuickImageImport {

// Files of the pass-through types up to this size (inclusive) are sent as
// they are; everything else is decoded and sent as JPEG.
inline constexpr qint64 kPassThroughLimit = 26'214'400;
// The largest file read at all (128 MiB, the largest body the image store
// takes as a picture): a larger one, a FIFO or a device is refused unread.
inline constexpr qint64 kMaxFileBytes = qint64(128) << 20;
inline constexpr double kJpegQuality = 0.85;
inline const QString kConvertedName = QStringLiteral("quick.jpg");
inline const QString kConvertedType = QStringLiteral("image/jpeg");

// The last extension of a file name or address path, lower-cased ("" when none).
QString extension(const QString &name);
// A file name without its last extension ("a.b.png" → "a.b"), not trimmed.
QString title(const QString &fileName);
// The content type a file of this name and size is sent with unchanged, or
// "" when it has to be converted.
QString passThroughType(const QString &fileName, qint64 size);
// Whether a dropped file is taken, by its extension (ten picture formats).
bool isDroppedPicture(const QString &path);

// One file made ready to send.
struct Prepared
{
    QByteArray data;
    QString fileName;
    QString mimeType;
    QString title;
    // The line naming this file in the batch's failure list; empty when the
    // file is ready.
    QString failure;

    bool ok() const { return failure.isEmpty(); }
};

// Reads the file at `path` (PickedFile, up to kMaxFileBytes) and applies the
// rules: unchanged, or decoded and re-encoded as JPEG "quick.jpg". A file
// refused unread fails with its name and the reason ("a.jpg：不是普通文件"),
// one that could not be read with "：文件读取失败". Blocks: call it on a
// worker thread.
Prepared prepare(const QString &path);
// `prepare` on the thread pool.
QFuture<Prepared> prepareLater(const QString &path);

// The file name suggested when an image is saved: the title, ".", and the
// address's extension when it is png, jpg, jpeg, gif or webp, else "jpg".
// The title loses "/", "\", control characters and leading dots, so the
// name is one plain file name; an empty result is "图片".
QString suggestedFileName(const QString &title, const QString &address);

} // namespace QuickImageImport
