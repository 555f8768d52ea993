/*
 * Mirrors the connections view model's view() into a list model for the sheet. Each changed()
 * signal runs sync(), which copies the rows, totals and busy code. It re-lays rows out when the
 * count is unchanged and resets the model when the count differs.
 */
#include "Features/CardKeys/VPNConnectionListModel.h"

#include "Features/CardKeys/VPNConnectionsViewModel.h"

VPNConnectionListModel::VPNConnectionListModel(VPNConnectionsViewModel *vm, QObject *parent)
    : QAbstractListModel(parent)
    , m_vm(vm)
{
    connect(vm, &VPNConnectionsViewModel::changed, this, &VPNConnectionListModel::sync);
    // The first sync fills the rows at once, so the list is not empty until the view model next
    // changes.
    sync();
}

int VPNConnectionListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant VPNConnectionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const VPNSession &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case CodeRole:
        return row.code;
    case BusyRole:
        // A row is busy when its code equals the busy code.
        return isBusy(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> VPNConnectionListModel::roleNames() const
{
    return {{CodeRole, "code"}, {BusyRole, "busy"}};
}

bool VPNConnectionListModel::isBusy(int row) const
{
    // An empty busy code marks no row. The row must be in range, since at() is unchecked.
    return !m_busyCode.isEmpty() && m_rows.at(row).code == m_busyCode;
}

void VPNConnectionListModel::sync()
{
    // If the view model has been destroyed, the last rows stay as they were.
    if (!m_vm)
        return;
    const QList<VPNSession> &view = m_vm->view();
    const bool sameRows = view.size() == m_rows.size();
    // The totals and busy code are compared too, so a change only to them still tells the view to
    // re-read its rows.
    const bool sameData = view == m_rows && m_totalIn == m_vm->totalIn() && m_totalOut == m_vm->totalOut()
                          && m_busyCode == m_vm->busyCode();
    if (sameData)
        return;
    // When only the contents change, a layout change keeps the view's scroll position where a
    // reset would lose it.
    if (sameRows) {
        Q_EMIT layoutAboutToBeChanged();
        m_rows = view;
        m_totalIn = m_vm->totalIn();
        m_totalOut = m_vm->totalOut();
        m_busyCode = m_vm->busyCode();
        Q_EMIT layoutChanged();
        return;
    }
    beginResetModel();
    m_rows = view;
    m_totalIn = m_vm->totalIn();
    m_totalOut = m_vm->totalOut();
    m_busyCode = m_vm->busyCode();
    endResetModel();
}
