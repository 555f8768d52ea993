#include "UI/Items/ItemListView.h"

#include "Features/Items/ItemListModel.h"
#include "UI/Items/ItemRow.h"
#include "UI/Look/ListPaging.h"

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
    setUniformItemSizes(true);
    setSpacing(1);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(24);
    viewport()->setAutoFillBackground(false);
    setContentsMargins(0, 4, 0, 4);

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
    if (m_row->selectedId() == id)
        return;
    m_row->setSelectedId(id);
    viewport()->update();
}

bool ItemListView::lastRowShown() const
{
    if (!m_model || m_model->rowCount() == 0)
        return false;
    const QRect rect = visualRect(m_model->index(m_model->rowCount() - 1));
    return rect.isValid() && rect.intersects(viewport()->rect());
}

void ItemListView::checkLastRow()
{
    if (isVisible() && lastRowShown())
        Q_EMIT lastRowVisible();
}

void ItemListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    checkLastRow();
}

void ItemListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    checkLastRow();
}

#include "moc_ItemListView.cpp"
