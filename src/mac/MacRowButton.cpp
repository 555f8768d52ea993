/*
 * A full-width clickable row that hosts one content widget and paints a rounded highlight behind
 * it. The highlight is an accent tint when selected, a faint primary tint while hovered, and
 * nothing otherwise. It is inset by `kInset` on both sides, the content sits 10 pixels further in,
 * and the size hints come from the row's layout.
 */
#include "mac/MacRowButton.h"

#include "platform/Appearance.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

MacRowButton::MacRowButton(QWidget *content, QWidget *parent)
    : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(kInset + 10, 8, kInset + 10, 8);
    m_layout->setSpacing(0);
    setContent(content);
}

void MacRowButton::setContent(QWidget *content)
{
    if (m_content) {
        // The old content is taken out of the layout and deleted later, so a caller must not keep
        // using it after replacing it.
        m_layout->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    if (content)
        m_layout->addWidget(content, 1, Qt::AlignLeft | Qt::AlignVCenter);
}

void MacRowButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void MacRowButton::setTapOnly(bool tapOnly)
{
    m_tapOnly = tapOnly;
    // Tap-only rows cannot take keyboard focus. Other rows take it by tab or by click.
    setFocusPolicy(tapOnly ? Qt::NoFocus : Qt::StrongFocus);
}

QColor MacRowButton::highlightColor() const
{
    // Selection wins over hover, so a hovered selected row keeps the accent tint.
    if (m_selected) {
        QColor c = Appearance::accent(this);
        c.setAlphaF(0.16f);
        return c;
    }
    if (m_hover)
        return Appearance::primary(this, 0.055);
    return Qt::transparent;
}

QSize MacRowButton::sizeHint() const { return m_layout->sizeHint(); }

QSize MacRowButton::minimumSizeHint() const { return m_layout->minimumSize(); }

void MacRowButton::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MacRowButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void MacRowButton::paintEvent(QPaintEvent *)
{
    const QColor fill = highlightColor();
    // A fully transparent highlight means there is nothing to paint, so no painter is created.
    if (fill.alpha() == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The rounded shape spans the full height but is pulled in by `kInset` at each side.
    shape.addRoundedRect(QRectF(rect()).adjusted(kInset, 0, -kInset, 0), kRadius, kRadius);
    p.fillPath(shape, fill);
}

#include "moc_MacRowButton.cpp"
