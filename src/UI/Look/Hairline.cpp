/*
 * A one-pixel divider widget. The constructor fixes its size across the line to the line plus
 * `gap` on each side, and paintEvent fills a one-pixel rectangle inset by `leading` and
 * `trailing`. The colour is a function of the widget, resolved at each paint, so the static
 * factories hand back functions that follow palette and theme changes.
 */
#include "UI/Look/Hairline.h"

#include "Platform/Appearance.h"
#include "UI/Look/FormStyle.h"

#include <QPainter>

#include <utility>

namespace {

Hairline::Options along(Qt::Orientation orientation)
{
    Hairline::Options options;
    options.orientation = orientation;
    return options;
}

} // namespace

Hairline::Hairline(Qt::Orientation orientation, QWidget *parent)
    : Hairline(along(orientation), parent)
{
}

Hairline::Hairline(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    // An unset colour falls back to separator(), so paintEvent can always call `o.color`.
    if (!m_options.color)
        m_options.color = separator();
    // A gap of 2 gives 1 + 2 * 2 = 5 pixels, and paintEvent puts the line at offset 2, centred in
    // that band.
    const int thickness = 1 + 2 * m_options.gap;
    if (m_options.orientation == Qt::Horizontal)
        setFixedHeight(thickness);
    else
        setFixedWidth(thickness);
}

Hairline::Color Hairline::separator()
{
    return [](const QWidget *w) { return Appearance::separator(w); };
}

Hairline::Color Hairline::primary(qreal alpha)
{
    return [alpha](const QWidget *w) { return FormStyle::primary(w->palette(), alpha); };
}

Hairline::Color Hairline::mid()
{
    return [](const QWidget *w) { return w->palette().color(QPalette::Mid); };
}

void Hairline::paintEvent(QPaintEvent *)
{
    const Options &o = m_options;
    QRect line;
    if (o.orientation == Qt::Horizontal)
        line = QRect(o.leading, o.gap, width() - o.leading - o.trailing, 1);
    else
        line = QRect(o.gap, o.leading, 1, height() - o.leading - o.trailing);
    QPainter p(this);
    p.fillRect(line, o.color(this));
}
