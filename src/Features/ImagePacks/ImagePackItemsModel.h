#pragma once

#include "Models/ImagePack.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>

// The images of the shown folder, one row each, with the page's selection.
// A new list is applied by id: rows of images that went away are removed,
// new ones inserted and changed ones updated in place, so a view keeps its
// scroll position and what it shows of the selection.
class ImagePackItemsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        ItemRole = Qt::UserRole + 1, // ImagePackItem
        IdRole,                      // qint64
        SelectedRole,                // bool: this image is selected
        AnySelectedRole,             // bool: some image is selected (every tile shows its mark)
        CaptionRole,                 // QString: the name, or "图片"
        PickNumberRole,              // int: the place in the pick order, from 1; 0 when not picked
    };

    explicit ImagePackItemsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const QList<ImagePackItem> &items() const { return m_items; }
    void setItems(const QList<ImagePackItem> &items);
    // Replaces every row at once (a reset): the images of another folder.
    void resetItems(const QList<ImagePackItem> &items);
    // The row of an image, -1 when it is not listed.
    int rowOf(qint64 id) const;
    const ImagePackItem *item(qint64 id) const;

    const QSet<qint64> &selection() const { return m_selection; }
    void setSelection(const QSet<qint64> &ids);
    // A selection in order (the image picker): the selection becomes these
    // ids, and each tile tells its place among them.
    void setPickOrder(const QList<qint64> &ids);

    static QString caption(const ImagePackItem &item);

private:
    void reindex();

    QList<ImagePackItem> m_items;
    QHash<qint64, int> m_rows;
    QSet<qint64> m_selection;
    QHash<qint64, int> m_pickNumbers;
};
