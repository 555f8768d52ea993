/*
 * Shows AccountsViewModel's accounts as a flat Qt list model. m_rows caches the count so that
 * rowCount and data agree with whichever signal is being handled. The view model's reset, append
 * and update signals map to a model reset, a row insertion and dataChanged.
 */
#include "Features/Accounts/AccountListModel.h"

#include "Core/AccountNames.h"
#include "Features/Accounts/AccountsViewModel.h"
#include "Models/Account.h"

AccountListModel::AccountListModel(AccountsViewModel *vm, QObject *parent)
    : QAbstractListModel(parent)
    , m_vm(vm)
    , m_rows(int(vm->accounts().size()))
{
    connect(vm, &AccountsViewModel::accountsReset, this, [this] {
        beginResetModel();
        // The count is read between beginResetModel and endResetModel, so views see the old count
        // until the reset has begun.
        m_rows = int(m_vm->accounts().size());
        endResetModel();
    });
    connect(vm, &AccountsViewModel::accountsAppended, this, [this](qsizetype first, qsizetype last) {
        beginInsertRows({}, int(first), int(last));
        m_rows = int(m_vm->accounts().size());
        endInsertRows();
    });
    connect(vm, &AccountsViewModel::accountUpdated, this, [this](qsizetype row) {
        const QModelIndex at = index(int(row));
        Q_EMIT dataChanged(at, at);
    });
}

int AccountListModel::rowCount(const QModelIndex &parent) const
{
    // Zero for any valid parent, which keeps the model flat, and zero once the view model has been
    // destroyed.
    return parent.isValid() || !m_vm ? 0 : m_rows;
}

const Account &AccountListModel::account(int row) const
{
    return m_vm->accounts().at(row);
}

QVariant AccountListModel::data(const QModelIndex &index, int role) const
{
    // A row at or past the cached count gets an empty value rather than reading the list.
    if (!m_vm || !index.isValid() || index.row() >= m_rows)
        return {};
    const Account &a = account(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return AccountNames::of(a);
    case IdRole:
        return a.id;
    case AccountRole:
        return QVariant::fromValue(a);
    default:
        return {};
    }
}
