#pragma once

#include <QColor>

// The platform's standard named colours (light appearance shades), for
// presentation that models decide: status colours, remaining-time colours.
namespace NamedColor {

inline QColor red() { return QColor(0xFF, 0x3B, 0x30); }
inline QColor orange() { return QColor(0xFF, 0x95, 0x00); }
inline QColor yellow() { return QColor(0xFF, 0xCC, 0x00); }
inline QColor green() { return QColor(0x28, 0xCD, 0x41); }
inline QColor teal() { return QColor(0x30, 0xB0, 0xC7); }
inline QColor blue() { return QColor(0x00, 0x7A, 0xFF); }
inline QColor indigo() { return QColor(0x58, 0x56, 0xD6); }
inline QColor purple() { return QColor(0xAF, 0x52, 0xDE); }
inline QColor pink() { return QColor(0xFF, 0x2D, 0x55); }
inline QColor brown() { return QColor(0xA2, 0x84, 0x5E); }
inline QColor gray() { return QColor(0x8E, 0x8E, 0x93); }

} // namespace NamedColor
