#pragma once

#include "Core/CancelToken.h"
#include "Models/ChatSide.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

class QuickImageList;

// The quick-image manager's state: the images (through QuickImageList, which
// also saves reorders), the search text, the first load, the running upload
// batches, and the outcome to show. Every change goes to the server at once;
// failures are reported through `alertRaised` with a title and the error's
// description.
class ImagesManagerModel : public QObject
{
    Q_OBJECT

public:
    // A downloaded picture waiting to be saved.
    struct Download
    {
        QByteArray data;
        QString suggestedName;
    };

    explicit ImagesManagerModel(QObject *parent = nullptr);
    ~ImagesManagerModel() override;

    QuickImageList *list() const { return m_list; }
    const QList<QuickImage> &images() const;
    QList<QuickImage> visible() const;

    QString search() const { return m_search; }
    void setSearch(const QString &text);

    bool loading() const { return m_loading; }
    // Files in the upload batches running now (0 when none).
    int uploading() const { return m_uploadingFiles; }
    // An upload batch is running: the upload button stays disabled.
    bool uploadBusy() const { return m_batches > 0; }

    // The text over an empty grid ("" while loading or with visible images).
    QString emptyText() const;

    // Fetches the list; a failure keeps the list and raises "加载失败".
    QCoro::Task<void> load();
    // Renames to the text without spaces and tabs around it; a blank text
    // sends nothing. Reloads after success, raises "修改失败" after failure.
    QCoro::Task<void> rename(QuickImage image, QString text);
    // Deletes; the image leaves the list after success, "删除失败" otherwise.
    QCoro::Task<void> remove(QuickImage image);
    // A text dropped on the tile of `targetId`: a quick-image payload starts
    // a move before that tile (searching or not) and is taken.
    bool drop(const QString &text, qint64 targetId);
    // Moves the image in front of the first image of the whole list.
    QCoro::Task<void> moveToFront(qint64 id);

    // Uploads the files one after another, then reloads; the files that
    // were not saved are listed in "部分图片上传失败". Files are read and
    // re-encoded off the GUI thread.
    QCoro::Task<void> upload(QStringList paths);
    // Files dropped on the sheet: false when there is no local file (the drop
    // is refused); otherwise the pictures among them are uploaded, and
    // "没有可上传的图片" is raised when there is none.
    bool dropFiles(const QStringList &localPaths);

    // Fetches the picture to save it. An HTTP error, a transport failure or
    // bytes that are no picture raise "下载失败" and give nothing.
    QCoro::Task<std::optional<Download>> fetchDownload(QuickImage image);
    // Writes the bytes unchanged to `path` (atomically); "已保存" in the toast,
    // or "保存失败" with the error.
    bool saveDownload(const Download &download, const QString &path);

Q_SIGNALS:
    void changed();
    void alertRaised(const QString &title, const QString &message);

private:
    void raise(const QString &title, const QString &message);

    QuickImageList *m_list;
    QString m_search;
    bool m_loading = true;
    int m_batches = 0;
    int m_uploadingFiles = 0;
    CancelToken m_cancel;
};
