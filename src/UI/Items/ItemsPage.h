#pragma once

#include <QWidget>

class ItemsColumn;

// The items page "商品管理" of a navigation stack: the items column across the
// page; choosing a row pushes that item, whose detail the stack shows.
class ItemsPage : public QWidget
{
    Q_OBJECT

public:
    explicit ItemsPage(QWidget *parent = nullptr);

    ItemsColumn *column() const { return m_column; }

private:
    ItemsColumn *m_column;
};
