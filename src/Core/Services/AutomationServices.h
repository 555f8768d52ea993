#pragma once

#include "Core/CancelToken.h"
#include "Models/BlockRule.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoroTask>

// Per-account automation: the message sent when a buyer confirms receipt,
// automatic rating, the default reply, and the delivery-block rules. Reads
// that fill an editor fail on a refused reply, so the editor never shows (and
// later saves) defaults in place of the server's settings.
namespace API {

// Message sent after the buyer confirms receipt.
struct ConfirmReceiptConfig
{
    bool enabled = false;
    QString content; // "message_content"
    QString image;   // "message_image": address from uploadConfirmReceiptImage; empty = none

    static ConfirmReceiptConfig fromJson(const QJsonObject &obj);
    QJsonObject toJson() const;
    friend bool operator==(const ConfirmReceiptConfig &, const ConfirmReceiptConfig &) = default;
};

// Automatic rating of the buyer.
struct AutoRateConfig
{
    bool enabled = false;
    QString type = QStringLiteral("text"); // "text" or "api"
    QString text;   // "text_content"
    QString apiUrl; // "api_url"

    static AutoRateConfig fromJson(const QJsonObject &obj);
    QJsonObject toJson() const;
    friend bool operator==(const AutoRateConfig &, const AutoRateConfig &) = default;
};

// The reply used when no keyword matches.
struct DefaultReplyConfig
{
    static constexpr qint64 kDefaultApiTimeout = 80;

    bool enabled = false;
    bool once = false;                     // "reply_once"
    QString type = QStringLiteral("text"); // "text" or "api"
    QString content;                       // "reply_content"
    QString image;                         // "reply_image"
    QString apiUrl;                        // "api_url"
    qint64 apiTimeout = kDefaultApiTimeout; // seconds, at least 1

    static DefaultReplyConfig fromJson(const QJsonObject &obj);
    QJsonObject toJson() const;
    friend bool operator==(const DefaultReplyConfig &, const DefaultReplyConfig &) = default;
};

QCoro::Task<ConfirmReceiptConfig> confirmReceipt(QString accountId, CancelToken cancel = {});
QCoro::Task<void> saveConfirmReceipt(QString accountId, ConfirmReceiptConfig config, CancelToken cancel = {});
// Returns the stored image's address.
QCoro::Task<QString> uploadConfirmReceiptImage(QString accountId, QByteArray data, CancelToken cancel = {});

QCoro::Task<AutoRateConfig> autoRate(QString accountId, CancelToken cancel = {});
QCoro::Task<void> saveAutoRate(QString accountId, AutoRateConfig config, CancelToken cancel = {});

QCoro::Task<DefaultReplyConfig> defaultReply(QString accountId, CancelToken cancel = {});
QCoro::Task<void> saveDefaultReply(QString accountId, DefaultReplyConfig config, CancelToken cancel = {});
QCoro::Task<QString> uploadDefaultReplyImage(QString accountId, QByteArray data, CancelToken cancel = {});

QCoro::Task<QList<BlockRule>> deliveryBlockRules(QString accountId, CancelToken cancel = {});
QCoro::Task<void> saveDeliveryBlockRules(QString accountId, QList<BlockRule> rules, CancelToken cancel = {});

} // namespace API
