#pragma once

#include "Models/ShopItem.h"

#include <QListView>

class QMenu;
#include <QPointer>
#include <QString>

#include "Features/Items/ItemListModel.h"
class ItemRow;

// The scrolling items list: rows of `ItemListModel` painted by `ItemRow`, all
// of one height, 2 px apart. A click, or Return on the current row, chooses
// an item; the chosen item (by id) stays marked through reloads while it is
// listed. `lastRowVisible` fires whenever the last row comes on screen
// (scrolling, resizing or rows arriving).
class ItemListView : public QListView
{
    Q_OBJECT

public:
    explicit ItemListView(ItemListModel *model, QWidget *parent = nullptr);

    ItemListModel *itemModel() const { return m_model; }
    ItemRow *rowDelegate() const { return m_row; }

    QString selectedId() const;
    void setSelectedId(const QString &id);
    // Rows end in a chevron (the single column, where a row opens a page).
    void setChevrons(bool on);
    // The right button's menu of a row: "复制商品ID" (built fresh, not shown).
    QMenu *rowMenu(int row);
    // Whether the last row meets the viewport.
    bool lastRowShown() const;

Q_SIGNALS:
    void itemChosen(const ShopItem &item);
    void lastRowVisible();

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void checkLastRow();

    QPointer<ItemListModel> m_model;
    ItemRow *m_row;
};
