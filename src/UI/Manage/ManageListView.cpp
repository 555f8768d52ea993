#include "UI/Manage/ManageListView.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

ManageListView::ManageListView(QWidget *parent)
    : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_Hover);
    verticalScrollBar()->setSingleStep(20);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ManageListView::checkLastRow);
}

void ManageListView::setModel(QAbstractItemModel *model)
{
    QListView::setModel(model);
    if (!model)
        return;
    // Rows arriving may leave the end in view; look once the layout settled.
    const auto later = [this] { QTimer::singleShot(0, this, &ManageListView::checkLastRow); };
    connect(model, &QAbstractItemModel::rowsInserted, this, later);
    connect(model, &QAbstractItemModel::modelReset, this, later);
}

void ManageListView::setHighlightedRow(int row)
{
    QItemSelectionModel *selection = selectionModel();
    if (!selection)
        return;
    if (row < 0 || !model() || row >= model()->rowCount()) {
        selection->clearSelection();
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    selection->select(index, QItemSelectionModel::ClearAndSelect);
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

bool ManageListView::lastRowShown() const
{
    const int rows = model() ? model()->rowCount() : 0;
    if (rows == 0)
        return false;
    const QRect last = visualRect(model()->index(rows - 1, 0));
    return last.isValid() && last.top() < viewport()->height();
}

void ManageListView::checkLastRow()
{
    if (isVisible() && lastRowShown())
        Q_EMIT lastRowVisible();
}

void ManageListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    QListView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && at.isValid())
        Q_EMIT rowClicked(at.row());
}

void ManageListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            Q_EMIT rowClicked(current.row());
            return;
        case Qt::Key_Menu:
            Q_EMIT menuRequested(current.row(), viewport()->mapToGlobal(visualRect(current).center()));
            return;
        default:
            break;
        }
    }
    QListView::keyPressEvent(event);
}

void ManageListView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex at = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!at.isValid())
        return;
    const QPoint pos = event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                   : viewport()->mapToGlobal(visualRect(at).center());
    Q_EMIT menuRequested(at.row(), pos);
}

void ManageListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    checkLastRow();
}

#include "moc_ManageListView.cpp"
