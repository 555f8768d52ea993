#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class JsonReader;

// A marketplace order of one seller account, read-only on the client.
struct Order
{
    QString orderId; // the marketplace order number; the record's identity
    QString cookieId; // the seller account's id
    QString itemId;
    QString itemTitle;
    QString itemImage;
    QString buyerId;
    QString buyerNick;
    QString buyerAvatar;
    QString chatId;
    QString skuInfo;
    qint64 quantity = 1;
    QString amount;
    QString status;
    bool isBargain = false;
    bool isRated = false;
    QString receiverName;
    QString receiverPhone;
    QString receiverAddress;
    QString deliveryMethod;
    QString deliveryContent;
    QString deliveryFailReason;
    QString placedAt; // display form "yyyy-MM-dd HH:mm" when the time could be read

    const QString &id() const { return orderId; }

    static Order fromJson(const QJsonObject &obj);
    // The same record from the object that is the reader's next value, read
    // in one pass straight from the bytes (see JsonReader for when it gives up).
    static Order read(JsonReader &reader);

    friend bool operator==(const Order &, const Order &) = default;
};

size_t qHash(const Order &o, size_t seed = 0);

// The reply of the single-order request: the order, or none when the reply
// carries no readable order.
struct OrderDetailResponse
{
    std::optional<Order> data;

    static OrderDetailResponse fromJson(const QJsonValue &reply);
    // Decoding never fails on content: any JSON value gives a response.
    static std::optional<OrderDetailResponse> fromJsonValue(const QJsonValue &reply, QString *error)
    {
        Q_UNUSED(error);
        return fromJson(reply);
    }
};

// The fixed order status vocabulary.
namespace OrderStatus {

struct Filter
{
    QString label;
    QString status; // the "status" query value; empty means no filter
};

struct Meta
{
    QString label;
    QColor color;
};

// The status tabs of the order lists, in order.
const QList<Filter> &filters();
// Statuses in which an order offers the delivery actions.
const QSet<QString> &shippable();
// Statuses in which an order offers cancelling.
const QSet<QString> &cancellable();
// The label and colour a status is shown with.
Meta meta(const QString &status);
// The code of a status the server wrote as its Chinese label ("待付款" is
// "pending_payment", "待发货" is "pending_ship"); any other text unchanged.
QString code(const QString &status);

} // namespace OrderStatus
