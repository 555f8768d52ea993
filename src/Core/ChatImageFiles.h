#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

// Pictures the operator adds to the composer from files (the file chooser,
// a drop on the room, a paste or drop into the text field): read, and
// checked, on the thread pool so a big or slow file never freezes the window.
// Only regular files up to API::kMaxPickedImageBytes are read (PickedFile):
// a FIFO or a device named like a picture is refused without waiting on it,
// a larger file without reading it.
namespace ChatImageFiles {

struct Result
{
    QList<QByteArray> images; // the files' bytes, unchanged, in the order given
    // The files left out, in order: the file's name, with the reason in
    // "（…）" when it was refused unread ("a.jpg（不是普通文件）"); a file
    // that did not decode (when checked) by its name alone.
    QStringList skipped;
};

// Reads every file whole; with `mustDecode` only files whose bytes decode as
// a picture are kept.
QFuture<Result> read(const QStringList &paths, bool mustDecode);
// The same, on the calling thread (blocks on the disk).
Result readNow(const QStringList &paths, bool mustDecode);

// The toast naming the files left out: "无法读取：" and the entries joined
// by "、"; empty when none was.
QString skippedText(const Result &result);

// Whether the bytes decode as a picture (decoded small, to be quick).
bool decodes(const QByteArray &bytes);

} // namespace ChatImageFiles
