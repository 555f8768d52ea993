/*
 * Uploads a field's chosen image files one at a time as a coroutine, and opens the image file
 * dialogs. run() raises the uploading flag, clears the last error and emits changed(). For each
 * path it reads the bytes on the thread pool, hands them to the upload callback, and stores any
 * read or API failure as the error. bind() turns every changed() into the tile's look and the
 * error label's text. The count callback is checked before each file, so files that arrive once
 * the field holds `max` images are dropped.
 */
#include "UI/Form/FormUploadBatch.h"

#include "UI/Look/FileFolder.h"

#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"
#include "Platform/PickedFile.h"
#include "UI/Form/FormUploadTile.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFuture>
#include <QLabel>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

FormUploadBatch::FormUploadBatch(std::function<int()> count, int max, Upload upload, QObject *parent)
    : QObject(parent)
    , m_count(std::move(count))
    , m_max(max)
    , m_upload(std::move(upload))
{
}

QCoro::Task<void> FormUploadBatch::run(QStringList files)
{
    // A second call while a batch runs returns at once, so two batches never interleave their
    // uploads.
    if (m_uploading)
        co_return;
    // Each co_await can outlive this object; `self` turns null if it is destroyed, and every
    // resume checks it before touching members.
    QPointer<FormUploadBatch> self(this);
    m_uploading = true;
    m_error.reset();
    Q_EMIT changed();
    for (const QString &path : std::as_const(files)) {
        // Asked again for every file, so images the upload callback has appended meanwhile count
        // toward the maximum.
        if (m_count() >= m_max)
            continue; // full: the rest are skipped without a word
        // Read on the thread pool: a slow disk or a big file never stops the
        // window, and PickedFile never waits on a FIFO or a device.
        QFuture<PickedFile::Read> reading = QtConcurrent::run(&PickedFile::read, path, API::kMaxPickedImageBytes);
        PickedFile::Read read = co_await reading;
        if (!self)
            co_return;
        if (!read.bytes) {
            // The file's own reason comes first: `unreadable` when set, else the `refusal` of an
            // oversized or special file.
            m_error = u"无法读取文件 "_s + QFileInfo(path).fileName() + u"："_s +
                      (read.unreadable.isEmpty() ? read.refusal : read.unreadable);
            Q_EMIT changed();
            continue;
        }
        std::optional<QString> failure;
        // Only APIError is caught and turned into the shown message; the loop then moves on to the
        // next file.
        try {
            co_await m_upload(std::move(*read.bytes));
        } catch (const APIError &e) {
            failure = e.message;
        }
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

void FormUploadBatch::bind(FormUploadTile *tile, QLabel *error)
{
    // The tile is the connection's context, so the update stops once the tile is destroyed.
    connect(this, &FormUploadBatch::changed, tile, [this, tile, error] {
        tile->setEnabled(!m_uploading);
        tile->setLook(m_uploading ? u"arrow.triangle.2.circlepath"_s : u"photo"_s, m_uploading ? u"上传中"_s : u"上传"_s);
        error->setVisible(m_error.has_value());
        error->setText(m_error.value_or(QString()));
    });
}

namespace {
const QString kImageFilter = u"图片 (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.heic)"_s;
} // namespace

QStringList FormUploadBatch::chooseImageFiles(QWidget *parent)
{
    const QStringList files = QFileDialog::getOpenFileNames(parent, u"选择图片"_s, FileFolder::start(), kImageFilter);
    // Stores the chosen location so the next dialog opens in it; a cancelled dialog passes an
    // empty list.
    FileFolder::remember(files);
    return files;
}

QString FormUploadBatch::chooseImageFile(QWidget *parent)
{
    const QString file = QFileDialog::getOpenFileName(parent, u"选择图片"_s, FileFolder::start(), kImageFilter);
    FileFolder::remember(file);
    return file;
}

#include "moc_FormUploadBatch.cpp"
