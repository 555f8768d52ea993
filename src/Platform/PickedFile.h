#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reading a file the operator picked or dropped (an upload, an import)
// without trusting what it is: only a regular file is read (a FIFO or a
// device named "x.jpg" could block the reading thread for ever, or never
// end), and only up to a size bound, checked before reading.
namespace PickedFile {

struct Read
{
    std::optional<QByteArray> bytes; // the whole file, when it could be had
    QString refusal;                 // else why not, for the operator
    QString unreadable;              // the system's reason, when reading failed
};

// The file's bytes, or a refusal: "不是普通文件" (a folder, FIFO, device or
// socket, also behind a link), "文件超过 N MB" (larger than `maxBytes`, by its
// size before reading, or by what it held when read), "文件在读取时被改动"
// (it held more or less than its size said) or "无法读取：" and the system's
// reason. Never blocks on the file's kind. Memory is taken for the file's
// size and one byte more, never for the bound. Blocks on the disk: call it
// off the GUI thread.
Read read(const QString &path, qint64 maxBytes);

// "文件超过 N MB" for a bound of N MiB (rounded up).
QString tooLarge(qint64 maxBytes);

} // namespace PickedFile
