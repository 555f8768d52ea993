/*
 * Uploads a list of files one after another through the upload function and reports progress
 * through `changed`. A run starts only when none is in progress, so a call made during a run
 * returns at once. Files beyond the limit given by `count` and `max` are skipped. The latest read
 * or upload error is kept in `m_error`, replacing earlier ones, and a new run starts with it
 * cleared.
 */
#include "mac/Form/MFUploadBatch.h"

#include "Core/APIError.h"

#include <QFile>
#include <QPointer>

using namespace Qt::StringLiterals;

MFUploadBatch::MFUploadBatch(std::function<int()> count, int max, Upload upload, QObject *parent)
    : QObject(parent)
    , m_count(std::move(count))
    , m_max(max)
    , m_upload(std::move(upload))
{
}

QCoro::Task<void> MFUploadBatch::run(QStringList files)
{
    if (m_uploading)
        co_return;
    QPointer<MFUploadBatch> self(this);
    m_uploading = true;
    m_error.reset();
    Q_EMIT changed();
    for (const QString &path : std::as_const(files)) {
        // The count is read again before each file, so uploads finished earlier in this run count
        // toward the limit.
        if (m_count() >= m_max)
            continue; // full: the rest are skipped without a word
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_error = u"无法读取文件："_s + file.errorString();
            Q_EMIT changed();
            continue;
        }
        QByteArray bytes = file.readAll();
        file.close();
        std::optional<QString> failure;
        try {
            // The file's bytes are moved into the upload.
            co_await m_upload(std::move(bytes));
        } catch (const APIError &e) {
            // Only `APIError` is caught here. Its message becomes the run's error, and the loop
            // goes on to the next file.
            failure = e.message;
        }
        // The object may have been destroyed while the upload was awaited, so no member is touched
        // unless the guard is still set.
        if (!self)
            co_return;
        if (failure) {
            m_error = failure;
            Q_EMIT changed();
        }
    }
    m_uploading = false;
    Q_EMIT changed();
}

#include "moc_MFUploadBatch.cpp"
