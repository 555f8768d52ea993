#pragma once

#include "UI/Look/RowListView.h"

class CardListModel;
class CardRowDelegate;

// The list of delivery cards: rows painted by CardRowDelegate. A click on a
// row's switch flips it; a click elsewhere in the row opens the card
// (`rowClicked`). From the keyboard: Return opens, Space flips, Delete
// deletes, the menu key (or Shift+F10) opens the row's menu.
class CardListView : public RowListView
{
    Q_OBJECT

public:
    explicit CardListView(CardListModel *model, QWidget *parent = nullptr);

    CardListModel *cardModel() const { return m_model; }
    // The switch of a row in viewport coordinates.
    QRect switchRectAt(int row) const;
    // Rows end with a menu button (the management page); a click on it asks
    // for the row's menu there.
    void setMenuButtons(bool on);
    QRect menuRectAt(int row) const;
    CardRowDelegate *rowDelegate() const { return m_delegate; }

Q_SIGNALS:
    void toggleRequested(int row);
    void deleteRequested(int row);
    void menuButtonClicked(int row);

protected:
    void clickRow(int row, const QPoint &pos) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    CardListModel *m_model;
    CardRowDelegate *m_delegate;
};
