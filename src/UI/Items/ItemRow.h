#pragma once

#include "Features/Items/ItemListModel.h"
#include "Models/ShopItem.h"

#include <QPointer>
#include <QString>
#include <QStyledItemDelegate>

class QAbstractScrollArea;

// Paints one item of an items list: the 78 px thumbnail (decoded at 240 px
// through the image store; a grey plate with a photo symbol without one),
// then the title (two lines at most), the price in red with the stock and
// status, the "ID" line in equal-width digits, and the flag tags. Every row
// has the same height, so a list of ten thousand rows lays out at once and
// paints only the rows on screen. The chosen item (by id) is filled with the
// accent, the row under the pointer tinted.
class ItemRow : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kItemRole = ItemListModel::ItemRole;
    static constexpr int kThumb = 78;
    static constexpr int kThumbDecode = 240;
    static constexpr int kPadH = 12;
    static constexpr int kPadV = 10;
    static constexpr int kGap = 14;

    // `view` repaints when a thumbnail arrives.
    explicit ItemRow(QAbstractScrollArea *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The id of the chosen item ("" for none).
    void setSelectedId(const QString &id) { m_selected = id; }
    QString selectedId() const { return m_selected; }
    // Rows that open their item as a page end in a chevron.
    void setChevrons(bool on) { m_chevrons = on; }
    bool chevrons() const { return m_chevrons; }

    static int rowHeight();
    // Paint calls so far (the long-list checks count them).
    int paintCount() const { return m_paints; }

private:
    QPointer<QAbstractScrollArea> m_view;
    QString m_selected;
    bool m_chevrons = false;
    mutable int m_paints = 0;
};
