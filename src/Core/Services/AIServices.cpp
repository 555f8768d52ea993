/*
 * Maps AI channels and per-account AI reply settings between JSON and structs, and wraps the
 * server calls that read, save, test and delete them. Readers go through small lenient helpers
 * (number, whole, flag, text, limit), so a field of the wrong JSON type falls back to a default
 * instead of failing; writers build their body with payload(). Load calls turn a refusal into an
 * error through requireAccepted. Save and test calls go through evaluate, which throws on a
 * refusal and otherwise returns the server's message or a fixed text. Each call uses
 * APIClient::shared() and forwards its CancelToken.
 */
#include "Core/Services/AIServices.h"

#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"
#include "Models/Lenient.h"

#include <QJsonArray>

#include <cmath>

using namespace Qt::StringLiterals;

namespace API {

const QList<AIProviderPreset> &aiProviderPresets()
{
    // Each preset takes its base URL from aiProviderDefaultURLs, so the two tables cannot disagree
    // on an address.
    static const QList<AIProviderPreset> presets{
        {u"openai_compatible"_s, u"OpenAI兼容"_s, u"阿里云百炼、OpenAI、DeepSeek、Moonshot 等 OpenAI 协议接口"_s,
         aiProviderDefaultURLs().value(u"openai_compatible"_s), u"qwen-plus"_s},
        {u"anthropic"_s, u"Anthropic Claude"_s, u"Anthropic 官方 Messages API"_s,
         aiProviderDefaultURLs().value(u"anthropic"_s), u"claude-sonnet-4-20250514"_s},
        {u"gemini"_s, u"Google Gemini"_s, u"Google AI Studio 官方接口"_s, aiProviderDefaultURLs().value(u"gemini"_s),
         u"gemini-2.5-flash"_s},
        {u"dashscope_app"_s, u"DashScope应用"_s,
         u"阿里云百炼应用编排（地址需包含 /apps/{app_id}，请替换为真实应用 ID）"_s,
         aiProviderDefaultURLs().value(u"dashscope_app"_s), u"qwen-plus"_s},
    };
    return presets;
}

namespace {

const QString kChannels = u"/api/v1/ai-channels"_s;

// A number, with a JSON Boolean counting as 1 or 0.
std::optional<double> number(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool() ? 1.0 : 0.0;
    if (v.isDouble())
        return v.toDouble();
    return std::nullopt;
}

// A number with a whole value that fits in 64 bits.
std::optional<qint64> whole(const QJsonValue &v)
{
    const std::optional<double> d = number(v);
    // Rejects any fraction: 3.0 becomes 3, while 3.5 gives none.
    if (!d || std::trunc(*d) != *d)
        return std::nullopt;
    return Lenient::toInt64(*d);
}

QString text(const QJsonObject &obj, const char *key, const QString &def = {})
{
    const QJsonValue v = obj.value(QLatin1String(key));
    return v.isString() ? v.toString() : def;
}

bool flag(const QJsonValue &v, bool def)
{
    // A Boolean is read as is, and a whole number is true when non-zero (2 gives true, 0 gives
    // false). A fraction such as 0.5, a string or a missing value gives `def`.
    if (v.isBool())
        return v.toBool();
    if (const std::optional<qint64> n = whole(v))
        return *n != 0;
    return def;
}

// Whole numbers as they are, other numbers truncated toward zero, strict
// decimal texts; anything else (a number out of range included) the default.
qint64 limit(const QJsonValue &v, qint64 def)
{
    // Numbers and Booleans: 12.9 gives 12, -3.7 gives -3, true gives 1. Strings: "15" gives 15,
    // while "15 " or "abc" fall to the default.
    if (const std::optional<double> d = number(v))
        return Lenient::toInt64(std::trunc(*d)).value_or(def);
    if (v.isString())
        return Lenient::parseStrictInt(v.toString()).value_or(def);
    return def;
}

// Reply of the save and test calls: a refusal throws "message" when it is a
// string (even empty), else `fail`; otherwise "message" or `success`.
QString evaluate(const QJsonValue &reply, const QString &fail, const QString &success)
{
    const QJsonObject obj = JsonReply::object(reply);
    if (JsonReply::refused(obj))
        throw APIError(JsonReply::stringMessage(obj, fail));
    return JsonReply::stringMessage(obj, success);
}

// Reads that fill an editor: a refusal is an error.
void requireAccepted(const QJsonObject &obj)
{
    if (JsonReply::refused(obj))
        JsonReply::refuse(JsonReply::stringMessage(obj, QString()), u"加载失败"_s);
}

} // namespace

const QMap<QString, QString> &aiProviderDefaultURLs()
{
    static const QMap<QString, QString> urls{
        {u"openai_compatible"_s, u"https://dashscope.aliyuncs.com/compatible-mode/v1"_s},
        {u"anthropic"_s, u"https://api.anthropic.com"_s},
        {u"gemini"_s, u"https://generativelanguage.googleapis.com"_s},
        {u"dashscope_app"_s, u"https://dashscope.aliyuncs.com/api/v1/apps/{app_id}/completion"_s},
    };
    return urls;
}

AIChannel AIChannel::fromJson(const QJsonObject &obj)
{
    AIChannel c;
    // A missing or fractional id gives 0, which saveAIChannel treats as a new channel.
    c.id = whole(obj.value("id"_L1)).value_or(0);
    c.name = text(obj, "name");
    c.providerType = text(obj, "provider_type", kDefaultAIProvider);
    c.baseUrl = text(obj, "base_url");
    c.apiKey = text(obj, "api_key");
    c.defaultModel = text(obj, "default_model_name");
    c.isDefaultChat = flag(obj.value("is_default_chat"_L1), false);
    c.visionModel = text(obj, "default_vision_model_name");
    c.imageModel = text(obj, "image_generation_model_name");
    c.imageSize = text(obj, "image_generation_size", u"1024x1024"_s);
    c.enabled = flag(obj.value("enabled"_L1), true);
    c.isDefaultMaterial = flag(obj.value("is_default_material"_L1), false);
    c.accountCount = whole(obj.value("account_count"_L1)).value_or(0);
    return c;
}

QJsonObject AIChannel::payload() const
{
    return QJsonObject{{u"name"_s, name},
                       {u"provider_type"_s, providerType},
                       {u"base_url"_s, baseUrl},
                       {u"api_key"_s, apiKey},
                       {u"default_model_name"_s, defaultModel},
                       {u"is_default_chat"_s, isDefaultChat},
                       {u"default_vision_model_name"_s, visionModel},
                       {u"image_generation_model_name"_s, imageModel},
                       {u"image_generation_size"_s, imageSize},
                       {u"enabled"_s, enabled},
                       {u"is_default_material"_s, isDefaultMaterial}};
}

QString aiTimeText(const QJsonValue &value)
{
    if (!value.isString() || value.toString().isEmpty())
        return {};
    const QString t = value.toString();
    // Empty pieces are dropped, so "::5" leaves one piece and comes back unchanged.
    const QStringList pieces = t.split(u':', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return t;
    bool ok = false;
    // A piece that is not a number counts as 0: "ab:30" gives "00:30".
    int hour = pieces.at(0).toInt(&ok);
    if (!ok)
        hour = 0;
    int minute = pieces.at(1).toInt(&ok);
    if (!ok)
        minute = 0;
    return QString::asprintf("%02d:%02d", hour, minute);
}

AISettings AISettings::fromJson(const QJsonObject &obj)
{
    AISettings s;
    // "ai_enabled" wins when it is readable as a flag. Otherwise "enabled" is read, and otherwise
    // the value is false.
    s.enabled = flag(obj.value("ai_enabled"_L1), flag(obj.value("enabled"_L1), false));
    s.bargainEnabled = flag(obj.value("bargain_enabled"_L1), true);
    s.channelId = whole(obj.value("ai_channel_id"_L1));
    const QString provider = text(obj, "provider_type");
    // An unknown or missing provider type is replaced by the default type, so the base URL default
    // below always comes from a known entry.
    s.providerType = aiProviderDefaultURLs().contains(provider) ? provider : kDefaultAIProvider;
    s.baseUrl = text(obj, "base_url", aiProviderDefaultURLs().value(s.providerType));
    s.apiKey = text(obj, "api_key");
    s.modelName = text(obj, "model_name", u"qwen-plus"_s);
    s.maxDiscountPercent = limit(obj.value("max_discount_percent"_L1), 10);
    s.maxDiscountAmount = limit(obj.value("max_discount_amount"_L1), 100);
    s.maxBargainRounds = limit(obj.value("max_bargain_rounds"_L1), 3);
    s.customPrompts = text(obj, "custom_prompts");
    s.timeStart = aiTimeText(obj.value("ai_time_range_start"_L1));
    s.timeEnd = aiTimeText(obj.value("ai_time_range_end"_L1));
    s.creditCheck = flag(obj.value("credit_check_enabled"_L1), false);
    return s;
}

QJsonObject AISettings::payload() const
{
    return QJsonObject{{u"ai_enabled"_s, enabled},
                       {u"bargain_enabled"_s, bargainEnabled},
                       {u"ai_channel_id"_s, channelId ? QJsonValue(*channelId) : QJsonValue(QJsonValue::Null)},
                       {u"provider_type"_s, providerType},
                       {u"base_url"_s, baseUrl},
                       {u"api_key"_s, apiKey},
                       {u"model_name"_s, modelName},
                       {u"max_discount_percent"_s, maxDiscountPercent},
                       {u"max_discount_amount"_s, maxDiscountAmount},
                       {u"max_bargain_rounds"_s, maxBargainRounds},
                       {u"custom_prompts"_s, customPrompts},
                       {u"ai_time_range_start"_s, timeStart},
                       {u"ai_time_range_end"_s, timeEnd},
                       {u"credit_check_enabled"_s, creditCheck}};
}

QCoro::Task<QList<AIChannel>> aiChannels(CancelToken cancel)
{
    const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::GET, kChannels, {}, std::nullopt,
                                                               JsonReply::kJsonType, std::nullopt, cancel);
    const QJsonObject obj = JsonReply::object(bytes);
    requireAccepted(obj);
    QList<AIChannel> out;
    // A "data" value that is not a list of objects leaves the result empty without an error, once
    // the reply itself was accepted.
    if (const auto list = JsonReply::objects(obj.value("data"_L1))) {
        for (const QJsonObject &o : *list)
            out.append(AIChannel::fromJson(o));
    }
    co_return out;
}

QCoro::Task<QString> saveAIChannel(AIChannel channel, CancelToken cancel)
{
    const bool isNew = channel.id == 0;
    // Example: id 0 posts to "/api/v1/ai-channels", while id 7 puts to "/api/v1/ai-channels/7".
    const QString path = isNew ? kChannels : kChannels + u'/' + RequestPath::segment(channel.id);
    const QJsonValue reply = co_await APIClient::shared().jsonAny(isNew ? HTTPMethod::POST : HTTPMethod::PUT, path,
                                                                  channel.payload(), cancel);
    co_return evaluate(reply, u"保存失败"_s, u"已保存"_s);
}

QCoro::Task<QStringList> aiModels(QString provider, QString baseUrl, QString apiKey, CancelToken cancel)
{
    const QJsonObject body{{u"provider_type"_s, provider}, {u"base_url"_s, baseUrl}, {u"api_key"_s, apiKey}};
    const QJsonValue reply = co_await APIClient::shared().jsonAny(
        HTTPMethod::POST, u"/api/v1/ai-reply-settings/models"_s, body, cancel);
    const QJsonObject obj = JsonReply::object(reply);
    if (JsonReply::refused(obj))
        throw APIError(JsonReply::stringMessage(obj, u"获取模型列表失败，请直接输入模型名称"_s));
    QStringList models;
    const QJsonValue data = obj.value("data"_L1);
    // Only "data.models[].id" strings are taken. A non-object data or a model without a string id
    // adds nothing.
    if (data.isObject()) {
        if (const auto list = JsonReply::objects(data.toObject().value("models"_L1))) {
            for (const QJsonObject &m : *list) {
                const QJsonValue id = m.value("id"_L1);
                if (id.isString())
                    models.append(id.toString());
            }
        }
    }
    co_return models;
}

QCoro::Task<QString> testAIChannel(qint64 id, CancelToken cancel)
{
    const QJsonValue reply = co_await APIClient::shared().jsonAny(
        HTTPMethod::POST, kChannels + u'/' + RequestPath::segment(id) + u"/test"_s, QJsonObject(), cancel);
    co_return evaluate(reply, u"AI 连接测试失败"_s, u"AI 连接测试成功"_s);
}

QCoro::Task<void> deleteAIChannel(qint64 id, CancelToken cancel)
{
    const QByteArray bytes = co_await APIClient::shared().send(
        HTTPMethod::DELETE, kChannels + u'/' + RequestPath::segment(id), {}, std::nullopt, JsonReply::kJsonType,
        std::nullopt, cancel);
    // An empty or whitespace-only body ends the call as a success before any JSON parse.
    if (bytes.trimmed().isEmpty())
        co_return;
    const QJsonObject obj = JsonReply::object(bytes);
    if (JsonReply::refused(obj))
        throw APIError(JsonReply::stringMessage(obj, u"删除失败"_s));
}

QCoro::Task<AISettings> aiSettings(QString accountId, CancelToken cancel)
{
    const QByteArray bytes = co_await APIClient::shared().send(
        HTTPMethod::GET, u"/api/v1/ai-reply-settings/"_s + RequestPath::segment(accountId), {}, std::nullopt,
        JsonReply::kJsonType, std::nullopt, cancel);
    const QJsonObject obj = JsonReply::object(bytes);
    requireAccepted(obj);
    co_return AISettings::fromJson(obj);
}

QCoro::Task<QString> saveAISettings(QString accountId, AISettings settings, CancelToken cancel)
{
    const QJsonValue reply = co_await APIClient::shared().jsonAny(
        HTTPMethod::PUT, u"/api/v1/ai-reply-settings/"_s + RequestPath::segment(accountId), settings.payload(),
        cancel);
    // The success text is empty, so the caller gets the server's message when there is one and an
    // empty text otherwise.
    co_return evaluate(reply, u"AI配置未填写完整，无法开启AI回复"_s, QString());
}

QCoro::Task<QString> testAIConnection(QString accountId, CancelToken cancel)
{
    const QJsonValue reply = co_await APIClient::shared().jsonAny(
        HTTPMethod::POST, u"/api/v1/ai-reply-test/"_s + RequestPath::segment(accountId), QJsonObject(), cancel);
    co_return evaluate(reply, u"AI连接测试失败"_s, u"AI连接测试成功"_s);
}

} // namespace API
