#pragma once

#include "Models/ChatSide.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class ImagesDropOverlay;
class ImagesManagerModel;
class FormButton;
class ChatText;
class SearchBox;
class Spinner;
class ManageTile;
class QMessageBox;
class QScrollArea;
class QuickImageGrid;
class QuickImageUploadButton;
class SheetFrame;

// The sheet in which the operator looks after the quick images: a grid of
// thumbnails filtered by title, the viewer over the visible pictures, rename,
// delete (after a confirmation), reorder by dragging one tile onto another or
// with "移到最前", uploads from a file chooser or files dropped anywhere on
// the sheet, and a download per tile with a save dialog. Every change goes to
// the server at once; outcomes show in a result alert.
class ImagesManagerSheet : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{860, 620};
    static inline const QString kHint = QStringLiteral(
        "拖动图片调整顺序；点图片放大查看（←→ 切换）；悬停可放大 / 下载 / 改名 / 删除，也可以右键；"
        "上传支持一次选多张，也可以直接把图片拖进来");

    // Loads the list when first shown.
    explicit ImagesManagerSheet(QWidget *parent = nullptr);
    ~ImagesManagerSheet() override;

    // Opens the sheet window-modally over `parent` (deleted when closed).
    static SheetFrame *present(QWidget *parent);

    ImagesManagerModel *model() const { return m_model; }
    SearchBox *searchBox() const { return m_search; }
    QuickImageUploadButton *uploadButton() const { return m_upload; }
    FormButton *doneButton() const { return m_done; }
    QuickImageGrid *grid() const { return m_grid; }
    QList<ManageTile *> tiles() const;
    ManageTile *tileOf(qint64 id) const;
    QString emptyText() const;
    bool showsSpinner() const;
    bool showsDropOverlay() const;

    // The file the save dialog returns for a suggested name ("" when
    // cancelled). Tests replace the dialog.
    using SaveChooser = std::function<QString(const QString &suggestedName)>;
    void setSaveChooser(SaveChooser chooser) { m_chooseSave = std::move(chooser); }

    // The alert on screen (null when none) and the texts of the last one.
    QMessageBox *alertBox() const { return m_alertBox; }
    QString lastAlertTitle() const { return m_alertTitle; }
    QString lastAlertMessage() const { return m_alertMessage; }

    // Saves one image: fetches it, asks for a file, writes it.
    QCoro::Task<void> download(QuickImage image);
    // Opens the file chooser for an upload batch.
    void chooseFiles();

Q_SIGNALS:
    // The viewer opened over these addresses at this position.
    void previewOpened(const QStringList &urls, int index);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void refresh();
    void scheduleRefresh();
    void setUpTile(ManageTile *tile);
    void showAlert(const QString &title, const QString &message);
    void preview(const QuickImage &image);
    void rename(const QuickImage &image);
    void confirmDelete(const QuickImage &image);
    void close();
    void setDropTargeted(bool targeted);

    ImagesManagerModel *m_model;
    SearchBox *m_search = nullptr;
    QuickImageUploadButton *m_upload = nullptr;
    FormButton *m_done = nullptr;
    QScrollArea *m_scroll = nullptr;
    QuickImageGrid *m_grid = nullptr;
    Spinner *m_spinner = nullptr;
    ChatText *m_empty = nullptr;
    ImagesDropOverlay *m_overlay = nullptr;
    QPointer<QMessageBox> m_alertBox;
    QString m_alertTitle;
    QString m_alertMessage;
    SaveChooser m_chooseSave;
    bool m_loaded = false;
    bool m_refreshQueued = false;
};
