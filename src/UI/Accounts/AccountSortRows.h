#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>

#include "Features/Accounts/AccountSortModel.h"

// The rows of the account order sheet over its model (title and id).
class AccountSortRows : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, SubtitleRole };

    explicit AccountSortRows(AccountSortModel *model, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    AccountSortModel *model() const { return m_model; }

    // Re-reads the model (after it changed its order or its accounts).
    void sync();

private:
    QPointer<AccountSortModel> m_model;
    QStringList m_ids; // what the view shows
};
