#include "Features/Publishing/MaterialPickerModel.h"

#include "Core/APIError.h"
#include "Core/Services/PublishServices.h"

#include <QPointer>

#include <algorithm>
#include <limits>

MaterialPickerModel::MaterialPickerModel(bool multiple, QSet<qint64> initial, QObject *parent)
    : QAbstractListModel(parent)
    , m_multiple(multiple)
    , m_initial(std::move(initial))
{
}

int MaterialPickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant MaterialPickerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return {};
    const Material &m = m_items.at(index.row());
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

MaterialPickerModel::Overlay MaterialPickerModel::overlay() const
{
    if (!m_items.isEmpty())
        return Overlay::None;
    if (m_loading)
        return Overlay::Spinner;
    return m_error ? Overlay::Error : Overlay::Empty;
}

void MaterialPickerModel::setSearch(const QString &text)
{
    m_search = text;
}

QCoro::Task<void> MaterialPickerModel::start()
{
    ++m_generation;
    m_page = 1;
    QCoro::Task<void> load = fetch(m_generation, true);
    co_await std::move(load);
}

QCoro::Task<void> MaterialPickerModel::more()
{
    if (m_page >= m_totalPages || m_loading)
        co_return;
    ++m_page;
    QCoro::Task<void> load = fetch(m_generation, false);
    co_await std::move(load);
}

void MaterialPickerModel::rowShown(int row)
{
    if (!m_items.isEmpty() && row == m_items.size() - 1)
        more();
}

QCoro::Task<void> MaterialPickerModel::fetch(quint64 generation, bool replace)
{
    QPointer<MaterialPickerModel> self(this);
    m_loading = true;
    Q_EMIT changed();
    std::optional<API::MaterialPage> answer;
    QString failure;
    try {
        QCoro::Task<API::MaterialPage> request = API::materials(m_page, m_search, kPageSize, std::nullopt);
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self || generation != m_generation)
        co_return; // a newer search owns the list and the loading flag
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
        if (m_multiple && replace && m_picked.isEmpty()) {
            for (const Material &m : std::as_const(answer->items)) {
                if (m_initial.contains(m.id))
                    m_picked.insert(m.id, m);
            }
        }
    } else {
        if (!replace)
            --m_page;
        m_error = failure;
    }
    m_loading = false;
    Q_EMIT changed();
}

void MaterialPickerModel::toggle(int row)
{
    if (!m_multiple || row < 0 || row >= m_items.size())
        return;
    const Material &m = m_items.at(row);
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
    QList<Material> out = m_picked.values(); // ascending ids
    std::reverse(out.begin(), out.end());
    return out;
}
