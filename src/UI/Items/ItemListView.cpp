/*
 * Shows the items model as a list of equal-height rows painted by the ItemRow delegate, and turns
 * clicks, activation and scrolling into signals. Choosing a row stores the item's id in the
 * delegate, which paints the chosen mark, and emits itemChosen with the model's item. Scrolls and
 * resizes, and also inserts, resets and removals one event-loop turn later, check whether the last
 * row meets the viewport and emit lastRowVisible if it does. The right button opens a one-entry
 * menu that copies the row's item id.
 */
#include "UI/Items/ItemListView.h"

#include "Features/Items/ItemListModel.h"
#include "UI/Items/ItemRow.h"
#include "UI/Look/ListPaging.h"

#include "Core/ToastCenter.h"
#include "Platform/Icons.h"
#include "Platform/Pasteboard.h"
#include "UI/Look/FormStyle.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

ItemListView::ItemListView(ItemListModel *model, QWidget *parent)
    : QListView(parent)
    , m_model(model)
    , m_row(new ItemRow(this))
{
    setObjectName(QStringLiteral("itemList"));
    setModel(model);
    setItemDelegate(m_row);
    // Uniform sizes let the view reuse one row's size hint for all rows, which holds because
    // ItemRow returns the same height for every index.
    setUniformItemSizes(true);
    setSpacing(1);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // The chosen row is marked by the delegate from its stored id, not by the selection model, so
    // the mark follows the id when rows change.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(24);
    viewport()->setAutoFillBackground(false);
    setContentsMargins(0, 4, 0, 4);

    // Shared by click and activation; an invalid index or a model that is gone (the QPointer reads
    // null) does nothing.
    const auto choose = [this](const QModelIndex &index) {
        if (!index.isValid() || !m_model)
            return;
        const ShopItem item = m_model->item(index.row());
        setSelectedId(item.id());
        Q_EMIT itemChosen(item);
    };
    connect(this, &QListView::clicked, this, choose);
    connect(this, &QListView::activated, this, choose);
    // Rows arriving can bring the last row on screen without a scroll.
    const auto later = [this] { QTimer::singleShot(0, this, &ItemListView::checkLastRow); };
    ListPaging::topOnReset(this, model);
    // Deferred to the next event-loop turn, after the view itself has handled the same model
    // signal.
    connect(model, &QAbstractItemModel::rowsInserted, this, later);
    connect(model, &QAbstractItemModel::modelReset, this, later);
    connect(model, &QAbstractItemModel::rowsRemoved, this, later);
}

QString ItemListView::selectedId() const
{
    return m_row->selectedId();
}

void ItemListView::setSelectedId(const QString &id)
{
    // An unchanged id returns early with no repaint; otherwise the delegate only reads the id
    // while painting, so the viewport must be repainted.
    if (m_row->selectedId() == id)
        return;
    m_row->setSelectedId(id);
    viewport()->update();
}

void ItemListView::setChevrons(bool on)
{
    m_row->setChevrons(on);
    viewport()->update();
}

// Builds a new menu parented to the view on every call. No model or an out-of-range row gives an
// empty menu. The id is captured by value, so the action copies the id of that moment; an empty id
// leaves it disabled.
QMenu *ItemListView::rowMenu(int row)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("itemRowMenu"));
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return menu;
    const QString itemId = m_model->item(row).itemId;
    QAction *copy = menu->addAction(Icons::tinted(QStringLiteral("doc.on.doc"), FormStyle::primary(palette(), 0.8)),
                                    QStringLiteral("复制商品ID"));
    copy->setObjectName(QStringLiteral("copyItemId"));
    copy->setEnabled(!itemId.isEmpty());
    connect(copy, &QAction::triggered, this, [itemId] {
        Pasteboard::copy(itemId);
        ToastCenter::shared().confirmCopy(QStringLiteral("已复制"));
    });
    return menu;
}

void ItemListView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex at = indexAt(event->pos());
    if (!at.isValid())
        return;
    QMenu *menu = rowMenu(at.row());
    // rowMenu makes a fresh menu per right-click, so it is deleted once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool ItemListView::lastRowShown() const
{
    // An empty or destroyed model answers false; otherwise the last row counts if any part of its
    // rect falls inside the viewport.
    if (!m_model || m_model->rowCount() == 0)
        return false;
    const QRect rect = visualRect(m_model->index(m_model->rowCount() - 1));
    return rect.isValid() && rect.intersects(viewport()->rect());
}

void ItemListView::checkLastRow()
{
    // Emits only while visible, and again on every check while the last row stays in view, so
    // receivers see repeats.
    if (isVisible() && lastRowShown())
        Q_EMIT lastRowVisible();
}

void ItemListView::scrollContentsBy(int dx, int dy)
{
    // The base class moves the content first, so the check sees the new row positions.
    QListView::scrollContentsBy(dx, dy);
    checkLastRow();
}

void ItemListView::resizeEvent(QResizeEvent *event)
{
    // Same order as scrolling: the new viewport size is in place before the check.
    QListView::resizeEvent(event);
    checkLastRow();
}

#include "moc_ItemListView.cpp"
