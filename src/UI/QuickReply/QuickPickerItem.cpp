/*
 * Handles the pointer and keyboard input common to picker entries. Press, move and release tell a
 * click from a drag using the system drag distance, and Return, Enter or Space also pick. Text
 * drag-and-drop is reported as signals, and the receiver decides the drop through a bool pointer.
 * Hover and dropping changes call the subclass hooks only when the value actually changes.
 */
#include "UI/QuickReply/QuickPickerItem.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

QuickPickerItem::QuickPickerItem(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    // Without this, no drag or drop events reach the entry.
    setAcceptDrops(true);
}

void QuickPickerItem::setDropping(bool dropping)
{
    if (dropping == m_dropping)
        return;
    m_dropping = dropping;
    droppingChanged();
}

void QuickPickerItem::setHover(bool hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    hoverChanged();
}

void QuickPickerItem::enterEvent(QEnterEvent *event)
{
    setHover(true);
    QWidget::enterEvent(event);
}

void QuickPickerItem::leaveEvent(QEvent *event)
{
    setHover(false);
    QWidget::leaveEvent(event);
}

void QuickPickerItem::mousePressEvent(QMouseEvent *event)
{
    // Only the left button arms a click or drag; other buttons go to QWidget.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_pressPos = event->position().toPoint();
}

void QuickPickerItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    // A move shorter than the platform's drag distance (Manhattan length) keeps the press a click
    // candidate.
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Disarmed before the drag, so the release that ends the drag is not also a click.
    m_pressed = false;
    startDrag();
}

void QuickPickerItem::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs an armed left press and a release inside the entry; releasing outside cancels
    // it.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        Q_EMIT picked();
}

void QuickPickerItem::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Q_EMIT picked();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void QuickPickerItem::dragEnterEvent(QDragEnterEvent *event)
{
    // Only text payloads are taken; ignoring the event leaves this entry out of the drop.
    if (!event->mimeData()->hasText())
        return event->ignore();
    event->acceptProposedAction();
    Q_EMIT dragEntered();
}

void QuickPickerItem::dragLeaveEvent(QDragLeaveEvent *event)
{
    Q_EMIT dragLeft();
    QWidget::dragLeaveEvent(event);
}

void QuickPickerItem::dropEvent(QDropEvent *event)
{
    // Stays false if no receiver sets it, and the drop is then ignored.
    bool accepted = false;
    Q_EMIT dropped(event->mimeData()->text(), &accepted);
    if (accepted)
        event->acceptProposedAction();
    else
        event->ignore();
}
