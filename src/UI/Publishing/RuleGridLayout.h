#pragma once

#include "UI/Look/ColumnGridLayout.h"

// The grid of rule cards: as many equal columns as fit at 440 px each,
// 14 px between columns and between rows.
class RuleGridLayout : public ColumnGridLayout
{
public:
    static constexpr int kMinColumn = 440;
    static constexpr int kColumnGap = 14;
    static constexpr int kRowGap = 14;

    explicit RuleGridLayout(QWidget *parent = nullptr)
        : ColumnGridLayout(kMinColumn, kColumnGap, kRowGap, parent)
    {
    }

    static int columnsFor(int width) { return ColumnGridLayout::columnsFor(width, kMinColumn, kColumnGap); }
};
