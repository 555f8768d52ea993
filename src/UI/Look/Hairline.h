#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

// The one divider of the look: a one-pixel line across (horizontal) or down
// (vertical) the space it is given, in the separator colour unless told
// otherwise. Options cover what the pages need: a colour of their own, an
// inset at either end (a row divider that starts under the text), and empty
// space on both sides of the line (a menu's or the rail's group divider).
//
//   new Hairline(Qt::Horizontal, parent);                       // plain
//   new Hairline({.color = Hairline::primary(0.08), .leading = 56}, parent);
class Hairline : public QWidget
{
    Q_OBJECT

public:
    // The line's colour, read from the widget at paint time (so it follows
    // the theme and the palette).
    using Color = std::function<QColor(const QWidget *)>;

    struct Options
    {
        Qt::Orientation orientation = Qt::Horizontal;
        Color color;     // none: separator()
        int leading = 0; // inset before the line starts (left, or top)
        int trailing = 0;
        int gap = 0;     // empty space on each side of the line
    };

    explicit Hairline(Qt::Orientation orientation, QWidget *parent = nullptr);
    explicit Hairline(Options options, QWidget *parent = nullptr);

    // The desktop's separator colour (Appearance::separator).
    static Color separator();
    // The text colour at `alpha` (FormStyle::primary).
    static Color primary(qreal alpha);
    // The palette's Mid colour.
    static Color mid();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options m_options;
};
