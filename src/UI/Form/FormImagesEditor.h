#pragma once

#include "Models/PubImage.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class FormImageTile;
class FormUploadBatch;
class FormUploadTile;
class FormFlowLayout;
class QLabel;

// The product-picture grid of a listing: up to `maxCount` pictures in rows
// of five (fewer in a narrow page), the first marked "首图", each with a remove button; while there is
// room, the upload tile (files from the disk, uploaded one after another) and
// the library tile; under them "3/9 张" and the last upload failure in red.
class FormImagesEditor : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kGridWidth = 480;
    static constexpr int kColumns = 5;
    static constexpr int kGap = 10;

    // Asks the user for picture files (the default is a file dialog with
    // image filters); an empty list changes nothing.
    using FileChooser = std::function<QStringList(QWidget *parent)>;
    // Opens the image library allowing `maxSelection` picks; the page calls
    // appendFromLibrary with the addresses confirmed.
    using LibraryPicker = std::function<void(int maxSelection)>;
    // The picker of every editor whose page set none of its own: opens the
    // image library for `editor`, allowing `maxSelection` picks (the shell
    // installs it once at start).
    using DefaultLibraryPicker = std::function<void(FormImagesEditor *editor, int maxSelection)>;
    static void setDefaultLibraryPicker(DefaultLibraryPicker picker);
    static bool hasDefaultLibraryPicker();

    explicit FormImagesEditor(QList<PubImage> images = {}, int maxCount = 9, QWidget *parent = nullptr);

    QList<PubImage> images() const { return m_images; }
    void setImages(const QList<PubImage> &images);
    int maxCount() const { return m_max; }

    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }
    // Without a picker (its own or the default) the library tile is not shown.
    void setLibraryPicker(LibraryPicker picker);
    // Opens the library as the "图片库" tile does.
    void openLibrary();
    // Library pictures in the order picked, each with its address as both
    // address and path, as far as there is room.
    void appendFromLibrary(const QStringList &addresses);
    // The library's selection limit now: the room left, at least 1.
    int librarySelectionLimit() const;

    // Uploads the files one after another (what the upload tile does after
    // the file dialog).
    QCoro::Task<void> uploadFiles(QStringList files);

    // What the control shows (tests).
    QList<FormImageTile *> tiles() const { return m_tiles; }
    FormUploadTile *uploadTile() const { return m_upload; }
    FormUploadTile *libraryTile() const { return m_library; }
    QString countText() const;
    QString errorText() const;
    bool isUploading() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void imagesChanged(const QList<PubImage> &images);

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<void> uploadOne(QByteArray bytes);
    void rebuild();
    void remove(const QUuid &id);
    void chooseFiles();
    void restyle();

    QList<PubImage> m_images;
    int m_max;
    FileChooser m_chooser;
    LibraryPicker m_picker;
    FormUploadBatch *m_batch;
    QWidget *m_grid;
    FormFlowLayout *m_gridLayout;
    QList<FormImageTile *> m_tiles;
    FormUploadTile *m_upload;
    FormUploadTile *m_library;
    QLabel *m_count;
    QLabel *m_error;
};
