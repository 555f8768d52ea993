#pragma once

#include "Features/Chat/MenuAction.h"

#include <QList>
#include <QWidget>

#include <functional>

// The small popup menu of a chat message: the actions grouped by their
// `group` number (ascending; a line between groups), each row 38 high with a
// symbol and a title, a hover highlight, on a rounded card with a shadow.
// Choosing a row calls `dismiss` first and then the action, so whatever the
// action opens is not covered by the menu.
//
// Keyboard: Up/Down move the highlight, Return or Space chooses, Esc
// dismisses.
class MessageMenu : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 38;
    static constexpr int kDivider = 9;
    static constexpr int kPadding = 6;

    MessageMenu(QList<MenuAction> actions, std::function<void()> dismiss, QWidget *parent = nullptr);

    // 38 per action, 9 per divider between groups, 12 around the rows.
    static qreal height(const QList<MenuAction> &actions);

    // The actions in the order they are shown (by group, stable within one).
    const QList<MenuAction> &shownActions() const { return m_actions; }
    // Where the row of a shown action lies.
    QRect rowRect(int index) const;
    int hovered() const { return m_hover; }
    // Chooses a shown row as a click would.
    void choose(int index);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int rowAt(QPoint p) const;
    int naturalWidth() const;

    QList<MenuAction> m_actions;
    QList<int> m_rowTops;
    QList<int> m_dividers; // y of each divider line
    std::function<void()> m_dismiss;
    int m_hover = -1;
    int m_pressed = -1;
};
