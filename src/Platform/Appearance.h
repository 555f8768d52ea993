#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QWidget;

// The application's look on Linux: the Fusion style with our own light and
// dark palettes. Qt 6.4 can neither read nor force the desktop's colour
// scheme, so "follow the system" means: the palette the platform theme gave
// the application at start-up decides whether the system is dark.
//
// Colours that differ between light and dark are resolved at paint time from
// the palette of the widget being drawn, so a palette change (QEvent::
// PaletteChange, sent to every widget when the application palette changes)
// repaints them correctly.
namespace Appearance {

enum class Mode { System, Light, Dark };

// Style, fonts (with the CJK fallback) and icons. Call once after the
// QApplication exists; the palette follows with `apply` (the chat theme drives
// it through `ThemeAppearance::follow`).
void configureApplication();

// The two palettes, with the given accent (tint, selection, links).
QPalette lightPalette(const QColor &accent = QColor(0x00, 0x7A, 0xFF));
QPalette darkPalette(const QColor &accent = QColor(0x0A, 0x84, 0xFF));

// Whether the desktop looked dark when the application started.
bool systemPrefersDark();
// Applies a mode and an accent pair (for the light and the dark palette) to
// the application; an invalid accent keeps the standard blue.
void apply(Mode mode, const QColor &accentLight, const QColor &accentDark);
// The mode currently applied and whether the application palette is dark.
Mode currentMode();
bool applicationIsDark();

// Whether a widget is drawn in the dark appearance (from its palette; the
// application palette when `widget` is null).
bool isDark(const QWidget *widget);
bool isDark(const QPalette &palette);

// Semantic colours, resolved for the widget's appearance.
QColor primary(const QWidget *widget);          // label text
QColor primary(const QWidget *widget, qreal opacity);
QColor secondary(const QWidget *widget);        // secondary label
QColor tertiary(const QWidget *widget);         // tertiary label, placeholders
QColor separator(const QWidget *widget);        // hairlines, dividers
QColor textBackground(const QWidget *widget);   // behind text: title bars, cards
QColor controlBackground(const QWidget *widget);
QColor accent(const QWidget *widget);           // the theme's accent
QColor systemRed(const QWidget *widget);
QColor systemGreen(const QWidget *widget);

// The font families of the interface: the platform's default first, then
// Noto Sans CJK SC so Chinese text never falls back to boxes.
inline constexpr auto kCjkFamily = "Noto Sans CJK SC";
// A font of the interface at one of Velmora's sizes (logical pixels) with a
// weight.
QFont font(qreal size, int weight = 400 /* QFont::Normal */);

} // namespace Appearance
