/*
 * Holds the built-in chat themes, the JSON form of ChatTheme, and ThemeStore, the process-wide
 * owner of the chosen theme. The store reads its preset id, appearance and custom theme from
 * QSettings once, at construction. select, setAppearance and editCustom each write their setting
 * and emit changed. current() resolves the preset id to a theme on each call, so every colour
 * getter follows the latest choice.
 */
#include "Core/ThemeStore.h"

#include <QJsonDocument>
#include <QSettings>

namespace {

constexpr auto kPresetKey = "theme_preset";
constexpr auto kAppearanceKey = "theme_appearance";
constexpr auto kCustomKey = "theme_custom";
// This id is reserved: selecting it makes current() return m_custom instead of searching the
// presets.
const QString kCustomId = QStringLiteral("custom");
const QString kCustomName = QStringLiteral("自定义");

// Stores the light and dark hex texts exactly as given.
DC dc(const char *light, const char *dark) { return {QLatin1String(light), QLatin1String(dark)}; }

ChatTheme theme(const char *id, const QString &name, DC accent, DC selfBubble, DC selfText, DC otherBubble,
                DC otherText, std::optional<DC> background, std::optional<DC> send)
{
    return {QLatin1String(id), name, accent, selfBubble, selfText, otherBubble, otherText, background, send};
}

QJsonObject dcJson(const DC &c)
{
    return {{QStringLiteral("light"), c.light}, {QStringLiteral("dark"), c.dark}};
}

// Both "light" and "dark" must be strings, or the pair is rejected as a whole.
std::optional<DC> dcFrom(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    const QJsonValue light = o.value(QStringLiteral("light"));
    const QJsonValue dark = o.value(QStringLiteral("dark"));
    if (!light.isString() || !dark.isString())
        return std::nullopt;
    return DC{light.toString(), dark.toString()};
}

} // namespace

const QList<ChatTheme> &ChatTheme::presets()
{
    // Built once, on the first call. Each entry gives accent, self bubble, self text, other bubble
    // and other text, then an optional background and send colour.
    static const QList<ChatTheme> list = {
        theme("default", QStringLiteral("iMessage（默认）"), dc("007AFF", "0A84FF"), dc("007AFF", "0A84FF"),
              dc("FFFFFF", "FFFFFF"), dc("E9E9EB", "262628"), dc("000000", "FFFFFF"), dc("FFFFFF", "000000"),
              std::nullopt),
        theme("amber", QStringLiteral("琥珀"), dc("F59E0B", "F59E0B"), dc("F59E0B", "F59E0B"),
              dc("FFFFFF", "FFFFFF"), dc("F2F2F7", "2C2C2E"), dc("000000", "FFFFFF"), std::nullopt,
              dc("FFD60A", "FFD60A")),
        theme("xianyu", QStringLiteral("闲鱼"), dc("FFC800", "FFC800"), dc("FFE14D", "B8920A"),
              dc("1A1A1A", "FFFFFF"), dc("FFFFFF", "2C2C2E"), dc("1A1A1A", "FFFFFF"), dc("F5F5F5", "111111"),
              dc("FFE14D", "FFE14D")),
        theme("wechat", QStringLiteral("微信"), dc("07C160", "07C160"), dc("95EC69", "3A8F4C"),
              dc("000000", "FFFFFF"), dc("FFFFFF", "2C2C2C"), dc("000000", "E6E6E6"), dc("EDEDED", "111111"),
              std::nullopt),
        theme("telegram", QStringLiteral("Telegram"), dc("2AABEE", "3E9BE0"), dc("EFFDDE", "2B5278"),
              dc("000000", "FFFFFF"), dc("FFFFFF", "182533"), dc("000000", "FFFFFF"), dc("DAE5EA", "0E1621"),
              std::nullopt),
        theme("whatsapp", QStringLiteral("WhatsApp"), dc("00A884", "00A884"), dc("D9FDD3", "005C4B"),
              dc("111B21", "E9EDEF"), dc("FFFFFF", "202C33"), dc("111B21", "E9EDEF"), dc("EFEAE2", "0B141A"),
              std::nullopt),
        theme("line", QStringLiteral("LINE"), dc("06C755", "06C755"), dc("8DE055", "3C8F2E"),
              dc("000000", "FFFFFF"), dc("FFFFFF", "2C2C2E"), dc("000000", "FFFFFF"), dc("7494C0", "1C1F26"),
              std::nullopt),
        theme("dingtalk", QStringLiteral("钉钉"), dc("3296FA", "3296FA"), dc("3296FA", "2A7FD6"),
              dc("FFFFFF", "FFFFFF"), dc("FFFFFF", "2A2C30"), dc("1F2329", "E8E9EB"), dc("F5F6F7", "17181A"),
              std::nullopt),
        theme("feishu", QStringLiteral("飞书"), dc("3370FF", "4C82FF"), dc("CCE0FF", "1F3E8F"),
              dc("1F2329", "FFFFFF"), dc("FFFFFF", "2B2F36"), dc("1F2329", "E8E9EB"), dc("F5F6F7", "1A1B1E"),
              std::nullopt),
        theme("qq", QStringLiteral("QQ"), dc("12B7F5", "12B7F5"), dc("12B7F5", "0E8FC0"), dc("FFFFFF", "FFFFFF"),
              dc("FFFFFF", "2A2C30"), dc("1F1F1F", "EAEAEA"), dc("F2F4F7", "15171A"), std::nullopt),
        theme("discord", QStringLiteral("Discord"), dc("5865F2", "5865F2"), dc("5865F2", "5865F2"),
              dc("FFFFFF", "FFFFFF"), dc("E3E5E8", "2B2D31"), dc("2E3338", "DBDEE1"), dc("F2F3F5", "313338"),
              std::nullopt),
        theme("signal", QStringLiteral("Signal"), dc("3A76F0", "5B8DEF"), dc("3A76F0", "3A76F0"),
              dc("FFFFFF", "FFFFFF"), dc("E7EBF4", "2B2E36"), dc("1B1B1B", "E8E8E8"), dc("FFFFFF", "121316"),
              std::nullopt),
        theme("xhs", QStringLiteral("小红书"), dc("FF2442", "FF2442"), dc("FF2442", "D81E3A"),
              dc("FFFFFF", "FFFFFF"), dc("F5F5F5", "2A2A2A"), dc("333333", "EEEEEE"), dc("FFFFFF", "121212"),
              std::nullopt),
        theme("ink", QStringLiteral("墨黑"), dc("8E8E93", "A1A1A6"), dc("2C2C2E", "48484A"), dc("FFFFFF", "FFFFFF"),
              dc("F2F2F7", "1C1C1E"), dc("000000", "FFFFFF"), dc("FFFFFF", "000000"), std::nullopt),
    };
    return list;
}

// The first preset is the fallback for unknown ids and the seed for a new custom theme.
const ChatTheme &ChatTheme::builtInDefault() { return presets().first(); }

// Picks black or white text by weighted brightness, with 0.62 as the cut-off. For example,
// "FFFFFF" gives 1.0, so black; "007AFF" gives (0 + 0.587·122 + 0.114·255)/255 ≈ 0.39, so white.
// Text that does not read as hex counts as 0, giving white.
QColor ChatTheme::onColor(const QString &hex)
{
    bool ok = false;
    const uint v = Color::hexString(Color::parse(hex)).toUInt(&ok, 16);
    const uint value = ok ? v : 0;
    const int r = int((value >> 16) & 255);
    const int g = int((value >> 8) & 255);
    const int b = int(value & 255);
    const double l = (0.299 * r + 0.587 * g + 0.114 * b) / 255.0;
    return l > 0.62 ? QColor(Qt::black) : QColor(Qt::white);
}

QJsonObject ChatTheme::toJson() const
{
    QJsonObject o{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("accent"), dcJson(accent)},
        {QStringLiteral("selfBubble"), dcJson(selfBubble)},
        {QStringLiteral("selfText"), dcJson(selfText)},
        {QStringLiteral("otherBubble"), dcJson(otherBubble)},
        {QStringLiteral("otherText"), dcJson(otherText)},
    };
    // The optional colours are written only when set, so fromJson's skip of absent keys reads them
    // back the same way.
    if (background)
        o.insert(QStringLiteral("background"), dcJson(*background));
    if (send)
        o.insert(QStringLiteral("send"), dcJson(*send));
    return o;
}

std::optional<ChatTheme> ChatTheme::fromJson(const QJsonObject &obj)
{
    const QJsonValue id = obj.value(QStringLiteral("id"));
    const QJsonValue name = obj.value(QStringLiteral("name"));
    // A theme without a string id and a string name is rejected.
    if (!id.isString() || !name.isString())
        return std::nullopt;
    ChatTheme t;
    t.id = id.toString();
    t.name = name.toString();
    const std::pair<const char *, DC *> required[] = {
        {"accent", &t.accent},           {"selfBubble", &t.selfBubble},   {"selfText", &t.selfText},
        {"otherBubble", &t.otherBubble}, {"otherText", &t.otherText},
    };
    for (const auto &[key, target] : required) {
        const auto pair = dcFrom(obj.value(QLatin1String(key)));
        // A single malformed required pair rejects the whole theme.
        if (!pair)
            return std::nullopt;
        *target = *pair;
    }
    const std::pair<const char *, std::optional<DC> *> optional[] = {
        {"background", &t.background},
        {"send", &t.send},
    };
    for (const auto &[key, target] : optional) {
        const QJsonValue v = obj.value(QLatin1String(key));
        // An absent or null optional colour is skipped, but one that is present and malformed
        // rejects the theme.
        if (v.isUndefined() || v.isNull())
            continue;
        const auto pair = dcFrom(v);
        if (!pair)
            return std::nullopt;
        *target = *pair;
    }
    return t;
}

QString appearanceModeRaw(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::Light:
        return QStringLiteral("light");
    case AppearanceMode::Dark:
        return QStringLiteral("dark");
    case AppearanceMode::System:
        break;
    }
    return QStringLiteral("system");
}

ThemeStore &ThemeStore::shared()
{
    // Created on the heap, never deleted and without a parent, so it outlives static destruction.
    static ThemeStore *store = new ThemeStore; // lives for the whole process
    return *store;
}

ThemeStore::ThemeStore(QObject *parent)
    : QObject(parent)
{
    QSettings settings;
    const QVariant preset = settings.value(QLatin1String(kPresetKey));
    const QString presetText = preset.isValid() ? preset.toString() : QString();
    // No stored preset means "default", and a stored "imessage" is read as "default". Any other
    // unknown id is kept as it is, and current() falls back for it.
    m_presetId = (!preset.isValid() || presetText == QLatin1String("imessage")) ? QStringLiteral("default")
                                                                                : presetText;

    const QString appearance = settings.value(QLatin1String(kAppearanceKey)).toString();
    // Only "light" and "dark" are recognised; anything else, including a missing value, means
    // System.
    if (appearance == QLatin1String("light"))
        m_appearance = AppearanceMode::Light;
    else if (appearance == QLatin1String("dark"))
        m_appearance = AppearanceMode::Dark;
    else
        m_appearance = AppearanceMode::System;

    std::optional<ChatTheme> stored;
    const QVariant custom = settings.value(QLatin1String(kCustomKey));
    if (custom.isValid()) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(custom.toByteArray(), &error);
        // Unparsable or invalid stored JSON falls through to a copy of the default theme renamed
        // as the custom one.
        if (error.error == QJsonParseError::NoError && doc.isObject())
            stored = ChatTheme::fromJson(doc.object());
    }
    if (stored) {
        m_custom = *stored;
    } else {
        m_custom = ChatTheme::builtInDefault();
        m_custom.id = kCustomId;
        m_custom.name = kCustomName;
    }
}

void ThemeStore::setAppearance(AppearanceMode mode)
{
    // Saved before the signal, so listeners that read settings see the new value.
    m_appearance = mode;
    QSettings().setValue(QLatin1String(kAppearanceKey), appearanceModeRaw(mode));
    emit changed();
}

ChatTheme ThemeStore::current() const
{
    if (m_presetId == kCustomId)
        return m_custom;
    for (const ChatTheme &t : ChatTheme::presets()) {
        if (t.id == m_presetId)
            return t;
    }
    // Reached for an id that matches no preset.
    return ChatTheme::builtInDefault();
}

void ThemeStore::select(const QString &id)
{
    m_presetId = id;
    // The id is not checked here; an unknown id shows the default theme through current().
    emit changed();
    QSettings().setValue(QLatin1String(kPresetKey), id);
}

void ThemeStore::editCustom(const std::function<void(ChatTheme &)> &edit)
{
    // Editing from another theme first copies it, so the custom theme starts from what is on
    // screen.
    if (m_presetId != kCustomId) {
        m_custom = current();
        m_custom.id = kCustomId;
        m_custom.name = kCustomName;
    }
    if (edit)
        edit(m_custom);
    const QByteArray json = QJsonDocument(m_custom.toJson()).toJson(QJsonDocument::Compact);
    // Persists the edited theme, then selects it; select saves the preset id and emits changed.
    if (!json.isEmpty())
        QSettings().setValue(QLatin1String(kCustomKey), json);
    select(kCustomId);
}

std::optional<Color::DynamicColor> ThemeStore::chatBackground() const
{
    const ChatTheme t = current();
    // None when the active theme has no background colour.
    if (!t.background)
        return std::nullopt;
    return t.background->live();
}

Color::DynamicColor ThemeStore::sendButton() const
{
    const ChatTheme t = current();
    // Falls back to the accent when the theme has no send colour.
    return (t.send ? *t.send : t.accent).live();
}

QColor ThemeStore::sendButtonText(bool dark) const
{
    const Color::DynamicColor pair = sendButton();
    // Chooses the side of the pair for the mode, then lets onColor pick black or white text for
    // it.
    return ChatTheme::onColor(Color::hexString(Color::parse(dark ? pair.dark : pair.light)));
}

#include "moc_ThemeStore.cpp"
