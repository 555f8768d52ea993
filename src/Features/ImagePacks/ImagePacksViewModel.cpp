/*
 * Drives the image-library page: the folder list, the selected folder's images through
 * ImagePackItemsModel, the selection, create and rename, delete and move, the cover, drag and
 * drop, and a queued upload. Loads go through two ListLoad trackers whose generation numbers let a
 * late answer be dropped. Each action that changes the server ends by reloading folders and then
 * images through reloadPacksAndItems. Coroutines hold a QPointer to the view model and stop after
 * an await once it is gone. Results reach the page as alertRaised, and stateChanged tells it to
 * reread the flags and progress.
 */
#include "Features/ImagePacks/ImagePacksViewModel.h"

#include "Core/APIError.h"
#include "Core/Services/ImagePackServices.h"
#include "Features/ImagePacks/ImagePackDrag.h"
#include "Features/ImagePacks/ImagePackUploads.h"
#include "Models/Blanks.h"

#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>

using namespace Qt::StringLiterals;

ImagePacksViewModel::ImagePacksViewModel(QObject *parent)
    : QObject(parent)
    , m_packsLoad(ListLoad::Source::SellerServer, [this] { reloadPacksAndItems(); }, this)
    , m_itemsLoad(ListLoad::Source::SellerServer, [this] { loadItems(); }, this)
{
}

ImagePacksViewModel::~ImagePacksViewModel() = default;

std::optional<ImagePack> ImagePacksViewModel::pack() const
{
    // The folder is looked up in the current list, so this reads none until loadPacks has listed
    // the selected id.
    if (!m_selectedPack)
        return std::nullopt;
    for (const ImagePack &p : m_packs) {
        if (p.id == *m_selectedPack)
            return p;
    }
    return std::nullopt;
}

void ImagePacksViewModel::setSelectedPack(std::optional<qint64> id)
{
    if (id == m_selectedPack)
        return;
    m_selectedPack = id;
    // A new folder clears the selection and goes back to the first detail tab before its images
    // load.
    setSelected({});
    m_detailTab = 0;
    Q_EMIT selectedPackChanged();
    Q_EMIT stateChanged();
    loadItems();
}

void ImagePacksViewModel::setSelected(const QSet<qint64> &ids)
{
    if (ids == m_selected)
        return;
    m_selected = ids;
    // The grid model keeps its own copy of the set for its roles, so each change to m_selected
    // goes through here to keep the two equal.
    m_items.setSelection(ids);
    Q_EMIT selectionChanged();
}

void ImagePacksViewModel::toggle(qint64 id)
{
    QSet<qint64> ids = m_selected;
    // remove reports whether the id was present, so one call both clears a selected id and decides
    // to add an unselected one.
    if (!ids.remove(id))
        ids.insert(id);
    setSelected(ids);
}

void ImagePacksViewModel::selectAll(bool all)
{
    QSet<qint64> ids;
    if (all) {
        for (const ImagePackItem &item : items())
            ids.insert(item.id);
    }
    setSelected(ids);
}

QString ImagePacksViewModel::selectAllTitle() const
{
    if (m_selected.isEmpty())
        return u"全选"_s;
    // With 3 of 20 images selected, this reads "已选 3 / 20 张".
    return u"已选 "_s + QString::number(m_selected.size()) + u" / "_s + QString::number(items().size()) + u" 张"_s;
}

bool ImagePacksViewModel::allSelected() const
{
    // Only the counts are compared: the result is true when the selection holds as many ids as the
    // grid has images.
    return !items().isEmpty() && m_selected.size() == items().size();
}

std::optional<ImagePackItem> ImagePacksViewModel::singleSelected() const
{
    if (m_selected.size() != 1)
        return std::nullopt;
    if (const ImagePackItem *item = m_items.item(*m_selected.cbegin()))
        return *item;
    return std::nullopt;
}

QList<qint64> ImagePacksViewModel::dragIds(qint64 id) const
{
    // Dragging an unselected tile carries that image alone; dragging a selected one carries the
    // whole selection in ascending id order.
    if (!m_selected.contains(id))
        return {id};
    return sortedSelection();
}

QList<qint64> ImagePacksViewModel::sortedSelection() const
{
    QList<qint64> ids = m_selected.values();
    // A QSet has no order, so the ids are sorted before they are sent.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void ImagePacksViewModel::setDetailTab(int tab)
{
    if (tab == m_detailTab)
        return;
    m_detailTab = tab;
    Q_EMIT stateChanged();
}

QList<ImagePack> ImagePacksViewModel::moveTargets() const
{
    QList<ImagePack> out;
    for (const ImagePack &p : m_packs) {
        if (!m_selectedPack || p.id != *m_selectedPack)
            out.append(p);
    }
    return out;
}

void ImagePacksViewModel::raise(const QString &title, const QString &message, ResultAlert::Outcome outcome)
{
    Q_EMIT alertRaised(ResultAlert(title, message, outcome));
}

void ImagePacksViewModel::setProgress(std::optional<Progress> progress)
{
    m_progress = progress;
    Q_EMIT stateChanged();
}

QCoro::Task<void> ImagePacksViewModel::loadPacks()
{
    QPointer<ImagePacksViewModel> self(this);
    // The returned generation is checked after the await, so the answer is applied only while
    // isCurrent still holds for it.
    const int generation = m_packsLoad.beginFirst(QString());
    std::optional<QList<ImagePack>> answer;
    std::optional<APIError> failure;
    try {
        QCoro::Task<QList<ImagePack>> request = API::imagePacks();
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e;
    }
    if (!self || !m_packsLoad.isCurrent(generation))
        co_return;
    if (answer) {
        m_packsLoad.firstLanded();
        m_packs = *answer;
        m_loading = false;
        Q_EMIT packsChanged();
        // When the selected folder is missing from the new list, or none was selected, the first
        // folder becomes the selection (none for an empty list), and that also loads its images.
        const bool listed = m_selectedPack
                            && std::any_of(m_packs.cbegin(), m_packs.cend(),
                                           [id = *m_selectedPack](const ImagePack &p) { return p.id == id; });
        if (!listed)
            setSelectedPack(m_packs.isEmpty() ? std::nullopt : std::optional<qint64>(m_packs.first().id));
        Q_EMIT stateChanged();
    } else {
        m_packsLoad.failed(failure.value_or(APIError()), true);
        m_loading = false;
        Q_EMIT stateChanged();
        // A retry of its own while the server is away stays quiet.
        if (failure && !failure->cancelled && !m_packsLoad.startedByRetry())
            raise(u"加载失败"_s, failure->message);
    }
}

QCoro::Task<void> ImagePacksViewModel::reloadPacksAndItems()
{
    QPointer<ImagePacksViewModel> self(this);
    // The folders are awaited first, so loadItems reads the selection that loadPacks may just have
    // changed.
    QCoro::Task<void> packs = loadPacks();
    co_await std::move(packs);
    if (!self)
        co_return;
    QCoro::Task<void> images = loadItems();
    co_await std::move(images);
}

QCoro::Task<bool> ImagePacksViewModel::attempt(QCoro::Task<void> request, QString failureTitle)
{
    QPointer<ImagePacksViewModel> self(this);
    try {
        // Only an APIError is caught: it gives false after an alert with the given title, while
        // success gives true.
        co_await std::move(request);
    } catch (const APIError &e) {
        if (self)
            raise(failureTitle, e.message);
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> ImagePacksViewModel::loadItems()
{
    QPointer<ImagePacksViewModel> self(this);
    // The folder id as text is the tracker's key; with no folder the key is empty.
    const QString folder = m_selectedPack ? QString::number(*m_selectedPack) : QString();
    const int generation = m_itemsLoad.beginFirst(folder);
    // With no folder selected, the grid is emptied at once and no request is sent.
    if (!m_selectedPack) {
        m_itemsLoad.firstLanded();
        m_items.resetItems({});
        m_itemsLoading = false;
        Q_EMIT stateChanged();
        co_return;
    }
    const qint64 packId = *m_selectedPack;
    m_itemsLoading = true;
    Q_EMIT stateChanged();
    std::optional<QList<ImagePackItem>> answer;
    std::optional<APIError> failure;
    try {
        QCoro::Task<QList<ImagePackItem>> request = API::imagePackItems(packId);
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e;
    }
    // A newer load, or another folder shown meanwhile, owns the grid.
    if (!self || !m_itemsLoad.isCurrent(generation) || m_selectedPack != packId)
        co_return;
    m_itemsLoading = false;
    if (answer) {
        // Another folder's images replace the grid whole (it starts at the
        // top); the same folder's are matched row for row.
        if (m_itemsLoad.firstLanded())
            m_items.resetItems(*answer);
        else
            m_items.setItems(*answer);
    } else if (m_itemsLoad.failed(failure.value_or(APIError()), true)) {
        m_items.resetItems({}); // the images of the folder shown before
    }
    Q_EMIT stateChanged();
    // A cancelled request and a retry started by the tracker raise no alert.
    if (failure && !failure->cancelled && !m_itemsLoad.startedByRetry())
        raise(u"加载图片失败"_s, failure->message);
}

QString ImagePacksViewModel::nameDialogTitle() const
{
    // A set item or folder target means a rename; neither means a new folder.
    return (m_nameTarget.item || m_nameTarget.pack) ? u"重命名"_s : u"新建文件夹"_s;
}

QCoro::Task<void> ImagePacksViewModel::submitName(QString text)
{
    QPointer<ImagePacksViewModel> self(this);
    // Spaces and tabs off both ends; nothing left sends nothing.
    const QString name = Blanks::trimmed(text);
    if (name.isEmpty())
        co_return;
    // The target is read once, before any await, and the request below uses this copy.
    const NameTarget target = m_nameTarget;
    std::optional<qint64> created;
    try {
        if (target.item) {
            QCoro::Task<void> request = API::renameImagePackItem(target.item->id, name);
            co_await std::move(request);
        } else if (target.pack) {
            QCoro::Task<void> request = API::renameImagePack(target.pack->id, name);
            co_await std::move(request);
        } else {
            QCoro::Task<qint64> request = API::createImagePack(name);
            created = co_await std::move(request);
        }
    } catch (const APIError &e) {
        if (self)
            raise(u"操作失败"_s, e.message);
        co_return;
    }
    if (!self)
        co_return;
    // A created folder is selected before the reload, so loadPacks finds it listed and keeps it.
    if (created)
        setSelectedPack(*created);
    QCoro::Task<void> reload = reloadPacksAndItems();
    co_await std::move(reload);
}

QCoro::Task<void> ImagePacksViewModel::removePack(ImagePack pack, std::optional<qint64> moveTo)
{
    QPointer<ImagePacksViewModel> self(this);
    QCoro::Task<bool> request = attempt(API::deleteImagePack(pack.id, moveTo), u"删除失败"_s);
    const bool done = co_await std::move(request);
    if (!self || !done)
        co_return;
    // Deleting the shown folder clears the selection first; the reload then selects the first
    // remaining folder.
    if (m_selectedPack == pack.id)
        setSelectedPack(std::nullopt);
    QCoro::Task<void> reload = reloadPacksAndItems();
    co_await std::move(reload);
}

QCoro::Task<void> ImagePacksViewModel::move(qint64 target)
{
    QPointer<ImagePacksViewModel> self(this);
    // The selection in ascending id order; with nothing selected, no request is sent.
    const QList<qint64> ids = sortedSelection();
    if (ids.isEmpty())
        co_return;
    QString message;
    try {
        QCoro::Task<QString> request = API::moveImagePackItems(ids, target);
        message = co_await std::move(request);
    } catch (const APIError &e) {
        if (self)
            raise(u"移动失败"_s, e.message);
        co_return;
    }
    if (!self)
        co_return;
    // The moved images leave this grid, so the selection is cleared before the reload.
    setSelected({});
    QCoro::Task<void> reload = reloadPacksAndItems();
    co_await std::move(reload);
    if (!self)
        co_return;
    // The server's message, when there is one, is shown only after the reload has finished.
    if (!message.isEmpty())
        raise(u"已移动"_s, message, ResultAlert::Outcome::Saved);
}

QCoro::Task<void> ImagePacksViewModel::setCover(ImagePackItem item)
{
    QPointer<ImagePacksViewModel> self(this);
    if (!m_selectedPack)
        co_return;
    QCoro::Task<bool> request = attempt(API::setImagePackCover(*m_selectedPack, item.id), u"设置失败"_s);
    const bool done = co_await std::move(request);
    if (!self || !done)
        co_return;
    // Only the folder list is reloaded, because a cover change does not alter the images.
    QCoro::Task<void> packs = loadPacks();
    co_await std::move(packs);
    if (!self)
        co_return;
    raise(u"已设为封面"_s, u"文件夹封面已更新"_s, ResultAlert::Outcome::Saved);
}

QCoro::Task<void> ImagePacksViewModel::deleteSelected()
{
    QPointer<ImagePacksViewModel> self(this);
    const QList<qint64> ids = sortedSelection();
    if (ids.isEmpty())
        co_return;
    QCoro::Task<bool> request = attempt(API::deleteImagePackItems(ids), u"删除失败"_s);
    const bool done = co_await std::move(request);
    if (!self || !done)
        co_return;
    setSelected({});
    QCoro::Task<void> reload = reloadPacksAndItems();
    co_await std::move(reload);
}

void ImagePacksViewModel::upload(const QStringList &paths, qint64 packId)
{
    // Jobs queue up. Only a call made while no upload runs starts runUploads, which then works
    // through the queue in order.
    m_uploadQueue.append(UploadJob{paths, packId});
    if (!m_uploading) {
        m_uploading = true;
        Q_EMIT stateChanged();
        runUploads();
    }
}

QCoro::Task<void> ImagePacksViewModel::runUploads()
{
    QPointer<ImagePacksViewModel> self(this);
    // The queue is checked again after each job, so a job added during a run is handled before
    // m_uploading clears.
    while (!m_uploadQueue.isEmpty()) {
        UploadJob job = m_uploadQueue.takeFirst();
        QCoro::Task<void> one = uploadOne(std::move(job));
        co_await std::move(one);
        if (!self)
            co_return;
    }
    m_uploading = false;
    Q_EMIT stateChanged();
}

QCoro::Task<void> ImagePacksViewModel::uploadOne(UploadJob job)
{
    QPointer<ImagePacksViewModel> self(this);
    // Folders are walked on the global thread pool, off the UI thread, and the coroutine resumes
    // here when the future finishes.
    QFuture<QStringList> walk = QtConcurrent::run(&ImagePackUploads::collectImages, job.paths);
    const QStringList files = co_await walk;
    if (!self)
        co_return;
    if (files.isEmpty()) {
        raise(u"没有可上传的图片"_s, u"支持 JPG / PNG / WEBP / GIF，也可以直接拖文件夹"_s, ResultAlert::Outcome::Notice);
        co_return;
    }
    const int total = int(files.size());
    qint64 ok = 0;
    qint64 skipped = 0;
    qint64 failed = 0;
    QString reason;
    QList<ImagePackUploads::Refusal> refused;
    setProgress(Progress{0, total});
    // Files go up in slices of kImagePackUploadBatch. If that were 10, 23 files would go as rows 0
    // to 10, 10 to 20 and 20 to 23.
    for (int start = 0; start < total; start += API::kImagePackUploadBatch) {
        const int end = std::min(start + API::kImagePackUploadBatch, total);
        QFuture<ImagePackUploads::Batch> read =
            QtConcurrent::run(&ImagePackUploads::readBatch, files.mid(start, end - start));
        ImagePackUploads::Batch batch = co_await read;
        if (!self)
            co_return;
        // Files refused while reading count as failed and keep their reasons for the summary.
        failed += batch.unreadable();
        refused += batch.refused;
        // This count is taken before batch.files is moved into the request, so a failed request
        // counts every file it carried.
        const qsizetype carried = batch.files.size();
        try {
            QCoro::Task<API::ImagePackUploadResult> request =
                API::uploadImagePackItems(job.packId, std::move(batch.files));
            const API::ImagePackUploadResult answer = co_await std::move(request);
            ok += answer.ok;
            skipped += answer.skipped;
            failed += answer.failed;
            // Only the first failure reason is kept, whether it came from an answer or an
            // exception.
            if (reason.isEmpty())
                reason = answer.reason;
        } catch (const APIError &e) {
            failed += carried;
            if (reason.isEmpty())
                reason = e.message;
        }
        if (!self)
            co_return;
        // Progress moves on by one slice even when that slice failed.
        setProgress(Progress{end, total});
    }
    QCoro::Task<void> reload = reloadPacksAndItems();
    co_await std::move(reload);
    if (!self)
        co_return;
    // Any failure, whether in reading or in uploading, marks the alert as Failed.
    raise(ImagePackUploads::summaryTitle(failed), ImagePackUploads::summary(ok, skipped, failed, reason, refused),
          failed >= 1 ? ResultAlert::Outcome::Failed : ResultAlert::Outcome::Saved);
    setProgress(std::nullopt);
}

bool ImagePacksViewModel::acceptsDrag(const QMimeData *mime, bool fromThisProcess)
{
    if (!mime)
        return false;
    // Any local file URL is accepted, image or not; the upload's walk filters the paths later.
    if (mime->hasUrls()) {
        for (const QUrl &url : mime->urls()) {
            if (url.isLocalFile())
                return true;
        }
    }
    // Image tiles dragged inside the page count only when the caller reports the drag as coming
    // from this process.
    return fromThisProcess && mime->hasFormat(ImagePackDrag::kMimeType);
}

bool ImagePacksViewModel::drop(const QMimeData *mime, bool fromThisProcess, qint64 packId)
{
    if (!mime)
        return false;
    bool taken = false;
    if (fromThisProcess) {
        // Only images of the shown folder, and never into that same folder.
        QSet<qint64> ids;
        // idsFrom drops data carrying another process's token, and ids not in the current grid are
        // left out.
        for (qint64 id : ImagePackDrag::idsFrom(mime)) {
            if (m_items.rowOf(id) >= 0)
                ids.insert(id);
        }
        if (!ids.isEmpty() && m_selectedPack != packId) {
            // The dropped ids replace the selection, because move sends the selection.
            setSelected(ids);
            move(packId);
            taken = true;
        }
    }
    // Local file URLs are uploaded to the target folder even when the same drop also moved images;
    // either part sets taken.
    QStringList paths;
    if (mime->hasUrls()) {
        for (const QUrl &url : mime->urls()) {
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        }
    }
    if (!paths.isEmpty()) {
        upload(paths, packId);
        taken = true;
    }
    return taken;
}
