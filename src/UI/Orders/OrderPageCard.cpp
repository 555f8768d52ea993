/*
 * A padded vertical container that paints itself as a rounded rectangle in the control background;
 * it stretches across the width and keeps its preferred height.
 */
#include "UI/Orders/OrderPageCard.h"

#include "Platform/Appearance.h"
#include "UI/Look/FormStyle.h"

#include <QPainter>
#include <QVBoxLayout>

OrderPageCard::OrderPageCard(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_column->setSpacing(12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void OrderPageCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on every paint from the current appearance, so it follows appearance changes without
    // rebuilding.
    FormStyle::fillRounded(p, QRectF(rect()), kRadius, Appearance::controlBackground(this));
}
