#pragma once

#include "Core/APIClient.h"
#include "Core/APIEnvelopes.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The files of an image-library upload: which picked or dropped paths are
// images, their content types, and reading one batch. Plain functions that
// touch no page state, so they run on a worker thread.
namespace ImagePackUploads {

// The accepted extensions, compared in lower case.
const QSet<QString> &imageExtensions();
bool isImageFile(const QString &path);

// "image/png", "image/gif", "image/webp"; every other accepted extension
// ("jpg", "jpeg", "bmp", "heic") goes as "image/jpeg".
QString mimeType(const QString &path);

// The image files among `paths`, in order: a folder is walked at every depth
// (entries by name, hidden files and hidden folders left out, linked folders
// not entered), any other path is taken when its extension is an image's
// (whether it exists is not checked). Duplicates stay.
QStringList collectImages(const QStringList &paths);

// The largest file an upload sends (25 MiB), the bound of every picked
// picture file.
inline constexpr qint64 kMaxImageBytes = API::kMaxPickedImageBytes;

// A file left out of an upload, with the reason shown for it.
struct Refusal
{
    QString name;   // the file's name
    QString reason; // "不是普通文件", "文件超过 25 MB", "无法读取：…"
};

// One batch read whole: the files that could be read, in order, and the
// others with their reasons. Only regular files up to kMaxImageBytes are
// read (PickedFile): a FIFO or a device named like an image is refused
// without waiting on it, a larger file without reading it.
struct Batch
{
    QList<UploadFile> files;
    QList<Refusal> refused;
    int unreadable() const { return int(refused.size()); }
};
Batch readBatch(const QStringList &paths);

// The lines under the summary naming the files left out, one
// "name：reason" each, the first ten and then "另有 N 个文件未上传".
QString refusalLines(const QList<Refusal> &refused);

// The summary of an upload: "成功 N 张", then "，重复跳过 N 张" when any were
// skipped, then "，失败 N 张" and "：" + the reason when any failed.
// The refused files' lines (refusalLines) follow on lines of their own.
QString summary(qint64 ok, qint64 skipped, qint64 failed, const QString &reason,
                const QList<Refusal> &refused = {});
QString summaryTitle(qint64 failed);

} // namespace ImagePackUploads
