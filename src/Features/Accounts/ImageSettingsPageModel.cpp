#include "Features/Accounts/ImageSettingsPageModel.h"

#include "Core/APIError.h"

#include <QFile>
#include <QFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <utility>

using namespace Qt::StringLiterals;

ImageSettingsPageModel::ImageSettingsPageModel(QString accountId, Uploader upload, QObject *parent)
    : AccountSettingsPageModel(std::move(accountId), true, parent)
    , m_upload(upload)
    , m_cancel(this)
{
}

QCoro::Task<std::optional<QByteArray>> ImageSettingsPageModel::readFile(QString file)
{
    QFuture<std::optional<QByteArray>> work = QtConcurrent::run([file = std::move(file)] {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return std::optional<QByteArray>();
        QByteArray bytes = f.readAll();
        if (bytes.isEmpty() || f.error() != QFileDevice::NoError)
            return std::optional<QByteArray>();
        return std::optional<QByteArray>(std::move(bytes));
    });
    co_return co_await work;
}

QCoro::Task<void> ImageSettingsPageModel::uploadImage(QString file)
{
    if (m_uploading || file.isEmpty())
        co_return;
    QPointer<ImageSettingsPageModel> self(this);
    setUploading(true);
    const QString id = accountId();
    const Uploader upload = m_upload;
    const CancelToken cancel = m_cancel;

    const std::optional<QByteArray> bytes = co_await readFile(std::move(file));
    if (!self)
        co_return;
    if (!bytes) {
        self->raise(u"图片读取失败"_s, u"请换一张图片重试"_s);
        self->setUploading(false);
        co_return;
    }

    std::optional<QString> path;
    std::optional<APIError> failure;
    try {
        path = co_await upload(id, *bytes, cancel);
    } catch (const APIError &e) {
        failure = e;
    }
    if (!self)
        co_return;
    if (path)
        self->setImage(*path);
    else if (failure && !failure->cancelled)
        self->raise(u"上传失败"_s, failure->message);
    self->setUploading(false);
}

void ImageSettingsPageModel::setUploading(bool uploading)
{
    if (m_uploading == uploading)
        return;
    m_uploading = uploading;
    Q_EMIT changed();
}
