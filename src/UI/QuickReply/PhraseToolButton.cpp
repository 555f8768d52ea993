/*
 * Builds a tool button whose icon is the given symbol drawn in a colour taken from the palette.
 * The constructor sets the tooltip, accessible name, fixed 30 × 30 size and 16 px icon size, then
 * builds the icon once; later appearance changes rebuild it.
 */
#include "UI/QuickReply/PhraseToolButton.h"

#include "UI/Look/FormStyle.h"
#include "Platform/Icons.h"

#include <QEvent>
#include <QIcon>

PhraseToolButton::PhraseToolButton(const QString &symbol, const QString &help, ColorFn color, QWidget *parent)
    : QToolButton(parent)
    , m_symbol(symbol)
    , m_color(std::move(color))
{
    setToolTip(help);
    setAccessibleName(help);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(30, 30);
    setIconSize(QSize(16, 16));
    retint();
}

void PhraseToolButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    // Only palette and style changes can alter the colour the function returns, so other changes
    // leave the icon alone; the base call runs first so the new palette is already set.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        retint();
}

void PhraseToolButton::retint()
{
    const QPalette &pal = palette();
    // Without a colour function the symbol uses the primary colour of the current palette.
    const QColor normal = m_color ? m_color(pal) : FormStyle::primary(pal);
    QIcon icon;
    // Pixmaps at pixel ratios 1 and 2 let QIcon pick a sharp one on standard and high-density
    // screens; the disabled state reuses the colour at 30 % alpha.
    for (qreal dpr : {1.0, 2.0}) {
        icon.addPixmap(Icons::pixmap(m_symbol, 16, normal, dpr), QIcon::Normal);
        icon.addPixmap(Icons::pixmap(m_symbol, 16, FormStyle::withAlpha(normal, 0.3), dpr), QIcon::Disabled);
    }
    setIcon(icon);
}
