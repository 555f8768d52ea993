/*
 * Loads and saves an account's automation settings: the confirm-receipt message, automatic rating,
 * the default reply and delivery-block rules. Each settings type reads itself with the local
 * helpers flag, string and kind, and writes the same keys back in toJson, so a loaded value saved
 * unchanged sends the server its own fields. Confirm-receipt and default-reply settings are read
 * from the top level of the reply after requireAccepted, while auto-rate settings and block rules
 * sit under "data" after checked. Every save goes through save, a PUT with the shared "保存失败"
 * fallback, and both image uploads go through JsonReply::uploadImage with their own form field
 * name.
 */
#include "Core/Services/AutomationServices.h"

#include "Core/APIClient.h"
#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"
#include "Models/Lenient.h"
#include "Models/RecordJson.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

// Fallback text for a refused load that carries no message of its own.
const QString kLoadFailed = u"加载失败"_s;
const QString kSaveFailed = u"保存失败"_s;

// A JSON boolean as is; a whole number other than zero is true; anything else false.
bool flag(const QJsonObject &obj, QStringView key)
{
    return PJ::boolean(obj.value(key), false);
}

// Any non-string value, such as a number or null, reads as empty text: 5 under "message_content"
// becomes "".
QString string(const QJsonObject &obj, QStringView key)
{
    const QJsonValue v = obj.value(key);
    return v.isString() ? v.toString() : QString();
}

// "api" only for exactly that JSON string; everything else is "text".
QString kind(const QJsonObject &obj, QStringView key)
{
    const QJsonValue v = obj.value(key);
    // The match is exact and case-sensitive: "API" or a missing key gives "text".
    return v.isString() && v.toString() == "api"_L1 ? u"api"_s : u"text"_s;
}

// The account id is encoded as one path segment; e.g. prefix "/api/v1/auto-rate/" plus the encoded
// id, with `suffix` appended unchanged.
QString accountPath(const QString &prefix, const QString &accountId, const QString &suffix = {})
{
    return prefix + RequestPath::segment(accountId) + suffix;
}

// A 2xx with an empty body is a save the server made.
QCoro::Task<void> save(QString path, QJsonObject body, CancelToken cancel)
{
    // All saves share kSaveFailed as the fallback, so a refused save with no server message reads
    // the same for every setting.
    co_await JsonReply::sendChecked(HTTPMethod::PUT, std::move(path), std::move(body), kSaveFailed,
                                    std::move(cancel));
}

} // namespace

namespace API {

ConfirmReceiptConfig ConfirmReceiptConfig::fromJson(const QJsonObject &obj)
{
    // Missing keys leave enabled false and both texts empty.
    ConfirmReceiptConfig c;
    c.enabled = flag(obj, u"enabled");
    c.content = string(obj, u"message_content");
    c.image = string(obj, u"message_image");
    return c;
}

QJsonObject ConfirmReceiptConfig::toJson() const
{
    // An empty image goes out as "" rather than null.
    return {{u"enabled"_s, enabled}, {u"message_content"_s, content}, {u"message_image"_s, image}};
}

AutoRateConfig AutoRateConfig::fromJson(const QJsonObject &obj)
{
    AutoRateConfig c;
    c.enabled = flag(obj, u"enabled");
    // rate_type is always stored as "text" or "api", whatever the server sent.
    c.type = kind(obj, u"rate_type");
    c.text = string(obj, u"text_content");
    c.apiUrl = string(obj, u"api_url");
    return c;
}

QJsonObject AutoRateConfig::toJson() const
{
    return {{u"enabled"_s, enabled}, {u"rate_type"_s, type}, {u"text_content"_s, text}, {u"api_url"_s, apiUrl}};
}

DefaultReplyConfig DefaultReplyConfig::fromJson(const QJsonObject &obj)
{
    DefaultReplyConfig c;
    c.enabled = flag(obj, u"enabled");
    c.once = flag(obj, u"reply_once");
    c.type = kind(obj, u"reply_type");
    c.content = string(obj, u"reply_content");
    c.image = string(obj, u"reply_image");
    c.apiUrl = string(obj, u"api_url");
    // When wholeNumber yields nothing or a value below 1 the timeout falls back to 80: 30 stays
    // 30, 0 or a missing key becomes 80.
    const std::optional<qint64> timeout = RecordJson::wholeNumber(obj.value(u"api_timeout"));
    c.apiTimeout = timeout && *timeout >= 1 ? *timeout : kDefaultApiTimeout;
    return c;
}

QJsonObject DefaultReplyConfig::toJson() const
{
    // Writes all seven keys, including the API fields when the type is "text", so switching type
    // never drops the stored address or timeout.
    return {{u"enabled"_s, enabled},   {u"reply_content"_s, content}, {u"reply_image"_s, image},
            {u"reply_once"_s, once},   {u"reply_type"_s, type},       {u"api_url"_s, apiUrl},
            {u"api_timeout"_s, apiTimeout}};
}

QCoro::Task<ConfirmReceiptConfig> confirmReceipt(QString accountId, CancelToken cancel)
{
    const QJsonObject reply = co_await JsonReply::getObject(
        accountPath(u"/api/v1/confirm-receipt-messages/"_s, accountId), std::move(cancel));
    // The settings are read from the reply object itself, not from a "data" member; a refusal
    // stops here so the editor never receives defaults.
    JsonReply::requireAccepted(reply, kLoadFailed);
    co_return ConfirmReceiptConfig::fromJson(reply);
}

QCoro::Task<void> saveConfirmReceipt(QString accountId, ConfirmReceiptConfig config, CancelToken cancel)
{
    co_await save(accountPath(u"/api/v1/confirm-receipt-messages/"_s, accountId), config.toJson(),
                  std::move(cancel));
}

QCoro::Task<QString> uploadConfirmReceiptImage(QString accountId, QByteArray data, CancelToken cancel)
{
    // The image is sent under the form field "receipt"; the result is the address to store in
    // `image`.
    co_return co_await JsonReply::uploadImage(
        accountPath(u"/api/v1/confirm-receipt-messages/"_s, accountId, u"/upload-image"_s), u"receipt"_s,
        std::move(data), std::move(cancel));
}

QCoro::Task<AutoRateConfig> autoRate(QString accountId, CancelToken cancel)
{
    const QJsonObject reply =
        co_await JsonReply::getObject(accountPath(u"/api/v1/auto-rate/"_s, accountId), std::move(cancel));
    // A passed check with a missing or non-object "data" yields the defaults: disabled, type
    // "text".
    API::checked(reply, kLoadFailed);
    const QJsonValue data = reply.value("data"_L1);
    co_return AutoRateConfig::fromJson(data.isObject() ? data.toObject() : QJsonObject());
}

QCoro::Task<void> saveAutoRate(QString accountId, AutoRateConfig config, CancelToken cancel)
{
    co_await save(accountPath(u"/api/v1/auto-rate/"_s, accountId), config.toJson(), std::move(cancel));
}

QCoro::Task<DefaultReplyConfig> defaultReply(QString accountId, CancelToken cancel)
{
    const QJsonObject reply = co_await JsonReply::getObject(
        accountPath(u"/api/v1/default-replies/"_s, accountId), std::move(cancel));
    // Like confirmReceipt, the fields are read from the top level of the reply.
    JsonReply::requireAccepted(reply, kLoadFailed);
    co_return DefaultReplyConfig::fromJson(reply);
}

QCoro::Task<void> saveDefaultReply(QString accountId, DefaultReplyConfig config, CancelToken cancel)
{
    co_await save(accountPath(u"/api/v1/default-replies/"_s, accountId), config.toJson(), std::move(cancel));
}

QCoro::Task<QString> uploadDefaultReplyImage(QString accountId, QByteArray data, CancelToken cancel)
{
    // Same upload as for the receipt image but under the form field "reply".
    co_return co_await JsonReply::uploadImage(
        accountPath(u"/api/v1/default-replies/"_s, accountId, u"/upload-image"_s), u"reply"_s,
        std::move(data), std::move(cancel));
}

QCoro::Task<QList<BlockRule>> deliveryBlockRules(QString accountId, CancelToken cancel)
{
    const QJsonObject reply = co_await JsonReply::getObject(
        accountPath(u"/api/v1/cookies/"_s, accountId, u"/delivery-block-rules"_s), std::move(cancel));
    // A refused load fails with the server's message or "加载规则失败", so an empty list always means
    // the server has no rules.
    API::checked(reply, u"加载规则失败"_s);
    QList<BlockRule> rules;
    // When RecordJson::objectArray finds no array of objects under "data" the list stays empty;
    // each element is read by BlockRule::fromJson.
    if (const std::optional<QJsonArray> objects = RecordJson::objectArray(reply.value("data"_L1))) {
        rules.reserve(objects->size());
        for (const QJsonValue &v : *objects)
            rules.append(BlockRule::fromJson(v.toObject()));
    }
    co_return rules;
}

QCoro::Task<void> saveDeliveryBlockRules(QString accountId, QList<BlockRule> rules, CancelToken cancel)
{
    // Each rule contributes its own payload, in list order; an empty list sends {"rules": []}.
    QJsonArray payload;
    for (const BlockRule &rule : rules)
        payload.append(rule.payload());
    const QJsonObject body{{u"rules"_s, payload}};
    co_await save(accountPath(u"/api/v1/cookies/"_s, accountId, u"/delivery-block-rules"_s), body,
                  std::move(cancel));
}

} // namespace API
