#pragma once

#include "Features/Orders/OrderDetailText.h"
#include "Models/Chat.h"
#include "Models/Order.h"

#include <QColor>
#include <QList>
#include <QString>

// What the pushed order page shows for an order, as plain values: the status
// headline, the rows of the expandable details, the delivery card's label,
// the seller's name and the bottom bar's buttons and menu. The page only
// lays these out.
namespace OrderPageText {

struct Headline
{
    QString title;
    QString sub; // may be empty
    QString icon;
    QColor color;

    friend bool operator==(const Headline &, const Headline &) = default;
};

// By the status code (exact match); any other status: the status label, no
// subtitle, "doc.text.fill", gray.
Headline headline(const QString &status);

// The order's money is still held for the trade ("（在支付宝担保账户中）"
// under the price): paid and not yet shipped, shipped, or a refund asked
// for. Not before payment, nor once the trade is done, refunded or closed,
// nor for a status this table does not know.
bool moneyHeld(const QString &status);

// The delivery card shows for a delivery method or a failure reason.
bool hasDelivery(const Order &order);
// "manual" → "手动发货", "auto" → "自动发货", "scheduled" → "定时发货", any
// other method as it is; empty for none.
QString methodLabel(const QString &method);

// The seller's name: the chat's display name of the account (as it is, even
// when empty), else the looked-up account name, else the account id.
QString merchantName(const Order &order, const QList<ChatAccount> &chatAccounts, const QString &accountName);

// The receiver's name and phone, the non-empty ones joined by one blank.
QString receiverText(const Order &order);

// The rows of the expanded order card, in order: 商家, 买家昵称, 商品ID,
// 数量 (2 or more only), 下单时间, 收货人 and 收货地址 (for a name or an
// address), 评价 (rated only).
QList<OrderDetailText::Field> detailRows(const Order &order, const QString &merchant);

// The card's title: the item title, else the item id.
QString itemTitle(const Order &order);
// "x" and the quantity from 2 on; empty below.
QString quantityText(const Order &order);

// One button of the bottom bar or entry of its "更多" menu.
struct BarItem
{
    enum class Kind { Resend, Cancel, Copy, NoLogistics, Manual };
    Kind kind;
    QString title;
    QString icon;      // menu entries only
    bool filled = false;
    bool destructive = false;

    friend bool operator==(const BarItem &, const BarItem &) = default;
};

// The "更多" menu: "重发卡密" (shippable statuses), "取消订单" (cancellable
// statuses), "复制订单号" (always).
QList<BarItem> menuItems(const QString &status);
// The pills after the menu: "无物流发货" and the filled "手动发货" for a
// shippable status, else the filled "重发卡密". Resending is thus reachable
// exactly once.
QList<BarItem> pills(const QString &status);

} // namespace OrderPageText
