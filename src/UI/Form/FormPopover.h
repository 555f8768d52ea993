#pragma once

#include <QFrame>
#include <QPointer>

// A popover of arbitrary content under an anchor widget (the date and time
// fields' pickers): a popup window with the kit's rounded surface and soft
// shadow, `width` wide and as tall as its content, opening 4 px below the
// anchor (above it when there is no room below). A click outside or Esc
// closes it; it deletes itself when closed and says so with `closed`. A press
// on the anchor while open only closes it.
class FormPopover : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kGap = 4;

    // Takes `content` (laid out with `inset` on every side).
    FormPopover(QWidget *anchor, QWidget *content, int width, int inset);

    QWidget *content() const { return m_content; }
    // Opens above the anchor, and below it only when there is no room above
    // (the composer's popovers hang over the room, not past the window).
    void setPrefersAbove(bool above) { m_prefersAbove = above; }
    // Shows it at its place and gives the content the keyboard focus.
    void open();

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPoint position() const;

    QPointer<QWidget> m_anchor;
    QWidget *m_content;
    bool m_rounded = false;
    bool m_prefersAbove = false;
    bool m_reported = false;
};
