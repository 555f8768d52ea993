/*
 * Drives the material library list: start() may first show the disk copy of the unfiltered page 1,
 * then reload() opens a ListLoad generation tied to the current search and filter. fetch() asks
 * the server with the filters stored at that generation's first page, drops answers from older
 * generations, and either replaces the rows or appends the new ones without duplicates. Only an
 * unfiltered first page is written back to the disk copy. The selection set is shared by data()'s
 * picked role and the selection methods. Row actions carry m_actions so cancelActions() can abort
 * them, report failures through alertRaised, and reload on success.
 */
#include "Features/Publishing/MaterialsViewModel.h"

#include "Core/APIError.h"
#include "Core/DiskCache.h"
#include "Core/Services/MaterialCategoryServices.h"
#include "Core/Services/PublishServices.h"
#include "Features/Publishing/MaterialPickerModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

MaterialsViewModel::MaterialsViewModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

// Cancelling here ends row actions still waiting on the server; their coroutines then stop at
// their self checks.
MaterialsViewModel::~MaterialsViewModel() { m_actions.cancel(); }

void MaterialsViewModel::cancelActions()
{
    // Aborts every request that holds the current token; only actions started after the swap below
    // get the new one.
    m_actions.cancel();
    m_actions = CancelToken::make(); // later actions run again
}

int MaterialsViewModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant MaterialsViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return {};
    const Material &m = m_items.at(index.row());
    switch (role) {
    case MaterialPickerModel::MaterialRole:
        return QVariant::fromValue(m);
    case MaterialPickerModel::PickedRole:
        // Outside selection mode the picked role is an invalid QVariant rather than false.
        return m_selecting ? QVariant(m_selected.contains(m.id)) : QVariant();
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m.title;
    default:
        return {};
    }
}

MaterialsViewModel::Overlay MaterialsViewModel::overlay() const
{
    // While rows exist no overlay covers them, even during a load or after an error; bannerError
    // reports the error instead.
    if (!m_items.isEmpty())
        return Overlay::None;
    if (m_load.loading())
        return Overlay::Spinner;
    return m_load.error() ? Overlay::Error : Overlay::Empty;
}

void MaterialsViewModel::setCategoryFilter(std::optional<qint64> filter)
{
    // Two empty optionals compare equal, so clearing an already empty filter neither signals nor
    // reloads.
    if (filter == m_filter)
        return;
    m_filter = filter;
    Q_EMIT changed();
    reload();
}

namespace {

// The filters a first page is asked with; its further pages ask with the same.
struct MaterialsQuery
{
    QString search;
    std::optional<qint64> filter;
};

QString materialsQueryKey(const QString &search, std::optional<qint64> filter)
{
    // Joins the search and the filter with a separator; no filter leaves the part after it empty,
    // e.g. search "bag" with filter 7 gives "bag", the separator, then "7".
    return search + QChar(0x1f) + (filter ? QString::number(*filter) : QString());
}

} // namespace

QCoro::Task<void> MaterialsViewModel::start()
{
    // The disk copy holds only the unfiltered, unsearched page 1, so it is shown only when that is
    // the list asked for and nothing is on screen yet.
    if (m_items.isEmpty() && m_search.isEmpty() && !m_filter) {
        // The last unfiltered first page, until the server answers.
        if (const std::optional<QByteArray> bytes = DiskCache::read(kCacheKey)) {
            const QJsonDocument doc = QJsonDocument::fromJson(*bytes);
            QList<Material> cached;
            // A non-array document, or any element that is not an object, discards the whole copy
            // rather than showing part of it.
            bool usable = doc.isArray();
            for (const QJsonValue &v : doc.array()) {
                if (!v.isObject()) {
                    usable = false;
                    break;
                }
                cached.append(Material::fromJson(v.toObject()));
            }
            if (usable && !cached.isEmpty()) {
                // Without a stored write time the copy is labelled with the current time; the key
                // and filters tie the copied rows to the unfiltered query.
                m_load.showCopy(DiskCache::writtenAt(kCacheKey).value_or(QDateTime::currentDateTime()),
                                materialsQueryKey(m_search, m_filter), MaterialsQuery{m_search, m_filter});
                beginResetModel();
                m_items = cached;
                endResetModel();
                Q_EMIT changed();
            }
        }
    }
    // Runs even after the copy is shown, so the server's page replaces it.
    QCoro::Task<void> load = reload();
    co_await std::move(load);
}

QCoro::Task<void> MaterialsViewModel::reload()
{
    // beginFirst stores the key and filters that every later page of this generation is asked
    // with, and returns the generation number.
    const quint64 generation =
        quint64(m_load.beginFirst(materialsQueryKey(m_search, m_filter), MaterialsQuery{m_search, m_filter}));
    m_page = 1;
    QCoro::Task<void> load = fetch(generation, true);
    co_await std::move(load);
}

QCoro::Task<void> MaterialsViewModel::loadMore()
{
    // Whether a later page exists is passed in: page 3 of 3 gives false, page 2 of 3 gives true.
    if (!m_load.mayAskNext(m_page < m_totalPages))
        co_return;
    // fetch() reads m_page, so it is raised first and lowered again if the request fails.
    ++m_page;
    QCoro::Task<void> load = fetch(quint64(m_load.beginNext()), false);
    co_await std::move(load);
}

void MaterialsViewModel::rowShown(int row)
{
    // Only the last row triggers a load; the returned task is dropped, so nothing here waits for
    // the page.
    if (!m_items.isEmpty() && row == m_items.size() - 1)
        loadMore();
}

QCoro::Task<void> MaterialsViewModel::fetch(quint64 generation, bool replace)
{
    QPointer<MaterialsViewModel> self(this);
    // Signals before the request so the spinner shows while it runs.
    Q_EMIT changed();
    // Every page of the generation is asked with its first page's filters,
    // which decide whether its answer is the unfiltered first page.
    const MaterialsQuery asked = m_load.askedParams<MaterialsQuery>();
    const QString search = asked.search;
    const std::optional<qint64> filter = asked.filter;
    std::optional<API::MaterialPage> answer;
    std::optional<APIError> failure;
    try {
        QCoro::Task<API::MaterialPage> request = API::materials(m_page, search, kPageSize, filter);
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e;
    }
    if (!self || !m_load.isCurrent(int(generation)))
        co_return; // a newer reload owns the list and the loading flag
    if (answer) {
        if (replace) {
            // firstLanded() is called before the rows are swapped.
            m_load.firstLanded();
            beginResetModel();
            m_items = answer->items;
            endResetModel();
            // Uses the filters the page was asked with, not the current search text, which may
            // have been typed since.
            if (search.isEmpty() && !filter)
                writeCache(answer->items);
        } else {
            m_load.nextLanded();
            // A material already listed (the server's pages shifted since) is
            // not listed twice.
            QSet<qint64> listed;
            for (const Material &m : std::as_const(m_items))
                listed.insert(m.id);
            QList<Material> fresh;
            for (const Material &m : std::as_const(answer->items)) {
                if (listed.contains(m.id))
                    continue;
                listed.insert(m.id);
                fresh.append(m);
            }
            if (!fresh.isEmpty()) {
                // The inserted range ends at old size plus new count minus one: 20 rows plus 19
                // new covers rows 20 to 38.
                beginInsertRows({}, int(m_items.size()), int(m_items.size() + fresh.size() - 1));
                m_items += fresh;
                endInsertRows();
            }
        }
        // A total of 0 or below counts as one page; values beyond int are capped.
        m_totalPages = int(std::clamp<qint64>(answer->totalPages, 1, std::numeric_limits<int>::max()));
    } else {
        if (!replace)
            --m_page; // the same page is asked for again next time
        // The error is recorded by ListLoad; only when it answers true are the rows dropped and
        // paging reset to a single page.
        if (m_load.failed(failure.value_or(APIError()), replace)) {
            beginResetModel();
            m_items.clear();
            endResetModel();
            m_totalPages = 1;
        }
    }
    Q_EMIT changed();
}

void MaterialsViewModel::writeCache(const QList<Material> &items) const
{
    QJsonArray array;
    // The server's raw objects are stored so that start() can rebuild them with
    // Material::fromJson.
    for (const Material &m : items)
        array.append(m.raw);
    DiskCache::write(kCacheKey, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QCoro::Task<void> MaterialsViewModel::reloadWithCategories(QPointer<MaterialsViewModel> vm)
{
    if (!vm)
        co_return;
    QCoro::Task<void> categories = vm->loadCategories();
    co_await std::move(categories);
    // The model may have been deleted while the categories loaded.
    if (!vm)
        co_return;
    QCoro::Task<void> list = vm->reload();
    co_await std::move(list);
}

QCoro::Task<void> MaterialsViewModel::loadCategories()
{
    QPointer<MaterialsViewModel> self(this);
    try {
        QCoro::Task<API::MaterialCategoryList> request = API::materialCategories();
        const API::MaterialCategoryList answer = co_await std::move(request);
        if (!self)
            co_return;
        // Categories and the uncategorized count change only on a successful answer.
        m_categories = answer.list;
        m_uncategorized = answer.uncategorized;
        Q_EMIT changed();
    } catch (const APIError &) {
        // The chips keep what they showed.
    }
}

void MaterialsViewModel::setSelecting(bool selecting)
{
    m_selecting = selecting;
    // Both ways every row's picked role flips between invalid and a bool, so all rows are
    // refreshed.
    m_selected.clear();
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1), {MaterialPickerModel::PickedRole});
    Q_EMIT changed();
}

void MaterialsViewModel::toggleSelected(qint64 id)
{
    if (m_selected.contains(id))
        m_selected.remove(id);
    else
        m_selected.insert(id);
    // Every row holding the id is refreshed.
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).id == id)
            Q_EMIT dataChanged(index(row), index(row), {MaterialPickerModel::PickedRole});
    }
    Q_EMIT changed();
}

bool MaterialsViewModel::allLoadedSelected() const
{
    // Ids from an earlier search may still be selected: only the loaded
    // rows count.
    return std::all_of(m_items.cbegin(), m_items.cend(), [this](const Material &m) { return m_selected.contains(m.id); });
}

QString MaterialsViewModel::selectAllTitle() const
{
    return allLoadedSelected() ? u"取消全选"_s : u"全选"_s;
}

void MaterialsViewModel::toggleSelectAll()
{
    // Clearing also drops selected ids that are not loaded; selecting replaces the set with the
    // loaded ids only.
    if (allLoadedSelected()) {
        m_selected.clear();
    } else {
        m_selected.clear();
        for (const Material &m : std::as_const(m_items))
            m_selected.insert(m.id);
    }
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1), {MaterialPickerModel::PickedRole});
    Q_EMIT changed();
}

void MaterialsViewModel::clearSelection()
{
    // An empty selection stays as it is and sends no signal.
    if (m_selected.isEmpty())
        return;
    m_selected.clear();
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1), {MaterialPickerModel::PickedRole});
    Q_EMIT changed();
}

void MaterialsViewModel::selectOnly(qint64 id)
{
    // The selection mode itself is left unchanged.
    m_selected = QSet<qint64>{id};
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1), {MaterialPickerModel::PickedRole});
    Q_EMIT changed();
}

QString MaterialsViewModel::batchDeleteTitle() const
{
    // The count includes selected ids that are not loaded.
    return u"删除（"_s + QString::number(m_selected.size()) + u"）"_s;
}

QString MaterialsViewModel::batchDeleteQuestion() const
{
    return u"删除选中的 "_s + QString::number(m_selected.size()) + u" 条素材？"_s;
}

void MaterialsViewModel::removeIds(const QSet<qint64> &ids)
{
    // Walks backwards so a removal never shifts a row still to be checked; each removal is its own
    // beginRemoveRows step.
    for (int row = int(m_items.size()) - 1; row >= 0; --row) {
        if (!ids.contains(m_items.at(row).id))
            continue;
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        endRemoveRows();
    }
}

QCoro::Task<void> MaterialsViewModel::duplicate(Material material)
{
    QPointer<MaterialsViewModel> self(this);
    std::optional<QString> failure;
    bool done = false;
    try {
        // Carries m_actions, so cancelActions() can abort it.
        QCoro::Task<void> request = API::duplicateMaterial(material.id, m_actions);
        co_await std::move(request);
        done = true;
    } catch (const APIError &e) {
        // A cancelled request sets neither done nor failure, which is how the check below tells it
        // apart.
        if (!e.cancelled)
            failure = e.message;
    }
    if (!self || (!done && !failure))
        co_return; // gone, or cancelled: nothing was done
    if (failure) {
        Q_EMIT alertRaised(ResultAlert(u"复制失败"_s, *failure, ResultAlert::Outcome::Failed));
        co_return;
    }
    QCoro::Task<void> load = reload();
    co_await std::move(load);
}

QCoro::Task<bool> MaterialsViewModel::remove(Material material)
{
    QPointer<MaterialsViewModel> self(this);
    std::optional<QString> failure;
    bool done = false;
    try {
        QCoro::Task<void> request = API::deleteMaterial(material.id, m_actions);
        co_await std::move(request);
        done = true;
    } catch (const APIError &e) {
        if (!e.cancelled)
            failure = e.message;
    }
    if (!self || (!done && !failure))
        co_return false; // gone, or cancelled: the server may still hold it
    if (failure) {
        Q_EMIT alertRaised(ResultAlert(u"删除失败"_s, *failure, ResultAlert::Outcome::Failed));
        co_return false;
    }
    // The rows go at once; reload() keeps them shown until its answer replaces the list.
    removeIds({material.id});
    Q_EMIT changed();
    // The pages behind the loaded ones moved up: start over from page 1.
    QCoro::Task<void> load = reload();
    co_await std::move(load);
    co_return true;
}

QCoro::Task<bool> MaterialsViewModel::batchDelete()
{
    QPointer<MaterialsViewModel> self(this);
    // The ids are taken before the request, so changes to the selection while it runs do not alter
    // what is deleted.
    const QList<qint64> ids(m_selected.cbegin(), m_selected.cend());
    std::optional<QString> failure;
    bool done = false;
    try {
        QCoro::Task<void> request = API::deleteMaterials(ids, m_actions);
        co_await std::move(request);
        done = true;
    } catch (const APIError &e) {
        if (!e.cancelled)
            failure = e.message;
    }
    if (!self || (!done && !failure))
        co_return false; // gone, or cancelled: the server may still hold them
    if (failure) {
        Q_EMIT alertRaised(ResultAlert(u"删除失败"_s, *failure, ResultAlert::Outcome::Failed));
        co_return false;
    }
    // Only rows whose ids were sent are removed, and the mode ends.
    removeIds(QSet<qint64>(ids.cbegin(), ids.cend()));
    m_selected.clear();
    m_selecting = false;
    Q_EMIT changed();
    QCoro::Task<void> load = reload();
    co_await std::move(load);
    co_return true;
}

QCoro::Task<void> MaterialsViewModel::assign(qint64 categoryId)
{
    QPointer<MaterialsViewModel> self(this);
    const QList<qint64> ids(m_selected.cbegin(), m_selected.cend());
    std::optional<qint64> assigned;
    std::optional<QString> failure;
    try {
        QCoro::Task<qint64> request = API::assignMaterialCategory(ids, categoryId, m_actions);
        // The count reported by the server, not the size of the selection.
        assigned = co_await std::move(request);
    } catch (const APIError &e) {
        if (!e.cancelled)
            failure = e.message;
    }
    if (!self)
        co_return;
    if (failure) {
        Q_EMIT alertRaised(ResultAlert(u"归类失败"_s, *failure, ResultAlert::Outcome::Failed));
        co_return;
    }
    // A cancelled request leaves both empty and ends here without a report.
    if (!assigned)
        co_return;
    m_selected.clear();
    m_selecting = false;
    Q_EMIT changed();
    // The categories are reloaded before the list so the chips' counts follow the new assignment.
    QCoro::Task<void> categories = loadCategories();
    co_await std::move(categories);
    if (!self)
        co_return;
    QCoro::Task<void> load = reload();
    co_await std::move(load);
    if (!self)
        co_return;
    // Reports the server's count, e.g. 3 selected but 2 assigned shows 2.
    Q_EMIT alertRaised(ResultAlert(u"已归类"_s, u"已把 "_s + QString::number(*assigned) + u" 条素材归入分类"_s,
                                   ResultAlert::Outcome::Saved));
}
