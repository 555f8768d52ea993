/*
 * A QLayout that places items in equal-width columns. One private arrange pass does both the
 * measuring for heightForWidth and the placing for setGeometry, so the reported height matches the
 * layout. The layout owns its items and deletes them when it is destroyed.
 */
#include "UI/Look/ColumnGridLayout.h"

#include <QWidget>

#include <algorithm>

ColumnGridLayout::ColumnGridLayout(int minColumn, int columnGap, int rowGap, QWidget *parent)
    : QLayout(parent)
    , m_minColumn(minColumn)
    , m_columnGap(columnGap)
    , m_rowGap(rowGap)
{
    setContentsMargins(0, 0, 0, 0);
}

ColumnGridLayout::~ColumnGridLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

int ColumnGridLayout::columnsFor(int width, int minColumn, int columnGap)
{
    // Every column needs minColumn plus a gap except the last one, so one gap is added to the
    // width first. Width 500, min 150, gap 20 gives 520 / 170 = 3 columns. The result is never
    // below 1, even for a zero width.
    return std::max(1, (width + columnGap) / (minColumn + columnGap));
}

void ColumnGridLayout::addItem(QLayoutItem *item) { m_items.append(item); }

QLayoutItem *ColumnGridLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

QSize ColumnGridLayout::sizeHint() const
{
    // The preferred width holds exactly two minimum columns and the gap between them.
    const int width = m_minColumn * 2 + m_columnGap;
    return QSize(width, heightForWidth(width));
}

QSize ColumnGridLayout::minimumSize() const
{
    int width = 0;
    for (QLayoutItem *item : m_items)
        width = std::max(width, item->minimumSize().width());
    return QSize(width, heightForWidth(std::max(width, m_minColumn)));
}

int ColumnGridLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void ColumnGridLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int ColumnGridLayout::arrange(const QRect &rect, bool apply) const
{
    QList<QLayoutItem *> items;
    // Empty items, such as hidden widgets, are skipped and take no cell.
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            items.append(item);
    }
    if (items.isEmpty())
        return 0;
    const int columns = columnsFor(rect.width(), m_minColumn, m_columnGap);
    // The columns share what is left after the gaps. For 500 px and 3 columns: (500 − 40) / 3 =
    // 153, and the remainder is dropped.
    const int cell = std::max(1, (rect.width() - m_columnGap * (columns - 1)) / columns);
    int y = rect.y();
    for (qsizetype start = 0; start < items.size(); start += columns) {
        int rowHeight = 0;
        const qsizetype end = std::min<qsizetype>(items.size(), start + columns);
        for (qsizetype i = start; i < end; ++i) {
            QLayoutItem *item = items.at(i);
            // Items with height-for-width are asked for the cell width; the others give their
            // hinted height. The row takes the tallest of them.
            const int h = item->hasHeightForWidth() ? item->heightForWidth(cell) : item->sizeHint().height();
            rowHeight = std::max(rowHeight, h);
            if (apply) {
                const int x = rect.x() + int(i - start) * (cell + m_columnGap);
                item->setGeometry(QRect(x, y, cell, h));
            }
        }
        y += rowHeight;
        // There is no gap after the last row. The result is the height used from the rectangle's
        // top, or 0 when no item is visible.
        if (end < items.size())
            y += m_rowGap;
    }
    return y - rect.y();
}
