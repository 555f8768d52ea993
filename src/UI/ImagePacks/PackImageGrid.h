#pragma once

#include "UI/ImagePacks/PackTileGrid.h"

#include <QMimeData>
#include <QTimer>

#include <functional>

class ImagePacksViewModel;

// The folder's images as a grid: a list view in icon mode over the page's
// image model with one painting delegate (no widget per tile). Columns are
// at least 150 wide and recomputed on every resize; tiles are 14 apart and
// the grid is inset 18. A click flips the image's selection once it can no
// longer become a double click; a double click previews it; dragging a tile
// starts the image drag (the selection when the tile is selected, else the
// tile alone). Files dragged in from outside are offered to `fileDrop`.
class PackImageGrid : public PackTileGrid
{
    Q_OBJECT

public:
    static constexpr int kMinColumn = 150;
    static constexpr int kInset = 18;

    explicit PackImageGrid(ImagePacksViewModel *vm, QWidget *parent = nullptr);

    // The wait of a single click (the double-click interval; tests shorten it).
    static void setClickDelayForTests(int ms);
    static int clickDelay();
    bool hasPendingClick() const { return m_click.isActive(); }
    // The rectangle of the tile of an image id in viewport coordinates.
    QRect tileRect(qint64 id) const;

Q_SIGNALS:
    void previewRequested(qint64 id);
    void contextMenuRequested(qint64 id, const QPoint &globalPos);
    // A drag of files hovers over the grid (true) or left it (false).
    void fileDragHover(bool hovering);
    void filesDropped(const QMimeData *mime);

protected:
    int cellHeight(int tile, int cell) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    qint64 idAt(const QPoint &pos) const;
    void startTileDrag(qint64 id);

    ImagePacksViewModel *m_vm;
    QTimer m_click;
    qint64 m_clickId = 0;
    qint64 m_pressId = 0;
    QPoint m_pressPos;
    bool m_swallowRelease = false;
    bool m_dragging = false;
};
