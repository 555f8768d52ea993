/*
 * Decodes orders from either a parsed JSON object or a JsonReader through one builder, so both
 * paths apply the same per-key rules, and defines the status vocabulary the order screens use. The
 * key table and field enum pick the member each key fills; the builder collects values as keys
 * arrive and finish() derives the display time once all are seen. Status helpers map raw codes,
 * and two Chinese labels the server may send, to tabs, action sets, labels and colours.
 */
#include "Models/Order.h"

#include "Models/JsonReader.h"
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

namespace {

// In byte order, as a parsed object holds its keys.
enum OrderField {
    // Each enumerator is the index of the key at the same position in kOrderKeys, so a new key
    // must go into both at the same sorted place.
    OrderAmount, OrderBuyerAvatar, OrderBuyerNick, OrderBuyerId, OrderChatId, OrderCookieId, OrderCreatedAt,
    OrderDeliveryContent, OrderDeliveryFailReason, OrderDeliveryMethod, OrderIsBargain, OrderIsRated,
    OrderItemId, OrderItemImage, OrderItemTitle, OrderOrderId, OrderPlacedAt, OrderQuantity,
    OrderReceiverAddress, OrderReceiverName, OrderReceiverPhone, OrderSkuInfo, OrderStatusField
};
constexpr Key kOrderKeys[] = {
    Key("amount"), Key("buyer_avatar"), Key("buyer_fish_nick"), Key("buyer_id"), Key("chat_id"),
    Key("cookie_id"), Key("created_at"), Key("delivery_content"), Key("delivery_fail_reason"),
    Key("delivery_method"), Key("is_bargain"), Key("is_rated"), Key("item_id"), Key("item_image"),
    Key("item_title"), Key("order_id"), Key("placed_at"), Key("quantity"), Key("receiver_address"),
    Key("receiver_name"), Key("receiver_phone"), Key("sku_info"), Key("status"),
};

// One field of an order from a value of a parsed document or of the reader.
struct OrderBuild
{
    Order r;
    QString placed;
    QString created;

    template<class V>
    void set(qsizetype field, const V &v)
    {
            switch (field) {
        case OrderOrderId: r.orderId = Lenient::str(v); break;
        case OrderCookieId: r.cookieId = Lenient::str(v); break;
        case OrderItemId: r.itemId = Lenient::str(v); break;
        case OrderItemTitle: r.itemTitle = Lenient::str(v); break;
        case OrderItemImage: r.itemImage = Lenient::str(v); break;
        case OrderBuyerId: r.buyerId = Lenient::str(v); break;
        case OrderBuyerNick: r.buyerNick = Lenient::str(v); break;
        case OrderBuyerAvatar: r.buyerAvatar = Lenient::str(v); break;
        case OrderChatId: r.chatId = Lenient::str(v); break;
        case OrderSkuInfo: r.skuInfo = Lenient::str(v); break;
        // A missing or unreadable quantity counts as one, matching the member's default.
        case OrderQuantity: r.quantity = Lenient::integer(v, 1); break;
        case OrderAmount: r.amount = Lenient::str(v); break;
        case OrderStatusField:
            r.status = Lenient::str(v);
            // The decoded status is passed through the shared word list above; delivery methods
            // get the same treatment below.
            RecordJson::shareKnown(r.status, kOrderStatusWords);
            break;
        case OrderIsBargain: r.isBargain = Lenient::boolean(v, false); break;
        case OrderIsRated: r.isRated = Lenient::boolean(v, false); break;
        case OrderReceiverName: r.receiverName = Lenient::str(v); break;
        case OrderReceiverPhone: r.receiverPhone = Lenient::str(v); break;
        case OrderReceiverAddress: r.receiverAddress = Lenient::str(v); break;
        case OrderDeliveryMethod:
            r.deliveryMethod = Lenient::str(v);
            RecordJson::shareKnown(r.deliveryMethod, kOrderDeliveryMethods);
            break;
        case OrderDeliveryContent: r.deliveryContent = Lenient::str(v); break;
        case OrderDeliveryFailReason: r.deliveryFailReason = Lenient::str(v); break;
        // Both times stay raw text because created_at arrives before placed_at in key order, so
        // the choice between them waits for finish().
        case OrderPlacedAt: placed = Lenient::str(v); break;
        case OrderCreatedAt: created = Lenient::str(v); break;
        }
    }

    Order finish()
    {
        // The placement time wins; the creation time is used only when placed_at is missing or
        // reads as empty.
        r.placedAt = RecordJson::displayDateTime(placed.isEmpty() ? created : placed);
        return std::move(r);
    }
};

} // namespace

Order Order::fromJson(const QJsonObject &o)
{
    OrderBuild b;
    // Both decoding paths feed the same set(), so the per-key rules cannot drift apart; the lambda
    // receives the key's index in kOrderKeys.
    RecordJson::visitKeys(o, kOrderKeys, [&](qsizetype field, QJsonValueConstRef v) { b.set(field, v); });
    return b.finish();
}

Order Order::read(JsonReader &reader)
{
    OrderBuild b;
    // The reader's value goes through the same template, picking whichever Lenient overload
    // matches its type.
    RecordJson::readKeys(reader, kOrderKeys, [&](qsizetype field, JsonReader &in) { b.set(field, in.value()); });
    return b.finish();
}

size_t qHash(const Order &o, size_t seed)
{
    // Every member the defaulted operator== compares is hashed, over two qHashMulti calls with the
    // seed chained, so equal orders hash equal; a new member belongs in both.
    seed = qHashMulti(seed, o.orderId, o.cookieId, o.itemId, o.itemTitle, o.itemImage, o.buyerId,
                      o.buyerNick, o.buyerAvatar, o.chatId, o.skuInfo, o.quantity);
    return qHashMulti(seed, o.amount, o.status, o.isBargain, o.isRated, o.receiverName,
                      o.receiverPhone, o.receiverAddress, o.deliveryMethod, o.deliveryContent,
                      o.deliveryFailReason, o.placedAt);
}

OrderDetailResponse OrderDetailResponse::fromJson(const QJsonValue &reply)
{
    OrderDetailResponse r;
    // A reply that is not an object, or whose "data" is missing or not an object, yields a
    // response with no order.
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
    // The first tab has an empty status and so applies no filter; the closed tab queries
    // "cancelled" only, while meta() also labels "closed" as closed.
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
    // These sets hold both codes and the Chinese label, so a raw status matches without passing
    // through code() first.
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

QString code(const QString &status)
{
    // Only these two labels are mapped; other Chinese labels such as "已发货" come back unchanged.
    if (status == u"待付款")
        return QStringLiteral("pending_payment");
    if (status == u"待发货")
        return QStringLiteral("pending_ship");
    return status;
}

Meta meta(const QString &status)
{
    // Several codes share one label: "pending" and "paid" show as awaiting shipment, "closed" like
    // "cancelled".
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
    // Any other text, including a Chinese label not first passed through code(), is shown as
    // itself in gray.
    return {status, NamedColor::gray()};
}

} // namespace OrderStatus
