#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

// Pictures the operator adds to the composer from files (the file chooser,
// a drop): read, and checked, on the thread pool so a big or slow file never
// freezes the window.
namespace ChatImageFiles {

struct Result
{
    QList<QByteArray> images; // the files' bytes, unchanged, in the order given
    QStringList skipped;      // file names that could not be read (or, when checked, decoded)
};

// Reads every file whole; with `mustDecode` only files whose bytes decode as
// a picture are kept.
QFuture<Result> read(const QStringList &paths, bool mustDecode);

// Whether the bytes decode as a picture (decoded small, to be quick).
bool decodes(const QByteArray &bytes);

} // namespace ChatImageFiles
