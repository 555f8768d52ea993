/*
 * Reads and saves the per-account proxy, refund-cancel and agree-deliver settings, plus a
 * suggested pickup address. Each read goes through load, which fetches a JSON object and takes its
 * data through API::data with a screen-specific failure text. Each save turns the typed fields
 * into a JSON body and sends it as a PUT through save. ProxyConfig::payload checks the port before
 * anything is sent.
 */
#include "Core/Services/AccountSettingsServices.h"

#include "Core/APIClient.h"
#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"
#include "Models/Lenient.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

const QString kLoadFailed = u"加载配置失败"_s;
const QString kSaveFailed = u"保存失败"_s;

QCoro::Task<QJsonObject> load(QString path, QString fallback, CancelToken cancel)
{
    const QJsonObject reply = co_await JsonReply::getObject(std::move(path), std::move(cancel));
    co_return API::data(reply, fallback);
}

// A 2xx with an empty body is a save the server made; any other reply must
// be a JSON object that does not say it failed.
QCoro::Task<void> save(QString path, QJsonObject body, CancelToken cancel)
{
    const QByteArray reply = co_await API::c().send(HTTPMethod::PUT, std::move(path), {},
                                                    QJsonDocument(body).toJson(QJsonDocument::Compact),
                                                    JsonReply::kJsonType, std::nullopt, std::move(cancel));
    if (reply.trimmed().isEmpty())
        co_return;
    // Called only for its check on the reply; the data it returns is not used.
    API::data(JsonReply::object(reply), kSaveFailed);
}

QJsonValue textOrNull(const QString &text)
{
    // An empty text goes to the server as null, not as "".
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

} // namespace

namespace API {

ProxyConfig ProxyConfig::fromJson(const QJsonObject &data)
{
    ProxyConfig c;
    const QString type = PJ::str(data.value("proxy_type"_L1));
    // An empty or missing type reads as "none", the value payload() treats as no proxy.
    c.type = type.isEmpty() ? u"none"_s : type;
    c.host = PJ::str(data.value("proxy_host"_L1));
    const QJsonValue port = data.value("proxy_port"_L1);
    // A port that PJ::integer reads below 1 (0, missing or unreadable) shows as an empty field
    // rather than "0".
    c.port = PJ::integer(port) >= 1 ? PJ::str(port) : QString();
    c.user = PJ::str(data.value("proxy_user"_L1));
    c.pass = PJ::str(data.value("proxy_pass"_L1));
    return c;
}

QJsonObject ProxyConfig::payload() const
{
    QJsonObject body{{u"proxy_type"_s, type}};
    // With no proxy, only the type is sent and host, port and credentials are left out.
    if (type == "none"_L1)
        return body;
    // A port the server cannot use is refused here rather than saved as 0.
    const std::optional<qint64> number = Lenient::parseStrictInt(port.trimmed());
    // " 8080 " is trimmed and accepted as 8080. "0", "70000" or "80a" throw before any request,
    // since payload() runs when saveProxyConfig builds its arguments to save.
    if (!number || *number < 1 || *number > 65535)
        throw APIError(u"代理端口无效"_s);
    body.insert(u"proxy_host"_s, host);
    body.insert(u"proxy_port"_s, *number);
    // Empty credentials are left out of the body rather than sent as empty strings.
    if (!user.isEmpty())
        body.insert(u"proxy_user"_s, user);
    if (!pass.isEmpty())
        body.insert(u"proxy_pass"_s, pass);
    return body;
}

QCoro::Task<ProxyConfig> proxyConfig(QString accountId, CancelToken cancel)
{
    const QJsonObject data = co_await load(u"/api/v1/proxy/"_s + RequestPath::segment(accountId),
                                           u"加载代理配置失败"_s, std::move(cancel));
    co_return ProxyConfig::fromJson(data);
}

QCoro::Task<void> saveProxyConfig(QString accountId, ProxyConfig config, CancelToken cancel)
{
    const QString path = u"/api/v1/proxy/"_s + RequestPath::segment(accountId);
    co_await save(path, config.payload(), std::move(cancel));
}

QCoro::Task<RefundCancelConfig> refundCancel(QString accountId, CancelToken cancel)
{
    const QJsonObject data = co_await load(u"/api/v1/refund-cancel/"_s + RequestPath::segment(accountId),
                                           kLoadFailed, std::move(cancel));
    RefundCancelConfig c;
    c.enabled = PJ::boolean(data.value("enabled"_L1), false);
    c.url = PJ::str(data.value("url"_L1));
    // The timeout is at least 1: a missing, zero or negative value reads as 1.
    c.timeout = std::max<qint64>(1, PJ::integer(data.value("timeout"_L1)));
    co_return c;
}

QCoro::Task<void> saveRefundCancel(QString accountId, bool enabled, QString url, qint64 timeout,
                                   CancelToken cancel)
{
    const QString path = u"/api/v1/refund-cancel/"_s + RequestPath::segment(accountId);
    const QJsonObject body{{u"enabled"_s, enabled},
                           {u"timeout"_s, timeout},
                           {u"url"_s, enabled ? QJsonValue(url) : QJsonValue(QJsonValue::Null)}};
    co_await save(path, body, std::move(cancel));
}

QCoro::Task<AgreeDeliverConfig> agreeDeliver(QString accountId, CancelToken cancel)
{
    const QJsonObject data = co_await load(u"/api/v1/agree-deliver/"_s + RequestPath::segment(accountId),
                                           kLoadFailed, std::move(cancel));
    AgreeDeliverConfig c;
    c.enabled = PJ::boolean(data.value("enabled"_L1), false);
    c.message = PJ::str(data.value("notify_message"_L1));
    c.url = PJ::str(data.value("pickup_url"_L1));
    co_return c;
}

QCoro::Task<void> saveAgreeDeliver(QString accountId, bool enabled, QString message, QString url,
                                   CancelToken cancel)
{
    const QString path = u"/api/v1/agree-deliver/"_s + RequestPath::segment(accountId);
    const QJsonObject body{
        {u"enabled"_s, enabled}, {u"notify_message"_s, textOrNull(message)}, {u"pickup_url"_s, textOrNull(url)}};
    co_await save(path, body, std::move(cancel));
}

QCoro::Task<PickupSuggestion> pickupSuggestion(CancelToken cancel)
{
    const QJsonObject data =
        co_await load(u"/api/v1/agree-deliver/pickup-url/suggestion"_s, u"获取提货页地址失败"_s, std::move(cancel));
    // Both fields fall back to whatever PJ::str gives for a missing key. The warning is passed on
    // for the caller to show.
    co_return PickupSuggestion{PJ::str(data.value("pickup_url"_L1)), PJ::str(data.value("warning"_L1))};
}

} // namespace API
