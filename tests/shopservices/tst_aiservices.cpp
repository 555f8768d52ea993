/*
 * Table-driven Qt tests that check the AI channel, model-list and per-account AI reply settings
 * calls against a fake HTTP server. A fresh Fixture is started before each test function and
 * dropped after it, so routes and recorded requests never carry over between functions.
 * requests_data/requests check the method, path and JSON body that each call sends.
 * replies_data/replies feed a canned reply and status, then compare a rendered text or error with
 * the expected string. Helpers turn channels and single saved settings keys into plain text so
 * each outcome compares as one string.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/AIServices.h"

#include <QTest>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// QJsonDocument only serializes an array or an object, so the value is wrapped in a one-element
// array. The compact "[...]" text then has its first and last bytes cut off. Example: true gives
// "[true]", then "true"; the string x gives ["x"], then "x" with its quotes kept.
QString jsonText(const QJsonValue &v)
{
    const QByteArray text = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

// The first arg fills %1 with the id, the multi-string arg fills %2 to %7, and the last arg fills
// %8 with accountCount. Example: a bare {"id":1,"name":"A"} gives
// "1|A|openai_compatible|1024x1024|on|-||0". The base URL and the model fields are left out.
QString channelText(const API::AIChannel &c)
{
    return u"%1|%2|%3|%4|%5|%6|%7|%8"_s.arg(c.id)
        .arg(c.name, c.providerType, c.imageSize, c.enabled ? u"on"_s : u"off"_s,
             c.isDefaultChat ? u"chat"_s : u"-"_s, c.apiKey)
        .arg(c.accountCount);
}

// Channels are joined with ';'. An empty list gives an empty string, which is how the "empties the
// list" rows compare equal to QString().
QString channelsText(const QList<API::AIChannel> &list)
{
    QStringList out;
    for (const auto &c : list)
        out.append(channelText(c));
    return out.join(u';');
}

// One key of the settings as they would be saved.
Render settingsField(const QString &key)
{
    // The key is captured by value so the returned Render outlives the argument. It loads settings
    // for acc1, matching the st route in replies_data. It then reads the key from payload(), so
    // rows check the value as saveAISettings would send it rather than the struct field.
    return [key] {
        return mapTo(API::aiSettings(u"acc1"_s),
                     [key](const API::AISettings &s) { return jsonText(s.payload().value(key)); });
    };
}

// Every field gets a non-default value so kChannelBody checks each one. The id picks the request:
// 0 sends POST to the collection, and 7 sends PUT to /7. Neither id nor accountCount appears in
// kChannelBody.
API::AIChannel sampleChannel(qint64 id)
{
    API::AIChannel c;
    c.id = id;
    c.name = u"通义"_s;
    c.providerType = u"dashscope_app"_s;
    c.baseUrl = u"https://example.invalid/v1"_s;
    c.apiKey = u"sk-secret"_s;
    c.defaultModel = u"qwen-max"_s;
    c.isDefaultChat = true;
    c.visionModel = u"qwen-vl"_s;
    c.imageModel = u"wanx"_s;
    c.imageSize = u"512x512"_s;
    c.enabled = false;
    c.isDefaultMaterial = true;
    c.accountCount = 4;
    return c;
}

// The optional channel becomes ai_channel_id: std::nullopt is sent as null and 3 as the number 3,
// matching settingsBody("null") and settingsBody("3").
API::AISettings sampleSettings(std::optional<qint64> channel)
{
    API::AISettings s;
    s.enabled = true;
    s.bargainEnabled = false;
    s.channelId = channel;
    s.providerType = u"gemini"_s;
    s.baseUrl = u"https://g.invalid"_s;
    s.apiKey = u"key-1"_s;
    s.modelName = u"gemini-pro"_s;
    s.maxDiscountPercent = 15;
    s.maxDiscountAmount = 50;
    s.maxBargainRounds = 2;
    s.customPrompts = u"礼貌"_s;
    s.timeStart = u"08:00"_s;
    s.timeEnd = u"22:30"_s;
    s.creditCheck = true;
    return s;
}

// The body expected for both sampleChannel(0) and sampleChannel(7). It has the same keys either
// way, so only the method and path tell them apart.
const QByteArray kChannelBody =
    R"({"name":"通义","provider_type":"dashscope_app","base_url":"https:\/\/example.invalid\/v1","api_key":"sk-secret",)"
    R"("default_model_name":"qwen-max","is_default_chat":true,"default_vision_model_name":"qwen-vl",)"
    R"("image_generation_model_name":"wanx","image_generation_size":"512x512","enabled":false,"is_default_material":true})";

// The channel text is spliced in as raw JSON, so callers pass "null" or "3" unquoted.
QByteArray settingsBody(const char *channel)
{
    return QByteArray(R"({"ai_enabled":true,"bargain_enabled":false,"ai_channel_id":)") + channel
        + R"(,"provider_type":"gemini","base_url":"https:\/\/g.invalid","api_key":"key-1","model_name":"gemini-pro",)"
          R"("max_discount_percent":15,"max_discount_amount":50,"max_bargain_rounds":2,"custom_prompts":"礼貌",)"
          R"("ai_time_range_start":"08:00","ai_time_range_end":"22:30","credit_check_enabled":true})";
}

} // namespace

// AI channels and per-account AI reply settings.
class TestAIServices : public QObject
{
    Q_OBJECT

private:
    // Owned per test function: created in init and destroyed in cleanup.
    std::unique_ptr<Fixture> f;

private Q_SLOTS:
    // If the fixture fails to start, QVERIFY returns from init and the test function fails before
    // it runs.
    void init() { QVERIFY(startFixture(f)); }
    void cleanup() { f.reset(); }

    // The columns are declared here rather than through addRequestColumns, so there is no query
    // column; requests passes an empty QString() as the query instead.
    void requests_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("channels") << Call([] { return discard(API::aiChannels()); }) << u"GET"_s
                                  << u"/api/v1/ai-channels"_s << QByteArray();
        // id 0 counts as a new channel, so the save is a POST to the collection path.
        QTest::newRow("save new channel")
            << Call([] { return discard(API::saveAIChannel(sampleChannel(0))); }) << u"POST"_s
            << u"/api/v1/ai-channels"_s << kChannelBody;
        // A non-zero id counts as a stored channel, so the save is a PUT to the path ending in
        // that id.
        QTest::newRow("save stored channel")
            << Call([] { return discard(API::saveAIChannel(sampleChannel(7))); }) << u"PUT"_s
            << u"/api/v1/ai-channels/7"_s << kChannelBody;
        // The model list is fetched from the provider, base and key passed in, not from a saved
        // channel, and all three are sent in the body.
        QTest::newRow("models")
            << Call([] { return discard(API::aiModels(u"anthropic"_s, u"https://a.invalid"_s, u"sk-1"_s)); })
            << u"POST"_s << u"/api/v1/ai-reply-settings/models"_s
            << QByteArray(R"({"provider_type":"anthropic","base_url":"https:\/\/a.invalid","api_key":"sk-1"})");
        QTest::newRow("test channel") << Call([] { return discard(API::testAIChannel(7)); }) << u"POST"_s
                                      << u"/api/v1/ai-channels/7/test"_s << QByteArray("{}");
        // Unlike the other rows, the delete call is passed to Call directly, without discard.
        QTest::newRow("delete channel") << Call([] { return API::deleteAIChannel(7); }) << u"DELETE"_s
                                        << u"/api/v1/ai-channels/7"_s << QByteArray();
        // The '/' in the account id is sent as %2F, so the id stays one path segment.
        QTest::newRow("settings: account id is one segment")
            << Call([] { return discard(API::aiSettings(u"acc/1"_s)); }) << u"GET"_s
            << u"/api/v1/ai-reply-settings/acc%2F1"_s << QByteArray();
        QTest::newRow("save settings without channel")
            << Call([] { return discard(API::saveAISettings(u"acc1"_s, sampleSettings(std::nullopt))); })
            << u"PUT"_s << u"/api/v1/ai-reply-settings/acc1"_s << settingsBody("null");
        QTest::newRow("save settings with channel 3")
            << Call([] { return discard(API::saveAISettings(u"acc1"_s, sampleSettings(3))); }) << u"PUT"_s
            << u"/api/v1/ai-reply-settings/acc1"_s << settingsBody("3");
        QTest::newRow("test connection") << Call([] { return discard(API::testAIConnection(u"acc1"_s)); })
                                         << u"POST"_s << u"/api/v1/ai-reply-test/acc1"_s << QByteArray("{}");
    }

    // Every method under /api/v1/ answers {"success":true}, so each call must succeed before the
    // recorded request is compared with the expected method, path and body.
    void requests()
    {
        QFETCH(Call, call);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s, FakeServer::Response::json(QJsonObject{{u"success"_s, true}}));
        QCOMPARE(errorOf(call), u"no error"_s);
        verifyRequest(*f, method, path, QString(), body, 60000);
    }

    // path and status are declared before addReplyColumns, which matches the order of values in
    // each row: path, status, reply, render, expected.
    void replies_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        addReplyColumns();

        const Render channels = [] { return mapTo(API::aiChannels(), channelsText); };
        const Render saveChannel = [] { return API::saveAIChannel(sampleChannel(0)); };
        const Render models = [] {
            return mapTo(API::aiModels(u"p"_s, u"u"_s, u"k"_s), [](const QStringList &l) { return l.join(u','); });
        };
        const Render testChannel = [] { return API::testAIChannel(3); };
        // Delete renders through done; the rows expect "ok" on success.
        const Render remove = [] { return done(API::deleteAIChannel(3)); };
        // A default AISettings is enough here, because these rows only check how the reply is
        // read.
        const Render saveSettings = [] { return API::saveAISettings(u"acc1"_s, API::AISettings()); };
        const Render testConnection = [] { return API::testAIConnection(u"acc1"_s); };
        // Routes match by prefix, so ch also serves /3 and /3/test for the delete and test-channel
        // rows.
        const QString ch = u"/api/v1/ai-channels"_s;
        const QString st = u"/api/v1/ai-reply-settings/acc1"_s;
        const QString md = u"/api/v1/ai-reply-settings/models"_s;
        const QString tc = u"/api/v1/ai-reply-test/acc1"_s;

        // Missing fields take defaults: provider openai_compatible, size 1024x1024, enabled, not
        // the default chat, an empty key and a count of 0.
        QTest::newRow("channels: defaults of a bare object")
            << ch << 200 << QByteArray(R"({"data":[{"id":1,"name":"A"}]})") << channels
            << u"1|A|openai_compatible|1024x1024|on|-||0"_s;
        // Numbers are read as booleans (0 is off, 1 is chat). The text "false" and "true" are
        // ignored, so channel 3 keeps enabled on and default chat off.
        QTest::newRow("channels: enabled 0 is off, text false keeps the default")
            << ch << 200
            << QByteArray(R"({"data":[{"id":2,"enabled":0,"is_default_chat":1},{"id":3,"enabled":"false","is_default_chat":"true"}]})")
            << channels << u"2||openai_compatible|1024x1024|off|chat||0;3||openai_compatible|1024x1024|on|-||0"_s;
        // 2.5 is not a whole number, so the id is 0. A numeric name becomes empty, text "4" gives
        // a count of 0, and a null size falls back to 1024x1024.
        QTest::newRow("channels: whole numbers only, strings only")
            << ch << 200
            << QByteArray(R"({"data":[{"id":2.5,"name":5,"api_key":"k","account_count":"4","image_generation_size":null}]})")
            << channels << u"0||openai_compatible|1024x1024|on|-|k|0"_s;
        // A single non-object element empties the whole list, with no error.
        QTest::newRow("channels: one non-object empties the list")
            << ch << 200 << QByteArray(R"({"data":[{"id":1},5]})") << channels << QString();
        QTest::newRow("channels: no data") << ch << 200 << QByteArray(R"({"success":true})") << channels << QString();
        // success:false without a message yields this call's own fixed fallback error, never an
        // empty list.
        QTest::newRow("channels: refusal is an error, not an empty list")
            << ch << 200 << QByteArray(R"({"success":false})") << channels << u"error: 加载失败"_s;
        QTest::newRow("channels: refusal with message")
            << ch << 200 << QByteArray(R"({"success":false,"message":"无权限"})") << channels << u"error: 无权限"_s;
        // Non-JSON text and a top-level array both give the same parse error.
        QTest::newRow("channels: not JSON") << ch << 200 << QByteArray("<html>") << channels
                                            << u"error: 数据解析失败"_s;
        QTest::newRow("channels: an array") << ch << 200 << QByteArray("[]") << channels << u"error: 数据解析失败"_s;

        QTest::newRow("save channel: no message") << ch << 200 << QByteArray("{}") << saveChannel << u"已保存"_s;
        QTest::newRow("save channel: message") << ch << 200 << QByteArray(R"({"message":"保存成功"})") << saveChannel
                                               << u"保存成功"_s;
        QTest::newRow("save channel: refused") << ch << 200 << QByteArray(R"({"success":false})") << saveChannel
                                               << u"error: 保存失败"_s;
        // An empty message string is kept as it is, giving "error: " with nothing after it, rather
        // than the fallback.
        QTest::newRow("save channel: refused with empty message")
            << ch << 200 << QByteArray(R"({"success":false,"message":""})") << saveChannel << u"error: "_s;
        // A numeric 0 for success counts as a refusal, while the text "false" in the next row does
        // not.
        QTest::newRow("save channel: success 0 is a refusal")
            << ch << 200 << QByteArray(R"({"success":0,"message":"名称重复"})") << saveChannel << u"error: 名称重复"_s;
        QTest::newRow("save channel: success as text counts as success")
            << ch << 200 << QByteArray(R"({"success":"false"})") << saveChannel << u"已保存"_s;
        // On HTTP 422 the error text comes from the detail field.
        QTest::newRow("save channel: HTTP error detail")
            << ch << 422 << QByteArray(R"({"detail":"参数错误"})") << saveChannel << u"error: 参数错误"_s;

        // Only string ids are kept, in server order. Entries without an id or with a numeric id
        // are dropped, but the empty-string id stays, giving the trailing comma in "m1,m2,".
        QTest::newRow("models: string ids in order")
            << md << 200
            << QByteArray(R"({"data":{"models":[{"id":"m1"},{"name":"x"},{"id":"m2"},{"id":7},{"id":""}]}})")
            << models << u"m1,m2,"_s;
        // A models value that is not an array gives an empty list, not an error.
        QTest::newRow("models: models not a list") << md << 200 << QByteArray(R"({"data":{"models":{}}})") << models
                                                   << QString();
        QTest::newRow("models: refused") << md << 200 << QByteArray(R"({"success":false})") << models
                                         << u"error: 获取模型列表失败，请直接输入模型名称"_s;

        QTest::newRow("test channel: success") << ch << 200 << QByteArray("{}") << testChannel
                                               << u"AI 连接测试成功"_s;
        // A non-string message is ignored, so the fallback error text is used.
        QTest::newRow("test channel: refused") << ch << 200 << QByteArray(R"({"success":false,"message":7})")
                                               << testChannel << u"error: AI 连接测试失败"_s;

        // An empty reply is served through Response::empty, and a 200 with no body still counts as
        // success.
        QTest::newRow("delete: empty body is success") << ch << 200 << QByteArray() << remove << u"ok"_s;
        QTest::newRow("delete: 204") << ch << 204 << QByteArray() << remove << u"ok"_s;
        QTest::newRow("delete: object") << ch << 200 << QByteArray(R"({"success":true})") << remove << u"ok"_s;
        QTest::newRow("delete: refused") << ch << 200 << QByteArray(R"({"success":false})") << remove
                                         << u"error: 删除失败"_s;
        QTest::newRow("delete: refused with message")
            << ch << 200 << QByteArray(R"({"success":false,"message":"渠道使用中"})") << remove
            << u"error: 渠道使用中"_s;
        QTest::newRow("delete: not JSON") << ch << 200 << QByteArray("deleted") << remove
                                          << u"error: 数据解析失败"_s;
        QTest::newRow("delete: array") << ch << 200 << QByteArray("[]") << remove << u"error: 数据解析失败"_s;

        // ai_enabled is read first and enabled only when it is missing; with neither, the value is
        // false.
        QTest::newRow("settings: ai_enabled wins over enabled")
            << st << 200 << QByteArray(R"({"ai_enabled":false,"enabled":true})") << settingsField(u"ai_enabled"_s)
            << u"false"_s;
        QTest::newRow("settings: enabled as fallback")
            << st << 200 << QByteArray(R"({"enabled":true})") << settingsField(u"ai_enabled"_s) << u"true"_s;
        QTest::newRow("settings: neither is off") << st << 200 << QByteArray("{}") << settingsField(u"ai_enabled"_s)
                                                  << u"false"_s;
        QTest::newRow("settings: bargain defaults on") << st << 200 << QByteArray("{}")
                                                       << settingsField(u"bargain_enabled"_s) << u"true"_s;
        // The provider must match a known key exactly, so "OpenAI" falls back to
        // openai_compatible.
        QTest::newRow("settings: unknown provider")
            << st << 200 << QByteArray(R"({"provider_type":"OpenAI"})") << settingsField(u"provider_type"_s)
            << u"\"openai_compatible\""_s;
        // The expected value is read from the same table, so this row follows that table if the
        // fallback URL changes.
        QTest::newRow("settings: default base of the fallback provider")
            << st << 200 << QByteArray(R"({"provider_type":"other"})") << settingsField(u"base_url"_s)
            << jsonText(API::aiProviderDefaultURLs().value(u"openai_compatible"_s));
        QTest::newRow("settings: default base of its provider")
            << st << 200 << QByteArray(R"({"provider_type":"dashscope_app"})") << settingsField(u"base_url"_s)
            << u"\"https://dashscope.aliyuncs.com/api/v1/apps/{app_id}/completion\""_s;
        // The default base URL is used only when the key is missing; an explicit empty string is
        // kept.
        QTest::newRow("settings: empty base stays empty")
            << st << 200 << QByteArray(R"({"base_url":""})") << settingsField(u"base_url"_s) << u"\"\""_s;
        QTest::newRow("settings: model default") << st << 200 << QByteArray(R"({"model_name":null})")
                                                 << settingsField(u"model_name"_s) << u"\"qwen-plus\""_s;
        // Each part is padded to two digits, so "9:5" becomes "09:05". The next row shows that the
        // range is not checked.
        QTest::newRow("time: 9:5") << st << 200 << QByteArray(R"({"ai_time_range_start":"9:5"})")
                                   << settingsField(u"ai_time_range_start"_s) << u"\"09:05\""_s;
        QTest::newRow("time: 25:70 unchecked") << st << 200 << QByteArray(R"({"ai_time_range_start":"25:70"})")
                                               << settingsField(u"ai_time_range_start"_s) << u"\"25:70\""_s;
        // Only the hour and minute parts are kept, so the seconds are dropped.
        QTest::newRow("time: seconds dropped") << st << 200 << QByteArray(R"({"ai_time_range_end":"08:30:00"})")
                                               << settingsField(u"ai_time_range_end"_s) << u"\"08:30\""_s;
        // Non-numeric parts read as 0 and are then padded.
        QTest::newRow("time: letters are 0") << st << 200 << QByteArray(R"({"ai_time_range_end":"ab:cd"})")
                                             << settingsField(u"ai_time_range_end"_s) << u"\"00:00\""_s;
        QTest::newRow("time: no colon unchanged") << st << 200 << QByteArray(R"({"ai_time_range_end":"830"})")
                                                  << settingsField(u"ai_time_range_end"_s) << u"\"830\""_s;
        // With the hour part empty, the text is returned unchanged, as it is when there is no
        // colon.
        QTest::newRow("time: one piece unchanged") << st << 200 << QByteArray(R"({"ai_time_range_end":":30"})")
                                                   << settingsField(u"ai_time_range_end"_s) << u"\":30\""_s;
        // A non-string time becomes an empty string.
        QTest::newRow("time: number is empty") << st << 200 << QByteArray(R"({"ai_time_range_end":830})")
                                               << settingsField(u"ai_time_range_end"_s) << u"\"\""_s;
        // Text holding a whole number is accepted. A double is truncated toward zero: 12.7 gives
        // 12 and -3.7 gives -3.
        QTest::newRow("limit: text 15") << st << 200 << QByteArray(R"({"max_discount_percent":"15"})")
                                        << settingsField(u"max_discount_percent"_s) << u"15"_s;
        QTest::newRow("limit: 12.7 truncated") << st << 200 << QByteArray(R"({"max_discount_percent":12.7})")
                                               << settingsField(u"max_discount_percent"_s) << u"12"_s;
        QTest::newRow("limit: -3.7 toward zero") << st << 200 << QByteArray(R"({"max_discount_amount":-3.7})")
                                                 << settingsField(u"max_discount_amount"_s) << u"-3"_s;
        QTest::newRow("limit: null is the default") << st << 200 << QByteArray(R"({"max_discount_percent":null})")
                                                    << settingsField(u"max_discount_percent"_s) << u"10"_s;
        // Text with a fraction is not accepted, so the field's default is used (100 here, 10 for
        // the percent and 3 for rounds).
        QTest::newRow("limit: text 12.5 is the default") << st << 200
                                                         << QByteArray(R"({"max_discount_amount":"12.5"})")
                                                         << settingsField(u"max_discount_amount"_s) << u"100"_s;
        // 1e300 does not fit an int, so rounds falls back to 3, as when the key is missing.
        QTest::newRow("limit: out of range is the default") << st << 200 << QByteArray(R"({"max_bargain_rounds":1e300})")
                                                            << settingsField(u"max_bargain_rounds"_s) << u"3"_s;
        QTest::newRow("limit: missing rounds") << st << 200 << QByteArray("{}")
                                               << settingsField(u"max_bargain_rounds"_s) << u"3"_s;
        QTest::newRow("channel id: whole number") << st << 200 << QByteArray(R"({"ai_channel_id":3})")
                                                  << settingsField(u"ai_channel_id"_s) << u"3"_s;
        // The channel id must be a whole JSON number; text gives null.
        QTest::newRow("channel id: text is none") << st << 200 << QByteArray(R"({"ai_channel_id":"3"})")
                                                  << settingsField(u"ai_channel_id"_s) << u"null"_s;
        QTest::newRow("settings: refusal is an error, not defaults")
            << st << 200 << QByteArray(R"({"success":false})") << settingsField(u"ai_enabled"_s)
            << u"error: 加载失败"_s;
        QTest::newRow("settings: refusal with message")
            << st << 200 << QByteArray(R"({"success":false,"message":"账号不存在"})") << settingsField(u"ai_enabled"_s)
            << u"error: 账号不存在"_s;
        QTest::newRow("settings: not an object") << st << 200 << QByteArray("[]") << settingsField(u"ai_enabled"_s)
                                                 << u"error: 数据解析失败"_s;

        // Saving settings with no message gives an empty string, whereas saving a channel gives a
        // fixed success text.
        QTest::newRow("save settings: no message is empty") << st << 200 << QByteArray("{}") << saveSettings
                                                            << QString();
        QTest::newRow("save settings: refused")
            << st << 200 << QByteArray(R"({"success":false})") << saveSettings
            << u"error: AI配置未填写完整，无法开启AI回复"_s;
        QTest::newRow("test connection: success") << tc << 200 << QByteArray("{}") << testConnection
                                                  << u"AI连接测试成功"_s;
        QTest::newRow("test connection: refused") << tc << 200 << QByteArray(R"({"success":false})")
                                                  << testConnection << u"error: AI连接测试失败"_s;
    }

    // An empty reply is served through Response::empty(status); otherwise the reply is sent as
    // JSON text with the row's status, so codes such as 204 and 422 reach the parser.
    void replies()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(Render, render);
        QFETCH(QString, expected);
        f->server.routePrefix(u"*"_s, path, reply.isEmpty() ? FakeServer::Response::empty(status)
                                                            : FakeServer::Response::text(reply, status, "application/json"));
        compareOutcome(outcome(render), expected);
    }

    void providerDefaults()
    {
        const auto &urls = API::aiProviderDefaultURLs();
        QCOMPARE(urls.size(), 4);
        QCOMPARE(urls.value(u"openai_compatible"_s), u"https://dashscope.aliyuncs.com/compatible-mode/v1"_s);
        QVERIFY(urls.value(u"dashscope_app"_s).endsWith(u"/api/v1/apps/{app_id}/completion"_s));
        for (const QString &url : urls)
            QVERIFY(url.startsWith(u"https://"_s));
    }
};

VELMORA_TEST(TestAIServices)
#include "tst_aiservices.moc"
