#include "Models/Order.h"

#include "Core/Lenient.h"
#include "Models/NamedColor.h"

Order Order::fromJson(const QJsonObject &o)
{
    using namespace Lenient;
    Order r;
    r.orderId = str(o, u"order_id");
    r.cookieId = str(o, u"cookie_id");
    r.itemId = str(o, u"item_id");
    r.itemTitle = str(o, u"item_title");
    r.itemImage = str(o, u"item_image");
    r.buyerId = str(o, u"buyer_id");
    r.buyerNick = str(o, u"buyer_fish_nick");
    r.buyerAvatar = str(o, u"buyer_avatar");
    r.chatId = str(o, u"chat_id");
    r.skuInfo = str(o, u"sku_info");
    r.quantity = integer(o, u"quantity", 1);
    r.amount = str(o, u"amount");
    r.status = str(o, u"status");
    r.isBargain = boolean(o, u"is_bargain", false);
    r.isRated = boolean(o, u"is_rated", false);
    r.receiverName = str(o, u"receiver_name");
    r.receiverPhone = str(o, u"receiver_phone");
    r.receiverAddress = str(o, u"receiver_address");
    r.deliveryMethod = str(o, u"delivery_method");
    r.deliveryContent = str(o, u"delivery_content");
    r.deliveryFailReason = str(o, u"delivery_fail_reason");
    QString placed = str(o, u"placed_at");
    if (placed.isEmpty())
        placed = str(o, u"created_at");
    r.placedAt = PJ::dateTimeText(placed);
    return r;
}

size_t qHash(const Order &o, size_t seed)
{
    seed = qHashMulti(seed, o.orderId, o.cookieId, o.itemId, o.itemTitle, o.itemImage, o.buyerId,
                      o.buyerNick, o.buyerAvatar, o.chatId, o.skuInfo, o.quantity);
    return qHashMulti(seed, o.amount, o.status, o.isBargain, o.isRated, o.receiverName,
                      o.receiverPhone, o.receiverAddress, o.deliveryMethod, o.deliveryContent,
                      o.deliveryFailReason, o.placedAt);
}

OrderDetailResponse OrderDetailResponse::fromJson(const QJsonValue &reply)
{
    OrderDetailResponse r;
    if (!reply.isObject())
        return r;
    const QJsonValue data = reply.toObject().value(u"data");
    if (data.isObject())
        r.data = Order::fromJson(data.toObject());
    return r;
}

namespace OrderStatus {

const QList<Filter> &filters()
{
    static const QList<Filter> list{
        {QStringLiteral("全部"), QString()},
        {QStringLiteral("待付款"), QStringLiteral("pending_payment")},
        {QStringLiteral("待发货"), QStringLiteral("pending_ship")},
        {QStringLiteral("已发货"), QStringLiteral("shipped")},
        {QStringLiteral("已完成"), QStringLiteral("completed")},
        {QStringLiteral("退款中"), QStringLiteral("refunding")},
        {QStringLiteral("已退款"), QStringLiteral("refunded")},
        {QStringLiteral("已关闭"), QStringLiteral("cancelled")},
    };
    return list;
}

const QSet<QString> &shippable()
{
    static const QSet<QString> set{QStringLiteral("pending_ship"), QStringLiteral("pending"),
                                   QStringLiteral("paid"), QStringLiteral("待发货")};
    return set;
}

const QSet<QString> &cancellable()
{
    static const QSet<QString> set{QStringLiteral("pending_payment"), QStringLiteral("pending_ship"),
                                   QStringLiteral("pending"), QStringLiteral("paid"),
                                   QStringLiteral("待付款"), QStringLiteral("待发货")};
    return set;
}

Meta meta(const QString &status)
{
    if (status == u"pending_payment")
        return {QStringLiteral("待付款"), NamedColor::orange()};
    if (status == u"pending_ship" || status == u"pending" || status == u"paid")
        return {QStringLiteral("待发货"), NamedColor::blue()};
    if (status == u"shipped")
        return {QStringLiteral("已发货"), NamedColor::teal()};
    if (status == u"completed")
        return {QStringLiteral("交易成功"), NamedColor::green()};
    if (status == u"cancelled" || status == u"closed")
        return {QStringLiteral("交易关闭"), NamedColor::gray()};
    if (status == u"refunding")
        return {QStringLiteral("退款中"), NamedColor::red()};
    if (status == u"refunded")
        return {QStringLiteral("已退款"), NamedColor::purple()};
    if (status.isEmpty())
        return {QStringLiteral("未知状态"), NamedColor::gray()};
    return {status, NamedColor::gray()};
}

} // namespace OrderStatus
