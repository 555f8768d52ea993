#pragma once

#include "Core/CancelToken.h"
#include "Core/ListLoad.h"
#include "Models/ShopItem.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// One filtered, paged list of the seller accounts' marketplace items for the
// screen that owns it: pages of 20 from the server, the disk copy of the
// first page shown while the first answer is on its way, further pages
// appended as the user scrolls, and rows kept current from the item events.
//
// Loads follow the rules every paged list shares (ListLoad): `reload` opens
// a new generation from page 1, `loadMore` appends within the current one
// once its first page has landed. An answer of an older generation is
// dropped whole. A failed next page steps `page` back so that it is asked for
// again. A failed first page for other filters than the rows' drops the rows;
// the error stands until a load succeeds, and a list that failed for want of
// an answer reloads when the server answers again. The disk copy is marked
// (`copyText`) until the first page lands.
//
// The screen writes the search, the account and the three tri-state filters
// and then calls `start` or `reload`; the model never changes them itself.
// `syncing` belongs to the screen as well.
class ItemsViewModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 20;

    explicit ItemsViewModel(QObject *parent = nullptr);
    ~ItemsViewModel() override;

    const QList<ShopItem> &items() const { return m_items; }
    bool loading() const { return m_load.loading(); }
    const std::optional<QString> &error() const { return m_load.error(); }
    // "离线副本 · HH:mm" while the rows are the disk copy, else "".
    QString copyText() const { return m_load.copyText(); }
    qint64 total() const { return m_total; }

    QString search() const { return m_search; }
    void setSearch(const QString &search);
    QString accountId() const { return m_accountId; }
    void setAccountId(const QString &accountId);
    std::optional<bool> polished() const { return m_polished; }
    void setPolished(std::optional<bool> value);
    std::optional<bool> multiSpec() const { return m_multiSpec; }
    void setMultiSpec(std::optional<bool> value);
    std::optional<bool> multiQty() const { return m_multiQty; }
    void setMultiQty(std::optional<bool> value);
    bool syncing() const { return m_syncing; }
    void setSyncing(bool syncing);

    int page() const { return m_page; }
    qint64 totalPages() const { return m_totalPages; }
    int generation() const { return m_load.generation(); }

    // Any of the three tri-state filters is set.
    bool filterActive() const;
    // The key of the first page's disk copy; none while a search is typed.
    std::optional<QString> cacheKey() const;
    // "items|" + account, then "|" and "true", "false" or "-" per filter; none
    // when the search holds anything but blanks and tabs (a line break counts).
    static std::optional<QString> cacheKeyFor(const QString &search, const QString &accountId,
                                              std::optional<bool> polished, std::optional<bool> multiSpec,
                                              std::optional<bool> multiQty);

    // Shows the disk copy while the list is empty, then reloads.
    QCoro::Task<void> start();
    // A new generation from page 1, replacing the rows.
    QCoro::Task<void> reload();
    // The next page, while there is one and nothing loads.
    QCoro::Task<void> loadMore();
    // Puts the item in place of the first row with its id; nothing when none.
    void replace(const ShopItem &item);
    // Drops every row with the item's id.
    void remove(const ShopItem &item);

    // The tri-state cycle: none → true → false → none.
    static std::optional<bool> nextTri(std::optional<bool> value);
    // "不限", "是" or "否".
    static QString stateWord(std::optional<bool> value);
    // The label, "：" and the state word ("已擦亮：不限").
    static QString triTitle(const QString &label, std::optional<bool> value);

Q_SIGNALS:
    // Loading, error, total, syncing or a filter changed.
    void changed();
    // Row signals for the list model; each change is announced before it is
    // made and reported after.
    void aboutToReset();
    void itemsReset();
    void aboutToAppend(int first, int count);
    void itemsAppended();
    void itemChanged(int row);
    void aboutToRemove(int row);
    void itemRemoved();

private:
    // The filters a first page is asked with; its further pages ask with the same.
    struct Query
    {
        QString search;
        QString accountId;
        std::optional<bool> polished;
        std::optional<bool> multiSpec;
        std::optional<bool> multiQty;
    };

    QCoro::Task<void> fetch(int gen, bool replace);
    void setRows(QList<ShopItem> items);
    QString queryKey() const;

    QList<ShopItem> m_items;
    QString m_search;
    QString m_accountId;
    std::optional<bool> m_polished;
    std::optional<bool> m_multiSpec;
    std::optional<bool> m_multiQty;
    bool m_syncing = false;
    qint64 m_total = 0;
    int m_page = 1;
    qint64 m_totalPages = 1;
    CancelToken m_cancel;
    ListLoad m_load;
};
