#pragma once

#include <QListView>

// The list of a management page for rows painted by a delegate: no frame,
// rows of one height scrolled by the pixel, highlight set by the page (no
// selection of its own). A click reports its row, the right button (or the
// menu key) asks for the row's menu, and `lastRowVisible` fires whenever the
// last row comes on screen (scrolling, resizing or rows arriving).
class ManageListView : public QListView
{
    Q_OBJECT

public:
    explicit ManageListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    // Highlights the row (none for -1).
    void setHighlightedRow(int row);
    bool lastRowShown() const;

Q_SIGNALS:
    void rowClicked(int row);
    void menuRequested(int row, const QPoint &globalPos);
    void lastRowVisible();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void checkLastRow();
};
