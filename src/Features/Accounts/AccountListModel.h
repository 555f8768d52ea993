#pragma once

#include "Features/Accounts/AccountsViewModel.h"
#include "Models/Account.h"

#include <QAbstractListModel>
#include <QPointer>

// The rows of the seller-account list for a list view: one row per loaded
// account of the view model, following its resets, appended pages and
// in-place updates. The display role is the account's title (the remark,
// else the id); `IdRole` is the id the selection is kept by; `AccountRole`
// holds the whole account (an Account), which the row delegate paints.
class AccountListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, AccountRole = Qt::UserRole + 50 };

    explicit AccountListModel(AccountsViewModel *vm, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The account of a row (the row must be valid).
    const Account &account(int row) const;
    AccountsViewModel *viewModel() const { return m_vm; }

private:
    QPointer<AccountsViewModel> m_vm;
    int m_rows = 0;
};
