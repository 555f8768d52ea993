#pragma once

#include "Features/Orders/OrderDetailText.h"
#include "Models/Order.h"
#include "UI/Orders/OrderPageCard.h"

#include <QList>

class OrderNumberLabel;
class QLabel;
class QToolButton;

// The order card of the order page: the item (picture, title of at most
// three lines, SKU and "小刀" tags, "¥" and the amount, "x" and the quantity
// from 2 on), the price line "成交价" (with "（在支付宝担保账户中）" while the
// trade holds the money), and the order number row with its "复制" button. A click anywhere on the number row (except "复制") opens or
// closes the order details under it: the labelled rows of
// OrderPageText::detailRows, each with "复制" where it applies.
class OrderItemCard : public OrderPageCard
{
    Q_OBJECT

public:
    OrderItemCard(const Order &order, const QString &merchant, bool expanded, QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    void toggle() { setExpanded(!m_expanded); }

    QLabel *titleLabel() const { return m_title; }
    QStringList tagTexts() const;
    QString priceText() const;
    QString quantityText() const;
    QWidget *numberRow() const { return m_numberRow; }
    QToolButton *numberCopy() const { return m_numberCopy; }
    OrderNumberLabel *numberLabel() const { return m_number; }
    // "（在支付宝担保账户中）" beside the price; null when the money is not held.
    QLabel *heldNote() const { return m_heldNote; }
    QWidget *details() const { return m_details; }
    // The label and shown value of every detail row ("+copy" after a value
    // with a copy button), in order.
    QStringList detailTexts() const;

Q_SIGNALS:
    void expandedChanged(bool expanded);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    bool m_expanded;
    QLabel *m_title = nullptr;
    QList<QLabel *> m_tags;
    QLabel *m_price = nullptr;
    QLabel *m_quantity = nullptr;
    QLabel *m_chevron = nullptr;
    QWidget *m_numberRow = nullptr;
    QToolButton *m_numberCopy = nullptr;
    OrderNumberLabel *m_number = nullptr;
    QLabel *m_heldNote = nullptr;
    QWidget *m_details = nullptr;
    QList<OrderDetailText::Field> m_rows;
    QList<QLabel *> m_secondary;
};
