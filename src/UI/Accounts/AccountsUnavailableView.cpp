/*
 * Builds a centred column holding an icon, a 17-point demi-bold heading and a 13-point
 * description, neither of which wraps, and keeps the icon in step with the widget's palette. The
 * icon is drawn as a fixed pixmap, tinted with the tertiary colour, so it is painted once in the
 * constructor and again on every palette change.
 */
#include "UI/Accounts/AccountsUnavailableView.h"

#include "UI/Look/FormStyle.h"
#include "UI/Form/FormText.h"
#include "Platform/Icons.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

AccountsUnavailableView::AccountsUnavailableView(const QString &symbol, const QString &title,
                                                 const QString &description, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_titleText(title)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    // Equal stretches above and below the content keep the whole group vertically centred, however
    // tall the pane is.
    column->addStretch(1);
    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    auto *heading = new FormText(title, 17, [](const QPalette &pal) { return FormStyle::secondary(pal); }, this);
    heading->setWeight(QFont::DemiBold);
    heading->setWrap(false);
    column->addWidget(heading, 0, Qt::AlignHCenter);
    auto *text = new FormText(description, 13, [](const QPalette &pal) { return FormStyle::tertiary(pal); }, this);
    text->setWrap(false);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
    refreshSymbol();
}

void AccountsUnavailableView::refreshSymbol()
{
    // The pixmap is 44 px, rendered at devicePixelRatioF() so it stays sharp on high-density
    // screens, and tinted with the colour the palette has at this moment.
    m_icon->setPixmap(Icons::pixmap(m_symbol, 44, FormStyle::tertiary(palette()), devicePixelRatioF()));
}

void AccountsUnavailableView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A pixmap keeps the colour it was drawn with, so without this redraw the symbol would keep
    // the old tint after a theme switch.
    if (event->type() == QEvent::PaletteChange)
        refreshSymbol();
}
