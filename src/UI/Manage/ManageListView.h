#pragma once

#include "UI/Look/RowListView.h"

// The list of a management page for rows painted by a delegate: rows of one
// height, highlight set by the page (no selection of its own). Clicks, keys,
// row menus and loading more come from RowListView.
class ManageListView : public RowListView
{
    Q_OBJECT

public:
    explicit ManageListView(QWidget *parent = nullptr);

    // Highlights the row (none for -1).
    void setHighlightedRow(int row);
};
