#pragma once

#include "UI/Chat/MessageMenu.h"

#include <QPointer>
#include <QWidget>

class ChatRoomController;

// Lays the message menu over a whole chat room (header, list, composer and
// side panel): while the room's controller has a menu message with at least
// one action, a nearly transparent layer as large as the room catches every
// click outside the menu and closes it, and the menu stands at the
// right-click point, pushed back inside so it keeps 8 px from every edge.
// A message without actions shows nothing and catches nothing.
class MessageMenuOverlay : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMargin = 8;
    static constexpr int kAssumedWidth = 150;

    MessageMenuOverlay(QWidget *room, ChatRoomController *controller);

    // The menu while open, else null.
    MessageMenu *menu() const { return m_menu; }

    // The menu's top-left corner for a click at `point` (window coordinates)
    // in an area of `size` whose top-left corner is `origin` (window
    // coordinates), for a menu `menuHeight` high.
    static QPoint placement(QPointF point, QPointF origin, QSizeF size, qreal menuHeight);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void sync();

    QPointer<ChatRoomController> m_controller;
    QPointer<MessageMenu> m_menu;
    QPointer<QWidget> m_focusBefore;
};
