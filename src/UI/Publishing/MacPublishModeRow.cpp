/*
 * Draws one clickable publishing-mode row: a symbol and a title. When current, the row gets a
 * rounded accent plate, accent color and bold text, and a focus ring appears when keyboard focus
 * shows. sizeHint and paintEvent share one fixed layout: 12 px left pad, an 18 px symbol column, a
 * 9 px gap, the text, and 12 px right pad.
 */
#include "UI/Publishing/MacPublishModeRow.h"

#include "UI/Look/MFStyle.h"

#include <QFontMetricsF>
#include <QPainter>

MacPublishModeRow::MacPublishModeRow(const QString &icon, const QString &title, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MacPublishModeRow::setCurrent(bool current)
{
    // An unchanged state skips the repaint.
    if (m_current == current)
        return;
    m_current = current;
    update();
}

QSize MacPublishModeRow::sizeHint() const
{
    // Measured in DemiBold, the heavier of the two weights painted, so a current title still fits.
    // For example, a 60 px title gives 12 + 18 + 9 + 60 + 12 = 111.
    const QFontMetricsF fm(MFStyle::font(13.5, QFont::DemiBold));
    return {int(12 + 18 + 9 + fm.horizontalAdvance(text()) + 12), kHeight};
}

void MacPublishModeRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    // The half-pixel inset keeps the antialiased plate edges inside the widget.
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_current)
        MFStyle::fillRounded(p, plate, kRadius, MFStyle::accent(pal, 0.12));
    if (MFStyle::showsFocus(this))
        MFStyle::focusRing(p, plate.adjusted(1, 1, -1, -1), kRadius - 1, pal);
    const QColor color = m_current ? MFStyle::accent(pal) : MFStyle::primary(pal, 0.75);
    const qreal box = MFStyle::symbolBox(14);
    // Centers the symbol box horizontally in the 18 px column and vertically in the row.
    const QRectF iconBox(12 + (18 - box) / 2, (height() - box) / 2, box, box);
    MFStyle::symbol(p, m_icon, iconBox, color);
    p.setFont(MFStyle::font(13.5, m_current ? QFont::DemiBold : QFont::Normal));
    p.setPen(color);
    const QRectF textRect(12 + 18 + 9, 0, width() - (12 + 18 + 9) - 12, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(text(), Qt::ElideRight, textRect.width()));
}

void MacPublishModeRow::focusInEvent(QFocusEvent *event)
{
    // The focus ring depends on focus, so gaining or losing focus must repaint.
    update();
    QAbstractButton::focusInEvent(event);
}

void MacPublishModeRow::focusOutEvent(QFocusEvent *event)
{
    update();
    QAbstractButton::focusOutEvent(event);
}

#include "moc_MacPublishModeRow.cpp"
