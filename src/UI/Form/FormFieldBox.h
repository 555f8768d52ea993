#pragma once

#include <QWidget>

class QPainter;

// The kit's field box around one text editor: it tracks the editor's focus
// (the border turns to the accent while it holds it), keeps the editor's
// background clear and its text in the kit's colours across palette changes,
// and paints the rounded box. With `dimsWhenDisabled` a disabled field shows
// faded text on a faint fill.
class FormFieldBox : public QWidget
{
public:
    bool isFocused() const { return m_focused; }

protected:
    explicit FormFieldBox(QWidget *parent, bool dimsWhenDisabled = false);

    // The editor inside the box; it takes the box's focus.
    void setEditor(QWidget *editor);

    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The box alone, for a subclass painting more on top.
    void paintBox(QPainter &p) const;

private:
    void applyPalette();

    QWidget *m_editor = nullptr;
    bool m_dimsWhenDisabled;
    bool m_focused = false;
};
