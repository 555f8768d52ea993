#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

// Paints the rows of the excluded-items picker: the section headers, the
// chosen ids missing from the item list ("ID: …" with a filled check), and
// the items (title on up to two lines, "ID: … · ¥…" under it, and a filled
// check in the accent colour when chosen, an empty circle otherwise).
class ExcludedItemsDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kPadH = 16;
    static constexpr int kMark = 18;

    // `text` wrapped into at most two lines of `width`, the second cut with
    // "…" when more would follow.
    static QStringList twoLines(const QString &text, const QFont &font, int width);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int textWidth(const QStyleOptionViewItem &option) const;
};
