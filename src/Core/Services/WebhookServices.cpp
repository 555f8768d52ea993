/*
 * Converts the refund webhook of a delivery card between the server's JSON and RefundWebhook, and
 * sends its load, save, test and delete calls. fromJson reads leniently: a wrong or missing value
 * leaves the struct's default in place. payload builds the save body from the editor's fields,
 * with the headers object the caller has already parsed. Load and save are addressed by card id,
 * while test and delete are addressed by the webhook's own id.
 */
#include "Core/Services/WebhookServices.h"

#include "Core/APIClient.h"
#include "Core/APIEnvelopes.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"
#include "Models/RecordJson.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// Only a JSON string counts; a number, null or missing key gives the fallback.
QString string(const QJsonObject &obj, QLatin1StringView key, const QString &fallback = {})
{
    const QJsonValue v = obj.value(key);
    return v.isString() ? v.toString() : fallback;
}

bool isBlank(QChar c)
{
    // Matches tabs and Unicode space separators; a line feed belongs to neither, so line breaks
    // are kept.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Removes spaces and tabs at both ends; line breaks stay.
QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// The headers object as multi-line JSON text with sorted keys.
QString headersText(const QJsonObject &headers)
{
    // An empty object gives the compact "{}", the same text as the struct's default.
    if (headers.isEmpty())
        return u"{}"_s;
    // QJsonObject keeps its keys sorted, so the text is sorted too.
    return QString::fromUtf8(QJsonDocument(headers).toJson(QJsonDocument::Indented)).trimmed();
}

QString webhookPath(qint64 id)
{
    return u"/api/v1/custom-webhooks/"_s + RequestPath::segment(id);
}

QString cardWebhookPath(qint64 cardId)
{
    return u"/api/v1/custom-webhooks/card/"_s + RequestPath::segment(cardId);
}

} // namespace

namespace API {

RefundWebhook RefundWebhook::fromJson(const QJsonObject &obj)
{
    RefundWebhook w;
    // wholeNumber decides what counts as an id; its result is stored as returned, so the id can be
    // none.
    w.id = RecordJson::wholeNumber(obj.value("id"_L1));
    // Passing the current name as the fallback keeps "退款通知" when the server sends no name.
    w.name = string(obj, "name"_L1, w.name);
    w.description = string(obj, "description"_L1);
    w.url = string(obj, "webhook_url"_L1);
    const QString method = string(obj, "http_method"_L1);
    // The comparison is case-sensitive, so "GET", "post" or a missing method all become "POST".
    w.method = method == "PUT"_L1 || method == "PATCH"_L1 ? method : u"POST"_s;
    if (const QJsonValue headers = obj.value("headers"_L1); headers.isObject())
        w.headers = headersText(headers.toObject());
    w.templateText = string(obj, "payload_template"_L1);
    w.secret = string(obj, "secret"_L1);
    // Accepts a boolean, or a whole number where zero means off. For example, 0 gives false and 1
    // gives true; any other value keeps the default of true.
    const QJsonValue active = obj.value("is_active"_L1);
    if (active.isBool())
        w.active = active.toBool();
    else if (const std::optional<qint64> n = RecordJson::wholeNumber(active))
        w.active = *n != 0;
    w.queryUrl = string(obj, "query_url"_L1);
    w.queryMethod = string(obj, "query_http_method"_L1);
    w.queryTemplate = string(obj, "query_template"_L1);
    return w;
}

QJsonObject RefundWebhook::payload(const QJsonObject &headerObject, const QString &cardName) const
{
    // A name that is only spaces and tabs becomes the card name plus "退款通知", so a card "会员卡" gets
    // "会员卡退款通知". A non-blank name is sent untrimmed.
    const QString trimmedName = trimBlanks(name);
    return {
        {u"name"_s, trimmedName.isEmpty() ? cardName + u"退款通知"_s : name},
        {u"description"_s, description},
        {u"event_type"_s, u"refund_requested"_s},
        {u"target_type"_s, u"card"_s},
        {u"webhook_url"_s, trimBlanks(url)},
        {u"http_method"_s, method},
        {u"headers"_s, headerObject},
        {u"payload_template"_s, templateText},
        {u"secret"_s, secret},
        {u"is_active"_s, active},
        {u"targets"_s, QJsonArray()},
        {u"query_url"_s, trimBlanks(queryUrl)},
        {u"query_http_method"_s, queryMethod},
        {u"query_template"_s, queryTemplate},
    };
}

QCoro::Task<std::optional<RefundWebhook>> cardWebhook(qint64 cardId, CancelToken cancel)
{
    const QJsonObject reply = co_await JsonReply::getObject(cardWebhookPath(cardId), std::move(cancel));
    // A refused reply throws here, before any data is read.
    JsonReply::requireAccepted(reply, u"加载失败"_s);
    const QJsonValue data = reply.value("data"_L1);
    // A missing or null "data" means the card has no webhook yet, which is reported as none.
    if (!data.isObject())
        co_return std::nullopt;
    co_return RefundWebhook::fromJson(data.toObject());
}

QCoro::Task<QString> saveCardWebhook(qint64 cardId, RefundWebhook webhook, QJsonObject headers,
                                     QString cardName, CancelToken cancel)
{
    const QJsonObject reply = co_await JsonReply::sendChecked(
        HTTPMethod::PUT, cardWebhookPath(cardId), webhook.payload(headers, cardName), u"保存失败"_s,
        std::move(cancel));
    co_return JsonReply::stringMessage(reply, u"保存成功"_s);
}

QCoro::Task<QString> testWebhook(qint64 id, CancelToken cancel)
{
    const QJsonValue reply = co_await c().jsonAny(HTTPMethod::POST, webhookPath(id) + u"/test"_s, QJsonObject(),
                                                  std::move(cancel));
    // The answer is checked under "测试失败" before its message is read.
    const QJsonObject object = API::checked(JsonReply::object(reply), u"测试失败"_s);
    co_return JsonReply::stringMessage(object, u"测试已发送"_s);
}

QCoro::Task<void> deleteWebhook(qint64 id, CancelToken cancel)
{
    co_await JsonReply::sendChecked(HTTPMethod::DELETE, webhookPath(id), std::nullopt, u"删除失败"_s,
                                    std::move(cancel));
}

} // namespace API
