#pragma once

#include "Models/ChatSide.h"

#include <QPoint>
#include <QWidget>

class CachedImage;
class MacChatText;

// One quick image of the picker: a square thumbnail from the shared image
// cache over its title. A click (or Return/Space) picks it; while the
// pointer is over it the frame turns to the accent colour and a paper-plane
// badge says a click sends it. The tile is a drag source with the payload
// "qimg:<id>" and a drop target for plain text.
class QuickImageTile : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxPixel = 300;
    static constexpr int kSpacing = 6;

    QuickImageTile(const QuickImage &image, int width, QWidget *parent = nullptr);

    const QuickImage &image() const { return m_image; }
    CachedImage *thumbnail() const { return m_thumb; }
    MacChatText *titleLabel() const { return m_title; }
    bool isHovered() const { return m_hover; }
    bool isDropping() const { return m_dropping; }
    void setDropping(bool dropping);

Q_SIGNALS:
    void picked();
    void dragEntered();
    void dragLeft();
    // A text dropped on this tile; the receiver sets `accepted`.
    void dropped(const QString &text, bool *accepted);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setHover(bool hover);
    void startDrag();

    QuickImage m_image;
    CachedImage *m_thumb;
    QWidget *m_frame;
    MacChatText *m_title;
    bool m_hover = false;
    bool m_dropping = false;
    bool m_pressed = false;
    QPoint m_pressPos;
};
