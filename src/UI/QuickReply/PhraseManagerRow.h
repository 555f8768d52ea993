#pragma once

#include "Models/ChatSide.h"

#include <QPoint>
#include <QWidget>

#include <functional>

class ChatText;
class RowButton;

// One phrase of the manager's list: a drag handle ("按住拖动，调整顺序"),
// then the title over at most two lines of content in a row button that
// opens the phrase in the editor. Only the handle starts a drag. While a
// phrase drag of the sheet runs, the row takes it (the dragged phrase moves
// to this row at once) and a drop on it ends the drag. Dimmed while it is
// the dragged phrase; a right click asks for its context menu.
class PhraseManagerRow : public QWidget
{
    Q_OBJECT

public:
    explicit PhraseManagerRow(const QuickPhrase &phrase, QWidget *parent = nullptr);

    const QuickPhrase &phrase() const { return m_phrase; }
    void setPhrase(const QuickPhrase &phrase);
    bool isSelected() const;
    void setSelected(bool selected);
    bool isDragged() const { return m_dragged; }
    void setDragged(bool dragged);
    QWidget *handle() const { return m_handle; }
    RowButton *button() const { return m_button; }

    // Whether a phrase drag of the sheet is running; rows refuse other drags.
    void setDragActive(std::function<bool()> active) { m_dragActive = std::move(active); }

Q_SIGNALS:
    void opened();
    void dragRequested();
    void dragEntered();
    void dropped();
    void menuRequested(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void applyOpacity();

    QuickPhrase m_phrase;
    QWidget *m_handle;
    RowButton *m_button;
    ChatText *m_title;
    ChatText *m_content;
    bool m_dragged = false;
    bool m_handlePressed = false;
    QPoint m_pressPos;
    std::function<bool()> m_dragActive;
};
