/*
 * Shows one content widget in a popup frame that deletes itself after closing. The constructor
 * reparents the content, fixes its width to width minus twice the inset, and fixes the layout's
 * size so the frame is as tall as the content. open() sizes the frame, places it against the
 * anchor within the screen's available area, attaches the shadow, shows it and focuses the
 * content. However it is closed, hideEvent emits closed once, and WA_DeleteOnClose then disposes
 * of the frame.
 */
#include "UI/Form/FormPopover.h"

#include "UI/Look/FormStyle.h"
#include "Platform/PopupShadow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

FormPopover::FormPopover(QWidget *anchor, QWidget *content, int width, int inset)
    : QFrame(anchor, Qt::Popup | Qt::FramelessWindowHint)
    , m_anchor(anchor)
    , m_content(content)
{
    // Each opening makes a new popover, so closing has to free it.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_WindowPropagation);
    // Rounded corners need a translucent window; where the desktop cannot
    // show one the popover stays square.
    m_rounded = PopupShadow::supported();
    if (m_rounded)
        setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("FormPopover"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSizeConstraint(QLayout::SetFixedSize);
    content->setParent(this);
    // Example: width 280 with inset 14 leaves the content 252 wide.
    content->setFixedWidth(width - 2 * inset);
    column->addWidget(content);
}

void FormPopover::open()
{
    adjustSize();
    // adjustSize must come first, since position() works from the current size.
    move(position());
    PopupShadow::attach(this, FormStyle::kPopoverRadius);
    show();
    m_content->setFocus(Qt::PopupFocusReason);
}

QPoint FormPopover::position() const
{
    if (!m_anchor)
        return pos();
    const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    const QSize size = this->size();
    // Centred under the anchor, kGap pixels below its last row (bottom() + 1 is the first row
    // beneath it).
    QPoint pos(anchor.center().x() - size.width() / 2, anchor.bottom() + 1 + kGap);
    QScreen *screen = m_anchor->screen();
    if (!screen)
        return pos;
    const QRect avail = screen->availableGeometry();
    const int above = anchor.top() - kGap - size.height();
    // Preferring above: go above whenever it fits there or overflows below. Otherwise: go above
    // only when it overflows below and fits above. Example: available bottom 1079, anchor bottom
    // 1000, height 300 gives y 1005, and 1305 > 1079, so it moves above if there is room.
    if (m_prefersAbove ? above >= avail.top() || pos.y() + size.height() > avail.bottom()
                       : pos.y() + size.height() > avail.bottom() && above >= avail.top())
        pos.setY(above);
    // The std::max keeps clamp's upper bound at least its lower one; a popover wider or taller
    // than the screen then pins to the left or top edge.
    pos.setX(std::clamp(pos.x(), avail.left(), std::max(avail.left(), avail.right() + 1 - size.width())));
    pos.setY(std::clamp(pos.y(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - size.height())));
    return pos;
}

void FormPopover::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    if (m_rounded) {
        p.setRenderHint(QPainter::Antialiasing);
        FormStyle::fillRounded(p, QRectF(rect()), FormStyle::kPopoverRadius, FormStyle::popoverBackground(pal),
                             FormStyle::popoverBorder(pal), 1);
        return;
    }
    // Square fallback; the half-pixel inset puts the 1 px border on pixel centres.
    p.fillRect(rect(), FormStyle::popoverBackground(pal));
    p.setPen(FormStyle::popoverBorder(pal));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void FormPopover::mousePressEvent(QMouseEvent *event)
{
    // A press on the anchor closes the popover without opening it again.
    if (m_anchor && !rect().contains(event->position().toPoint())) {
        const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
        if (anchor.contains(event->globalPosition().toPoint()))
            setAttribute(Qt::WA_NoMouseReplay);
    }
    QFrame::mousePressEvent(event);
}

void FormPopover::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // closed is emitted from hideEvent, not here.
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void FormPopover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // m_reported keeps closed to a single emission even if the frame is hidden again.
    if (!m_reported) {
        m_reported = true;
        Q_EMIT closed();
    }
}

#include "moc_FormPopover.cpp"
