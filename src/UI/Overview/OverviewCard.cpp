#include "UI/Overview/OverviewCard.h"

#include "UI/Look/MFStyle.h"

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
    const QColor fill = MFStyle::isDark(pal) ? QColor(0x26, 0x26, 0x28) : MFStyle::textBackground(pal);
    MFStyle::fillRounded(p, r, radius, fill, MFStyle::primary(pal, MFStyle::isDark(pal) ? 0.12 : 0.084), 1);
}

void OverviewCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintCard(p, QRectF(rect()), m_radius, palette());
}
