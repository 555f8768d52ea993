#include "UI/ImagePacks/PackPickerGrid.h"

#include "Features/ImagePacks/ImagePackItemsModel.h"
#include "UI/ImagePacks/PackImageDelegate.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

using namespace Qt::StringLiterals;

PackPickerGrid::PackPickerGrid(ImagePackItemsModel *model, QWidget *parent)
    : QListView(parent)
    , m_model(model)
    , m_delegate(new PackImageDelegate(this, PackImageDelegate::Look::Picker))
{
    setObjectName(u"PackPickerGrid"_s);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Indicators shown: the bar's room is always there.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    setSpacing(0);
    setItemDelegate(m_delegate);
    setModel(model);
    const int half = PackImageDelegate::kPickerGap / 2;
    setViewportMargins(kInsetH - half, 0, kInsetH - half, kInsetBottom - half);
    verticalScrollBar()->setSingleStep(24);
    updateGrid();
}

void PackPickerGrid::updateGrid()
{
    const int gap = PackImageDelegate::kPickerGap;
    const int bar = verticalScrollBar()->isVisible() || verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
                        ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)
                        : 0;
    const int margins = 2 * (kInsetH - gap / 2);
    const int avail = std::max(kMinColumn + gap, width() - margins - bar);
    const int columns = std::max(1, avail / (kMinColumn + gap));
    const int cell = avail / columns;
    const int tile = cell - gap;
    m_columns = columns;
    if (tile == m_delegate->tileWidth() && gridSize().width() == cell)
        return;
    m_delegate->setTileWidth(tile);
    setGridSize(QSize(cell, cell));
}

void PackPickerGrid::resizeEvent(QResizeEvent *event)
{
    updateGrid();
    QListView::resizeEvent(event);
}

qint64 PackPickerGrid::idAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return 0;
    return m_delegate->wellRect(visualRect(index)).contains(pos) ? index.data(ImagePackItemsModel::IdRole).toLongLong()
                                                                  : 0;
}

QRect PackPickerGrid::tileRect(qint64 id) const
{
    const int row = m_model->rowOf(id);
    if (row < 0)
        return {};
    return m_delegate->wellRect(visualRect(model()->index(row, 0)));
}

void PackPickerGrid::mousePressEvent(QMouseEvent *event)
{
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
    event->accept();
}

void PackPickerGrid::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        Q_EMIT tileClicked(current.data(ImagePackItemsModel::IdRole).toLongLong());
        return;
    }
    QListView::keyPressEvent(event);
}
