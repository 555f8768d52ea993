#pragma once

#include <QListView>
#include <QPersistentModelIndex>

class CardListModel;
class CardRowDelegate;

// The list of delivery cards: rows painted by CardRowDelegate. A click on a
// row's switch flips it; a click elsewhere in the row opens the card. From
// the keyboard: Return opens, Space flips, Delete deletes, the menu key (or
// Shift+F10) opens the row's menu.
class CardListView : public QListView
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
    // Whether the last row is within the viewport.
    bool lastRowShown() const;

Q_SIGNALS:
    void openRequested(int row);
    void toggleRequested(int row);
    void deleteRequested(int row);
    void menuRequested(int row, const QPoint &globalPos);
    void menuButtonClicked(int row);
    // The last row came into view (scrolling, resizing or rows arriving).
    void lastRowVisible();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void checkLastRow();

    CardListModel *m_model;
    CardRowDelegate *m_delegate;
    QPersistentModelIndex m_pressed;
};
