#pragma once

#include "UI/Look/ColumnGridLayout.h"

// The value grid of the order pane: columns of at least 260 px, 24 px
// between columns, 12 px between rows; wrapping values push the next row
// down.
class OrderGridLayout : public ColumnGridLayout
{
public:
    static constexpr int kMinColumn = 260;
    static constexpr int kColumnGap = 24;
    static constexpr int kRowGap = 12;

    explicit OrderGridLayout(QWidget *parent = nullptr)
        : ColumnGridLayout(kMinColumn, kColumnGap, kRowGap, parent)
    {
    }

    static int columnsFor(int width) { return ColumnGridLayout::columnsFor(width, kMinColumn, kColumnGap); }
};
