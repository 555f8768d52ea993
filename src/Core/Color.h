#pragma once

#include <QColor>
#include <QString>

class QWidget;

// Colours are stored and exchanged as hex texts ("RRGGBB", upper case, no
// prefix), usually in pairs for the light and the dark appearance.
namespace Color {

// Hex text to an opaque sRGB colour. "#" and spaces are trimmed from both
// ends, three digits "abc" mean "aabbcc", an optional "0x" prefix is allowed,
// scanning stops at the first non-hex character and only the last six digits
// of a longer number count. A text without leading hex digits gives black.
QColor parse(const QString &hex);

// Six upper-case hex digits of the colour's sRGB components (rounded, halves
// away from zero), no "#", no alpha. An invalid colour gives "000000".
QString hexString(const QColor &color);

// A light/dark pair resolved anew each time it is drawn.
struct DynamicColor {
    QString light;
    QString dark;

    QColor resolve(bool dark) const;
    // Resolves for the appearance the widget is drawn in (its palette).
    QColor resolve(const QWidget *widget) const;
    bool operator==(const DynamicColor &) const = default;
};

inline DynamicColor dynamic(const QString &light, const QString &dark) { return {light, dark}; }

// The fill of the order pages' filled pill buttons (sRGB 1.0, 0.85, 0.0).
inline QColor orderYellow() { return QColor::fromRgbF(1.0f, 0.85f, 0.0f); }

// The page background of every page.
inline DynamicColor pageBackground() { return dynamic(QStringLiteral("FFFFFF"), QStringLiteral("1E1E1E")); }

} // namespace Color
