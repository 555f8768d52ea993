#pragma once

#include <QListView>
#include <QPersistentModelIndex>

// A long list of rows painted by a delegate, loaded page by page: no frame,
// scrolled by the pixel, no horizontal bar, no editing, and hover from mouse
// tracking. A click is a left press and release on the same row (the second
// click of a double click does nothing more); Return, Enter and Space act on
// the current row like a click; the menu key, Shift+F10 or the right button
// ask for the row's menu. `lastRowVisible` fires whenever the last row comes
// on screen (scrolling, resizing or rows arriving), for loading the next page.
class RowListView : public QListView
{
    Q_OBJECT

public:
    explicit RowListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    // Whether the last row is within the viewport.
    bool lastRowShown() const;

Q_SIGNALS:
    void rowClicked(int row);
    void menuRequested(int row, const QPoint &globalPos);
    void lastRowVisible();

protected:
    // A click on `row` at `pos` (viewport coordinates); by default the row
    // is clicked. Lists with buttons in their rows look where it landed.
    virtual void clickRow(int row, const QPoint &pos);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void checkLastRow();

    QPersistentModelIndex m_pressed;
};
