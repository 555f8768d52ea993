/*
 * Helpers shared by lists that load page by page: the list's settings, a centred spinner row, a
 * return to the first row on a reset or on fresh rows, and a watch that reruns a last-row check.
 * watchLastRow also wires topOnReset. It defers its check after model changes, so lastRowInView
 * measures rows the view has already laid out.
 */
#include "UI/Look/ListPaging.h"

#include "Core/ListLoad.h"

#include "UI/Look/Spinner.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QListView>
#include <QStyleOptionViewItem>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace ListPaging {

void prepareList(QListView *list)
{
    list->setFrameShape(QFrame::NoFrame);
    list->setResizeMode(QListView::Adjust);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->viewport()->setAutoFillBackground(false);
}

Spinner *addMoreSpinner(QVBoxLayout *column, QWidget *parent, int top, int bottom)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, top, 0, bottom);
    row->addStretch(1);
    auto *spinner = new Spinner(Spinner::Size::Small, parent);
    row->addWidget(spinner);
    row->addStretch(1);
    column->addLayout(row);
    return spinner;
}

int lastRowInView(const QListView *list)
{
    const QAbstractItemModel *model = list->model();
    const int count = model ? model->rowCount() : 0;
    if (count == 0)
        return -1;
    // The rect is invalid, or falls outside the viewport, while the last row is scrolled away or
    // not yet laid out; only a row that overlaps the viewport counts.
    const QRect last = list->visualRect(model->index(count - 1, 0));
    return last.isValid() && last.intersects(list->viewport()->rect()) ? count - 1 : -1;
}

void topOnReset(QAbstractScrollArea *area, QAbstractItemModel *model)
{
    QObject::connect(model, &QAbstractItemModel::modelReset, area,
                     [area] { area->verticalScrollBar()->setValue(0); });
}

void topOnFreshRows(QAbstractScrollArea *area, QObject *owner)
{
    // Only direct children are found, and only loads that exist at the time of the call get
    // connected.
    for (ListLoad *load : owner->findChildren<ListLoad *>(Qt::FindDirectChildrenOnly))
        QObject::connect(load, &ListLoad::freshRows, area, [area] { area->verticalScrollBar()->setValue(0); });
}

void watchLastRow(QListView *list, QObject *context, std::function<void()> check)
{
    topOnReset(list, list->model());
    // A scroll runs the check at once, with no deferral.
    QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged, context, [check] { check(); });
    QAbstractItemModel *model = list->model();
    // The zero-delay single shot waits until the event loop is free, so the view has laid out the
    // reset or inserted rows before the check reads their rects.
    QObject::connect(model, &QAbstractItemModel::modelReset, context,
                     [context, check] { QTimer::singleShot(0, context, check); });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, context,
                     [context, check] { QTimer::singleShot(0, context, check); });
}

int rowWidth(const QStyleOptionViewItem &option, const QAbstractScrollArea *view)
{
    int width = option.rect.width();
    // The option can carry no width, for example while a row is being measured. It then falls back
    // to the viewport's width, and to 560 when that is zero too.
    if (width <= 0 && view)
        width = view->viewport()->width();
    if (width <= 0)
        width = 560;
    return width;
}

} // namespace ListPaging
