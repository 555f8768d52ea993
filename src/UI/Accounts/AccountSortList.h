#pragma once

#include <QListView>
#include <QPoint>

// The sheet's list: rows are dragged to a new place (a line shows where
// they will land) and Alt+Up / Alt+Down move the current row a step.
class AccountSortList : public QListView
{
    Q_OBJECT

public:
    explicit AccountSortList(QWidget *parent = nullptr);

    // Where a row dragged from `from` lands when dropped at `pos` (viewport
    // coordinates): its index after the move.
    int landingRow(int from, const QPoint &pos) const;

Q_SIGNALS:
    void rowDropped(int from, int to);
    void stepRequested(int row, int by);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The gap (0…rows) nearest to `pos`.
    int gapAt(const QPoint &pos) const;

    QPoint m_pressPos;
    int m_pressRow = -1;
    int m_indicatorGap = -1;
};
