#pragma once

#include "Core/CancelToken.h"
#include "Core/ListLoad.h"
#include "Core/ResultAlert.h"
#include "Models/MaterialCategory.h"
#include "Models/Publish.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <optional>

// The material library: the materials 20 a page (the next page when the last
// row comes into view), a title search that takes effect on the next reload,
// a category filter (none: every material; negative: those without a
// category; else one category's), the categories for the chips, and the
// selection of the selection mode.
//
// Every reload starts a new generation; answers of an older one change
// nothing, the loading flag included. Page 1 of the unfiltered list is kept
// in the list cache "materials" (the server's objects as they came) and shown
// by start() while the list is still empty. A list keeps its rows while it
// reloads, so a reload never flashes an empty page.
//
// The row actions (duplicate, delete, put into a category) report their
// failures and the assignment's success through `alertRaised`.
class MaterialsViewModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // What stands over the list.
    enum class Overlay { None, Spinner, Error, Empty };

    static constexpr int kPageSize = 20;
    static inline const QString kCacheKey = QStringLiteral("materials");

    explicit MaterialsViewModel(QObject *parent = nullptr);
    ~MaterialsViewModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The list.
    const QList<Material> &items() const { return m_items; }
    bool isLoading() const { return m_load.loading(); }
    std::optional<QString> error() const { return m_load.error(); }
    // The error shown over rows (a failed further page, a failed reload of
    // the same filters), else none.
    std::optional<QString> bannerError() const { return m_items.isEmpty() ? std::nullopt : m_load.error(); }
    // "离线副本 · HH:mm" while the rows are the disk copy, else "".
    QString copyText() const { return m_load.copyText(); }
    QString search() const { return m_search; }
    std::optional<qint64> categoryFilter() const { return m_filter; }
    int page() const { return m_page; }
    int totalPages() const { return m_totalPages; }
    quint64 generation() const { return quint64(m_load.generation()); }
    Overlay overlay() const;
    bool showsMoreSpinner() const { return m_load.loading() && !m_items.isEmpty(); }

    // The search text as typed; nothing loads until the next reload.
    void setSearch(const QString &text) { m_search = text; }
    // A new filter reloads; the same filter again changes nothing.
    void setCategoryFilter(std::optional<qint64> filter);

    // The cached page (only while the list is empty and unfiltered), then page 1.
    QCoro::Task<void> start();
    // A new generation from page 1; the rows stay until the answer replaces them.
    QCoro::Task<void> reload();
    // The next page of this generation, unless one is loading or the last is in.
    QCoro::Task<void> loadMore();
    // The row came into view: when it is the last one, the next page.
    void rowShown(int row);

    // The categories and the count without one; a failed load changes nothing.
    const QList<MaterialCategory> &categories() const { return m_categories; }
    qint64 uncategorized() const { return m_uncategorized; }
    QCoro::Task<void> loadCategories();
    // After a change in the category manager: the categories (the chips)
    // first, then the list; nothing once the model is gone.
    static QCoro::Task<void> reloadWithCategories(QPointer<MaterialsViewModel> vm);

    // Selection mode.
    bool isSelecting() const { return m_selecting; }
    const QSet<qint64> &selected() const { return m_selected; }
    // Turns the mode on or off; both ways the selection is emptied.
    void setSelecting(bool selecting);
    void toggleSelected(qint64 id);
    // Empties the selection; the mode stays.
    void clearSelection();
    // The selection becomes this one material (a row's own assignment).
    void selectOnly(qint64 id);
    // Whether every loaded row is selected (also 0 of 0); selected ids that
    // are not loaded do not count.
    bool allLoadedSelected() const;
    // "取消全选" when every loaded row is selected, else "全选".
    QString selectAllTitle() const;
    // What that button does: selects every loaded row, or none.
    void toggleSelectAll();
    // "删除（N）".
    QString batchDeleteTitle() const;
    QString batchDeleteQuestion() const;
    bool canBatchDelete() const { return !m_selected.isEmpty(); }
    bool canAssign() const { return !m_selected.isEmpty() && !m_categories.isEmpty(); }

    // Row actions.
    QCoro::Task<void> duplicate(Material material);
    // Removes the rows at once, then reloads so paging starts over from what
    // the server now holds (the rows stay while it runs).
    // Both answer whether the server deleted.
    // A request that was cancelled counts as not done: the rows, the choice
    // and the list stay as they are, and nothing is reported.
    QCoro::Task<bool> remove(Material material);
    QCoro::Task<bool> batchDelete();
    QCoro::Task<void> assign(qint64 categoryId);
    // Aborts the row actions under way (the page is going away).
    void cancelActions();

Q_SIGNALS:
    // Anything shown besides the rows changed (overlay, spinner, selection,
    // categories, filter).
    void changed();
    void alertRaised(const ResultAlert &alert);

private:
    QCoro::Task<void> fetch(quint64 generation, bool replace);
    void removeIds(const QSet<qint64> &ids);
    void writeCache(const QList<Material> &items) const;

    QList<Material> m_items;
    CancelToken m_actions = CancelToken::make();
    QString m_search;
    std::optional<qint64> m_filter;
    int m_page = 1;
    int m_totalPages = 1;
    ListLoad m_load{ListLoad::Source::SellerServer, [this] { reload(); }, this};
    QList<MaterialCategory> m_categories;
    qint64 m_uncategorized = 0;
    bool m_selecting = false;
    QSet<qint64> m_selected;
};
