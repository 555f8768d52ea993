/*
 * A list-row button whose content widget sits in a horizontal layout; the row's size hints are the
 * layout's. paintEvent draws a rounded highlight in highlightColor and, when FormStyle says focus
 * should show, an accent ring. The hover and focus handlers only record state and repaint. Return
 * and Enter click the row unless it is tap-only.
 */
#include "UI/Look/RowButton.h"

#include "UI/Look/FormStyle.h"
#include "Platform/Appearance.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

RowButton::RowButton(QWidget *content, QWidget *parent)
    : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    FormStyle::trackKeyboardFocus();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_layout = new QHBoxLayout(this);
    // 16 px on each side: the 6 px highlight inset plus 10 px of padding inside the highlight.
    m_layout->setContentsMargins(kInset + 10, 8, kInset + 10, 8);
    m_layout->setSpacing(0);
    setContent(content);
}

void RowButton::setContent(QWidget *content)
{
    if (m_content) {
        m_layout->removeWidget(m_content);
        // The previous content leaves the layout and is deleted later, not at once; a null content
        // leaves the row empty.
        m_content->deleteLater();
    }
    m_content = content;
    if (content)
        m_layout->addWidget(content, 1, Qt::AlignLeft | Qt::AlignVCenter);
}

void RowButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void RowButton::setTapOnly(bool tapOnly)
{
    m_tapOnly = tapOnly;
    setFocusPolicy(tapOnly ? Qt::NoFocus : Qt::StrongFocus);
}

QColor RowButton::highlightColor() const
{
    if (m_selected) {
        QColor c = Appearance::accent(this);
        c.setAlphaF(0.16f);
        return c;
    }
    // Selection takes precedence over hover.
    if (m_hover)
        return Appearance::primary(this, 0.055);
    return Qt::transparent;
}

QSize RowButton::sizeHint() const { return m_layout->sizeHint(); }

QSize RowButton::minimumSizeHint() const { return m_layout->minimumSize(); }

void RowButton::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RowButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void RowButton::paintEvent(QPaintEvent *)
{
    const QColor fill = highlightColor();
    const bool focusShown = FormStyle::showsFocus(this);
    // Nothing to draw: no highlight and no ring.
    if (fill.alpha() == 0 && !focusShown)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shapeRect = QRectF(rect()).adjusted(kInset, 0, -kInset, 0);
    QPainterPath shape;
    shape.addRoundedRect(shapeRect, kRadius, kRadius);
    p.fillPath(shape, fill);
    if (focusShown) {
        // Keyboard focus: an accent ring just inside the row's rounded shape.
        QColor ring = Appearance::accent(this);
        ring.setAlphaF(0.8f);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        // Inset 1 px with a radius 1 px smaller, so the 2 px pen stays inside the filled shape.
        p.drawRoundedRect(shapeRect.adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
    }
}

void RowButton::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter open the row, like Space.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier
        && !m_tapOnly) {
        // Reached only with no modifier on a row that is not tap-only; animateClick shows the
        // pressed state briefly and then emits clicked, as Space does.
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void RowButton::focusInEvent(QFocusEvent *event)
{
    // Repaints so the focus ring appears; focusOutEvent repaints to remove it.
    update();
    QAbstractButton::focusInEvent(event);
}

void RowButton::focusOutEvent(QFocusEvent *event)
{
    update();
    QAbstractButton::focusOutEvent(event);
}

#include "moc_RowButton.cpp"
