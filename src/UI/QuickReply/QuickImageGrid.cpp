/*
 * Lays out quick-image tiles in a grid whose column count and column width come from the widget's
 * width, through static helpers that callers can use for the same geometry. setImages matches the
 * tile list to the images by id and calls relayout, which places every tile and sets the minimum
 * height to what the rows need.
 */
#include "UI/QuickReply/QuickImageGrid.h"

#include "UI/QuickReply/ManageTile.h"

#include <QMultiHash>
#include <QResizeEvent>

#include <algorithm>

QuickImageGrid::QuickImageGrid(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(false);
}

int QuickImageGrid::columnsFor(int width)
{
    const int inner = width - 2 * kMargin;
    // Example: width 500 leaves inner 464, and (464 + 16) / (150 + 16) gives 2 columns; there is
    // at least one column even when the width is narrower than that.
    return std::max(1, (inner + kSpacing) / (kMinColumn + kSpacing));
}

int QuickImageGrid::columnWidthFor(int width)
{
    const int columns = columnsFor(width);
    const int inner = width - 2 * kMargin - (columns - 1) * kSpacing;
    // For width 500: 464 − 16 = 448, so each of the 2 columns is 224 wide; never below kMinColumn.
    return std::max(kMinColumn, inner / columns);
}

int QuickImageGrid::heightFor(int width, int count)
{
    if (count == 0)
        return 0;
    const int columns = columnsFor(width);
    const int rows = (count + columns - 1) / columns;
    const int tile = ManageTile::heightFor(columnWidthFor(width));
    // Rows round up: 5 tiles in 2 columns make 3 rows.
    return 2 * kMargin + rows * tile + (rows - 1) * kSpacing;
}

QSize QuickImageGrid::sizeHint() const
{
    const int w = std::max(width(), 2 * kMargin + kMinColumn);
    return QSize(w, heightFor(w, int(m_tiles.size())));
}

void QuickImageGrid::setImages(const QList<QuickImage> &images)
{
    // Tiles of ids still present are reused, in list order.
    QMultiHash<qint64, ManageTile *> old;
    for (ManageTile *tile : std::as_const(m_tiles))
        old.insert(tile->image().id, tile);
    QList<ManageTile *> tiles;
    tiles.reserve(images.size());
    for (const QuickImage &image : images) {
        ManageTile *tile = nullptr;
        auto it = old.find(image.id);
        if (it != old.end()) {
            tile = it.value();
            old.erase(it);
            tile->setImage(image);
        } else {
            tile = new ManageTile(image, this);
            if (m_setUp)
                m_setUp(tile);
            tile->show();
        }
        tiles.append(tile);
    }
    // Unmatched tiles are removed; hide takes them off screen before the deferred delete runs.
    for (ManageTile *gone : std::as_const(old))
        gone->deleteLater();
    for (ManageTile *gone : std::as_const(old))
        gone->hide();
    m_tiles = tiles;
    // Keyboard order follows the grid.
    for (qsizetype i = 1; i < m_tiles.size(); ++i)
        setTabOrder(m_tiles.at(i - 1), m_tiles.at(i));
    relayout();
}

void QuickImageGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void QuickImageGrid::relayout()
{
    const int w = width();
    const int columns = columnsFor(w);
    const int column = columnWidthFor(w);
    const int tileHeight = ManageTile::heightFor(column);
    const int used = columns * column + (columns - 1) * kSpacing;
    // The leftover width is split to centre the grid, with at least kMargin on the left: for width
    // 500, used = 2 × 224 + 16 = 464, so left = 18.
    const int left = std::max(kMargin, (w - used) / 2);
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        const int row = int(i) / columns;
        const int col = int(i) % columns;
        m_tiles.at(i)->setGeometry(left + col * (column + kSpacing), kMargin + row * (tileHeight + kSpacing), column,
                                   tileHeight);
    }
    const int needed = heightFor(w, int(m_tiles.size()));
    // The minimum is set only when it changes, since setting it asks the surrounding layout to
    // recompute.
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
}
