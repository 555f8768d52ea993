#pragma once

#include "UI/Pages/Section.h"

#include <QAbstractButton>
#include <QPoint>
#include <QStringList>

// One card of the management hub: the section's symbol on an accent tile,
// its title and one-line description, and a chevron; a rounded card with a
// hairline border that turns to the accent while hovered. A click opens the
// section; the card can be dragged (its payload is the section's raw value as
// text) and takes drops of other cards (`dropped`); its context menu offers
// "移到最前" unless it is first.
class ManageCard : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kPadding = 16;
    static constexpr int kTile = 46;
    static constexpr qreal kRadius = 14;

    explicit ManageCard(Section section, QWidget *parent = nullptr);

    Section section() const { return m_section; }
    bool hovered() const { return m_hover; }
    // Whether "移到最前" is offered (false for the first card).
    void setCanMoveToFront(bool can) { m_canMoveToFront = can; }
    bool canMoveToFront() const { return m_canMoveToFront; }

    // The picture dragged with the card: its title on a rounded plate.
    QPixmap dragPreview() const;
    // The description as drawn at a text width: one line, or two.
    QStringList blurbLines(qreal width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Text dropped on this card; the hub decides whether it names a section.
    // Set `accepted` to take the drop.
    void dropped(const QString &text, bool *accepted);
    void moveToFrontRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    Section m_section;
    bool m_hover = false;
    bool m_canMoveToFront = true;
    QPoint m_pressPos;
};
