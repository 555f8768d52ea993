/*
 * Supplies the picker's rows on top of PagedListModel. requestPage fetches a page of materials for
 * the search text, queryKey tells the base which search a load belongs to, and pageLanded seeds
 * the ticks. Picks are kept in a map from id to the material, so they survive the rows being
 * replaced by a new search.
 */
#include "Features/Publishing/MaterialPickerModel.h"

#include <algorithm>

MaterialPickerModel::MaterialPickerModel(bool multiple, QSet<qint64> initial, QObject *parent)
    : PagedListModel(parent)
    , m_multiple(multiple)
    , m_initial(std::move(initial))
{
}

QVariant MaterialPickerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= items().size())
        return {};
    const Material &m = items().at(index.row());
    switch (role) {
    case MaterialRole:
        return QVariant::fromValue(m);
    case PickedRole:
        return m_multiple ? QVariant(m_picked.contains(m.id)) : QVariant();
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m.title;
    default:
        return {};
    }
}

QString MaterialPickerModel::title() const
{
    if (!m_multiple)
        return QStringLiteral("选择素材");
    return QStringLiteral("选择素材（") + QString::number(m_picked.size()) + QStringLiteral("）");
}

void MaterialPickerModel::setSearch(const QString &text)
{
    m_search = text;
}

QCoro::Task<API::MaterialPage> MaterialPickerModel::requestPage(int page, const QString &search)
{
    return API::materials(page, search, kPageSize, std::nullopt);
}

void MaterialPickerModel::pageLanded(const QList<Material> &landed, bool replace)
{
    // Seeding runs again whenever a replacing page lands with nothing ticked. So after the
    // operator unticks everything, a new search re-ticks the caller's ids found on its first page.
    if (m_multiple && replace && m_picked.isEmpty()) {
        for (const Material &m : landed) {
            if (m_initial.contains(m.id))
                m_picked.insert(m.id, m);
        }
    }
}

void MaterialPickerModel::toggle(int row)
{
    if (!m_multiple || row < 0 || row >= items().size())
        return;
    const Material &m = items().at(row);
    if (m_picked.contains(m.id))
        m_picked.remove(m.id);
    else
        m_picked.insert(m.id, m);
    const QModelIndex i = index(row);
    Q_EMIT dataChanged(i, i, {PickedRole});
    Q_EMIT changed();
}

QList<Material> MaterialPickerModel::result() const
{
    // Reversing the map order puts the largest id first: ids 3, 7 and 12 come out as 12, 7, 3.
    QList<Material> out = m_picked.values(); // ascending ids
    std::reverse(out.begin(), out.end());
    return out;
}
