/*
 * Draws a round button laid over a tile: a disc whose opacity follows press and hover, a thin
 * outline, and a glyph in red or the primary colour. Hit testing is limited to the circle, so the
 * corners of the square widget do not trigger it.
 */
#include "UI/QuickReply/TileCircleButton.h"

#include "UI/Look/FormStyle.h"

#include <QEnterEvent>
#include <QPainter>

TileCircleButton::TileCircleButton(const QString &symbol, const QString &help, bool destructive, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_destructive(destructive)
{
    setToolTip(help);
    setAccessibleName(help);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kDiameter, kDiameter);
    FormStyle::trackKeyboardFocus();
}

void TileCircleButton::enterEvent(QEnterEvent *event)
{
    // The hover flag is kept here only so paintEvent can brighten the disc.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TileCircleButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

bool TileCircleButton::hitButton(const QPoint &pos) const
{
    // Compares the squared distance from the centre with the squared radius, 14² = 196. Example:
    // the corner (0, 0) gives 14² + 14² = 392, which is outside.
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return d.x() * d.x() + d.y() * d.y() <= (kDiameter / 2.0) * (kDiameter / 2.0);
}

void TileCircleButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    // The half-pixel inset keeps the 0.6 px outline from being clipped at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor disc = FormStyle::textBackground(pal);
    // Disc alpha is 0.78 while pressed, 0.98 on hover and 0.9 at rest.
    disc.setAlphaF(isDown() ? 0.78f : (m_hovered ? 0.98f : 0.9f));
    p.setPen(QPen(FormStyle::primary(pal, 0.12), 0.6));
    p.setBrush(disc);
    p.drawEllipse(r);
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, r, kDiameter / 2.0, pal);
    const qreal box = FormStyle::symbolBox(kGlyph);
    const QColor ink = m_destructive ? FormStyle::red(pal) : FormStyle::primary(pal);
    FormStyle::symbol(p, m_symbol, QRectF(r.center().x() - box / 2, r.center().y() - box / 2, box, box), ink);
}
