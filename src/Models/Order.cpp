#include "Models/Order.h"

#include "Models/Lenient.h"
#include "Models/NamedColor.h"
#include "Models/RecordJson.h"

namespace {

// The words many orders repeat, shared among them.
const QString kOrderStatusWords[] = {
    QStringLiteral("pending_payment"), QStringLiteral("pending_ship"), QStringLiteral("shipped"),
    QStringLiteral("completed"), QStringLiteral("refunding"), QStringLiteral("refunded"),
    QStringLiteral("cancelled"), QStringLiteral("closed"), QStringLiteral("pending"), QStringLiteral("paid"),
};
const QString kOrderDeliveryMethods[] = {QStringLiteral("auto"), QStringLiteral("manual")};

} // namespace

Order Order::fromJson(const QJsonObject &o)
{
    enum Field {
        OrderId, CookieId, ItemId, ItemTitle, ItemImage, BuyerId, BuyerNick, BuyerAvatar, ChatId,
        SkuInfo, Quantity, Amount, Status, IsBargain, IsRated, ReceiverName, ReceiverPhone,
        ReceiverAddress, DeliveryMethod, DeliveryContent, DeliveryFailReason, PlacedAt, CreatedAt
    };
    static constexpr Key keys[] = {
        Key("order_id"), Key("cookie_id"), Key("item_id"), Key("item_title"), Key("item_image"),
        Key("buyer_id"), Key("buyer_fish_nick"), Key("buyer_avatar"), Key("chat_id"),
        Key("sku_info"), Key("quantity"), Key("amount"), Key("status"), Key("is_bargain"),
        Key("is_rated"), Key("receiver_name"), Key("receiver_phone"), Key("receiver_address"),
        Key("delivery_method"), Key("delivery_content"), Key("delivery_fail_reason"),
        Key("placed_at"), Key("created_at"),
    };
    using namespace Lenient;
    Order r;
    QString placed;
    QString created;
    RecordJson::visitKeys(o, keys, [&](qsizetype field, QJsonValueConstRef v) {
        switch (field) {
        case OrderId: r.orderId = str(v); break;
        case CookieId: r.cookieId = str(v); break;
        case ItemId: r.itemId = str(v); break;
        case ItemTitle: r.itemTitle = str(v); break;
        case ItemImage: r.itemImage = str(v); break;
        case BuyerId: r.buyerId = str(v); break;
        case BuyerNick: r.buyerNick = str(v); break;
        case BuyerAvatar: r.buyerAvatar = str(v); break;
        case ChatId: r.chatId = str(v); break;
        case SkuInfo: r.skuInfo = str(v); break;
        case Quantity: r.quantity = integer(v, 1); break;
        case Amount: r.amount = str(v); break;
        case Status:
            r.status = str(v);
            RecordJson::shareKnown(r.status, kOrderStatusWords);
            break;
        case IsBargain: r.isBargain = boolean(v, false); break;
        case IsRated: r.isRated = boolean(v, false); break;
        case ReceiverName: r.receiverName = str(v); break;
        case ReceiverPhone: r.receiverPhone = str(v); break;
        case ReceiverAddress: r.receiverAddress = str(v); break;
        case DeliveryMethod:
            r.deliveryMethod = str(v);
            RecordJson::shareKnown(r.deliveryMethod, kOrderDeliveryMethods);
            break;
        case DeliveryContent: r.deliveryContent = str(v); break;
        case DeliveryFailReason: r.deliveryFailReason = str(v); break;
        case PlacedAt: placed = str(v); break;
        case CreatedAt: created = str(v); break;
        }
    });
    r.placedAt = RecordJson::displayDateTime(placed.isEmpty() ? created : placed);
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
    const QJsonValue data = reply.toObject().value(Key("data"));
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
