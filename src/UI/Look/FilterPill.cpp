/*
 * Paints a fixed-size capsule button whose fill, border, text colour and weight follow the active
 * flag, and adds a focus ring only while it holds focus taken from the keyboard.
 */
#include "UI/Look/FilterPill.h"

#include "UI/Look/FormStyle.h"
#include "Platform/Appearance.h"

#include <QFontMetrics>
#include <QPainter>

FilterPill::FilterPill(const QString &title, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(Appearance::font(13, QFont::DemiBold));
    setAccessibleName(title);
}

void FilterPill::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

// The width is the text's advance plus 28 px of padding; the height is a fixed 30 px.
QSize FilterPill::sizeHint() const
{
    // Measured with the semibold face, so a pill keeps its size when it turns active.
    return QSize(QFontMetrics(Appearance::font(13, QFont::DemiBold)).horizontalAdvance(text()) + 28, 30);
}

void FilterPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    // The half-pixel inset puts the hairline on pixel centres, and a radius of half the height
    // makes semicircular ends: a 30 px pill gets a radius of 14.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = r.height() / 2;
    if (m_active)
        FormStyle::fillRounded(p, r, radius, FormStyle::accent(pal));
    else
        FormStyle::fillRounded(p, r, radius, FormStyle::textBackground(pal), FormStyle::primary(pal, 0.14), 1);
    p.setFont(Appearance::font(13, m_active ? QFont::DemiBold : QFont::Normal));
    p.setPen(m_active ? QColor(Qt::white) : FormStyle::primary(pal, 0.8));
    p.drawText(rect(), Qt::AlignCenter, text());
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, r, radius, pal);
}
