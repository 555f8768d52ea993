#pragma once

#include "Core/APIError.h"
#include "Core/ListLoad.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

// A list the server hands out page by page (`Page` holds `items` and
// `totalPages`): the first page replaces the rows, each further page is
// appended once the last row comes into view. Loads keep the rules every
// paged list shares (ListLoad): every start over begins a new generation;
// answers of an older one are dropped whole, the loading flag included; a
// further page is asked for only once the first page landed. The rows stay
// while the list starts over; a failed first page for another query than the
// rows' drops them. A failed further page is asked for again next time. The
// error stands until a load succeeds; a list that failed for want of an
// answer reloads when the server answers again.
//
// A list names its query (queryKey: its filters as one text) and its request
// (requestPage, given the query its first page was asked with: every further
// page asks with the same, never with a search text typed but not submitted),
// says when anything shown changed (notifyChanged), and may look at each page
// that lands (pageLanded).
template <typename Page>
class PagedListModel : public QAbstractListModel
{
public:
    using Item = typename decltype(Page::items)::value_type;
    // What stands over the list.
    enum class Overlay { None, Spinner, Error, Empty };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_items.size());
    }

    const QList<Item> &items() const { return m_items; }
    int page() const { return m_page; }
    int totalPages() const { return m_totalPages; }
    bool isLoading() const { return m_load.loading(); }
    std::optional<QString> error() const { return m_load.error(); }
    quint64 generation() const { return quint64(m_load.generation()); }

    Overlay overlay() const
    {
        if (!m_items.isEmpty())
            return Overlay::None;
        if (m_load.loading())
            return Overlay::Spinner;
        return m_load.error() ? Overlay::Error : Overlay::Empty;
    }
    // The error shown over rows (a failed further page, a failed reload of
    // the same query), else none.
    std::optional<QString> bannerError() const
    {
        return m_items.isEmpty() ? std::nullopt : m_load.error();
    }
    // The spinner row after the last row.
    bool showsMoreSpinner() const { return m_load.loading() && !m_items.isEmpty(); }

    // The row came into view: when it is the last one, the next page.
    void rowShown(int row)
    {
        if (!m_items.isEmpty() && row == m_items.size() - 1)
            nextPage();
    }

protected:
    // Page `page` of `query`, the queryKey() its first page was asked with.
    virtual QCoro::Task<Page> requestPage(int page, const QString &query) = 0;
    // The list's filters as one text: the rows belong to one query.
    virtual QString queryKey() const { return {}; }
    virtual void notifyChanged() = 0;
    virtual void pageLanded(const QList<Item> &landed, bool replace)
    {
        Q_UNUSED(landed);
        Q_UNUSED(replace);
    }

    // The first page, superseding every load still under way.
    QCoro::Task<void> firstPage()
    {
        const int generation = m_load.beginFirst(queryKey());
        m_page = 1;
        QCoro::Task<void> load = fetch(generation, true);
        co_await std::move(load);
    }

    // The next page, unless one is loading, the first has not landed or the
    // last is loaded.
    QCoro::Task<void> nextPage()
    {
        if (!m_load.mayAskNext(m_page < m_totalPages))
            co_return;
        ++m_page;
        QCoro::Task<void> load = fetch(m_load.beginNext(), false);
        co_await std::move(load);
    }

private:
    QCoro::Task<void> fetch(int generation, bool replace)
    {
        QPointer<PagedListModel> self(this);
        notifyChanged();
        std::optional<Page> answer;
        std::optional<APIError> failure;
        try {
            QCoro::Task<Page> request = requestPage(m_page, m_load.askedQuery());
            answer = co_await std::move(request);
        } catch (const APIError &e) {
            failure = e;
        }
        if (!self || !m_load.isCurrent(generation))
            co_return; // a newer start owns the list and the loading flag
        if (answer) {
            if (replace) {
                m_load.firstLanded();
                beginResetModel();
                m_items = answer->items;
                endResetModel();
            } else {
                m_load.nextLanded();
                if (!answer->items.isEmpty()) {
                    beginInsertRows({}, int(m_items.size()), int(m_items.size() + answer->items.size() - 1));
                    m_items += answer->items;
                    endInsertRows();
                }
            }
            m_totalPages = int(std::clamp<qint64>(answer->totalPages, 1, std::numeric_limits<int>::max()));
            pageLanded(answer->items, replace);
        } else {
            if (!replace)
                --m_page;
            if (m_load.failed(failure.value_or(APIError()), replace)) {
                beginResetModel();
                m_items.clear();
                endResetModel();
                m_totalPages = 1;
            }
        }
        notifyChanged();
    }

    QList<Item> m_items;
    int m_page = 1;
    int m_totalPages = 1;
    ListLoad m_load{ListLoad::Source::SellerServer, [this] { firstPage(); }, this};
};
