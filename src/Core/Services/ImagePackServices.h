#pragma once

#include "Core/APIClient.h"
#include "Core/CancelToken.h"
#include "Models/ImagePack.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// The image library: folders, their images, moving, covering, renaming,
// deleting and uploading. Every answer must be a JSON object ("数据解析失败"
// otherwise); "success" false (or 0) fails with the server's "message" read
// as text, or the operation's own text when that is empty (API::checkedData).
// A save or delete answered with an empty 2xx body succeeds.
namespace API {

// What one upload request stored, skipped and refused.
struct ImagePackUploadResult
{
    qint64 ok = 0;      // images the server stored
    qint64 skipped = 0; // duplicates it skipped
    qint64 failed = 0;  // files it refused
    QString reason;     // its reason for the first refused file (not a skipped one)
};

// The most pages `imagePackItems` asks for, and their size.
inline constexpr int kImagePackPageSize = 200;
inline constexpr int kImagePackMaxPages = 50;
// Files per upload request (callers split larger selections).
inline constexpr int kImagePackUploadBatch = 15;

// The folders in the server's order; "加载文件夹失败".
QCoro::Task<QList<ImagePack>> imagePacks(CancelToken cancel = {});
// The new folder's id (0 when the answer names none); "创建失败".
QCoro::Task<qint64> createImagePack(QString name, CancelToken cancel = {});
// "重命名失败".
QCoro::Task<void> renameImagePack(qint64 packId, QString name, CancelToken cancel = {});
// "设置封面失败".
QCoro::Task<void> setImagePackCover(qint64 packId, qint64 itemId, CancelToken cancel = {});
// Deletes the folder; with `moveTo` its images go into that folder first.
// "删除失败".
QCoro::Task<void> deleteImagePack(qint64 packId, std::optional<qint64> moveTo, CancelToken cancel = {});
// Every image of the folder: pages of 200 until the list holds the answer's
// "total" or 50 pages were read. One failed page fails the whole load.
// "加载图片失败".
QCoro::Task<QList<ImagePackItem>> imagePackItems(qint64 packId, CancelToken cancel = {});
// Moves the images into folder `to`; the answer's own "message" (may be
// empty). "移动失败".
QCoro::Task<QString> moveImagePackItems(QList<qint64> ids, qint64 to, CancelToken cancel = {});
// "删除失败".
QCoro::Task<void> deleteImagePackItems(QList<qint64> ids, CancelToken cancel = {});
// "重命名失败".
QCoro::Task<void> renameImagePackItem(qint64 itemId, QString name, CancelToken cancel = {});
// One multipart request with every file as a part of the field "files"
// (300 s). Only a refusal without a usable "data" object fails ("上传失败");
// a refusal that carries counts is read as a result.
QCoro::Task<ImagePackUploadResult> uploadImagePackItems(qint64 packId, QList<UploadFile> files,
                                                       CancelToken cancel = {});
// The upload answer read as a result, or the refusal thrown.
ImagePackUploadResult readImagePackUpload(const QJsonObject &answer);

} // namespace API
