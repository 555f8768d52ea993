#include "UI/Overview/OverviewCard.h"

#include "UI/Look/FormStyle.h"

#include <QPainter>

OverviewCard::OverviewCard(qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
{
}

void OverviewCard::paintCard(QPainter &p, const QRectF &r, qreal radius, const QPalette &pal)
{
    p.setRenderHint(QPainter::Antialiasing);
    // In dark the card stands a little off the page, which shares its colour.
    const QColor fill = FormStyle::isDark(pal) ? QColor(0x26, 0x26, 0x28) : FormStyle::textBackground(pal);
    FormStyle::fillRounded(p, r, radius, fill, FormStyle::primary(pal, FormStyle::isDark(pal) ? 0.12 : 0.084), 1);
}

void OverviewCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintCard(p, QRectF(rect()), m_radius, palette());
}
