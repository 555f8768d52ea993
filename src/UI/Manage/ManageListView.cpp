/*
 * Sets up a RowListView for delegate-painted rows of one height and no selection of its own. The
 * page sets the highlighted row through the selection model.
 */
#include "UI/Manage/ManageListView.h"

#include <QItemSelectionModel>

ManageListView::ManageListView(QWidget *parent)
    : RowListView(parent)
{
    setUniformItemSizes(true);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::NoSelection);
    viewport()->setAttribute(Qt::WA_Hover);
}

void ManageListView::setHighlightedRow(int row)
{
    QItemSelectionModel *selection = selectionModel();
    if (!selection)
        return;
    // A negative row, a row past the end or a missing model clears the highlight instead of
    // selecting.
    if (row < 0 || !model() || row >= model()->rowCount()) {
        selection->clearSelection();
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    selection->select(index, QItemSelectionModel::ClearAndSelect);
    // The current index follows the highlight without touching the selection, so keyboard moves
    // start from the highlighted row.
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

#include "moc_ManageListView.cpp"
