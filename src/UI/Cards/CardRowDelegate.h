#pragma once

#include <QStyledItemDelegate>

class QPainter;

// Paints one delivery-card row: the name (bold, one line) with the type tag
// in blue and the "可对接" (purple) and "多规格" (orange) tags, the figures line
// under it ("剩余 N 条" red at 0, "已发货 N 次", "延迟 Ns"), and the enable
// switch at the trailing end. Everything shown comes from the card list
// model; the stock figure is the one the list counted when the card arrived.
// With the menu button on (the management page), a row ends with the
// "ellipsis.circle" button in the accent colour after its switch.
class CardRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 60;
    static constexpr int kPadH = 18;
    static constexpr QSize kSwitchSize{36, 20};
    static constexpr int kMenuButton = 22;
    static constexpr int kMenuGap = 10;

    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the switch of a row drawn in `rowRect` sits (no menu button).
    static QRect switchRect(const QRect &rowRect);

    void setMenuButton(bool on) { m_menuButton = on; }
    bool hasMenuButton() const { return m_menuButton; }
    // The switch and the menu button of a row drawn by this delegate.
    QRect switchRectIn(const QRect &rowRect) const;
    QRect menuRect(const QRect &rowRect) const;
    // The menu button's glyph ("ellipsis.circle"), for other row painters.
    static void paintMenuGlyph(QPainter &p, const QRectF &box, const QColor &color);

    // Rows painted since the counter was last reset (benchmarks).
    qint64 paintedRows() const { return m_painted; }
    void resetPaintedRows() { m_painted = 0; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A row of a kind the app does not know names its raw type in a tooltip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    bool m_menuButton = false;
    mutable qint64 m_painted = 0;
};
