/*
 * Sets up the library's image grids and sizes their cells from the view's width. The constructor
 * makes a wrapping, static icon-mode list whose tiles are painted only by the shared delegate.
 * updateGrid turns the width into a column count and a uniform cell size, which the delegate's
 * tile width and the list's grid size both follow. resizeEvent recomputes them before the base
 * class lays out again.
 */
#include "UI/ImagePacks/PackTileGrid.h"

#include <QScrollBar>
#include <QStyle>

#include <algorithm>

PackTileGrid::PackTileGrid(PackImageDelegate::Look look, int minColumn, int gap, int insetH, QWidget *parent)
    : QListView(parent)
    , m_delegate(new PackImageDelegate(this, look))
    , m_minColumn(minColumn)
    , m_gap(gap)
    , m_insetH(insetH)
{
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
    setFrameShape(QFrame::NoFrame);
    setSpacing(0);
    setItemDelegate(m_delegate);
    verticalScrollBar()->setSingleStep(24);
}

void PackTileGrid::updateGrid()
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Each cell carries half a gap on either side, so only insetH minus that half is taken off
    // each side.
    const int margins = 2 * (m_insetH - m_gap / 2);
    // Example: width 1000, bar 14, insetH 20, gap 12, minColumn 180 gives margins 28, avail 958,
    // 958/192 = 4 columns, cell 239, tile 227; a tiny width still keeps one column.
    const int avail = std::max(m_minColumn + m_gap, width() - margins - bar);
    const int columns = std::max(1, avail / (m_minColumn + m_gap));
    const int cell = avail / columns;
    const int tile = cell - m_gap;
    m_columns = columns;
    // Skipping an unchanged size avoids a needless relayout of the whole list.
    if (tile == m_delegate->tileWidth() && gridSize().width() == cell)
        return;
    m_delegate->setTileWidth(tile);
    setGridSize(QSize(cell, cellHeight(tile, cell)));
}

void PackTileGrid::resizeEvent(QResizeEvent *event)
{
    updateGrid();
    QListView::resizeEvent(event);
}

#include "moc_PackTileGrid.cpp"
