/*
 * Keeps the platform look in step with ThemeStore: follow sends the theme's appearance mode and
 * accent pair now, and again on each changed signal.
 */
#include "Core/ThemeAppearance.h"

#include "Core/Color.h"
#include "Core/ThemeStore.h"
#include "Platform/Appearance.h"

#include <QCoreApplication>
#include <QObject>

namespace {

// Light and Dark map straight across; System falls through to the system mode.
Appearance::Mode modeOf(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::Dark:
        return Appearance::Mode::Dark;
    case AppearanceMode::Light:
        return Appearance::Mode::Light;
    case AppearanceMode::System:
        break;
    }
    return Appearance::Mode::System;
}

} // namespace

void ThemeAppearance::follow(ThemeStore &theme)
{
    auto sync = [&theme] {
        const ChatTheme current = theme.current();
        Appearance::apply(modeOf(theme.appearance()), Color::parse(current.accent.light),
                          Color::parse(current.accent.dark));
    };
    // Tied to the application object, so the connection lasts until that object goes away; the
    // captured store must live as long.
    QObject::connect(&theme, &ThemeStore::changed, QCoreApplication::instance(), sync);
    sync();
}
