/*
 * The folder's grid of image tiles: a list view over the view model's items model, painted by
 * PackImageDelegate in its library look. It handles the mouse itself. A left press records the
 * tile under the pointer, and moving past the drag distance starts a move drag of the view model's
 * drag ids. A release on the pressed tile starts a timer that toggles the tile, unless a double
 * click stops it and asks for a preview. Space toggles the current tile and Return previews it.
 * Drops take only data carrying local files, reported through fileDragHover and filesDropped.
 */
#include "UI/ImagePacks/PackImageGrid.h"

#include "Core/ImageStore.h"
#include "Core/MediaURL.h"
#include "Features/ImagePacks/ImagePackDrag.h"
#include "Features/ImagePacks/ImagePackItemsModel.h"
#include "Features/ImagePacks/ImagePacksViewModel.h"
#include "UI/ImagePacks/PackImageDelegate.h"
#include "UI/Look/ListPaging.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace {

// Negative means the platform's double-click interval is used; setClickDelayForTests sets it.
int packClickDelayOverride = -1;

// True once any URL is a local file; null mime data or data without URLs gives false.
bool packHasLocalFiles(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return false;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            return true;
    }
    return false;
}

} // namespace

PackImageGrid::PackImageGrid(ImagePacksViewModel *vm, QWidget *parent)
    : PackTileGrid(PackImageDelegate::Look::Library, kMinColumn, PackImageDelegate::kGap, kInset, parent)
    , m_vm(vm)
{
    setObjectName(u"PackImageGrid"_s);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMouseTracking(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setModel(vm->itemsModel());
    ListPaging::topOnReset(this, vm->itemsModel());
    // Each cell carries half a gap of padding on every side, so a margin of kInset less half a gap
    // puts the picture kInset from the edge (with kGap 14: kInset - 7 plus 7).
    setViewportMargins(kInset - PackImageDelegate::kGap / 2, kInset - PackImageDelegate::kGap / 2,
                       kInset - PackImageDelegate::kGap / 2, kInset - PackImageDelegate::kGap / 2);

    m_click.setSingleShot(true);
    // The row check drops a click on an image that left the model while the timer ran.
    connect(&m_click, &QTimer::timeout, this, [this] {
        if (m_vm->itemsModel()->rowOf(m_clickId) >= 0)
            m_vm->toggle(m_clickId);
    });
    updateGrid();
}

void PackImageGrid::setClickDelayForTests(int ms)
{
    packClickDelayOverride = ms;
}

int PackImageGrid::clickDelay()
{
    return packClickDelayOverride >= 0 ? packClickDelayOverride : QApplication::doubleClickInterval();
}

int PackImageGrid::cellHeight(int tile, int cell) const
{
    Q_UNUSED(cell);
    // With tile 150 this is 150 + 6 + caption height + 14: half the gap above the tile and half
    // below the caption.
    return tile + PackImageDelegate::kCaptionGap + PackImageDelegate::captionHeight() + PackImageDelegate::kGap;
}

qint64 PackImageGrid::idAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return 0;
    // The tile's picture and caption, not the gap around it.
    const QRect cell = visualRect(index).adjusted(PackImageDelegate::kGap / 2, PackImageDelegate::kGap / 2,
                                                  -PackImageDelegate::kGap / 2, -PackImageDelegate::kGap / 2);
    // A point in the half-gap padding around the tile counts as no tile and gives 0.
    return cell.contains(pos) ? index.data(ImagePackItemsModel::IdRole).toLongLong() : 0;
}

QRect PackImageGrid::tileRect(qint64 id) const
{
    const int row = m_vm->itemsModel()->rowOf(id);
    // An id not in the model gives an empty rect.
    if (row < 0)
        return {};
    return tileDelegate()->wellRect(visualRect(model()->index(row, 0)));
}

void PackImageGrid::mousePressEvent(QMouseEvent *event)
{
    m_dragging = false;
    // Only a left press arms a drag. The base press is not called, so the press makes no
    // selection; it only moves the current index for the keyboard.
    m_pressId = event->button() == Qt::LeftButton ? idAt(event->position().toPoint()) : 0;
    m_pressPos = event->position().toPoint();
    const QModelIndex index = indexAt(m_pressPos);
    if (index.isValid())
        setCurrentIndex(index);
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void PackImageGrid::mouseMoveEvent(QMouseEvent *event)
{
    // Nothing happens without a held left button over a tile, and at most one drag starts per
    // press.
    if (!(event->buttons() & Qt::LeftButton) || !m_pressId || m_dragging)
        return;
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragging = true;
    // Stops a click from an earlier release that is still waiting, so it cannot toggle during the
    // drag.
    m_click.stop();
    startTileDrag(m_pressId);
}

void PackImageGrid::startDrag(Qt::DropActions)
{
    // Tiles start their drag themselves (mouseMoveEvent).
}

void PackImageGrid::startTileDrag(qint64 id)
{
    const QList<qint64> ids = m_vm->dragIds(id);
    auto *drag = new QDrag(this);
    drag->setMimeData(ImagePackDrag::mimeData(ids));
    if (const ImagePackItem *item = m_vm->itemsModel()->item(id)) {
        // The pixmap comes only from the store's cache at the library thumbnail size, fitted into
        // 72×72; if the image is not cached, the drag has no pixmap.
        const RemoteImage image =
            ImageStore::shared().cached(serverAbsoluteURL(item->thumbURL), PackImageDelegate::kThumbPixels);
        if (!image.isNull())
            drag->setPixmap(QPixmap::fromImage(image.image.scaled(72, 72, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    drag->exec(Qt::MoveAction);
}

void PackImageGrid::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The release that ends a drag or follows a double click only clears the flags.
    if (m_swallowRelease || m_dragging || event->button() != Qt::LeftButton) {
        m_swallowRelease = false;
        m_dragging = false;
        return;
    }
    const qint64 id = idAt(event->position().toPoint());
    // A release counts only on the tile the press started on.
    if (!id || id != m_pressId)
        return;
    // A single click counts once it can no longer be the first half of a double click.
    m_clickId = id;
    m_click.start(clickDelay());
}

void PackImageGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    m_click.stop();
    // Keeps the release that follows the double click from starting a click timer.
    m_swallowRelease = true;
    const qint64 id = idAt(event->position().toPoint());
    if (id && event->button() == Qt::LeftButton)
        Q_EMIT previewRequested(id);
}

void PackImageGrid::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const qint64 id = current.isValid() ? current.data(ImagePackItemsModel::IdRole).toLongLong() : 0;
    if (id && event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        m_vm->toggle(id);
        return;
    }
    if (id && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        Q_EMIT previewRequested(id);
        return;
    }
    // Any other key, or either key with no current tile, goes to the list view for navigation.
    QListView::keyPressEvent(event);
}

void PackImageGrid::contextMenuEvent(QContextMenuEvent *event)
{
    qint64 id = idAt(event->pos());
    // A menu opened from the keyboard falls back to the current tile.
    if (!id && event->reason() == QContextMenuEvent::Keyboard && currentIndex().isValid())
        id = currentIndex().data(ImagePackItemsModel::IdRole).toLongLong();
    if (id)
        Q_EMIT contextMenuRequested(id, event->globalPos());
}

void PackImageGrid::dragEnterEvent(QDragEnterEvent *event)
{
    // Files only: the image drag of the tiles moves images onto folder rows.
    if (packHasLocalFiles(event->mimeData())) {
        event->acceptProposedAction();
        Q_EMIT fileDragHover(true);
    } else {
        event->ignore();
    }
}

void PackImageGrid::dragMoveEvent(QDragMoveEvent *event)
{
    if (packHasLocalFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PackImageGrid::dragLeaveEvent(QDragLeaveEvent *)
{
    Q_EMIT fileDragHover(false);
}

void PackImageGrid::dropEvent(QDropEvent *event)
{
    Q_EMIT fileDragHover(false);
    if (!packHasLocalFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT filesDropped(event->mimeData());
}
