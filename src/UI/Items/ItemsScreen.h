#pragma once

#include "UI/Items/ItemDetailView.h"

#include "Models/ShopItem.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ItemsColumn;
class ItemsEmptyView;
class DetailPane;

// The 商品 section: the items column (400 px: title bar "商品" with the filter
// menu, sync and refresh, the search box and the list) beside the chosen
// item's detail in a detail pane, or "选择一个商品" while none is chosen.
//
// The chosen item is a copy that stays in the pane through reloads, searches,
// filters and syncs, until another row is clicked or the item's local record
// is deleted. Choosing the same item again keeps its detail as it is.
class ItemsScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kColumnWidth = 400;

    explicit ItemsScreen(QWidget *parent = nullptr);

    ItemsColumn *column() const { return m_column; }
    DetailPane *pane() const { return m_pane; }
    ItemsEmptyView *emptyDetail() const { return m_empty; }
    ItemDetailView *detail() const { return m_detail; }
    std::optional<ShopItem> selected() const { return m_selected; }

    // Chooses an item as a click on its row does.
    void select(const ShopItem &item);

    // Shows `item` (the record as it is now) with a detail built anew, as
    // after the single column changed it; a detail of the same item that
    // holds unsaved edits or work under way stays as it is.
    void showAgain(const ShopItem &item);

    // Lends the column to the single-column layout (the screen keeps no list
    // meanwhile, and ignores its clicks); `reclaim` puts it back in place.
    ItemsColumn *lendColumn();
    void reclaimColumn();

private:
    void clearSelection();

    ItemsColumn *m_column;
    DetailPane *m_pane;
    ItemsEmptyView *m_empty;
    QPointer<ItemDetailView> m_detail;
    std::optional<ShopItem> m_selected;
};
