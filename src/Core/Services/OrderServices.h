#pragma once

#include "Core/APIClient.h"
#include "Models/Order.h"
#include "Models/OrderSummary.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <optional>

// One order and the order figures: detail, the server-side order actions, the
// chat with the order's buyer, the day-by-day trend, one account's statistics
// and the AI-written product description used while publishing.
namespace API {

// Order actions (path segment) and the time each may take on the server.
inline const QString kManualDelivery = QStringLiteral("manual-delivery");
inline const QString kNoLogisticsDelivery = QStringLiteral("no-logistics-delivery");
inline const QString kCancelOrder = QStringLiteral("cancel");
inline constexpr std::chrono::milliseconds kOrderActionTimeout{120'000};
inline constexpr std::chrono::milliseconds kNoLogisticsTimeout{600'000};

// One day of the order trend.
struct TrendPoint
{
    QString date;
    double amount = 0;
    qint64 count = 0;

    const QString &id() const { return date; }
    friend bool operator==(const TrendPoint &, const TrendPoint &) = default;
};

// The order, or none when the server sends no readable order.
QCoro::Task<std::optional<Order>> orderDetail(QString orderNo, bool refresh, CancelToken cancel = {});

// POST "/api/v1/orders/<action>" with `body` and the action's own time-out;
// returns the server's text (possibly empty). A body holding a number that is
// not finite is refused before sending.
QCoro::Task<QString> orderAction(QString action, QJsonObject body, std::chrono::milliseconds timeout,
                                 CancelToken cancel = {});

// Extracts and sends the delivered goods again.
QCoro::Task<QString> resendCard(QString orderNo, CancelToken cancel = {});

// The conversation id of the order's buyer.
QCoro::Task<QString> orderChatId(QString orderNo, CancelToken cancel = {});

// One page of the order list. The orders are read one by one: an element
// that is not a JSON object is left out (counted in `skipped`) and the rest
// of the page stays. "data" missing or not a list reads as no orders;
// "total_pages" is read as it comes (the list raises it to at least 1).
struct OrderPage
{
    QList<Order> data;
    qint64 total = 0;
    qint64 totalPages = 1;
    int skipped = 0;

    static OrderPage fromJson(const QJsonObject &obj);
    // The same page read in one pass straight from the reply's bytes; none
    // when the reader gives up (see JsonReader), and the bytes are then for
    // fromJson over QJsonDocument.
    static std::optional<OrderPage> fromJsonBytes(const QByteArray &bytes);
};

// GET "/api/v1/orders" with "page" and "page_size", and "cookie_id",
// "status" and "search" (as typed) each only when not empty.
QCoro::Task<OrderPage> orders(QString accountId, QString status, QString search, int page, int pageSize,
                              CancelToken cancel = {});

QCoro::Task<QList<TrendPoint>> orderTrend(CancelToken cancel = {});

// `dateType`: "today", "recent1d", "recent7d", "recent30d" or "customDate";
// `range` "yyyyMMdd|yyyyMMdd" for "customDate", else empty (still sent).
QCoro::Task<OrderSummary> orderSummary(qint64 accountPk, QString dateType, QString range, CancelToken cancel = {});

// Empty arguments are left out, except the title; `price` goes out as a
// number when it reads as one (a price that is not finite is refused).
QCoro::Task<QString> generateProductDescription(QString title, QString description, QString category,
                                                QString brand, QString condition, QString price,
                                                QString instruction, CancelToken cancel = {});

} // namespace API
