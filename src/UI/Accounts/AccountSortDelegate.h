#pragma once

#include <QRect>
#include <QStyledItemDelegate>

// Paints one row: the drag handle, the title over the id (when they
// differ), and the up and down buttons, disabled at either end. A click on
// a button moves the row.
class AccountSortDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kButton = 26;

    using QStyledItemDelegate::QStyledItemDelegate;

    // The two buttons of a row painted in `rowRect`.
    static QRect upRect(const QRect &rowRect);
    static QRect downRect(const QRect &rowRect);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

Q_SIGNALS:
    void stepRequested(int row, int by);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
