#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

// The file uploads of an image field: the chosen files are sent strictly one
// after another; a file is skipped without a word once the field is full; a
// file that cannot be read or whose upload fails leaves its message and the
// batch goes on, so after a mixed batch the last failure shows. A success
// never clears an earlier message; the next batch does. Each file is read on
// the thread pool through PickedFile, up to API::kMaxPickedImageBytes: a FIFO,
// a device or a larger file is refused with "无法读取文件 name：reason".
class FormUploadTile;
class QLabel;
class QWidget;

class FormUploadBatch : public QObject
{
    Q_OBJECT

public:
    // Uploads one file's bytes and appends the result to the field; throws
    // APIError on failure.
    using Upload = std::function<QCoro::Task<void>(QByteArray bytes)>;

    FormUploadBatch(std::function<int()> count, int max, Upload upload, QObject *parent = nullptr);

    bool isUploading() const { return m_uploading; }
    std::optional<QString> error() const { return m_error; }
    int max() const { return m_max; }

    // Runs one batch; does nothing while another runs.
    QCoro::Task<void> run(QStringList files);

    // Keeps a field's upload tile ("上传", or "上传中" and disabled while a
    // batch runs) and its red error line in step with the batch.
    void bind(FormUploadTile *tile, QLabel *error);

    // The file dialogs of the image fields: picture files only.
    static QStringList chooseImageFiles(QWidget *parent);
    static QString chooseImageFile(QWidget *parent);

Q_SIGNALS:
    void changed();

private:
    std::function<int()> m_count;
    int m_max;
    Upload m_upload;
    bool m_uploading = false;
    std::optional<QString> m_error;
};
