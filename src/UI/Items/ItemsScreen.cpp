/*
 * Lays out the two-pane items screen: a fixed-width ItemsColumn, a vertical hairline, and a
 * DetailPane holding either an ItemsEmptyView or an ItemDetailView for m_selected. Row choices go
 * through select and the removal of the shown item through clearSelection. lendColumn and
 * reclaimColumn move the column to another layout and back; the parent check on itemChosen drops
 * clicks while it is lent.
 */
#include "UI/Items/ItemsScreen.h"

#include "Features/Items/ItemRowText.h"
#include "Features/Publishing/PublishAccountsVM.h"
#include "UI/Items/ItemDetailView.h"
#include "UI/Items/ItemOpsSection.h"
#include "UI/Items/ItemListView.h"
#include "UI/Items/ItemsColumn.h"
#include "UI/Items/ItemsEmptyView.h"
#include "UI/Look/Hairline.h"
#include "UI/Pages/DetailPane.h"
#include "UI/Pages/PageHold.h"

#include <QHBoxLayout>
#include <QStackedLayout>

ItemsScreen::ItemsScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ItemsScreen"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_column = new ItemsColumn(QStringLiteral("商品"), this);
    m_column->setFixedWidth(kColumnWidth);
    row->addWidget(m_column);
    row->addWidget(new Hairline(Qt::Vertical, this));
    m_pane = new DetailPane(false, this);
    m_empty = new ItemsEmptyView;
    m_pane->setContent(m_empty);
    row->addWidget(m_pane, 1);

    connect(m_column, &ItemsColumn::itemChosen, this, [this](const ShopItem &item) {
        if (m_column->parentWidget() == this)
            select(item);
    });
    connect(m_column, &ItemsColumn::itemRemoved, this, [this](const ShopItem &item) {
        if (m_selected && m_selected->id() == item.id())
            clearSelection();
    });
}

void ItemsScreen::select(const ShopItem &item)
{
    m_column->list()->setSelectedId(item.id());
    // Choosing the shown item again only updates the list highlight and keeps the existing detail
    // with any edits. m_detail is checked too because, as a QPointer, it becomes null once that
    // view is destroyed.
    if (m_selected && m_selected->id() == item.id() && m_detail)
        return;
    m_selected = item;
    m_empty = nullptr;
    m_detail = new ItemDetailView(item);
    // The account by the name the list's account menu gives it.
    for (const Account &account : m_column->accounts()->accounts()) {
        // cookieId is matched against the account ids; every match overwrites the name, so with
        // duplicate ids the last account in the list wins.
        if (account.id == item.cookieId)
            m_detail->opsSection()->setAccountName(ItemRowText::accountTitle(account));
    }
    m_pane->setContent(m_detail);
}

void ItemsScreen::showAgain(const ShopItem &item)
{
    const bool same = m_selected && m_selected->id() == item.id() && m_detail;
    // The old detail is kept only for the same item when PageHold reports something other than
    // None. Otherwise m_detail is nulled so select cannot take its early return and builds a new
    // detail.
    if (same && PageHold::of(m_detail) != PageHold::Kind::None) {
        m_column->list()->setSelectedId(item.id());
        return;
    }
    m_detail = nullptr;
    select(item);
}

ItemsColumn *ItemsScreen::lendColumn()
{
    layout()->removeWidget(m_column);
    return m_column;
}

void ItemsScreen::reclaimColumn()
{
    // Returns early when the column is already back in this layout, so calling reclaim twice does
    // not insert it twice.
    if (m_column->parentWidget() == this && layout()->indexOf(m_column) >= 0)
        return;
    m_column->setParent(this);
    m_column->setFixedWidth(kColumnWidth);
    m_column->list()->setChevrons(false);
    static_cast<QHBoxLayout *>(layout())->insertWidget(0, m_column);
    m_column->show();
}

void ItemsScreen::clearSelection()
{
    m_selected.reset();
    m_detail = nullptr;
    m_column->list()->setSelectedId(QString());
    m_empty = new ItemsEmptyView;
    m_pane->setContent(m_empty);
}

#include "moc_ItemsScreen.cpp"
