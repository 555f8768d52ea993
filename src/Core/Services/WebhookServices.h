#pragma once

#include "Core/CancelToken.h"

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The refund notification of a delivery card: a webhook the server calls when
// a buyer asks for a refund of an order delivered with the card, plus the
// address through which the usage state of delivered codes is queried.
namespace API {

struct RefundWebhook
{
    std::optional<qint64> id;
    QString name = QStringLiteral("退款通知");
    QString description;
    QString url;                           // "webhook_url"
    QString method = QStringLiteral("POST"); // "POST", "PUT" or "PATCH"
    QString headers = QStringLiteral("{}");  // a JSON object as text
    QString templateText;                  // "payload_template"
    QString secret;                        // the operator's shared secret, sent back unchanged
    bool active = true;                    // "is_active"
    QString queryUrl;                      // "query_url"
    QString queryMethod;                   // "query_http_method", as it comes
    QString queryTemplate;                 // "query_template"

    static RefundWebhook fromJson(const QJsonObject &obj);
    // The 14-key save body; `headers` is the caller's parsed headers object.
    QJsonObject payload(const QJsonObject &headers, const QString &cardName) const;

    friend bool operator==(const RefundWebhook &, const RefundWebhook &) = default;
};

// The card's configuration; none when the card has none yet. A refused reply
// fails ("加载失败" without a server message), so the page never offers
// defaults to save over the server's configuration.
QCoro::Task<std::optional<RefundWebhook>> cardWebhook(qint64 cardId, CancelToken cancel = {});
// Returns the server's message, else "保存成功".
QCoro::Task<QString> saveCardWebhook(qint64 cardId, RefundWebhook webhook, QJsonObject headers,
                                     QString cardName, CancelToken cancel = {});
// Has the server send a test notification; returns its message, else "测试已发送".
QCoro::Task<QString> testWebhook(qint64 id, CancelToken cancel = {});
QCoro::Task<void> deleteWebhook(qint64 id, CancelToken cancel = {});

} // namespace API
