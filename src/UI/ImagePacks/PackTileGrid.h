#pragma once

#include "UI/ImagePacks/PackImageDelegate.h"

#include <QListView>

// What the image library's grids share (the folder's grid and the picker's):
// the images in icon mode over an image model, painted by one
// PackImageDelegate (no widget per tile), scrolled by the pixel, with nothing
// selected, edited or dragged by the list itself. As many columns fit as are
// `minColumn` or more wide, tiles `gap` apart, the grid inset `insetH` at the
// sides; the scroll bar's room is always kept, so its coming and going never
// changes the column count. Columns are recomputed on every resize.
class PackTileGrid : public QListView
{
    Q_OBJECT

public:
    PackImageDelegate *tileDelegate() const { return m_delegate; }
    int columnCount() const { return m_columns; }

protected:
    PackTileGrid(PackImageDelegate::Look look, int minColumn, int gap, int insetH, QWidget *parent);

    // The height of a grid cell `cell` wide whose tile is `tile` wide.
    virtual int cellHeight(int tile, int cell) const = 0;
    // Fits the columns to the width (the subclass's constructor calls it
    // once it is set up).
    void updateGrid();
    void resizeEvent(QResizeEvent *event) override;

private:
    PackImageDelegate *m_delegate;
    int m_minColumn;
    int m_gap;
    int m_insetH;
    int m_columns = 1;
};
