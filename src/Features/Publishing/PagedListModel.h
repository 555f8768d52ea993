#pragma once

#include "Core/APIError.h"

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
// appended once the last row comes into view. Every start over begins a new
// generation; answers of an older one are dropped whole, the loading flag
// included. The rows stay while the list starts over. A failed further page is
// asked for again next time.
//
// A list names its request (requestPage), says when anything shown changed
// (notifyChanged), and may look at each page that lands (pageLanded).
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
    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    quint64 generation() const { return m_generation; }

    Overlay overlay() const
    {
        if (!m_items.isEmpty())
            return Overlay::None;
        if (m_loading)
            return Overlay::Spinner;
        return m_error ? Overlay::Error : Overlay::Empty;
    }
    // The spinner row after the last row.
    bool showsMoreSpinner() const { return m_loading && !m_items.isEmpty(); }

    // The row came into view: when it is the last one, the next page.
    void rowShown(int row)
    {
        if (!m_items.isEmpty() && row == m_items.size() - 1)
            nextPage();
    }

protected:
    virtual QCoro::Task<Page> requestPage(int page) = 0;
    virtual void notifyChanged() = 0;
    virtual void pageLanded(const QList<Item> &landed, bool replace)
    {
        Q_UNUSED(landed);
        Q_UNUSED(replace);
    }

    // The first page, superseding every load still under way.
    QCoro::Task<void> firstPage()
    {
        ++m_generation;
        m_page = 1;
        QCoro::Task<void> load = fetch(m_generation, true);
        co_await std::move(load);
    }

    // The next page, unless one is loading or the last is loaded.
    QCoro::Task<void> nextPage()
    {
        if (m_page >= m_totalPages || m_loading)
            co_return;
        ++m_page;
        QCoro::Task<void> load = fetch(m_generation, false);
        co_await std::move(load);
    }

private:
    QCoro::Task<void> fetch(quint64 generation, bool replace)
    {
        QPointer<PagedListModel> self(this);
        m_loading = true;
        notifyChanged();
        std::optional<Page> answer;
        QString failure;
        try {
            QCoro::Task<Page> request = requestPage(m_page);
            answer = co_await std::move(request);
        } catch (const APIError &e) {
            failure = e.message;
        }
        if (!self || generation != m_generation)
            co_return; // a newer start owns the list and the loading flag
        if (answer) {
            if (replace) {
                beginResetModel();
                m_items = answer->items;
                endResetModel();
            } else if (!answer->items.isEmpty()) {
                beginInsertRows({}, int(m_items.size()), int(m_items.size() + answer->items.size() - 1));
                m_items += answer->items;
                endInsertRows();
            }
            m_totalPages = int(std::clamp<qint64>(answer->totalPages, 1, std::numeric_limits<int>::max()));
            m_error.reset();
            pageLanded(answer->items, replace);
        } else {
            if (!replace)
                --m_page;
            m_error = failure;
        }
        m_loading = false;
        notifyChanged();
    }

    QList<Item> m_items;
    int m_page = 1;
    int m_totalPages = 1;
    bool m_loading = false;
    std::optional<QString> m_error;
    quint64 m_generation = 0;
};
