#include "UI/Items/ItemsPage.h"

#include "Core/AppRouter.h"
#include "UI/Items/ItemsColumn.h"
#include "UI/Look/PageContext.h"

#include <QVBoxLayout>

ItemsPage::ItemsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ItemsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_column = new ItemsColumn(QStringLiteral("商品管理"), this);
    column->addWidget(m_column);
    connect(m_column, &ItemsColumn::itemChosen, this, [this](const ShopItem &item) {
        if (AppRouter *router = PageContext::router(this))
            router->push(QVariant::fromValue(item));
    });
}

#include "moc_ItemsPage.cpp"
