/*
 * Stateless functions turning Order and CardStatusItem values into the pane's buttons, rows and
 * labels. actions picks buttons from the OrderStatus sets, statusAfter gives the status
 * OrderDetailModel shows after an accepted action whose reload failed, and needsCardQuery decides
 * whether the model queries card-key states at all. Everything is recomputed on each call from the
 * values passed in.
 */
#include "Features/Orders/OrderDetailText.h"

#include "Core/AccountNames.h"
#include "Models/Lenient.h"
#include "Models/NamedColor.h"

using namespace Qt::StringLiterals;

namespace OrderDetailText {

// An empty value shows as "-".
QString Field::shown() const { return value.isEmpty() ? u"-"_s : value; }

QList<ActionButton> actions(const QString &status)
{
    QList<ActionButton> out;
    // A status that is both shippable and cancellable gets four buttons (manual delivery primary,
    // cancel danger); a status in neither set gets only the resend.
    if (OrderStatus::shippable().contains(status)) {
        out.append({Action::ManualDelivery, actionTitle(Action::ManualDelivery), true, false});
        out.append({Action::NoLogisticsDelivery, actionTitle(Action::NoLogisticsDelivery), false, false});
    }
    out.append({Action::ResendCard, actionTitle(Action::ResendCard), false, false});
    if (OrderStatus::cancellable().contains(status))
        out.append({Action::Cancel, actionTitle(Action::Cancel), false, true});
    return out;
}

QString actionTitle(Action action)
{
    switch (action) {
    case Action::ManualDelivery: return u"手动发货"_s;
    case Action::NoLogisticsDelivery: return u"无物流发货"_s;
    case Action::ResendCard: return u"重发卡密"_s;
    case Action::Cancel: return u"取消订单"_s;
    }
    // Reached only by a value outside the four actions.
    return {};
}

QString confirmMessage(Action action, const QString &orderNo)
{
    switch (action) {
    // Only the manual delivery and the cancel name the order number in their message.
    case Action::ManualDelivery: return u"将为订单 "_s + orderNo + u" 执行发货。"_s;
    case Action::NoLogisticsDelivery: return u"将以无需物流方式确认发货。"_s;
    case Action::ResendCard: return u"将重新提取并发送新的卡券内容（会消耗库存）。"_s;
    case Action::Cancel: return u"取消后无法恢复，确认取消订单 "_s + orderNo + u"？"_s;
    }
    return {};
}

bool isDestructive(Action action) { return action == Action::Cancel; }

QString title(const Order &order) { return order.itemTitle.isEmpty() ? order.itemId : order.itemTitle; }

QString money(const QString &amount) { return u"¥"_s + amount; }

QString deliveryLabel(const QString &method)
{
    if (method.isEmpty())
        return u"-"_s;
    if (method == "manual"_L1)
        return u"手动发货"_s;
    if (method == "auto"_L1)
        return u"自动发货"_s;
    if (method == "scheduled"_L1)
        return u"定时发货"_s;
    // An unknown method passes through unchanged, e.g. "express" shows as "express".
    return method;
}

std::optional<QString> statusAfter(Action action)
{
    switch (action) {
    case Action::ManualDelivery:
    case Action::NoLogisticsDelivery:
        return u"shipped"_s;
    case Action::Cancel:
        return u"cancelled"_s;
    // A resend falls through to no status, so perform keeps the status the reload gave.
    case Action::ResendCard:
        break;
    }
    return std::nullopt;
}

QString sellerText(const QString &accountName, const QString &cookieId)
{
    // Without a known name, the text comes from AccountNames::forId given only the id and an empty
    // account list.
    return accountName.isEmpty() ? AccountNames::forId(cookieId, {}) : accountName;
}

QString sellerHint(const QString &accountName, const QString &cookieId)
{
    // The hint is built from the text the row actually shows, so it can tell a name from the bare
    // id.
    return AccountNames::idHint(sellerText(accountName, cookieId), cookieId);
}

bool showsReceiver(const Order &order) { return !order.receiverName.isEmpty() || !order.receiverAddress.isEmpty(); }

QList<Field> buyerFields(const Order &order, const QString &accountName)
{
    // Buyer nickname and id carry copy buttons; the seller row does not, and carries the hint
    // instead.
    return {{u"买家昵称"_s, order.buyerNick, true},
            {u"买家 ID"_s, order.buyerId, true},
            {u"卖家账号"_s, sellerText(accountName, order.cookieId), false, sellerHint(accountName, order.cookieId)}};
}

QList<Field> receiverFields(const Order &order)
{
    return {{u"收货人"_s, order.receiverName, false},
            {u"收货电话"_s, order.receiverPhone, true},
            {u"收货地址"_s, order.receiverAddress, true}};
}

QList<Field> orderFields(const Order &order)
{
    // Unlike goodsFields, this list adds "规格" only when the order has one.
    QList<Field> out = {{u"下单时间"_s, order.placedAt, false},
                        {u"商品数量"_s, QString::number(order.quantity), false},
                        {u"实际支付"_s, money(order.amount), false}};
    if (!order.skuInfo.isEmpty())
        out.append({u"规格"_s, order.skuInfo, false});
    return out;
}

QList<Field> goodsFields(const Order &order)
{
    return {{u"商品标题"_s, order.itemTitle, true},
            {u"商品 ID"_s, order.itemId, true},
            {u"规格"_s, order.skuInfo, false},
            {u"数量"_s, QString::number(order.quantity), false},
            {u"实付金额"_s, money(order.amount), false}};
}

bool needsCardQuery(const Order &order)
{
    // Example: empty content gives false, exactly "无物流发货" gives false, any other text gives true.
    return !order.deliveryContent.isEmpty() && order.deliveryContent != u"无物流发货"_s;
}

QColor cardStatusColor(const QString &status)
{
    if (status == "used"_L1)
        return NamedColor::green();
    if (status == "unredeemed"_L1)
        return NamedColor::blue();
    if (status == "in_use"_L1)
        return NamedColor::red();
    return NamedColor::gray();
}

QString cardTimeLine(const CardStatusItem &item)
{
    // When both times are set, the use time wins.
    if (!item.injectedAt.isEmpty())
        return u"使用时间 "_s + PJ::dateTimeText(item.injectedAt);
    if (!item.redeemedAt.isEmpty())
        return u"兑换时间 "_s + PJ::dateTimeText(item.redeemedAt);
    return {};
}

QString shortCode(const QString &code)
{
    // Example: "12345" becomes "…2345"; "1234" stays "1234".
    return code.size() >= 5 ? u"…"_s + code.right(4) : code;
}

QString badgeText(const CardStatusItem &item)
{
    return shortCode(item.code) + u' ' + (item.statusText.isEmpty() ? u"未知"_s : item.statusText);
}

// Fewer than two keys return them all; an empty list returns empty.
QList<CardStatusItem> badgeItems(const QList<CardStatusItem> &cards) { return cards.mid(0, 2); }

} // namespace OrderDetailText
