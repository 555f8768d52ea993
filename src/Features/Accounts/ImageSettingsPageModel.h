#pragma once

#include "Core/CancelToken.h"
#include "Core/AccountSettingsPageModel.h"
#include "Platform/PickedFile.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

// A settings page with one picture (the default reply, the confirm-receipt
// message): the file the operator picks is read and, when too large,
// re-encoded away from the GUI thread, uploaded through the page's own
// endpoint, and the stored path written into the page's working copy. The
// settings themselves change only with the next Save.
class ImageSettingsPageModel : public AccountSettingsPageModel
{
    Q_OBJECT

public:
    // An upload endpoint: the account, the picture's bytes; answers the
    // stored picture's path.
    using Uploader = QCoro::Task<QString> (*)(QString accountId, QByteArray data, CancelToken cancel);

    bool isUploading() const { return m_uploading; }

    // The picture's path in the working copy; empty for none.
    virtual QString image() const = 0;
    // Sets the path in the working copy only ("删除" sets it empty).
    virtual void setImage(const QString &path) = 0;

    // Uploads the picked file. Never throws: an unreadable or empty file
    // raises "图片读取失败" / "请换一张图片重试", a file refused unread (a FIFO,
    // a device, over API::kMaxPickedImageBytes) the same with its name and the
    // reason first, a refused or failed upload "上传失败" with the error's
    // message, and the image keeps its value. A pick while an upload runs is
    // ignored (the picker is disabled meanwhile).
    QCoro::Task<void> uploadImage(QString file);

    // The whole file, read on a worker thread through PickedFile.
    static QCoro::Task<PickedFile::Read> readFile(QString file);

protected:
    ImageSettingsPageModel(QString accountId, Uploader upload, QObject *parent = nullptr);

private:
    void setUploading(bool uploading);

    Uploader m_upload;
    CancelToken m_cancel;
    bool m_uploading = false;
};
