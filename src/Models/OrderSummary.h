#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// A count of orders with their money amount.
struct OrderMetric
{
    qint64 count = 0;
    double amount = 0;

    // One metric object ("count", "amount"); anything else reads as zero.
    static OrderMetric fromJson(const QJsonValue &value);

    friend bool operator==(const OrderMetric &a, const OrderMetric &b)
    {
        return a.count == b.count && a.amount == b.amount;
    }
};

// The order statistics of one period, for one account or summed over several.
struct OrderSummary
{
    QString start; // display texts as the server writes them
    QString end;
    OrderMetric total;
    OrderMetric revenue;
    OrderMetric refund;
    QHash<QString, OrderMetric> statuses; // status key -> metric

    // The "data" object of the order-summary reply; never fails.
    static OrderSummary fromJson(const QJsonObject &data);

    // Sums the summaries; start and end come as a pair from the first summary
    // whose start is not empty. Counts saturate at the 64-bit limits.
    static OrderSummary combine(const QList<OrderSummary> &list);

    // The sum of the metrics of the given status keys (a repeated key counts twice).
    OrderMetric status(const QList<QString> &keys) const;

    friend bool operator==(const OrderSummary &, const OrderSummary &) = default;
};
