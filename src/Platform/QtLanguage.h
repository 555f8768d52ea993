#pragma once

#include <QLocale>

// The interface speaks Chinese whatever the desktop's language: Qt's own
// texts (file dialogs, context menus of text fields, standard buttons) come
// from Qt's zh_CN translations, and the default locale is zh_CN.
namespace QtLanguage {

// The locale of the interface.
QLocale interfaceLocale();

// Sets the default locale and installs Qt's zh_CN translations (qtbase,
// qtmultimedia) on the application. Idempotent. Returns whether Qt's base
// translation was found (it is missing only when the translations package
// is not installed; the texts then stay in English).
bool install();

} // namespace QtLanguage
