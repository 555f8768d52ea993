#pragma once

#include "Models/Order.h"

#include <QWidget>

// The order pane's second tab: the goods bought (title, item id, the
// variant (规格), quantity and amount paid). No picture.
class OrderGoodsTab : public QWidget
{
    Q_OBJECT

public:
    explicit OrderGoodsTab(const Order &order, QWidget *parent = nullptr);
};
