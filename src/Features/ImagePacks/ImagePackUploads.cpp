#include "Features/ImagePacks/ImagePackUploads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ImagePackUploads {

namespace {

QString lowerSuffix(const QString &path)
{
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
    return u"image/jpeg"_s;
}

QStringList collectImages(const QStringList &paths)
{
    QStringList out;
    for (const QString &path : paths) {
        const QFileInfo info(path);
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
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ++batch.unreadable;
            continue;
        }
        UploadFile upload;
        upload.name = QFileInfo(path).fileName();
        upload.mime = mimeType(path);
        upload.data = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            ++batch.unreadable;
            continue;
        }
        batch.files.append(std::move(upload));
    }
    return batch;
}

QString summary(qint64 ok, qint64 skipped, qint64 failed, const QString &reason)
{
    QString text = u"成功 "_s + QString::number(ok) + u" 张"_s;
    if (skipped >= 1)
        text += u"，重复跳过 "_s + QString::number(skipped) + u" 张"_s;
    if (failed >= 1) {
        text += u"，失败 "_s + QString::number(failed) + u" 张"_s;
        if (!reason.isEmpty())
            text += u"："_s + reason;
    }
    return text;
}

QString summaryTitle(qint64 failed)
{
    return failed >= 1 ? u"上传完成（部分失败）"_s : u"上传完成"_s;
}

} // namespace ImagePackUploads
