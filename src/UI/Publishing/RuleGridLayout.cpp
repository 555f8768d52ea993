/*
 * Lays out its items as a grid of equal-width columns, filled row by row from the left. The column
 * count is as many as fit at kMinColumn each with kColumnGap between them. arrange does both jobs.
 * With apply false it only measures the height a width needs, for heightForWidth, sizeHint and
 * minimumSize. With apply true, from setGeometry, it also places each non-empty item. A row is as
 * tall as its tallest item, and rows are separated by kRowGap.
 */
#include "UI/Publishing/RuleGridLayout.h"

#include <QWidget>

#include <algorithm>

RuleGridLayout::RuleGridLayout(QWidget *parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

RuleGridLayout::~RuleGridLayout()
{
    // The layout owns its items and deletes them; takeAt(0) returns null once the list is empty,
    // which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

int RuleGridLayout::columnsFor(int width)
{
    // Every column after the first costs a gap, so one gap is added to the width before dividing
    // by column plus gap. With 440 and 14, width 894 gives 908 / 454 = 2 columns and width 893
    // gives 1. The result is never below 1.
    return std::max(1, (width + kColumnGap) / (kMinColumn + kColumnGap));
}

void RuleGridLayout::addItem(QLayoutItem *item) { m_items.append(item); }

QLayoutItem *RuleGridLayout::takeAt(int index)
{
    // An out-of-range index returns null instead of failing, which the destructor's loop relies on
    // to stop.
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

QSize RuleGridLayout::sizeHint() const
{
    const int width = kMinColumn * 2 + kColumnGap;
    return QSize(width, heightForWidth(width));
}

QSize RuleGridLayout::minimumSize() const
{
    int width = 0;
    for (QLayoutItem *item : m_items)
        width = std::max(width, item->minimumSize().width());
    // The height is measured at no less than one full column, even when every item's minimum width
    // is narrower.
    return QSize(width, heightForWidth(std::max(width, kMinColumn)));
}

int RuleGridLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void RuleGridLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int RuleGridLayout::arrange(const QRect &rect, bool apply) const
{
    QList<QLayoutItem *> items;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            items.append(item);
    }
    if (items.isEmpty())
        return 0;
    const int columns = columnsFor(rect.width());
    // Leftover width is shared among the cells. At 908 px with 2 columns each cell is (908 − 14) /
    // 2 = 447 px.
    const int cell = std::max(1, (rect.width() - kColumnGap * (columns - 1)) / columns);
    int y = rect.y();
    for (qsizetype start = 0; start < items.size(); start += columns) {
        int rowHeight = 0;
        const qsizetype end = std::min<qsizetype>(items.size(), start + columns);
        for (qsizetype i = start; i < end; ++i) {
            QLayoutItem *item = items.at(i);
            const int h = item->hasHeightForWidth() ? item->heightForWidth(cell) : item->sizeHint().height();
            rowHeight = std::max(rowHeight, h);
            if (apply) {
                const int x = rect.x() + int(i - start) * (cell + kColumnGap);
                item->setGeometry(QRect(x, y, cell, h));
            }
        }
        y += rowHeight;
        // The gap is added only between rows, so the returned height has no trailing gap.
        if (end < items.size())
            y += kRowGap;
    }
    return y - rect.y();
}
