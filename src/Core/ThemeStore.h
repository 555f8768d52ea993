#pragma once

#include "Core/Color.h"

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// A light/dark pair of colour texts ("RRGGBB").
struct DC {
    QString light;
    QString dark;

    QString text(bool dark) const { return dark ? this->dark : light; }
    Color::DynamicColor live() const { return Color::dynamic(light, dark); }
    bool operator==(const DC &) const = default;
};

// One chat theme: the accent of the interface and the chat's colours.
struct ChatTheme {
    QString id;
    QString name;
    DC accent;
    DC selfBubble;
    DC selfText;
    DC otherBubble;
    DC otherText;
    std::optional<DC> background; // absent: the chat keeps its own background
    std::optional<DC> send;       // absent: the accent fills the send button

    bool operator==(const ChatTheme &) const = default;

    // The fourteen built-in themes, in the order the settings page shows them.
    static const QList<ChatTheme> &presets();
    // The built-in default theme (the first preset).
    static const ChatTheme &builtInDefault();
    // Black or white, whichever reads better on the colour given as hex text.
    static QColor onColor(const QString &hex);

    QJsonObject toJson() const;
    // Requires the seven mandatory keys with their types; a missing or null
    // "background"/"send" reads as absent. Anything else fails as a whole.
    static std::optional<ChatTheme> fromJson(const QJsonObject &obj);
};

enum class AppearanceMode { System, Light, Dark };
QString appearanceModeRaw(AppearanceMode mode);

// The chat theme of the application: the selected preset (or "custom"), the
// custom theme and the appearance choice, kept in QSettings ("theme_preset",
// "theme_custom", "theme_appearance"). One instance for the process,
// `shared()`, used on the GUI thread.
class ThemeStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString presetId READ presetId NOTIFY changed)

public:
    static ThemeStore &shared();

    // A fresh store that reads the persisted state again (tests use it to
    // check what a restart sees).
    explicit ThemeStore(QObject *parent = nullptr);

    QString presetId() const { return m_presetId; }
    const ChatTheme &custom() const { return m_custom; }
    AppearanceMode appearance() const { return m_appearance; }
    // Every assignment also writes "theme_appearance".
    void setAppearance(AppearanceMode mode);

    // The theme in force, computed on every call.
    ChatTheme current() const;

    // Selects a preset by id, or the custom theme with "custom"; no validation.
    void select(const QString &id);
    // Makes sure the custom theme is selected (seeding it from the current
    // theme when another one was), applies `edit` and stores the result.
    void editCustom(const std::function<void(ChatTheme &)> &edit);

    // The chat background as a live colour, or none.
    std::optional<Color::DynamicColor> chatBackground() const;
    // The send button's fill as a live colour (the accent without a send pair).
    Color::DynamicColor sendButton() const;
    // Black or white on the send button in the given appearance.
    QColor sendButtonText(bool dark) const;

Q_SIGNALS:
    // Any change of presetId, custom or appearance.
    void changed();

private:
    QString m_presetId;
    ChatTheme m_custom;
    AppearanceMode m_appearance = AppearanceMode::System;
};

