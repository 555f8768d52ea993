#pragma once

#include "Features/Orders/OrderListModel.h"
#include "Models/Order.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>

class QAbstractScrollArea;

// Paints one order of a long order list: the buyer with avatar and status,
// the item picture, title (two lines at most) with its SKU and "小刀" tags and
// quantity, the price, the seller account and time, and — for a failed
// delivery — a red line with the reason. It reads the order from the model
// (`kOrderRole`, an Order) and the account's display name (`kAccountNameRole`)
// and changes nothing; pictures come from the image store and the view
// repaints when one arrives. Only the rows the view asks for are painted.
class OrderRow : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kOrderRole = OrderListModel::OrderRole;
    static constexpr int kUnconfirmedRole = OrderListModel::UnconfirmedRole;
    static constexpr int kAccountNameRole = OrderListModel::AccountNameRole;
    static constexpr int kImage = 56;
    static constexpr int kAvatar = 24;
    static constexpr int kPadH = 16;
    static constexpr int kPadV = 10;

    // `view` is repainted when a picture arrives (an item view or the order list).
    explicit OrderRow(QAbstractScrollArea *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Paint calls so far (the long-list test counts them).
    int paintCount() const { return m_paints; }

    // The buyer's name as shown: nickname, else id, else "买家".
    static QString buyerName(const Order &order);
    // The status label's colour: orange for the waiting statuses, else the
    // status vocabulary's colour.
    static QColor statusColor(const QString &status);
    // The status as the row names it: the vocabulary's label, with
    // " · 待确认" while it comes from an action not yet read back.
    static QString statusText(const Order &order, bool unconfirmed);
    // The amount split at its first "." with empty pieces dropped.
    static QStringList priceParts(const QString &amount);
    // "发货失败：" and the reason; empty without a reason.
    static QString failureText(const Order &order);

    // The height of a row for an order at a width.
    int rowHeight(const Order &order, int width) const;

private:
    struct Geometry;
    Geometry layout(const Order &order, const QString &accountName, const QRect &rect,
                    bool unconfirmed = false) const;

    QPointer<QAbstractScrollArea> m_view;
    mutable int m_paints = 0;
};
