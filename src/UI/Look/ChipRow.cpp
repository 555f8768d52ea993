/*
 * Base for a row of capsule chips. chipRect places each chip from the metrics and the subclass's
 * texts, and painting, click hit-testing and sizeHint all go through it. m_focus is the index of
 * the keyboard-focused chip. Arrow keys move it without picking. A click, Space, Return or Enter
 * goes through choose, which sets the focus, scrolls the chip into view in an enclosing
 * DragScroll, calls the subclass's pick and repaints.
 */
#include "UI/Look/ChipRow.h"

#include "UI/Look/DragScroll.h"
#include "UI/Look/FormStyle.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

ChipRow::ChipRow(const Metrics &metrics, QWidget *parent)
    : QWidget(parent)
    , m_metrics(metrics)
{
    // Tab focus only, so clicking a chip does not give the row keyboard focus.
    setFocusPolicy(Qt::TabFocus);
    FormStyle::trackKeyboardFocus();
}

QFont ChipRow::chipFont() const
{
    return FormStyle::font(m_metrics.fontPx);
}

QRect ChipRow::chipRect(int i) const
{
    const QFontMetrics fm(chipFont());
    int x = m_metrics.insetH;
    // A chip's x is the sum of the widths and gaps of every chip before it. With insetH 8, padH
    // 10, gap 6 and a first text 30 px wide, chip 1 starts at 8 + 30 + 20 + 6 = 64.
    for (int k = 0; k < i; ++k)
        x += fm.horizontalAdvance(chipText(k)) + 2 * m_metrics.padH + m_metrics.gap;
    return QRect(x, m_metrics.insetV, fm.horizontalAdvance(chipText(i)) + 2 * m_metrics.padH, m_metrics.height);
}

QSize ChipRow::sizeHint() const
{
    const QRect last = chipRect(count() - 1);
    return QSize(last.right() + 1 + m_metrics.insetH, m_metrics.height + 2 * m_metrics.insetV);
}

void ChipRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    p.setFont(chipFont());
    for (int i = 0; i < count(); ++i) {
        const QRectF r = chipRect(i);
        const qreal radius = r.height() / 2;
        const ChipLook look = chipLook(i, pal);
        FormStyle::fillRounded(p, r, radius, look.fill, look.border, look.borderWidth);
        p.setPen(look.text);
        p.drawText(r, Qt::AlignCenter, chipText(i));
        // The ring is drawn only around the focused chip, and only when FormStyle reports that
        // focus should show.
        if (i == m_focus && FormStyle::showsFocus(this))
            FormStyle::focusRing(p, r, radius, pal);
    }
}

void ChipRow::revealFocus()
{
    // In a sideways strip the focused chip comes fully into view, clear of
    // the strip's arrows.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *strip = qobject_cast<DragScroll *>(w)) {
            if (count() > 0)
                strip->ensureVisible(this, chipRect(m_focus));
            return;
        }
    }
}

void ChipRow::choose(int i)
{
    m_focus = i;
    revealFocus();
    pick(i);
    update();
}

void ChipRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    for (int i = 0; i < count(); ++i) {
        if (chipRect(i).contains(event->position().toPoint())) {
            choose(i);
            return;
        }
    }
}

void ChipRow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // Left and Right stop at the ends instead of wrapping around.
        m_focus = std::max(0, m_focus - 1);
        revealFocus();
        update();
        return;
    case Qt::Key_Right:
        m_focus = std::min(count() - 1, m_focus + 1);
        revealFocus();
        update();
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(m_focus);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ChipRow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    revealFocus();
    update();
}

void ChipRow::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
