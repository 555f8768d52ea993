/*
 * Drives picture uploads for settings pages. uploadImage reads the picked file on a worker thread
 * through readFile, hands the bytes to the Uploader the subclass supplied, and on success writes
 * the returned path through setImage. The uploading flag is raised at the start and lowered on
 * every exit after it, so it blocks a second pick and tells the page through changed.
 */
#include "Features/Accounts/ImageSettingsPageModel.h"

#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"

#include <QFileInfo>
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

QCoro::Task<PickedFile::Read> ImageSettingsPageModel::readFile(QString file)
{
    // QtConcurrent runs the read on the global thread pool with the size limit; awaiting the
    // future suspends without blocking the GUI thread.
    QFuture<PickedFile::Read> work = QtConcurrent::run(&PickedFile::read, std::move(file), API::kMaxPickedImageBytes);
    co_return co_await work;
}

QCoro::Task<void> ImageSettingsPageModel::uploadImage(QString file)
{
    if (m_uploading || file.isEmpty())
        co_return;
    QPointer<ImageSettingsPageModel> self(this);
    setUploading(true);
    const QString id = accountId();
    // The account id, endpoint and token are copied before the first suspension, so the upload
    // uses the values from the time of the pick.
    const Uploader upload = m_upload;
    const CancelToken cancel = m_cancel;
    const QString name = QFileInfo(file).fileName();

    QCoro::Task<PickedFile::Read> reading = readFile(std::move(file));
    const PickedFile::Read read = co_await std::move(reading);
    if (!self)
        co_return;
    if (!read.bytes || read.bytes->isEmpty()) {
        // A file refused unread is named with the reason; one that could not
        // be read, or held nothing, gets the plain request.
        const bool refused = !read.bytes && read.unreadable.isEmpty();
        self->raise(u"图片读取失败"_s, refused ? name + u"："_s + read.refusal + u"\n请换一张图片重试"_s
                                               : u"请换一张图片重试"_s);
        self->setUploading(false);
        co_return;
    }
    const QByteArray &bytes = *read.bytes;

    std::optional<QString> path;
    std::optional<APIError> failure;
    try {
        QCoro::Task<QString> sending = upload(id, bytes, cancel);
        path = co_await std::move(sending);
    } catch (const APIError &e) {
        failure = e;
    }
    if (!self)
        co_return;
    // A cancelled upload sets nothing and raises nothing, yet still lowers the uploading flag
    // below.
    if (path)
        self->setImage(*path);
    else if (failure && !failure->cancelled)
        self->raise(u"上传失败"_s, failure->message);
    self->setUploading(false);
}

void ImageSettingsPageModel::setUploading(bool uploading)
{
    // changed fires only when the flag really flips.
    if (m_uploading == uploading)
        return;
    m_uploading = uploading;
    Q_EMIT changed();
}
