#pragma once

#include "Core/ListLoad.h"
#include "Core/ResultAlert.h"
#include "Core/Services/ItemSelectionServices.h"
#include "Features/Cards/LinkedItemsSelection.h"
#include "Models/Account.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

#include <QCoroTask>

#include <optional>

// The marketplace items linked to one delivery card, being edited: the linked
// ids as loaded (with the details of those items), the server's item search
// page by page (keyword and seller account), linking and unlinking one item
// or every match of the search, and one save of the complete list.
//
// The model is also the editor's list, one flat column of rows: the linked
// section (header, then its rows or its empty line, folded away when
// collapsed) and, unless read-only, the unlinked section (header, the found
// items not linked, then a state line while loading or when nothing is
// left). Linking or unlinking one item moves one row, so the list stays
// quick with tens of thousands of rows.
class CardLinkedItemsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 20;
    static constexpr int kAccountChips = 100;

    // `Failed`: the search's last load failed (its message in `text`);
    // activating it asks again.
    enum class RowKind { LinkedHeader, LinkedEmpty, Linked, UnlinkedHeader, Unlinked, Loading, Empty, Failed };

    struct RowInfo
    {
        RowKind kind = RowKind::LinkedHeader;
        API::PickItem item;  // item rows
        bool orphan = false; // a linked id whose details are unknown
        QString text;        // headers: the title; Empty: the line
        std::optional<int> count; // headers: the badge, none while not yet known
    };

    CardLinkedItemsModel(qint64 cardId, QString cardName, bool readonly, QObject *parent = nullptr);

    qint64 cardId() const { return m_cardId; }
    QString cardName() const { return m_cardName; }
    bool isReadonly() const { return m_readonly; }

    // State.
    const QStringList &selected() const { return m_selection.ids(); }
    bool isLinked(const QString &id) const { return m_selection.contains(id); }
    const QHash<QString, API::PickItem> &known() const { return m_known; }
    const QList<API::PickItem> &results() const { return m_results; }
    QList<API::PickItem> unlinked() const;
    qsizetype unlinkedCount() const { return m_unlinked.size(); }
    qsizetype added() const { return m_selection.added(); }
    qsizetype removed() const { return m_selection.removed(); }
    const QStringList &original() const { return m_selection.original(); }
    QString keyword() const { return m_keyword; }
    void setKeyword(const QString &keyword) { m_keyword = keyword; }
    const QList<Account> &accounts() const { return m_accounts; }
    std::optional<Account> accountFilter() const { return m_accountFilter; }
    int page() const { return m_page; }
    qint64 totalPages() const { return m_totalPages; }
    int generation() const { return m_load.generation(); }
    bool isLoadingList() const { return m_loadingList; }
    bool isInitialReady() const { return m_initialReady; }
    std::optional<QString> initialError() const { return m_initialError; }
    bool isSaving() const { return m_saving; }
    bool isBusyAll() const { return m_busyAll; }
    bool isCollapsed() const { return m_collapsed; }
    std::optional<ResultAlert> alert() const { return m_alert; }
    void clearAlert() { m_alert.reset(); }
    bool canSelectAll() const { return m_initialReady && !m_busyAll && !m_unlinked.isEmpty(); }
    bool canSave() const { return m_initialReady && !m_saving && !m_readonly; }

    // The first-appearance work: the initial load, then (unless read-only)
    // the account chips and the first search page.
    QCoro::Task<void> start();
    QCoro::Task<void> loadInitial();
    QCoro::Task<void> reload();
    QCoro::Task<void> loadMore();
    // Chooses the account filter (none: all accounts) and searches again,
    // unless it is the one chosen already (compared by id).
    void select(const std::optional<Account> &account);
    // Links an item not linked yet, unlinks (the first occurrence of) one that is.
    void toggle(const API::PickItem &item);
    // Removes every occurrence of the id (a linked row's action).
    void unlinkAll(const QString &id);
    void clearLinked();
    void setCollapsed(bool collapsed);
    QCoro::Task<void> selectAllMatching();
    // Links every item not linked yet, in the given order (what a successful
    // "link all matching" does with the server's answer).
    void linkAll(const QList<API::PickItem> &items);
    QCoro::Task<void> save();

    // A click on a row: a linked row unlinks its item, an unlinked row links
    // it; headers and lines do nothing. Nothing in read-only mode.
    void activate(int row);

    // Rows.
    RowInfo rowInfo(int row) const;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    int unlinkedHeaderRow() const { return 1 + linkedRows(); }

    // The price as shown: every "¥", "￥" and space trimmed at both ends, then
    // one "¥" in front; empty for an empty price.
    static QString priceText(const QString &price);
    // The title, or the id when the title is empty.
    static QString titleText(const API::PickItem &item);

Q_SIGNALS:
    // Flags, counts or filters changed.
    void changed();
    // A new alert is to be shown (alert() holds it).
    void alertRaised();

private:
    // What a search's first page is asked with; its further pages and "link
    // every match" of its rows ask with the same.
    struct Query
    {
        QString keyword;
        std::optional<QString> accountId;
    };

    QCoro::Task<void> fetch(int gen, bool replace);
    void raise(const QString &title, const QString &message, ResultAlert::Outcome outcome);

    int linkedRows() const;
    int unlinkedFirstRow() const { return unlinkedHeaderRow() + 1; }
    void touchHeaders();
    void rebuildUnlinked();
    void addResults(const QList<API::PickItem> &items, bool replace);
    void linkId(const QString &id);
    void unlinkAt(qsizetype position);
    void hideResultsOf(const QString &id);
    void showResultsOf(const QString &id);
    void syncStateLine();
    std::optional<RowKind> wantedStateLine() const;

    qint64 m_cardId;
    QString m_cardName;
    bool m_readonly;

    LinkedItemsSelection m_selection;
    QHash<QString, API::PickItem> m_known;
    QList<API::PickItem> m_results;
    QHash<QString, QList<int>> m_resultRows; // positions of each id in m_results
    QList<int> m_unlinked;                   // positions in m_results, ascending
    QString m_keyword;
    QList<Account> m_accounts;
    std::optional<Account> m_accountFilter;
    int m_page = 1;
    qint64 m_totalPages = 1;
    bool m_loadingList = false;
    bool m_initialReady = false;
    std::optional<QString> m_initialError;
    bool m_saving = false;
    bool m_busyAll = false;
    std::optional<ResultAlert> m_alert;
    bool m_collapsed = false;
    std::optional<RowKind> m_stateLine; // the state row shown, if any
    QString m_stateText;
    // The search's loads (ListLoad, as every list).
    ListLoad m_load{ListLoad::Source::SellerServer, [this] { reload(); }, this};
};
