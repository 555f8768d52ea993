#pragma once

class ThemeStore;

// The bond between the chat theme and the application's look: the theme's
// appearance choice and accent decide the application palette.
namespace ThemeAppearance {

// Applies the theme's appearance and accent now and after every change of
// the theme, for the life of the application. Call once, after
// `Appearance::configureApplication()`.
void follow(ThemeStore &theme);

} // namespace ThemeAppearance
