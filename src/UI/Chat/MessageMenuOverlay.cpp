/*
 * Shows the message menu whenever the controller signals menuChanged. Each sync discards the
 * current menu. If the controller has a menu message with actions, sync builds a new MessageMenu,
 * places it with the static placement and shows the room-sized layer on top. An event filter on
 * the room keeps the layer at the room's size and above children added later. A press on the layer
 * or Esc asks the controller to dismiss, and the controller's signal brings control back to sync,
 * which hides the layer and returns focus to the widget that had it before.
 */
#include "UI/Chat/MessageMenuOverlay.h"

#include "Features/Chat/ChatRoomController.h"
#include "UI/Chat/MessageMenu.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

MessageMenuOverlay::MessageMenuOverlay(QWidget *room, ChatRoomController *controller)
    : QWidget(room)
    , m_controller(controller)
{
    setFocusPolicy(Qt::StrongFocus);
    hide();
    room->installEventFilter(this);
    connect(controller, &ChatRoomController::menuChanged, this, &MessageMenuOverlay::sync);
}

QPoint MessageMenuOverlay::placement(QPointF point, QPointF origin, QSizeF size, qreal menuHeight)
{
    // The click is clamped between 8 and size - 150 - 8 using the assumed width, not the menu's
    // real one. For a 400 wide area at origin 0, a click at x 380 gives min(380, 242) = 242. An
    // area narrower than 166 pins the menu at 8.
    const qreal x = std::min(std::max(point.x() - origin.x(), qreal(kMargin)),
                             std::max(size.width() - kAssumedWidth - kMargin, qreal(kMargin)));
    const qreal y = std::min(std::max(point.y() - origin.y(), qreal(kMargin)),
                             std::max(size.height() - menuHeight - kMargin, qreal(kMargin)));
    // Rounded to the nearest whole pixel.
    return QPoint(int(std::lround(x)), int(std::lround(y)));
}

void MessageMenuOverlay::sync()
{
    if (m_menu) {
        m_menu->hide();
        // The old menu is hidden at once and deleted later, because sync may be reached from
        // inside that menu's own dismiss callback.
        m_menu->deleteLater();
        m_menu = nullptr;
    }
    const bool open = m_controller && m_controller->menuMessage().has_value();
    const QList<MenuAction> actions =
        open ? m_controller->menuActions(*m_controller->menuMessage()) : QList<MenuAction>();
    if (actions.isEmpty()) {
        if (isVisible()) {
            hide();
            if (m_focusBefore)
                m_focusBefore->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    QWidget *room = parentWidget();
    setGeometry(room->rect());
    // The callback holds its own guarded pointer, so it does nothing once the controller is gone.
    const QPointer<ChatRoomController> controller = m_controller;
    m_menu = new MessageMenu(actions, [controller] {
        if (controller)
            controller->dismissMenu();
    }, this);
    // The controller's point is in window coordinates, so the overlay's own window position is
    // passed as the origin.
    const QPoint origin = mapTo(window(), QPoint(0, 0));
    m_menu->move(placement(m_controller->menuPoint(), origin, size(), MessageMenu::height(actions)));
    m_menu->show();
    // Focus is remembered only when opening from hidden, so a menu replaced while open does not
    // record the previous menu as the widget to return to.
    if (!isVisible())
        m_focusBefore = QApplication::focusWidget();
    show();
    raise();
    m_menu->setFocus(Qt::PopupFocusReason);
}

bool MessageMenuOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        setGeometry(parentWidget()->rect());
    // A child added to the room later would stack above the layer; raising keeps the layer and its
    // menu on top.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded && isVisible())
        raise();
    return QWidget::eventFilter(watched, event);
}

void MessageMenuOverlay::paintEvent(QPaintEvent *)
{
    // Black at 0.1 %: invisible, but the layer is there to be clicked.
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 1));
}

void MessageMenuOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_controller)
        m_controller->dismissMenu();
}

void MessageMenuOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_controller) {
        m_controller->dismissMenu();
        return;
    }
    QWidget::keyPressEvent(event);
}
