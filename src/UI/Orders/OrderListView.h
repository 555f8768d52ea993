#pragma once

#include "Features/Orders/OrderListModel.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>
#include <QString>

class OrderRow;
class QMenu;

// The scrolling order list: rows of `OrderListModel` painted by `OrderRow`,
// 2 px apart with 4 px above the first and below the last. Each row's height
// is measured once, when it arrives (and again for a new width); the rows
// meeting the viewport are found by a binary search over their tops, and
// only they are painted, so appending a page or scrolling costs the same for
// ten rows or ten thousand.
//
// The chosen order (a number the owner sets) is filled with the accent, the
// row under the pointer tinted. A click, or Space/Return on the keyboard's
// row (moved with the arrows), chooses a row; its context menu holds
// "复制订单号".
class OrderListView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int kPadY = 4;
    static constexpr int kSpacing = 2;

    explicit OrderListView(OrderListModel *model, QWidget *parent = nullptr);
    ~OrderListView() override;

    OrderListModel *model() const { return m_model; }
    OrderRow *rowDelegate() const { return m_row; }

    QString selectedOrderId() const { return m_selected; }
    void setSelectedOrderId(const QString &orderId);
    // The row shown as chosen; -1 when the chosen order is not listed.
    int selectedRow() const;
    int keyRow() const { return m_keyRow; }

    // A row's rectangle in viewport coordinates.
    QRect rowRect(int row) const;
    int rowAt(const QPoint &viewportPos) const;
    int firstVisibleRow() const;
    int lastVisibleRow() const;
    int contentHeight() const;
    bool lastRowShown() const;

    // The row's context menu (the caller shows it); tests trigger its action.
    QMenu *rowMenu(int row);

Q_SIGNALS:
    void orderChosen(const QString &orderId);
    // The last row came on screen (scrolling, resizing or rows arriving).
    void lastRowVisible();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void measureAll();
    void measureFrom(int first);
    void updateScrollRange();
    void checkLastRow();
    void setHover(int row);
    void ensureVisible(int row);
    void choose(int row);

    QPointer<OrderListModel> m_model;
    OrderRow *m_row;
    // m_tops[i]: the top of row i in content coordinates; one more entry
    // holds the end of the last row.
    QList<int> m_tops;
    int m_measuredWidth = -1;
    QString m_selected;
    int m_hover = -1;
    int m_pressed = -1;
    int m_keyRow = -1;
};
