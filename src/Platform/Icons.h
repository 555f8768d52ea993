#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The symbols of the interface. Screens name an icon by Velmora's own symbol
// names ("magnifyingglass", "chevron.right", "xmark.circle.fill", ...);
// each maps either to a freedesktop icon name or to one of our own SVGs
// (":/icons/<name>.svg") where no theme icon has the right shape. A theme
// icon is Breeze's small outline drawing of that name, drawn at every size
// and scale (the theme's larger sizes are other, filled drawings), so a
// symbol keeps its shape at a scale of 2; only a name Breeze lacks is looked
// up by size in the user's theme.
namespace Icons {

// Theme name and fallbacks; loads our own SVGs. Idempotent.
void configure();

// The icon of a symbol; an unknown symbol gives a null icon.
QIcon icon(const QString &symbol);

// The symbol drawn at `size` logical pixels (square), tinted with `color`
// when it is valid (monochrome look, like a template image), at the given
// device pixel ratio.
QPixmap pixmap(const QString &symbol, int size, const QColor &color = {}, qreal devicePixelRatio = 1.0);

// The symbol as an icon tinted with `color` (for buttons and actions: theme
// icons are drawn for a light background, so a dark appearance needs them
// recoloured). Re-create it on a palette change when the colour depends on
// the appearance.
QIcon tinted(const QString &symbol, const QColor &color);

// Where a symbol comes from: the freedesktop name, or the resource path of
// our own SVG; empty for an unknown symbol.
QString source(const QString &symbol);
bool isOwn(const QString &symbol);

// Every symbol the provider knows.
QStringList symbols();

} // namespace Icons
