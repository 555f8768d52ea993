/*
 * Builds the centred empty state of a pane and recolours it from the palette. Equal stretches
 * above and below keep the icon, heading and optional description centred vertically. The
 * description label exists only when some text is given. Colours are applied once at construction
 * and again on each palette change.
 */
#include "UI/Orders/OrderEmptyView.h"

#include "Platform/Icons.h"
#include "UI/Look/FormStyle.h"
#include "UI/Orders/OrderPaneParts.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

OrderEmptyView::OrderEmptyView(const QString &symbol, const QString &title, const QString &description,
                               QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_title(title)
{
    setObjectName(QStringLiteral("orderEmptyView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addStretch(1);
    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    m_heading = OrderPaneParts::text(title, 17, this, QFont::DemiBold);
    m_heading->setAlignment(Qt::AlignCenter);
    column->addWidget(m_heading, 0, Qt::AlignHCenter);
    // With an empty description `m_text` stays null, which applyColours checks.
    if (!description.isEmpty()) {
        m_text = OrderPaneParts::text(description, 13, this);
        m_text->setAlignment(Qt::AlignCenter);
        m_text->setWordWrap(true);
        column->addWidget(m_text, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    applyColours();
}

void OrderEmptyView::applyColours()
{
    // The symbol is rasterised at 44 px for the current device pixel ratio, so a new colour means
    // drawing a new pixmap.
    m_icon->setPixmap(Icons::pixmap(m_symbol, 44, FormStyle::tertiary(palette()), devicePixelRatioF()));
    FormStyle::setTextColor(m_heading, FormStyle::secondary(palette()));
    if (m_text)
        FormStyle::setTextColor(m_text, FormStyle::tertiary(palette()));
}

void OrderEmptyView::changeEvent(QEvent *event)
{
    // The base handler runs first, so palette() already holds the new colours when they are
    // applied.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}
