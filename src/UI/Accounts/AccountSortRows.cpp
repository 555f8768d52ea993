/*
 * Exposes AccountSortModel to a view. rowCount follows a cached id list that sync refreshes on
 * each changed signal, while data reads titles and ids straight from the model's items.
 */
#include "UI/Accounts/AccountSortRows.h"

#include "Features/Accounts/AccountSortModel.h"

AccountSortRows::AccountSortRows(AccountSortModel *model, QObject *parent)
    : QAbstractListModel(parent)
    , m_model(model)
{
    connect(model, &AccountSortModel::changed, this, &AccountSortRows::sync);
    sync();
}

void AccountSortRows::sync()
{
    const QStringList ids = m_model ? m_model->ids() : QStringList();
    // An unchanged id list skips the reset, so a change that leaves the order as it was keeps the
    // view's scroll position and current row.
    if (ids == m_ids)
        return;
    // Rows differ in height (the id line), so a reorder lays out anew.
    beginResetModel();
    m_ids = ids;
    endResetModel();
}

int AccountSortRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_ids.size());
}

QVariant AccountSortRows::data(const QModelIndex &index, int role) const
{
    // Rows past the model's items, or a model that is gone, give an empty value.
    if (!m_model || !index.isValid() || index.row() >= m_model->items().size())
        return {};
    const Account &a = m_model->items().at(index.row());
    const QString title = AccountSortModel::title(a);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return title;
    case IdRole:
        return a.id;
    case SubtitleRole:
        // When the title is just the id, the subtitle is empty and the delegate draws a one-line
        // row.
        return title == a.id ? QString() : a.id;
    default:
        return {};
    }
}

