/*
 * Helpers for the upload flow that keep no state. collectImages turns dropped or picked paths into
 * image paths, readBatch reads one slice of those into upload files or refusals, and summary with
 * summaryTitle word the final result. The extension alone decides what counts as an image and
 * which content type it is sent as.
 */
#include "Features/ImagePacks/ImagePackUploads.h"

#include "Platform/PickedFile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ImagePackUploads {

namespace {

QString lowerSuffix(const QString &path)
{
    // Only the file name's suffix counts, so a dot in a folder name is ignored: "a.b/photo" gives
    // none and "x.JPG" gives "jpg".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

void walkImageFolder(const QString &folder, QStringList &out)
{
    const QDir dir(folder);
    // Without QDir::Hidden, hidden files and folders are not listed.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsLast);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            // Linked folders are not entered, which also keeps a link to an ancestor from
            // recursing without end.
            if (!entry.isSymLink())
                walkImageFolder(entry.filePath(), out);
        } else if (isImageFile(entry.fileName())) {
            out.append(entry.filePath());
        }
    }
}

} // namespace

const QSet<QString> &imageExtensions()
{
    static const QSet<QString> set{u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s, u"gif"_s, u"bmp"_s, u"heic"_s};
    return set;
}

bool isImageFile(const QString &path)
{
    return imageExtensions().contains(lowerSuffix(path));
}

QString mimeType(const QString &path)
{
    const QString ext = lowerSuffix(path);
    if (ext == u"png"_s)
        return u"image/png"_s;
    if (ext == u"gif"_s)
        return u"image/gif"_s;
    if (ext == u"webp"_s)
        return u"image/webp"_s;
    // Everything else lands here, including bmp, heic and a path with no suffix.
    return u"image/jpeg"_s;
}

QStringList collectImages(const QStringList &paths)
{
    QStringList out;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // A top-level folder is walked even when it is hidden; only the entries inside it are
        // filtered.
        if (info.isDir())
            walkImageFolder(path, out);
        else if (isImageFile(path))
            out.append(path);
    }
    return out;
}

Batch readBatch(const QStringList &paths)
{
    Batch batch;
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        PickedFile::Read read = PickedFile::read(path, kMaxImageBytes);
        // A refused file is recorded with its reason and the rest of the slice is still read.
        if (!read.bytes) {
            batch.refused.append(Refusal{name, read.refusal});
            continue;
        }
        UploadFile upload;
        upload.name = name;
        upload.mime = mimeType(path);
        upload.data = std::move(*read.bytes);
        batch.files.append(std::move(upload));
    }
    return batch;
}

QString refusalLines(const QList<Refusal> &refused)
{
    constexpr qsizetype kShownRefusals = 10;
    QStringList lines;
    // With 13 refusals, ten lines are listed and then "另有 3 个文件未上传".
    for (qsizetype i = 0; i < refused.size() && i < kShownRefusals; ++i)
        lines.append(refused.at(i).name + u"："_s + refused.at(i).reason);
    if (refused.size() > kShownRefusals)
        lines.append(u"另有 "_s + QString::number(refused.size() - kShownRefusals) + u" 个文件未上传"_s);
    return lines.join(u'\n');
}

QString summary(qint64 ok, qint64 skipped, qint64 failed, const QString &reason, const QList<Refusal> &refused)
{
    QString text = u"成功 "_s + QString::number(ok) + u" 张"_s;
    if (skipped >= 1)
        text += u"，重复跳过 "_s + QString::number(skipped) + u" 张"_s;
    // The reason is appended only when something failed, so a reason passed with failed at 0 is
    // not shown.
    if (failed >= 1) {
        text += u"，失败 "_s + QString::number(failed) + u" 张"_s;
        if (!reason.isEmpty())
            text += u"："_s + reason;
    }
    if (!refused.isEmpty())
        text += u'\n' + refusalLines(refused);
    return text;
}

QString summaryTitle(qint64 failed)
{
    return failed >= 1 ? u"上传完成（部分失败）"_s : u"上传完成"_s;
}

} // namespace ImagePackUploads
