#pragma once

#include "Models/ChatSide.h"

#include <QPoint>
#include <QWidget>

class MacChatText;
class QAbstractButton;

// One phrase of the picker: a drag handle, the title over at most two lines
// of content, and a "发送" button shown while the pointer is over the row.
// A click (or Return/Space) picks the phrase; the row is a drag source with
// the payload "phrase:<id>" and a drop target for such payloads (a marker at
// its top edge shows where the dragged phrase will land).
class PhraseRow : public QWidget
{
    Q_OBJECT

public:
    PhraseRow(const QuickPhrase &phrase, bool canDrag, QWidget *parent = nullptr);

    const QuickPhrase &phrase() const { return m_phrase; }
    bool canDrag() const { return m_canDrag; }
    bool isDropping() const { return m_dropping; }
    void setDropping(bool dropping);
    bool isHovered() const { return m_hover; }
    QAbstractButton *sendButton() const { return m_send; }

Q_SIGNALS:
    void picked();
    void sendRequested();
    void dragEntered();
    void dragLeft();
    // A text dropped on this row; the receiver sets `accepted`.
    void dropped(const QString &text, bool *accepted);

protected:
    void paintEvent(QPaintEvent *event) override;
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

    QuickPhrase m_phrase;
    bool m_canDrag;
    bool m_hover = false;
    bool m_dropping = false;
    bool m_pressed = false;
    QPoint m_pressPos;
    QWidget *m_handle;
    QAbstractButton *m_send;
};
