#pragma once

#include <QPoint>
#include <QWidget>

// One entry of a composer picker (a phrase row, an image tile): what both
// share of the pointer and the keyboard. Hover is tracked (hoverChanged()),
// a click or Return/Space picks the entry, pressing and moving past the drag
// distance starts a drag (startDrag()), and the entry is a drop target for
// text payloads: the picker hears dragEntered/dragLeft and answers dropped.
class QuickPickerItem : public QWidget
{
    Q_OBJECT

public:
    bool isHovered() const { return m_hover; }
    bool isDropping() const { return m_dropping; }
    // Whether a drag over this entry would land before it (the picker says).
    void setDropping(bool dropping);

Q_SIGNALS:
    void picked();
    void dragEntered();
    void dragLeft();
    // A text dropped on this entry; the receiver sets `accepted`.
    void dropped(const QString &text, bool *accepted);

protected:
    explicit QuickPickerItem(QWidget *parent = nullptr);

    // Starts the entry's drag (its payload and preview).
    virtual void startDrag() = 0;
    // After the hover or the drop state changed.
    virtual void hoverChanged() {}
    virtual void droppingChanged() {}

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

    bool m_hover = false;
    bool m_dropping = false;
    bool m_pressed = false;
    QPoint m_pressPos;
};
