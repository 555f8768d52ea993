#pragma once

#include <QWidget>

class ItemsColumn;

// The items page "商品管理" of a navigation stack: the items column across the
// page; choosing a row pushes that item, whose detail the stack shows.
//
// As the 商品 section's single column it holds the section's own column
// (`adopt`), so the search, the filters, the rows loaded, the scroll offset
// and the chosen row are the ones the two-pane screen showed.
class ItemsPage : public QWidget
{
    Q_OBJECT

public:
    explicit ItemsPage(QWidget *parent = nullptr);
    // A page without a column of its own, until one is adopted.
    struct Borrowing {};
    explicit ItemsPage(Borrowing, QWidget *parent = nullptr);

    ItemsColumn *column() const { return m_column; }
    // Takes `column` in (null: gives the one held up without deleting it).
    void adopt(ItemsColumn *column);

private:
    ItemsColumn *m_column = nullptr;
};
