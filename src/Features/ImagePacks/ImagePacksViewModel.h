#pragma once

#include "Core/ListLoad.h"
#include "Core/ResultAlert.h"
#include "Features/ImagePacks/ImagePackItemsModel.h"
#include "Models/ImagePack.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>
#include <utility>

class QMimeData;

// The image library page's state and operations: the folders, the selected
// folder and its images, the selection of images, the name dialog's target,
// folder and image operations, and uploads.
//
// Every operation runs as a task on the GUI thread and checks after each
// wait that the model still exists, so a page closed meanwhile is left alone.
// A load of the images carries a number and the folder it is for; an answer
// for a folder no longer shown, or of an older load, is dropped. Uploads run
// one after another: a drop during an upload waits for it, so the progress,
// the disabled upload button and each summary stay true. Folder walks and
// file reads run on worker threads.
class ImagePacksViewModel : public QObject
{
    Q_OBJECT

public:
    // What the name dialog is for.
    struct NameTarget
    {
        std::optional<ImagePack> pack;     // rename this folder
        std::optional<ImagePackItem> item; // rename this image (wins over `pack`)
    };
    using Progress = std::pair<int, int>; // files done, files in all

    explicit ImagePacksViewModel(QObject *parent = nullptr);
    ~ImagePacksViewModel() override;

    // Folders.
    const QList<ImagePack> &packs() const { return m_packs; }
    std::optional<qint64> selectedPack() const { return m_selectedPack; }
    // The selected folder as listed (none when nothing is selected or it is not listed).
    std::optional<ImagePack> pack() const;
    bool isLoading() const { return m_loading; }
    // The last failed load of the folders, until one succeeds.
    std::optional<QString> packsError() const { return m_packsLoad.error(); }
    // Selects a folder (none: nothing). A change empties the image selection,
    // returns to the image tab and loads the folder's images.
    void setSelectedPack(std::optional<qint64> id);

    // Images of the shown folder and their selection.
    ImagePackItemsModel *itemsModel() { return &m_items; }
    const QList<ImagePackItem> &items() const { return m_items.items(); }
    bool isItemsLoading() const { return m_itemsLoading; }
    // The last failed load of the shown folder's images, until one succeeds.
    // Images of another folder never stay under a folder whose load failed.
    std::optional<QString> itemsError() const { return m_itemsLoad.error(); }
    const QSet<qint64> &selected() const { return m_selected; }
    void setSelected(const QSet<qint64> &ids);
    void toggle(qint64 id);
    // Every image, or none.
    void selectAll(bool all);
    // "全选", or "已选 N / M 张".
    QString selectAllTitle() const;
    bool allSelected() const;
    // The one selected image, when exactly one listed image is selected.
    std::optional<ImagePackItem> singleSelected() const;
    // Drag: the whole selection when `id` is selected, else `id` alone.
    QList<qint64> dragIds(qint64 id) const;

    // Detail tab: 0 images, 1 prompts, 2 generation tasks.
    int detailTab() const { return m_detailTab; }
    void setDetailTab(int tab);

    // Upload.
    std::optional<Progress> progress() const { return m_progress; }
    // An upload runs or waits: the upload button is disabled.
    bool isUploading() const { return m_uploading; }
    int queuedUploads() const { return int(m_uploadQueue.size()); }

    // Loads.
    QCoro::Task<void> loadPacks();
    QCoro::Task<void> loadItems();

    // The name dialog: the opener sets the target; "确定" submits the text.
    void setNameTarget(NameTarget target) { m_nameTarget = std::move(target); }
    const NameTarget &nameTarget() const { return m_nameTarget; }
    QString nameDialogTitle() const;
    QCoro::Task<void> submitName(QString text);

    // Folder and image operations.
    QCoro::Task<void> removePack(ImagePack pack, std::optional<qint64> moveTo);
    // Moves the selected images into folder `target`.
    QCoro::Task<void> move(qint64 target);
    QCoro::Task<void> setCover(ImagePackItem item);
    QCoro::Task<void> deleteSelected();
    // The folders the selection can move to: every one but the shown folder.
    QList<ImagePack> moveTargets() const;

    // Queues an upload of files and folders into folder `packId`.
    void upload(const QStringList &paths, qint64 packId);
    // A drop on folder `packId`: local files and folders are uploaded; this
    // process's own image drag (with `fromThisProcess`) moves those of its
    // images that the shown folder holds. True when something was taken.
    bool drop(const QMimeData *mime, bool fromThisProcess, qint64 packId);
    // Whether a drag carrying `mime` may drop on a folder row.
    static bool acceptsDrag(const QMimeData *mime, bool fromThisProcess);

Q_SIGNALS:
    void packsChanged();
    void selectedPackChanged();
    // The image selection changed.
    void selectionChanged();
    // Loading flags, detail tab, upload progress.
    void stateChanged();
    void alertRaised(const ResultAlert &alert);

private:
    struct UploadJob
    {
        QStringList paths;
        qint64 packId = 0;
    };

    // The folder list, then the shown folder's images.
    QCoro::Task<void> reloadPacksAndItems();
    // Awaits a request; a failure raises `failureTitle` with the error's
    // message (while the model lives) and gives false.
    QCoro::Task<bool> attempt(QCoro::Task<void> request, QString failureTitle);
    // The selected images' ids, ascending.
    QList<qint64> sortedSelection() const;
    QCoro::Task<void> runUploads();
    QCoro::Task<void> uploadOne(UploadJob job);
    void raise(const QString &title, const QString &message, ResultAlert::Outcome outcome = ResultAlert::Outcome::Failed);
    void setProgress(std::optional<Progress> progress);

    QList<ImagePack> m_packs;
    std::optional<qint64> m_selectedPack;
    ImagePackItemsModel m_items;
    QSet<qint64> m_selected;
    bool m_loading = true;
    bool m_itemsLoading = false;
    // The loads of the folders and of a folder's images (ListLoad, as every
    // list): generations, the folder the images belong to, and loading again
    // once the server answers after it was away.
    ListLoad m_packsLoad;
    ListLoad m_itemsLoad;
    int m_detailTab = 0;
    std::optional<Progress> m_progress;
    bool m_uploading = false;
    QList<UploadJob> m_uploadQueue;
    NameTarget m_nameTarget;
};
