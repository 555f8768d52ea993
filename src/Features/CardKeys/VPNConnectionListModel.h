#pragma once

#include "Models/VPNSession.h"

#include <QAbstractListModel>
#include <QPointer>

class VPNConnectionsViewModel;

// The connections sheet's rows: the view model's filtered and sorted view,
// one row per connection. It follows the view model's changes; a change that
// keeps the number of rows re-lays the rows out without a reset, so the
// list keeps its scroll position while the figures move every 3 s.
class VPNConnectionListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { CodeRole = Qt::UserRole + 1, BusyRole };

    explicit VPNConnectionListModel(VPNConnectionsViewModel *vm, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const VPNSession &session(int row) const { return m_rows.at(row); }
    double totalIn() const { return m_totalIn; }
    double totalOut() const { return m_totalOut; }
    bool isBusy(int row) const;

private:
    void sync();

    QPointer<VPNConnectionsViewModel> m_vm;
    QList<VPNSession> m_rows;
    double m_totalIn = 0;
    double m_totalOut = 0;
    QString m_busyCode;
};
