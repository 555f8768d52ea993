#pragma once

#include <QAbstractButton>

class QHBoxLayout;

// A list row that acts as a button: its content padded 10/8 px, the full
// width, a rounded highlight (radius 9) inset 6 px from the sides: the accent
// at 16 % when selected, else a faint primary tint while hovered. With
// `tapOnly` a click runs the action but the row takes no keyboard focus (the
// content may hold controls of its own). Keyboard focus shows as an accent
// ring inside the row's shape; Space, Return and Enter press the row.
class RowButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kInset = 6;
    static constexpr int kRadius = 9;

    explicit RowButton(QWidget *content = nullptr, QWidget *parent = nullptr);

    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool tapOnly() const { return m_tapOnly; }
    void setTapOnly(bool tapOnly);
    bool isHovered() const { return m_hover; }

    // The highlight colour for the current state (transparent for none).
    QColor highlightColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QHBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    bool m_selected = false;
    bool m_tapOnly = false;
    bool m_hover = false;
};
