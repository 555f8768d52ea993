#pragma once

#include <QStyledItemDelegate>

// Paints one delivery-card row: the name (bold, one line) with the type tag
// in blue and the "可对接" (purple) and "多规格" (orange) tags, the figures line
// under it ("剩余 N 条" red at 0, "已发货 N 次", "延迟 Ns"), and the enable
// switch at the trailing end. Everything shown comes from the card list
// model; the stock figure is the one the list counted when the card arrived.
class CardRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 60;
    static constexpr int kPadH = 18;
    static constexpr QSize kSwitchSize{36, 20};

    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the switch of a row drawn in `rowRect` sits.
    static QRect switchRect(const QRect &rowRect);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
