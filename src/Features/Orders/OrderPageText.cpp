/*
 * Turns an order and its status code into the plain values the order page lays out: the headline,
 * the detail rows, the delivery label, the seller's name and the bottom bar's buttons. Each
 * function reads only its arguments, the shared status sets and the account-name lookup, so they
 * can be called in any order. The status tables match codes exactly, and a code they do not list
 * falls through to a neutral default.
 */
#include "Features/Orders/OrderPageText.h"

#include "Core/AccountNames.h"
#include "Models/NamedColor.h"

using namespace Qt::StringLiterals;

namespace OrderPageText {

Headline headline(const QString &status)
{
    if (status == u"pending_payment")
        return {u"等待买家付款"_s, u"买家拍下后尚未付款"_s, u"creditcard.fill"_s, NamedColor::orange()};
    // Three codes share one headline, so "paid", "pending" and "pending_ship" read the same on the
    // page.
    if (status == u"pending_ship" || status == u"pending" || status == u"paid")
        return {u"买家已付款，请尽快发货"_s, u"及时发货可提升买家体验"_s, u"shippingbox.fill"_s, NamedColor::orange()};
    if (status == u"shipped")
        return {u"已发货，待买家确认收货"_s, u"等待买家确认收货"_s, u"box.truck.fill"_s, NamedColor::orange()};
    if (status == u"completed")
        return {u"交易成功"_s, u"买家已确认收货"_s, u"checkmark.seal.fill"_s, NamedColor::green()};
    if (status == u"refunding")
        return {u"买家申请退款，请处理"_s, u"请尽快与买家沟通处理"_s, u"arrow.uturn.backward.circle.fill"_s,
                NamedColor::red()};
    if (status == u"refunded")
        return {u"订单已退款"_s, u"款项已退回买家"_s, u"yensign.circle.fill"_s, NamedColor::purple()};
    if (status == u"cancelled" || status == u"closed")
        return {u"交易关闭"_s, u"订单已关闭"_s, u"xmark.circle.fill"_s, NamedColor::gray()};
    // For a code not listed above, the title is the label from OrderStatus::meta and the subtitle
    // stays empty.
    return {OrderStatus::meta(status).label, QString(), u"doc.text.fill"_s, NamedColor::gray()};
}

bool moneyHeld(const QString &status)
{
    // The three paid codes, shipped and refunding hold the money; pending_payment, completed,
    // refunded, cancelled and closed do not.
    return status == u"pending_ship" || status == u"pending" || status == u"paid" || status == u"shipped"
           || status == u"refunding";
}

bool hasDelivery(const Order &order)
{
    // A failure reason alone is enough, so an order with an empty method but a failed delivery
    // still gets the card.
    return !order.deliveryMethod.isEmpty() || !order.deliveryFailReason.isEmpty();
}

QString methodLabel(const QString &method)
{
    if (method == u"manual")
        return u"手动发货"_s;
    if (method == u"auto")
        return u"自动发货"_s;
    if (method == u"scheduled")
        return u"定时发货"_s;
    // Any other method passes through unchanged, so an empty method gives an empty label.
    return method;
}

QString merchantName(const Order &order, const QList<ChatAccount> &chatAccounts, const QString &accountName)
{
    // An empty name counts as none, so the lookup runs with the order's cookieId, an empty second
    // list and the chat accounts.
    if (!accountName.isEmpty())
        return accountName;
    return AccountNames::forId(order.cookieId, {}, chatAccounts);
}

QString receiverText(const Order &order)
{
    QStringList parts;
    if (!order.receiverName.isEmpty())
        parts.append(order.receiverName);
    if (!order.receiverPhone.isEmpty())
        parts.append(order.receiverPhone);
    // A name with an empty phone gives the name alone, with no trailing blank; both empty give an
    // empty string.
    return parts.join(u' ');
}

QList<OrderDetailText::Field> detailRows(const Order &order, const QString &merchant)
{
    QList<OrderDetailText::Field> rows;
    rows.append({u"商家"_s, merchant, false});
    rows.append({u"买家昵称"_s, order.buyerNick.isEmpty() ? order.buyerId : order.buyerNick, true});
    rows.append({u"商品ID"_s, order.itemId, true});
    // A quantity of 1 or 0 adds no row; 3 adds a row reading "3".
    if (order.quantity >= 2)
        rows.append({u"数量"_s, QString::number(order.quantity), false});
    rows.append({u"下单时间"_s, order.placedAt, false});
    // Either a name or an address brings both rows, even when the other is empty; a phone alone
    // adds neither.
    if (!order.receiverName.isEmpty() || !order.receiverAddress.isEmpty()) {
        rows.append({u"收货人"_s, receiverText(order), true});
        rows.append({u"收货地址"_s, order.receiverAddress, true});
    }
    if (order.isRated)
        rows.append({u"评价"_s, u"已评价"_s, false});
    return rows;
}

QString itemTitle(const Order &order)
{
    return order.itemTitle.isEmpty() ? order.itemId : order.itemTitle;
}

QString quantityText(const Order &order)
{
    // Quantity 3 gives "x3" and 1 gives an empty string, the same threshold the detail rows use.
    return order.quantity >= 2 ? u"x"_s + QString::number(order.quantity) : QString();
}

QList<BarItem> menuItems(const QString &status)
{
    QList<BarItem> items;
    // A status found in both sets gets both entries, resend first; copy is appended last for every
    // status.
    if (OrderStatus::shippable().contains(status))
        items.append({BarItem::Kind::Resend, u"重发卡密"_s, u"arrow.triangle.2.circlepath"_s, false, false});
    if (OrderStatus::cancellable().contains(status))
        items.append({BarItem::Kind::Cancel, u"取消订单"_s, u"xmark.circle"_s, false, true});
    items.append({BarItem::Kind::Copy, u"复制订单号"_s, u"doc.on.doc"_s, false, false});
    return items;
}

QList<BarItem> pills(const QString &status)
{
    if (OrderStatus::shippable().contains(status))
        return {{BarItem::Kind::NoLogistics, u"无物流发货"_s, QString(), false, false},
                {BarItem::Kind::Manual, u"手动发货"_s, QString(), true, false}};
    return {{BarItem::Kind::Resend, u"重发卡密"_s, QString(), true, false}};
}

} // namespace OrderPageText
