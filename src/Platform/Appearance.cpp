/*
 * Builds the application's light and dark palettes and resolves semantic colours from whichever
 * palette a widget carries, or the application palette when the widget is null. A pair of
 * file-scope flags caches whether the platform palette looked dark the first time anyone asked.
 * Both configureApplication and apply read that cache before they replace anything, so a later
 * System choice still follows the platform's verdict and not our own palette. apply picks a
 * palette by mode, keeps the default accent when the given one is invalid, and sets it only when
 * it differs. font converts logical-pixel sizes to points through the primary screen's DPI.
 */
#include "Platform/Appearance.h"

#include "Platform/AppStyle.h"
#include "Platform/Icons.h"
#include "Platform/QtLanguage.h"

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QWidget>

namespace {

// Filled once by systemPrefersDark; g_systemKnown guards it, so later palette changes never alter
// the cached answer.
bool g_systemDark = false;
bool g_systemKnown = false;
// The last mode given to apply, reported by currentMode; System until apply runs.
Appearance::Mode g_mode = Appearance::Mode::System;

QColor withAlpha(QColor c, qreal a)
{
    c.setAlphaF(float(a));
    return c;
}

// Active and Inactive get the same colour, so a window that loses focus keeps its look; only the
// Disabled group differs.
void fill(QPalette &p, QPalette::ColorRole role, const QColor &active, const QColor &disabled)
{
    p.setColor(QPalette::Active, role, active);
    p.setColor(QPalette::Inactive, role, active);
    p.setColor(QPalette::Disabled, role, disabled);
}

void setAccent(QPalette &p, const QColor &accent)
{
    // Black or white on the accent by the theme's rule (luma above 0.62 is light).
    const qreal luma = (0.299 * accent.red() + 0.587 * accent.green() + 0.114 * accent.blue()) / 255.0;
    // Worked example with the default light accent (0, 122, 255): luma = (0 + 71.6 + 29.1) / 255 ≈
    // 0.39. That is not above 0.62, so selected text and text on the accent are white.
    const QColor onAccent = luma > 0.62 ? QColor(Qt::black) : QColor(Qt::white);
    fill(p, QPalette::Highlight, accent, withAlpha(accent, 0.4));
    fill(p, QPalette::HighlightedText, onAccent, onAccent);
    fill(p, QPalette::Link, accent, withAlpha(accent, 0.5));
    // Visited links use the accent darkened by 15% while enabled, and the same half-transparent
    // accent as plain links when disabled.
    fill(p, QPalette::LinkVisited, accent.darker(115), withAlpha(accent, 0.5));
}

} // namespace

QPalette Appearance::lightPalette(const QColor &accent)
{
    QPalette p;
    const QColor text(0x1D, 0x1D, 0x1F);
    const QColor disabledText(0xA0, 0xA0, 0xA5);
    // Both groups use the same window colour, so a disabled window keeps its background.
    fill(p, QPalette::Window, QColor(0xEC, 0xEC, 0xEC), QColor(0xEC, 0xEC, 0xEC));
    fill(p, QPalette::WindowText, text, disabledText);
    fill(p, QPalette::Base, QColor(0xFF, 0xFF, 0xFF), QColor(0xF5, 0xF5, 0xF5));
    fill(p, QPalette::AlternateBase, QColor(0xF4, 0xF5, 0xF5), QColor(0xF4, 0xF5, 0xF5));
    fill(p, QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xF0), QColor(0xFF, 0xFF, 0xF0));
    fill(p, QPalette::ToolTipText, text, text);
    fill(p, QPalette::PlaceholderText, QColor(0, 0, 0, 64), QColor(0, 0, 0, 48));
    fill(p, QPalette::Text, text, disabledText);
    fill(p, QPalette::Button, QColor(0xFF, 0xFF, 0xFF), QColor(0xF2, 0xF2, 0xF2));
    fill(p, QPalette::ButtonText, text, disabledText);
    fill(p, QPalette::BrightText, QColor(0xFF, 0x3B, 0x30), QColor(0xFF, 0x3B, 0x30));
    fill(p, QPalette::Light, QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0xFF));
    fill(p, QPalette::Midlight, QColor(0xF0, 0xF0, 0xF0), QColor(0xF0, 0xF0, 0xF0));
    fill(p, QPalette::Mid, QColor(0xC8, 0xC8, 0xC8), QColor(0xC8, 0xC8, 0xC8));
    fill(p, QPalette::Dark, QColor(0xA0, 0xA0, 0xA0), QColor(0xA0, 0xA0, 0xA0));
    fill(p, QPalette::Shadow, QColor(0, 0, 0, 60), QColor(0, 0, 0, 60));
    setAccent(p, accent);
    return p;
}

QPalette Appearance::darkPalette(const QColor &accent)
{
    QPalette p;
    const QColor text(0xF5, 0xF5, 0xF7);
    const QColor disabledText(0x6E, 0x6E, 0x73);
    fill(p, QPalette::Window, QColor(0x2A, 0x2A, 0x2C), QColor(0x2A, 0x2A, 0x2C));
    fill(p, QPalette::WindowText, text, disabledText);
    fill(p, QPalette::Base, QColor(0x1E, 0x1E, 0x1E), QColor(0x25, 0x25, 0x25));
    fill(p, QPalette::AlternateBase, QColor(0x26, 0x26, 0x28), QColor(0x26, 0x26, 0x28));
    fill(p, QPalette::ToolTipBase, QColor(0x3A, 0x3A, 0x3C), QColor(0x3A, 0x3A, 0x3C));
    fill(p, QPalette::ToolTipText, text, text);
    fill(p, QPalette::PlaceholderText, QColor(255, 255, 255, 64), QColor(255, 255, 255, 48));
    fill(p, QPalette::Text, text, disabledText);
    fill(p, QPalette::Button, QColor(0x3A, 0x3A, 0x3C), QColor(0x32, 0x32, 0x34));
    fill(p, QPalette::ButtonText, text, disabledText);
    fill(p, QPalette::BrightText, QColor(0xFF, 0x45, 0x3A), QColor(0xFF, 0x45, 0x3A));
    fill(p, QPalette::Light, QColor(0x4A, 0x4A, 0x4C), QColor(0x4A, 0x4A, 0x4C));
    fill(p, QPalette::Midlight, QColor(0x3F, 0x3F, 0x41), QColor(0x3F, 0x3F, 0x41));
    fill(p, QPalette::Mid, QColor(0x2C, 0x2C, 0x2E), QColor(0x2C, 0x2C, 0x2E));
    fill(p, QPalette::Dark, QColor(0x18, 0x18, 0x1A), QColor(0x18, 0x18, 0x1A));
    fill(p, QPalette::Shadow, QColor(0, 0, 0, 120), QColor(0, 0, 0, 120));
    setAccent(p, accent);
    return p;
}

// The first call fixes the answer for the whole run. Whatever application palette exists at that
// moment decides it, so it must be called before our own palette is set.
bool Appearance::systemPrefersDark()
{
    if (!g_systemKnown) {
        g_systemKnown = true;
        g_systemDark = isDark(QGuiApplication::palette());
    }
    return g_systemDark;
}

void Appearance::apply(Mode mode, const QColor &accentLight, const QColor &accentDark)
{
    systemPrefersDark(); // remember the platform's palette before replacing it
    g_mode = mode;
    // Light never consults the system. System uses the cached start-up verdict, because by now the
    // application palette may already be one of ours.
    const bool dark = mode == Mode::Dark || (mode == Mode::System && systemPrefersDark());
    // A colour that did not parse keeps the standard accent instead of black.
    const QPalette palette = dark ? (accentDark.isValid() ? darkPalette(accentDark) : darkPalette())
                                  : (accentLight.isValid() ? lightPalette(accentLight) : lightPalette());
    // Skipping an equal palette avoids the PaletteChange that Qt sends to every widget, and the
    // repaint that follows it.
    if (QApplication::palette() != palette)
        QApplication::setPalette(palette);
}

Appearance::Mode Appearance::currentMode() { return g_mode; }

bool Appearance::applicationIsDark() { return isDark(QGuiApplication::palette()); }

bool Appearance::isDark(const QPalette &palette)
{
    // Lightness runs from 0 to 255. The dark window colour 0x2A (42) falls below 128 and the light
    // 0xEC (236) above it, so each of our palettes classifies itself correctly.
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
}

bool Appearance::isDark(const QWidget *widget)
{
    return widget ? isDark(widget->palette()) : applicationIsDark();
}

namespace {
// With a widget, the reference points into that widget's palette. Without one, the application
// palette is copied into the caller's holder, which lives as long as the caller's expression needs
// it.
const QPalette &paletteOf(const QWidget *w, QPalette &holder)
{
    if (w)
        return w->palette();
    holder = QGuiApplication::palette();
    return holder;
}
} // namespace

QColor Appearance::primary(const QWidget *widget)
{
    QPalette holder;
    return paletteOf(widget, holder).color(QPalette::Active, QPalette::WindowText);
}

// Unlike the one-argument overload, this ignores the palette's WindowText and uses pure white or
// black at the given opacity.
QColor Appearance::primary(const QWidget *widget, qreal opacity)
{
    return withAlpha(isDark(widget) ? QColor(Qt::white) : QColor(Qt::black), opacity);
}

QColor Appearance::secondary(const QWidget *widget)
{
    return withAlpha(isDark(widget) ? QColor(Qt::white) : QColor(Qt::black), isDark(widget) ? 0.55 : 0.5);
}

QColor Appearance::tertiary(const QWidget *widget)
{
    return withAlpha(isDark(widget) ? QColor(Qt::white) : QColor(Qt::black), isDark(widget) ? 0.25 : 0.26);
}

QColor Appearance::separator(const QWidget *widget)
{
    return withAlpha(isDark(widget) ? QColor(Qt::white) : QColor(Qt::black), isDark(widget) ? 0.1 : 0.1);
}

QColor Appearance::textBackground(const QWidget *widget)
{
    QPalette holder;
    return paletteOf(widget, holder).color(QPalette::Active, QPalette::Base);
}

QColor Appearance::controlBackground(const QWidget *widget)
{
    // Fixed colours by appearance; the palette's own Button colour is not consulted.
    return isDark(widget) ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xF2, 0xF2, 0xF4);
}

QColor Appearance::accent(const QWidget *widget)
{
    QPalette holder;
    return paletteOf(widget, holder).color(QPalette::Active, QPalette::Highlight);
}

QColor Appearance::systemRed(const QWidget *widget)
{
    return isDark(widget) ? QColor(0xFF, 0x45, 0x3A) : QColor(0xFF, 0x3B, 0x30);
}

QColor Appearance::systemGreen(const QWidget *widget)
{
    return isDark(widget) ? QColor(0x30, 0xD1, 0x58) : QColor(0x34, 0xC7, 0x59);
}

// Converts a logical-pixel size to points so that Qt renders it back at that many
// device-independent pixels.
QFont Appearance::font(qreal size, int weight)
{
    QFont f = QApplication::font();
    // Velmora's sizes are logical pixels (one unit = one device-independent
    // pixel); Qt's points depend on the logical DPI.
    qreal dpi = 96;
    // Falls back to 96 DPI when there is no primary screen or it reports a non-positive DPI.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 96;
    // Example: size 13 at 96 DPI gives 13 × 72 / 96 = 9.75 pt. At 120 DPI it gives 7.8 pt, and 7.8
    // × 120 / 72 = 13 px again.
    f.setPointSizeF(size * 72.0 / dpi);
    // The integer is cast straight to QFont::Weight, so callers pass Qt's weight scale, where 400
    // is Normal.
    f.setWeight(QFont::Weight(weight));
    return f;
}

void Appearance::configureApplication()
{
    // Read before the style is replaced, so the cached dark verdict comes from the platform's
    // palette.
    systemPrefersDark();
    // Fusion, finished with our scroll bars, list focus and password dots.
    QApplication::setStyle(new AppStyle);

    // Chinese text: the interface family first, then Noto Sans CJK SC.
    QFont base = QApplication::font();
    QStringList families = base.families();
    // Some fonts report no family list; the single family then stands in for it.
    if (families.isEmpty())
        families << base.family();
    // Appended only when absent, so the interface family stays first and the CJK family is never
    // listed twice.
    if (!families.contains(QLatin1String(kCjkFamily)))
        families << QLatin1String(kCjkFamily);
    base.setFamilies(families);
    QApplication::setFont(base);
    // The substitution also covers fonts built elsewhere from a family name alone, which would
    // otherwise miss the CJK fallback.
    for (const QString &family : std::as_const(families)) {
        if (family != QLatin1String(kCjkFamily))
            QFont::insertSubstitution(family, QLatin1String(kCjkFamily));
    }

    // Icons and translations are installed after the style and font are in place.
    Icons::configure();
    QtLanguage::install();
}
