/*
 * Paints a fixed-size round button: a translucent white disc whose opacity rises on hover or press
 * and halves when disabled, a ring for keyboard focus, and a white symbol pixmap centred on the
 * disc. The event handlers keep the hover and focus flags that paintEvent reads. hitButton counts
 * a press only inside the circle.
 */
#include "UI/Look/RoundGlyphButton.h"

#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QPainter>

RoundGlyphButton *RoundGlyphButton::barButton(const QString &symbol, const QString &help, QWidget *parent)
{
    // Top-bar size is a 30 px disc with a 14 px symbol; navButton uses 42 and 18, and both use
    // opacity 0.18.
    return new RoundGlyphButton(symbol, help, 30, 14, 0.18, parent);
}

RoundGlyphButton *RoundGlyphButton::navButton(const QString &symbol, const QString &help, QWidget *parent)
{
    return new RoundGlyphButton(symbol, help, 42, 18, 0.18, parent);
}

RoundGlyphButton::RoundGlyphButton(const QString &symbol, const QString &help, int diameter, int glyphSize,
                                   qreal circleOpacity, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_diameter(diameter)
    , m_glyphSize(glyphSize)
    , m_circleOpacity(circleOpacity)
{
    setToolTip(help);
    setAccessibleName(help);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(diameter, diameter);
}

void RoundGlyphButton::setSymbol(const QString &symbol)
{
    // Skips the repaint when the symbol is unchanged.
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void RoundGlyphButton::setSymbolAndHelp(const QString &symbol, const QString &help)
{
    setSymbol(symbol);
    setToolTip(help);
    setAccessibleName(help);
}

void RoundGlyphButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RoundGlyphButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void RoundGlyphButton::focusInEvent(QFocusEvent *event)
{
    // Only Tab, Backtab and shortcut focus set the flag; any other reason clears it, so no ring
    // shows.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
                      || event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

bool RoundGlyphButton::hitButton(const QPoint &pos) const
{
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    // Compares squared distances, so no square root is needed. For a 30 px button the centre is
    // (15, 15); the corner (0, 0) gives 450 > 225 and misses.
    return d.x() * d.x() + d.y() * d.y() <= (m_diameter / 2.0) * (m_diameter / 2.0);
}

void RoundGlyphButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    qreal opacity = m_circleOpacity;
    // At the default 0.18, a press gives 0.34 (alpha 87); a disabled button halves that to 0.17
    // (alpha 43).
    if (isDown())
        opacity += 0.16;
    else if (m_hovered)
        opacity += 0.1;
    if (!isEnabled())
        opacity *= 0.5;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, qRound(255 * std::min<qreal>(opacity, 1.0))));
    p.drawEllipse(circle);
    if (hasFocus() && m_keyboardFocus) {
        QColor ring = Appearance::accent(this);
        ring.setAlphaF(0.9f);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ring, 2));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    const qreal ratio = devicePixelRatioF();
    const QPixmap glyph = Icons::pixmap(m_symbol, m_glyphSize, QColor(Qt::white), ratio);
    // The pixmap is built at the device pixel ratio; dividing by that ratio gives the logical size
    // used for centring.
    const QSizeF logical = QSizeF(glyph.size()) / glyph.devicePixelRatio();
    const QPointF at(circle.center().x() - logical.width() / 2, circle.center().y() - logical.height() / 2);
    p.drawPixmap(at, glyph);
}

#include "moc_RoundGlyphButton.cpp"
