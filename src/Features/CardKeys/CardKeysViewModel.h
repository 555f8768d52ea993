#pragma once

#include "Core/ListLoad.h"
#include "Models/CardKey.h"
#include "Models/CardKeyOptions.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The card-key list: the rows loaded so far from the card-key system (pages
// of 30), the counts of the last answer, the three filters (search text,
// status, VPN "online") and the paging position. Every reload raises the
// generation; answers of older generations are dropped untouched. Loads keep
// the rules every paged list shares (ListLoad): a further page only after the
// first page of its filters landed, a failed first page for other filters
// than the rows' drops the rows, the error stands until a load succeeds, and
// a list that failed because the system was away reloads when it answers.
//
// The unfiltered first page is kept on disk (sealed, see CardKeyListCopy) so
// the list shows something at once when it opens: marked as a copy with its
// time (`copyText`), its counts unknown, until the first live page lands. `refreshVPN` silently
// re-reads the loaded pages and updates the rows in one step; `replace` and
// `remove` apply changes other screens announce, found through an index by
// code.
class CardKeysViewModel : public QObject
{
    Q_OBJECT

public:
    // One status chip: the label, the status value sent and its count.
    struct Filter
    {
        QString label;
        QString status;
    };
    static const QList<Filter> &filters();
    static inline const QString kVPNOnline = QStringLiteral("online");
    // The filters a first page is asked with.
    struct Query
    {
        QString search;
        QString status;
        QString vpn;
    };

    explicit CardKeysViewModel(QObject *parent = nullptr);

    const QList<CardKey> &items() const { return m_items; }
    const CardKeyStats &stats() const { return m_stats; }
    qint64 total() const { return m_total; }
    bool isLoading() const { return m_load.loading(); }
    const std::optional<QString> &error() const { return m_load.error(); }
    // "离线副本 · HH:mm" while the rows are the disk copy, else "".
    QString copyText() const { return m_load.copyText(); }
    const QString &search() const { return m_search; }
    const QString &status() const { return m_status; }
    const QString &vpn() const { return m_vpn; }
    int page() const { return m_page; }
    int generation() const { return m_load.generation(); }

    void setSearch(const QString &search);
    void setStatus(const QString &status);
    void setVpn(const QString &vpn);

    // The count shown on the status chip at `index` of filters(); none while
    // no live answer tells it (the disk copy, a failed load of new filters).
    std::optional<qint64> filterCount(int index) const;
    // A status chip is active when its status is the filter and no VPN filter is set.
    bool isFilterActive(int index) const;
    bool isVPNFilterActive() const { return m_vpn == kVPNOnline; }
    // Chip taps: each sets the filters and starts a reload.
    QCoro::Task<void> pickFilter(int index);
    QCoro::Task<void> toggleVPNFilter();

    // The filters of the rows shown (their first page's); those asked last
    // while no rows show. Never a search text typed but not submitted.
    Query shownQuery() const { return m_load.rowsParams<Query>(); }

    // The key of the disk copy; none while any filter is set.
    std::optional<QString> cacheKey() const { return cacheKeyFor(Query{m_search, m_status, m_vpn}); }
    static std::optional<QString> cacheKeyFor(const Query &query);

    // First load: the disk copy when no rows are held, then a reload.
    QCoro::Task<void> start();
    // Raise the generation, back to page 1, fetch in place of the rows.
    QCoro::Task<void> reload();
    QCoro::Task<void> fetch(int gen, bool replace);
    // The next page, while more rows exist and nothing is loading.
    QCoro::Task<void> loadMore();
    // Re-reads pages 1 … page (only with the VPN filter or rows carrying a
    // VPN state) and applies the answers in one step; a failure changes nothing.
    QCoro::Task<void> refreshVPN();
    // Puts a changed key in place of its row, keeping the row's VPN figures
    // when the new copy carries no VPN state. An unknown code changes nothing.
    void replace(const CardKey &card);
    // Drops every row of the code and lowers the total once (never below 0).
    void remove(const QString &code);

    // The first row holding the code, or -1.
    int rowOf(const QString &code) const;
    bool anyVPNState() const;

Q_SIGNALS:
    // Loading, error, filters, counts or total changed.
    void changed();
    // Row signals, for the list model: each change is announced before it
    // is made and reported after.
    void aboutToReset();
    void rowsReset();
    void aboutToAppend(int first, int count);
    void rowsAppended();
    void aboutToRemove(int row);
    void rowRemoved();
    // Rows first … last changed in place.
    void rowsChanged(int first, int last);

private:
    void rebuildIndex();
    QString queryKey() const;
    void indexFrom(int first);

    QList<CardKey> m_items;
    QHash<QString, int> m_index; // code -> first row
    CardKeyStats m_stats;
    qint64 m_total = 0;
    bool m_statsKnown = false;
    QString m_search;
    QString m_status;
    QString m_vpn;
    int m_page = 1;
    ListLoad m_load;
};
