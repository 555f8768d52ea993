/*
 * Hosts at most one ItemsColumn in a margin-less vertical layout, either one it builds itself or
 * one taken in through adopt, and turns the column's itemChosen into a router push.
 */
#include "UI/Items/ItemsPage.h"

#include "Core/AppRouter.h"
#include "UI/Items/ItemListView.h"
#include "UI/Items/ItemsColumn.h"
#include "UI/Look/PageContext.h"

#include <QVBoxLayout>

ItemsPage::ItemsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ItemsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    adopt(new ItemsColumn(QStringLiteral("商品管理"), this));
}

// Sets up the same empty layout but adds no column; the page shows no list until adopt is called.
ItemsPage::ItemsPage(Borrowing, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ItemsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

void ItemsPage::adopt(ItemsColumn *column)
{
    // Only this page's own connections to the old column are cut and it leaves the layout; it is
    // neither deleted nor reparented, so its owner can take it back.
    if (m_column) {
        disconnect(m_column, nullptr, this, nullptr);
        layout()->removeWidget(m_column);
    }
    m_column = column;
    if (!column)
        return;
    column->setParent(this);
    column->setMinimumWidth(0);
    column->setMaximumWidth(QWIDGETSIZE_MAX);
    column->list()->setChevrons(true);
    layout()->addWidget(column);
    column->show();
    connect(column, &ItemsColumn::itemChosen, this, [this](const ShopItem &item) {
        if (AppRouter *router = PageContext::router(this)) {
            // The row is marked as selected only when a router is found, so without one a click
            // changes nothing.
            m_column->list()->setSelectedId(item.id());
            router->push(QVariant::fromValue(item));
        }
    });
}

#include "moc_ItemsPage.cpp"
