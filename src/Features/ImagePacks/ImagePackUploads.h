#pragma once

#include "Core/APIClient.h"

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

// One batch read whole: the files that could be read, in order, and how many
// could not.
struct Batch
{
    QList<UploadFile> files;
    int unreadable = 0;
};
Batch readBatch(const QStringList &paths);

// The summary of an upload: "成功 N 张", then "，重复跳过 N 张" when any were
// skipped, then "，失败 N 张" and "：" + the reason when any failed.
QString summary(qint64 ok, qint64 skipped, qint64 failed, const QString &reason);
QString summaryTitle(qint64 failed);

} // namespace ImagePackUploads
