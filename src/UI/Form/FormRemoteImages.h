#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class FormImageTile;
class FormUploadBatch;
class FormUploadTile;
class QHBoxLayout;
class QLabel;

// A row of picture addresses (the delivery-card form's images): one tile per
// address, each with its remove button, then the upload tile while there is
// room; the page supplies the upload, which turns a file's bytes into the
// address to keep. The last upload failure shows in red under the row.
class FormRemoteImages : public QWidget
{
    Q_OBJECT

public:
    // Uploads one file and returns the address to store; throws APIError.
    using Upload = std::function<QCoro::Task<QString>(QByteArray bytes)>;
    using FileChooser = std::function<QStringList(QWidget *parent)>;

    FormRemoteImages(QStringList urls, int max, Upload upload, QWidget *parent = nullptr);

    QStringList urls() const { return m_urls; }
    void setUrls(const QStringList &urls);
    int max() const { return m_max; }
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }
    QCoro::Task<void> uploadFiles(QStringList files);

    QList<FormImageTile *> tiles() const { return m_tiles; }
    FormUploadTile *uploadTile() const { return m_uploadTile; }
    QString errorText() const;
    bool isUploading() const;

Q_SIGNALS:
    void urlsChanged(const QStringList &urls);

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<void> uploadOne(QByteArray bytes);
    void rebuild();
    void remove(const QString &url);
    void chooseFiles();

    QStringList m_urls;
    int m_max;
    Upload m_upload;
    FileChooser m_chooser;
    FormUploadBatch *m_batch;
    QHBoxLayout *m_row;
    QList<FormImageTile *> m_tiles;
    FormUploadTile *m_uploadTile;
    QLabel *m_error;
};
