/*
 * Backs one account's AI settings page. m_st is the edited record, m_loaded is the record as
 * fetched (used to restore the account's own connection), m_channels holds the shared channels,
 * and m_models holds the models fetched for the current connection. load() fetches the settings
 * and channels together, picks the default chat channel when the account has neither a channel nor
 * its own connection, and then reads the buyer credit rule. Static checks (missingItems,
 * promptsProblem, prepareForSave) gate enabling, saving and testing. m_testing keeps save() off
 * while a test writes the record.
 */
#include "Features/Accounts/AISettingsModel.h"

#include "Core/APIError.h"
#include "Core/Services/AutomationServices.h"
#include "Models/Agent.h"

#include <QJsonDocument>

#include <algorithm>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// The provider type that needs an app address instead of a model name.
const QString kAISettingsDashScopeApp = u"dashscope_app"_s;
// The model name used when a chosen channel has no default model.
const QString kAISettingsFallbackModel = u"qwen-plus"_s;

// A save that gives nothing back, for the page's save road.
QCoro::Task<void> aiSettingsWrite(QString accountId, API::AISettings st)
{
    co_await API::saveAISettings(std::move(accountId), std::move(st));
}

// Example: {"API地址", "API Key"} gives "请先补全：API地址、API Key".
QString aiSettingsMissingText(const QStringList &items)
{
    return u"请先补全："_s + items.join(u"、"_s);
}

} // namespace

const QList<AISettingsModel::Provider> &AISettingsModel::providers()
{
    static const QList<Provider> list{
        {u"openai_compatible"_s, u"OpenAI兼容"_s},
        {u"anthropic"_s, u"Anthropic Claude"_s},
        {u"gemini"_s, u"Google Gemini"_s},
        {kAISettingsDashScopeApp, u"DashScope应用"_s},
    };
    return list;
}

// An unknown type is shown as its raw value.
QString AISettingsModel::providerLabel(const QString &type)
{
    for (const Provider &p : providers()) {
        if (p.value == type)
            return p.label;
    }
    return type;
}

QString AISettingsModel::providerHint(const QString &type)
{
    // Hints come from the API's preset table; a type without a preset gets no hint.
    for (const API::AIProviderPreset &p : API::aiProviderPresets()) {
        if (p.value == type)
            return p.hint;
    }
    return {};
}

AISettingsModel::AISettingsModel(QString accountId, QObject *parent)
    : AccountSettingsPageModel(std::move(accountId), true, parent)
{
}

void AISettingsModel::notify()
{
    Q_EMIT changed();
}

void AISettingsModel::setSettings(const API::AISettings &st)
{
    // Setting an equal record emits nothing.
    if (st == m_st)
        return;
    m_st = st;
    notify();
}

void AISettingsModel::setLimitTime(bool on)
{
    m_limitTime = on;
    notify();
}

void AISettingsModel::setStart(QTime t)
{
    m_start = t;
    notify();
}

void AISettingsModel::setEnd(QTime t)
{
    m_end = t;
    notify();
}

std::optional<API::AIChannel> AISettingsModel::channel() const
{
    // Returns nothing when no channel is chosen, or when its id is absent from m_channels, for
    // example after the channel list failed to load.
    if (!m_st.channelId)
        return std::nullopt;
    for (const API::AIChannel &c : m_channels) {
        if (c.id == *m_st.channelId)
            return c;
    }
    return std::nullopt;
}

QStringList AISettingsModel::modelOptions() const
{
    if (m_models.isEmpty())
        return {};
    QStringList out;
    // A current model missing from the fetched list goes first so the choice stays visible: models
    // {"a", "b"} with current "c" give {"c", "a", "b"}. Nothing is offered before a fetch.
    if (!m_models.contains(m_st.modelName))
        out.append(m_st.modelName);
    out.append(m_models);
    return out;
}

QStringList AISettingsModel::missingItems(const API::AISettings &st)
{
    QStringList out;
    const QString address = trimHorizontal(st.baseUrl);
    if (address.isEmpty())
        out.append(u"API地址"_s);
    if (trimHorizontal(st.apiKey).isEmpty())
        out.append(u"API Key"_s);
    // A DashScope app needs no model name; its address is checked instead.
    const bool app = st.providerType == kAISettingsDashScopeApp;
    if (!app && trimHorizontal(st.modelName).isEmpty())
        out.append(u"模型名称"_s);
    // The app address must contain "/apps/" and no leftover "{app_id}" placeholder. An empty
    // address is already reported as API地址, so it is not reported twice.
    if (app && !address.isEmpty() && (address.contains(u"{app_id}"_s) || !address.contains(u"/apps/"_s)))
        out.append(u"DashScope应用地址"_s);
    return out;
}

bool AISettingsModel::hasOwnConnection(const API::AISettings &st)
{
    // A key of its own is enough. Otherwise an address counts only if it is not one of the
    // providers' default URLs.
    if (!trimHorizontal(st.apiKey).isEmpty())
        return true;
    const QString address = trimHorizontal(st.baseUrl);
    if (address.isEmpty())
        return false;
    const QList<QString> defaults = API::aiProviderDefaultURLs().values();
    return !defaults.contains(address);
}

AISettingsModel::Prepared AISettingsModel::prepareForSave(API::AISettings st, bool limitTime, QTime start, QTime end)
{
    // Required fields are checked only for an enabled record, so a disabled record with gaps can
    // still be saved.
    if (st.enabled) {
        const QStringList missing = missingItems(st);
        if (!missing.isEmpty())
            return {aiSettingsMissingText(missing), st};
    }
    const QString prompts = st.customPrompts.trimmed();
    // The prompts are checked as typed and stored trimmed. Any error returns the record unchanged.
    if (const std::optional<QString> problem = promptsProblem(st.customPrompts))
        return {*problem, st};
    const QString startText = start.toString(u"HH:mm"_s);
    const QString endText = end.toString(u"HH:mm"_s);
    // The ends are compared as minute text: 09:00 to 09:00 is refused, while 22:00 to 06:00 is
    // allowed.
    if (limitTime && startText == endText)
        return {u"启用时间段的开始和结束不能相同"_s, st};
    st.customPrompts = prompts;
    // With the time limit off, both ends are stored empty.
    st.timeStart = limitTime ? startText : QString();
    st.timeEnd = limitTime ? endText : QString();
    return {std::nullopt, st};
}

namespace {

// Turns a Qt JSON parse error into the message shown to the operator. NoError and any code not
// listed fall through to a general message.
QString jsonProblemText(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::UnterminatedObject: return u"这里应是用英文双引号括起来的键，或对象结尾的 }"_s;
    case QJsonParseError::MissingNameSeparator: return u"键后面缺少冒号"_s;
    case QJsonParseError::UnterminatedArray: return u"数组缺少结尾的 ]"_s;
    case QJsonParseError::MissingValueSeparator: return u"两项之间缺少逗号"_s;
    case QJsonParseError::IllegalValue: return u"这里不是合法的值（文字要用英文双引号括起来）"_s;
    case QJsonParseError::TerminationByNumber: return u"数字后面意外结束"_s;
    case QJsonParseError::IllegalNumber: return u"数字写法不对"_s;
    case QJsonParseError::IllegalEscapeSequence: return u"转义写法不对"_s;
    case QJsonParseError::IllegalUTF8String: return u"含有无效字符"_s;
    case QJsonParseError::UnterminatedString: return u"文字缺少结尾的双引号"_s;
    case QJsonParseError::MissingObject: return u"最外层必须是 { } 对象"_s;
    case QJsonParseError::DeepNesting: return u"嵌套太深"_s;
    case QJsonParseError::DocumentTooLarge: return u"内容太长"_s;
    case QJsonParseError::GarbageAtEnd: return u"结尾有多余的内容"_s;
    case QJsonParseError::NoError: break;
    }
    return u"格式不对"_s;
}

} // namespace

std::optional<QString> AISettingsModel::promptsProblem(const QString &text)
{
    const QString prompts = text.trimmed();
    // Blank prompts mean there are none, and they are always accepted.
    if (prompts.isEmpty())
        return std::nullopt;
    const QByteArray utf8 = prompts.toUtf8();
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &err);
    if (err.error != QJsonParseError::NoError) {
        // The offset counts bytes of the trimmed text; say it as the line and
        // column of the text as typed.
        const QString before = text.left(text.indexOf(prompts) + QString::fromUtf8(utf8.left(err.offset)).size());
        const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
        // Lines and columns count from 1. For before = "ab\ncd", lineStart is 3, line is 2 and
        // column is 5 − 3 = 2.
        const qsizetype line = before.count(u'\n') + 1;
        // Qt's offset stands just past the character it stumbled on.
        const qsizetype column = std::max<qsizetype>(1, before.size() - lineStart);
        return u"自定义提示词第 "_s + QString::number(line) + u" 行第 "_s + QString::number(column) + u" 列："_s
               + jsonProblemText(err.error) + u"。不需要请清空"_s;
    }
    // Valid JSON that is not an object, such as an array or a string, is also refused.
    if (!doc.isObject())
        return u"自定义提示词必须是 JSON 对象，例如 {\"default\": \"...\"}；不需要请清空"_s;
    return std::nullopt;
}

QString AISettingsModel::creditHint(bool creditCheck, std::optional<bool> ruleEnabled)
{
    // The warning shows only when the check is on and the rule is known to be off. An unknown rule
    // state gets the ordinary hint.
    if (creditCheck && ruleEnabled.has_value() && !*ruleEnabled)
        return u"⚠️ 该账号尚未在「禁止发货规则」中启用买家信用度检查规则，此开关暂不生效"_s;
    return u"开启后复用「禁止发货规则」中的买家信用度检查设置，信用不达标的买家将跳过 AI 回复"_s;
}

QTime AISettingsModel::parseTime(const QString &text)
{
    const QTime t = QTime::fromString(text, u"HH:mm"_s);
    // A missing or malformed time falls back to the current minute.
    if (t.isValid())
        return t;
    const QTime now = QTime::currentTime();
    return QTime(now.hour(), now.minute());
}

void AISettingsModel::setEnabled(bool on)
{
    // Only turning AI on is checked; turning it off is always allowed.
    if (on) {
        const QStringList missing = missingItems(m_st);
        if (!missing.isEmpty()) {
            raise(u"AI 配置未填写完整"_s, aiSettingsMissingText(missing));
            // Emitted even though nothing changed, so a switch the operator already flipped is
            // redrawn from m_st.enabled.
            notify();
            return;
        }
    }
    m_st.enabled = on;
    notify();
}

void AISettingsModel::applyChannel(const API::AIChannel &c)
{
    m_st.providerType = c.providerType;
    m_st.baseUrl = c.baseUrl;
    m_st.apiKey = c.apiKey;
    // An existing model name is kept here; selectChannel() replaces it instead.
    if (m_st.modelName.isEmpty())
        m_st.modelName = c.defaultModel.isEmpty() ? kAISettingsFallbackModel : c.defaultModel;
}

void AISettingsModel::selectChannel(qint64 id)
{
    // Fetched models belong to the previous connection, so they are dropped on every channel
    // change.
    m_models.clear();
    // Id 0 stands for no channel, meaning the account's own connection.
    if (id == 0) {
        // The account's own connection comes back as it was loaded.
        m_st.channelId.reset();
        m_st.providerType = m_loaded.providerType;
        m_st.baseUrl = m_loaded.baseUrl;
        m_st.apiKey = m_loaded.apiKey;
        m_st.modelName = m_loaded.modelName;
        notify();
        return;
    }
    m_st.channelId = id;
    // An id not found in m_channels is still stored but changes no connection fields.
    for (const API::AIChannel &c : std::as_const(m_channels)) {
        if (c.id != id)
            continue;
        applyChannel(c);
        // An explicit pick always takes the channel's default model, unlike applyChannel() during
        // load.
        m_st.modelName = c.defaultModel.isEmpty() ? kAISettingsFallbackModel : c.defaultModel;
        break;
    }
    notify();
}

void AISettingsModel::changeProvider(const QString &type)
{
    m_st.providerType = type;
    m_models.clear();
    const QList<QString> defaults = API::aiProviderDefaultURLs().values();
    // The address follows the provider only while it is empty or one of the default URLs, so a
    // typed custom address survives. A type without a default gets an empty address.
    if (m_st.baseUrl.isEmpty() || defaults.contains(m_st.baseUrl))
        m_st.baseUrl = API::aiProviderDefaultURLs().value(type);
    notify();
}

QCoro::Task<void> AISettingsModel::load()
{
    const int generation = beginLoad();
    QPointer<AISettingsModel> self(this);
    const QString id = accountId();
    // Both start at once; the channel list is optional.
    QCoro::Task<API::AISettings> settingsRequest = API::aiSettings(id);
    // A settings failure ends the load without waiting for the channels.
    QCoro::Task<QList<API::AIChannel>> channelsRequest = API::aiChannels();
    API::AISettings loaded;
    try {
        loaded = co_await std::move(settingsRequest);
    } catch (const APIError &e) {
        if (self && isCurrentLoad(generation))
            loadFailed(e.message);
        co_return;
    }
    QList<API::AIChannel> channels;
    try {
        // A failed channel list only leaves the list empty.
        channels = co_await std::move(channelsRequest);
    } catch (const APIError &) {
    }
    if (!self || !isCurrentLoad(generation))
        co_return;
    m_channels = channels;
    // Stored before the default channel is filled in, so selectChannel(0) restores the connection
    // exactly as fetched.
    m_loaded = loaded;
    // Only an account with neither a channel nor its own connection is put on the first channel
    // marked isDefaultChat.
    if (!loaded.channelId && !hasOwnConnection(loaded)) {
        for (const API::AIChannel &c : std::as_const(m_channels)) {
            if (c.isDefaultChat) {
                loaded.channelId = c.id;
                break;
            }
        }
    }
    m_st = loaded;
    m_limitTime = !loaded.timeStart.isEmpty() && !loaded.timeEnd.isEmpty();
    if (!loaded.timeStart.isEmpty())
        m_start = parseTime(loaded.timeStart);
    if (!loaded.timeEnd.isEmpty())
        m_end = parseTime(loaded.timeEnd);
    if (const std::optional<API::AIChannel> c = channel())
        applyChannel(*c);
    // The form is shown before the credit rule arrives.
    notify();
    try {
        const QList<BlockRule> rules = co_await API::deliveryBlockRules(id);
        if (!self || !isCurrentLoad(generation))
            co_return;
        bool enabled = false;
        for (const BlockRule &r : rules) {
            // Only the buyer_credit_zero rule matters; if it is absent, the credit rule counts as
            // off.
            if (r.code == u"buyer_credit_zero"_s) {
                enabled = r.enabled;
                break;
            }
        }
        m_creditRuleEnabled = enabled;
    } catch (const APIError &) {
        // A failed rule fetch keeps the earlier m_creditRuleEnabled, and the load still succeeds.
        if (!self || !isCurrentLoad(generation))
            co_return;
    }
    loadSucceeded();
}

QCoro::Task<void> AISettingsModel::save()
{
    // 保存并测试连接 is writing the record: a second save would overlap it.
    if (m_testing)
        co_return;
    const Prepared prepared = prepareForSave(m_st, m_limitTime, m_start, m_end);
    std::optional<Alert> refused;
    if (prepared.error)
        refused = Alert(u"无法保存"_s, *prepared.error);
    // Validation runs first, and beginSave uses the refusal alert, if any, to decide whether the
    // save starts.
    if (!beginSave(refused))
        co_return;
    // The trimmed prompts and the time text replace the edited record only once the save is under
    // way.
    m_st = prepared.settings;
    QCoro::Task<void> request = aiSettingsWrite(accountId(), m_st);
    co_await finishSave(std::move(request), u"AI 设置已保存"_s);
}

QCoro::Task<void> AISettingsModel::fetchModels()
{
    if (trimHorizontal(m_st.baseUrl).isEmpty() || trimHorizontal(m_st.apiKey).isEmpty()) {
        raise(u"无法获取模型列表"_s, u"请先填写 API 地址和 API Key"_s);
        co_return;
    }
    m_loadingModels = true;
    notify();
    QPointer<AISettingsModel> self(this);
    // A snapshot, so edits made while the request is out do not change what it sends.
    const API::AISettings st = m_st;
    try {
        QStringList models = co_await API::aiModels(st.providerType, st.baseUrl, st.apiKey);
        if (!self)
            co_return;
        m_models = std::move(models);
        // An empty answer leaves modelOptions() empty, so the model field stays free text.
        if (m_models.isEmpty())
            raise(u"没有可选模型"_s, u"服务商没有返回模型，请直接输入模型名称"_s);
    } catch (const APIError &e) {
        if (!self)
            co_return;
        m_models.clear();
        raise(u"获取模型列表失败"_s, e.message, ResultAlert::Outcome::Failed);
    }
    m_loadingModels = false;
    notify();
}

QCoro::Task<void> AISettingsModel::test()
{
    if (!canTest())
        co_return;
    // Unlike saving, testing needs complete fields even when AI is off.
    const QStringList missing = missingItems(m_st);
    if (!missing.isEmpty()) {
        raise(u"AI 配置未填写完整"_s, aiSettingsMissingText(missing));
        co_return;
    }
    const Prepared prepared = prepareForSave(m_st, m_limitTime, m_start, m_end);
    if (prepared.error) {
        raise(u"无法测试"_s, *prepared.error);
        co_return;
    }
    m_st = prepared.settings;
    // m_testing keeps save() out while this writes the record.
    m_testing = true;
    notify();
    QPointer<AISettingsModel> self(this);
    const QString id = accountId();
    const API::AISettings st = m_st;
    try {
        // The settings are saved first. The test request carries only the account id, so it
        // follows that save; a failed save skips the test and shows its error as 测试失败.
        co_await API::saveAISettings(id, st);
        const QString message = co_await API::testAIConnection(id);
        if (!self)
            co_return;
        m_testing = false;
        raise(u"测试成功"_s, message);
    } catch (const APIError &e) {
        if (!self)
            co_return;
        m_testing = false;
        raise(u"测试失败"_s, e.message, ResultAlert::Outcome::Failed);
    }
    notify();
}
