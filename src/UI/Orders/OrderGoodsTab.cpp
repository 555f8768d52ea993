/*
 * Shows one titled section holding the value grid built from the order's goods fields. There are
 * no margins or spacing, so the pane around it sets the spacing.
 */
#include "UI/Orders/OrderGoodsTab.h"

#include "Features/Orders/OrderDetailText.h"
#include "UI/Orders/OrderPaneParts.h"
#include "UI/Orders/OrderSection.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

OrderGoodsTab::OrderGoodsTab(const Order &order, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"orderGoodsTab"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *goods = new OrderSection(u"商品信息"_s, true, this);
    goods->add(OrderPaneParts::grid(OrderDetailText::goodsFields(order), goods));
    column->addWidget(goods);
}
