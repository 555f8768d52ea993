/*
 * Draws one mode row as a custom button in fixed columns: a 12 px lead, an 18 px symbol slot, a 9
 * px gap, the title, and a 12 px trailing pad. The constructor uses the title as both text and
 * accessible name, and sizeHint measures it at the same column widths that paintEvent uses.
 * setCurrent and the focus handlers only schedule a repaint, and paintEvent redraws the plate,
 * colours and focus ring from m_current and the focus state.
 */
#include "UI/Publishing/PublishModeRow.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QPainter>

PublishModeRow::PublishModeRow(const QString &icon, const QString &title, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PublishModeRow::setCurrent(bool current)
{
    // Skipping an unchanged state avoids a needless repaint.
    if (m_current == current)
        return;
    m_current = current;
    update();
}

QSize PublishModeRow::sizeHint() const
{
    // Measures at DemiBold, the weight of the current row, so the hint fits the wider bold title;
    // a title 60 px wide gives 12 + 18 + 9 + 60 + 12 = 111 px.
    const QFontMetricsF fm(FormStyle::font(13.5, QFont::DemiBold));
    return {int(12 + 18 + 9 + fm.horizontalAdvance(text()) + 12), kHeight};
}

void PublishModeRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    // The half-pixel inset keeps the antialiased plate edge inside the widget.
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_current)
        FormStyle::fillRounded(p, plate, kRadius, FormStyle::accent(pal, 0.12));
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, plate.adjusted(1, 1, -1, -1), kRadius - 1, pal);
    const QColor color = m_current ? FormStyle::accent(pal) : FormStyle::primary(pal, 0.75);
    const qreal box = FormStyle::symbolBox(14);
    // Centres the symbol box in the 18 px slot that starts at x 12, and vertically in the row.
    const QRectF iconBox(12 + (18 - box) / 2, (height() - box) / 2, box, box);
    FormStyle::symbol(p, m_icon, iconBox, color);
    p.setFont(FormStyle::font(13.5, m_current ? QFont::DemiBold : QFont::Normal));
    p.setPen(color);
    // Text starts at x 39 and stops 12 px before the right edge; the title is elided to that width
    // instead of overflowing.
    const QRectF textRect(12 + 18 + 9, 0, width() - (12 + 18 + 9) - 12, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(text(), Qt::ElideRight, textRect.width()));
}

void PublishModeRow::focusInEvent(QFocusEvent *event)
{
    // The focus ring is painted only while FormStyle::showsFocus holds, so gaining or losing focus
    // must schedule a repaint.
    update();
    QAbstractButton::focusInEvent(event);
}

void PublishModeRow::focusOutEvent(QFocusEvent *event)
{
    update();
    QAbstractButton::focusOutEvent(event);
}

#include "moc_PublishModeRow.cpp"
