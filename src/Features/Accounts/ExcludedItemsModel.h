#pragma once

#include "Models/BlockRule.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The rows of the excluded-items picker of one delivery-block rule: the
// account's items that pass the search, and before them the chosen ids that
// are no longer among the items (so they can be removed). Every press
// changes the chosen list at once; there is nothing to confirm.
//
// Rows, top to bottom: while orphans exist, the header "已选（商品列表中不存在）"
// and one row per orphan id; then the header "共 N 个 · 已选 M 个" and one row
// per item that passes the search.
class ExcludedItemsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum class RowKind { OrphanHeader, Orphan, ListHeader, Item };
    enum Role {
        KindRole = Qt::UserRole + 1, // RowKind as int
        IdRole,                      // the item or orphan id
        TitleRole,                   // the item's title, its id when empty
        DetailRole,                  // "ID: <id>" and " · ¥<price>" when priced
        SelectedRole,                // bool
    };

    static inline const QString kOrphanHeader = QStringLiteral("已选（商品列表中不存在）");

    // The items that pass `keyword` (blanks and tabs trimmed, case ignored,
    // id or title containing it), in the items' order.
    static QList<SimpleItem> filter(const QList<SimpleItem> &items, const QString &keyword);
    // The chosen ids that are the id of no item, in the chosen order.
    static QStringList orphans(const QList<SimpleItem> &items, const QStringList &selected);

    ExcludedItemsModel(QList<SimpleItem> items, QStringList selected, QObject *parent = nullptr);

    QStringList selected() const { return m_selected; }
    QString keyword() const { return m_keyword; }
    void setKeyword(const QString &keyword);

    const QList<SimpleItem> &filtered() const { return m_filtered; }
    const QStringList &orphanIds() const { return m_orphans; }
    // "共 N 个 · 已选 M 个": N the items shown, M every chosen id.
    QString listHeader() const;
    // "该账号暂无商品" shows while there are neither items nor chosen ids.
    bool showsNoItems() const { return m_items.isEmpty() && m_selected.isEmpty(); }

    // Presses row `row`: an item is chosen (appended) or dropped (every
    // occurrence), an orphan dropped. Headers do nothing.
    void press(int row);
    RowKind kindAt(int row) const;
    // The first row of the items (after the headers).
    int firstItemRow() const { return m_orphans.isEmpty() ? 1 : int(m_orphans.size()) + 2; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // The chosen list changed (by a press).
    void selectedChanged(const QStringList &selected);

private:
    void rebuild();
    void toggle(const QString &id);

    QList<SimpleItem> m_items;
    QSet<QString> m_itemIds;
    QStringList m_selected;
    QSet<QString> m_selectedSet;
    QString m_keyword;
    QList<SimpleItem> m_filtered;
    QStringList m_orphans;
};
