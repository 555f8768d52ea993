#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;
class QWidget;

// Shared measures, colours, fonts and small glyphs of the form kit. Sizes are
// logical pixels ("points"); colours resolve from the widget's palette at
// paint time, so a palette change (light/dark, accent) repaints correctly.
namespace FormStyle {

// Field geometry.
inline constexpr int kFieldHeight = 34;
inline constexpr int kButtonHeight = 32;
inline constexpr qreal kFieldRadius = 7;
inline constexpr qreal kButtonRadius = 6;
inline constexpr qreal kPopoverRadius = 9;

// A font of the system family whose em is `px` logical pixels.
QFont font(qreal px, QFont::Weight weight = QFont::Normal);
// The same font with tabular (equal-width) digits.
QFont monoDigitFont(qreal px);
// The monospaced system font at `px`.
QFont monoFont(qreal px);

bool isDark(const QPalette &pal);

// Hierarchical foreground colours.
QColor primary(const QPalette &pal, qreal opacity = 1.0);
QColor secondary(const QPalette &pal, qreal opacity = 1.0);
QColor tertiary(const QPalette &pal);
QColor accent(const QPalette &pal, qreal opacity = 1.0);
// Text and marks drawn on the accent: black or white, whichever reads better
// on it (a light accent such as the yellow theme takes black).
QColor onAccent(const QPalette &pal);
QColor textBackground(const QPalette &pal);
QColor pageBackground(const QPalette &pal);
// Popovers and menus: white in light; in dark a surface lighter than the
// page, so the popover stands off the window under it.
QColor popoverBackground(const QPalette &pal);
QColor popoverBorder(const QPalette &pal);
QColor red(const QPalette &pal, qreal opacity = 1.0);
QColor gray(qreal opacity = 1.0);
QColor withAlpha(QColor c, qreal opacity);

// The standard 14 % border of fields, boxes and buttons.
inline QColor border(const QPalette &pal) { return primary(pal, 0.14); }

// Sets the colour a label (or any widget) draws its text in.
void setTextColor(QWidget *w, const QColor &c);

// A rounded rectangle filled with `fill` and, when `borderWidth` > 0, an
// inside stroke of `stroke`.
void fillRounded(QPainter &p, const QRectF &r, qreal radius, const QColor &fill,
                 const QColor &stroke = QColor(), qreal borderWidth = 0);

// Whether a painted control should show its focus ring: it holds focus and
// got it from the keyboard (Tab, Backtab, a shortcut), not from a click or
// the window's first focus.
bool showsFocus(const QWidget *w);
// Starts watching how focus arrives (controls call it when they are made).
void trackKeyboardFocus();

// The device pixel ratio of what `p` paints on: the screen's, or a
// picture's when the widget is rendered into one. Glyphs drawn at it stay
// crisp at every scale.
qreal paintScale(const QPainter &p, const QWidget *w);

// A thin focus ring for painted controls that hold keyboard focus.
void focusRing(QPainter &p, const QRectF &r, qreal radius, const QPalette &pal);

// Glyphs drawn as vectors so they stay crisp at any scale. `r` is the glyph
// box; `weight` is the stroke width.
void checkmark(QPainter &p, const QRectF &r, const QColor &c, qreal weight);
enum class Chevron { Up, Down, Left, Right };
void chevron(QPainter &p, const QRectF &r, Chevron dir, const QColor &c, qreal weight);
void exclamationCircle(QPainter &p, const QRectF &r, const QColor &fill, const QColor &mark);
// The leading glyph of a date or time field ("calendar" or "clock"), drawn
// with the stroke of the kit's chevrons. False for any other name.
bool fieldGlyph(QPainter &p, const QString &name, const QRectF &r, const QColor &c);

// A symbol by the name Icons knows it by. Names the kit draws itself are
// painted directly; any other name comes from the icon theme. Returns false
// when nothing could be drawn.
bool symbol(QPainter &p, const QString &name, const QRectF &r, const QColor &c);

// Pixel size of a symbol drawn at a font size of `px`.
inline qreal symbolBox(qreal px) { return px * 1.15; }

// Choosing in a group of `count` options (cards, radios, option lists).
// The option whose rect holds `pos`, or -1 for none.
int optionAt(int count, const std::function<QRect(int)> &rect, const QPoint &pos);
// Where an arrow key moves the choice: one `step` (+1 or -1) from the chosen
// option, stopping at either end; the first option when none is chosen.
// -1 when the choice stays (no options, or already at that end).
int steppedOption(int count, const std::function<bool(int)> &isSelected, int step);

} // namespace FormStyle
