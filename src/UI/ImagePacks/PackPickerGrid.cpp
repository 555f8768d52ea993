/*
 * Handles clicks for the picker grid on top of the shared tile grid. A left press records the
 * image id under the pointer, and a left release over the same id emits tileClicked. A hit counts
 * only inside a tile's picture square (the delegate's well rectangle), so presses in gaps or
 * elsewhere in the cell report nothing. Double clicks are treated as new presses, and moves are
 * swallowed. Space on the current index emits that index's id directly.
 */
#include "UI/ImagePacks/PackPickerGrid.h"

#include "Features/ImagePacks/ImagePackItemsModel.h"
#include "UI/ImagePacks/PackImageDelegate.h"

#include <QKeyEvent>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

PackPickerGrid::PackPickerGrid(ImagePackItemsModel *model, QWidget *parent)
    : PackTileGrid(PackImageDelegate::Look::Picker, kMinColumn, PackImageDelegate::kPickerGap, kInsetH, parent)
    , m_model(model)
{
    setObjectName(u"PackPickerGrid"_s);
    // Indicators shown: the bar's room is always there.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setModel(model);
    const int half = PackImageDelegate::kPickerGap / 2;
    // Half a gap comes off each margin, because the grid's spacing already adds half a gap around
    // each tile; with a gap g, the sides get kInsetH - g/2 and the bottom kInsetBottom - g/2, so
    // the visible insets stay at the constants.
    setViewportMargins(kInsetH - half, 0, kInsetH - half, kInsetBottom - half);
    updateGrid();
}

int PackPickerGrid::cellHeight(int, int cell) const
{
    // The tile argument is ignored and the height equals the cell size passed in, which keeps
    // every cell square.
    return cell;
}

qint64 PackPickerGrid::idAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return 0;
    // 0 stands for "no tile" here and in m_pressId, so a point in the cell but outside the picture
    // square behaves like empty space.
    return tileDelegate()->wellRect(visualRect(index)).contains(pos) ? index.data(ImagePackItemsModel::IdRole).toLongLong()
                                                                  : 0;
}

QRect PackPickerGrid::tileRect(qint64 id) const
{
    const int row = m_model->rowOf(id);
    if (row < 0)
        return {};
    return tileDelegate()->wellRect(visualRect(model()->index(row, 0)));
}

void PackPickerGrid::mousePressEvent(QMouseEvent *event)
{
    // A non-left press stores 0, so a later left release cannot match an id left over from an
    // earlier press.
    m_pressId = event->button() == Qt::LeftButton ? idAt(event->position().toPoint()) : 0;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        setCurrentIndex(index);
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void PackPickerGrid::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const qint64 id = idAt(event->position().toPoint());
    const qint64 pressed = m_pressId;
    m_pressId = 0;
    // Both ends must land on the same tile's square; pressing on one tile and releasing on
    // another, or releasing off the squares, emits nothing.
    if (id && id == pressed)
        Q_EMIT tileClicked(id);
}

void PackPickerGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a quick pair is a click of its own.
    mousePressEvent(event);
}

void PackPickerGrid::mouseMoveEvent(QMouseEvent *event)
{
    // Accepted and not passed to QListView, so dragging with the button down does not move the
    // selection.
    event->accept();
}

void PackPickerGrid::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // Only bare Space is handled here; other keys and modified Space fall through to QListView's
    // navigation.
    if (current.isValid() && event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        Q_EMIT tileClicked(current.data(ImagePackItemsModel::IdRole).toLongLong());
        return;
    }
    QListView::keyPressEvent(event);
}
