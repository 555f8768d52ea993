#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class CachedImage;
class FormButton;
class Spinner;
class QAbstractButton;
class QLabel;

// One picture address with a picker: the thumbnail when there is an address,
// the picker button ("上传图片", "更换图片", or a spinner and "上传中…" while
// the page uploads) and "删除", which only empties the address. The control
// never uploads: the page watches `picked`, uploads the file, sets
// `uploading` meanwhile and writes the resulting address.
class FormSingleImage : public QWidget
{
    Q_OBJECT

public:
    using FileChooser = std::function<QString(QWidget *parent)>;

    explicit FormSingleImage(const QString &url = {}, QWidget *parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    bool isUploading() const { return m_uploading; }
    void setUploading(bool uploading);
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    QAbstractButton *pickButton() const { return m_pick; }
    FormButton *deleteButton() const { return m_delete; }
    CachedImage *thumbnail() const { return m_thumb; }
    QString pickText() const;

Q_SIGNALS:
    // The user chose a picture file.
    void picked(const QString &file);
    // The user removed the picture ("删除").
    void urlChanged(const QString &url);

private:
    void render();

    QString m_url;
    bool m_uploading = false;
    FileChooser m_chooser;
    CachedImage *m_thumb;
    QAbstractButton *m_pick;
    FormButton *m_delete;
};
