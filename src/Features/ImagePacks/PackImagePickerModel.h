#pragma once

#include "Features/ImagePacks/ImagePackItemsModel.h"
#include "Models/ImagePack.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The image picker's state: the folder list, the open folder and its images,
// and one selection for the whole pick, in the order the images were ticked
// (it survives going back and opening another folder). At most `maxCount`
// images are picked; a limit of 0 or less allows none.
//
// The folder list loads once. Each opening of a folder loads its images
// whole; an answer for a folder that is no longer the open one (or of an
// older opening) is dropped, so a slow folder never fills another's grid. A
// folder whose images fail to load shows as empty. Every wait checks that
// the model still exists: a picker closed meanwhile is left alone.
class PackImagePickerModel : public QObject
{
    Q_OBJECT

public:
    explicit PackImagePickerModel(int maxCount, QObject *parent = nullptr);

    int maxCount() const { return m_maxCount; }

    // The folder list.
    const QList<ImagePack> &packs() const { return m_packs; }
    bool isLoading() const { return m_loading; }
    // The failure text of the folder list, if it failed.
    std::optional<QString> error() const { return m_error; }
    QCoro::Task<void> loadPacks();

    // The open folder (none: the folder list shows).
    std::optional<ImagePack> pack() const { return m_pack; }
    QCoro::Task<void> open(ImagePack pack);
    // Back to the folder list; the images and the selection stay.
    void back();
    ImagePackItemsModel *itemsModel() { return &m_items; }
    const QList<ImagePackItem> &items() const { return m_items.items(); }
    bool isLoadingItems() const { return m_loadingItems; }

    // The selection, in tick order.
    const QList<ImagePackItem> &selected() const { return m_selected; }
    // Ticks or unticks one image (by id); a tick beyond the limit does nothing.
    void toggle(const ImagePackItem &item);
    // The place of an image in the selection, from 1; 0 when not picked.
    int numberOf(qint64 id) const;
    bool canConfirm() const { return !m_selected.isEmpty(); }
    // "确定", or "确定（N）".
    QString confirmTitle() const;
    // "已选 N / max".
    QString countText() const;
    // The hint over an empty folder list after a successful load.
    static QString emptyLibraryText();
    static QString emptyFolderText();

Q_SIGNALS:
    // The folder list, the open folder, its images or a loading flag changed.
    void changed();
    void selectionChanged();

private:
    void publishSelection();

    int m_maxCount;
    QList<ImagePack> m_packs;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<ImagePack> m_pack;
    ImagePackItemsModel m_items;
    bool m_loadingItems = false;
    quint64 m_openGeneration = 0;
    QList<ImagePackItem> m_selected;
};
