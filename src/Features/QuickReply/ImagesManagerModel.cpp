/*
 * Holds the quick-image manager's state and turns each action into a server call followed by a
 * local update. The image order and the search filtering live in QuickImageList. This model
 * forwards that list's changes and reorder failures, and keeps the search text, the first-load
 * flag and the upload counters itself. The load, rename, remove, upload and download coroutines
 * each hold a QPointer and stop touching the model once it has been destroyed during an await.
 * Errors become alertRaised signals with a title, and cancelled requests raise nothing.
 */
#include "Features/QuickReply/ImagesManagerModel.h"

#include "Core/APIError.h"
#include "Core/ImageStore.h"
#include "Core/MediaURL.h"
#include "Core/Services/MessageServices.h"
#include "Core/Services/QuickReplyServices.h"
#include "Core/ToastCenter.h"
#include "Core/ChatImageFiles.h"
#include "Features/QuickReply/QuickImageImport.h"
#include "Features/QuickReply/QuickImageList.h"
#include "Models/Blanks.h"

#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <utility>

using namespace Qt::StringLiterals;

ImagesManagerModel::ImagesManagerModel(QObject *parent)
    : QObject(parent)
    , m_list(new QuickImageList(this))
    , m_cancel(this)
{
    connect(m_list, &QuickImageList::changed, this, &ImagesManagerModel::changed);
    // Reorder failures from the list reach the view through the same alert signal as this model's
    // own errors.
    connect(m_list, &QuickImageList::reorderFailed, this,
            [this](const QString &message) { raise(u"保存顺序失败"_s, message); });
}

ImagesManagerModel::~ImagesManagerModel() = default;

const QList<QuickImage> &ImagesManagerModel::images() const { return m_list->images(); }

// Nothing is cached, so each call filters the list's current images by the current search text.
QList<QuickImage> ImagesManagerModel::visible() const { return m_list->visible(m_search); }

void ImagesManagerModel::setSearch(const QString &text)
{
    // Setting the same text again emits nothing, so a view that re-sets the search on every redraw
    // does not loop through changed.
    if (text == m_search)
        return;
    m_search = text;
    Q_EMIT changed();
}

QString ImagesManagerModel::emptyText() const
{
    // No message shows while the first load is running or while any image passes the filter.
    if (m_loading || !visible().isEmpty())
        return {};
    // The raw text decides: a search of only spaces filters nothing but is
    // still a search.
    return m_search.isEmpty() ? u"还没有快捷图片，点右上角「上传图片」"_s : u"没有匹配的图片"_s;
}

void ImagesManagerModel::raise(const QString &title, const QString &message)
{
    Q_EMIT alertRaised(title, message);
}

QCoro::Task<void> ImagesManagerModel::load()
{
    QPointer<ImagesManagerModel> self(this);
    const CancelToken cancel = m_cancel;
    std::optional<QString> failure;
    QList<QuickImage> images;
    try {
        images = co_await API::quickImages(cancel);
    } catch (const APIError &e) {
        // A cancelled load returns before m_loading is cleared, and it raises nothing.
        if (e.cancelled)
            co_return;
        failure = e.message;
    }
    if (!self)
        co_return;
    m_loading = false;
    // On failure m_loading is already false and changed is emitted, so the view leaves its loading
    // state while the list keeps its previous images.
    if (failure) {
        Q_EMIT changed();
        raise(u"加载失败"_s, *failure);
        co_return;
    }
    m_list->setImages(std::move(images));
}

QCoro::Task<void> ImagesManagerModel::rename(QuickImage image, QString text)
{
    // A title that is blank after trimming returns before any request, so nothing is sent and
    // nothing is raised.
    const QString title = Blanks::trimmed(text);
    if (title.isEmpty())
        co_return;
    QPointer<ImagesManagerModel> self(this);
    try {
        co_await API::renameQuickImage(image.id, title, m_cancel);
    } catch (const APIError &e) {
        // The alert needs a living model. A cancelled rename stays silent.
        if (self && !e.cancelled)
            raise(u"修改失败"_s, e.message);
        co_return;
    }
    // The whole list is reloaded rather than patched, so the tile shows the title as the server
    // stored it.
    if (self)
        co_await load();
}

QCoro::Task<void> ImagesManagerModel::remove(QuickImage image)
{
    QPointer<ImagesManagerModel> self(this);
    try {
        co_await API::deleteQuickImage(image.id, m_cancel);
    } catch (const APIError &e) {
        if (self && !e.cancelled)
            raise(u"删除失败"_s, e.message);
        co_return;
    }
    // A successful delete is applied locally by id, with no reload.
    if (self)
        m_list->remove(image.id);
}

bool ImagesManagerModel::drop(const QString &text, qint64 targetId)
{
    const std::optional<qint64> dragged = QuickImageList::idFromPayload(text);
    // A false result tells the caller that the text is not a quick-image payload. True is returned
    // as soon as the move has started, before its save is answered.
    if (!dragged)
        return false;
    m_list->move(*dragged, targetId);
    return true;
}

QCoro::Task<void> ImagesManagerModel::moveToFront(qint64 id)
{
    const QList<QuickImage> &all = m_list->images();
    // The target is the first image of the whole list, not of the filtered one. For example, with
    // ids [7,3,9], moveToFront(9) calls move(9, 7). An empty list gives no target.
    const std::optional<qint64> first = all.isEmpty() ? std::nullopt : std::optional<qint64>(all.first().id);
    co_await m_list->move(id, first);
}

QCoro::Task<void> ImagesManagerModel::upload(QStringList paths)
{
    QPointer<ImagesManagerModel> self(this);
    const int count = int(paths.size());
    // The counters go up before the first await, so the upload button disables at once. For
    // example, overlapping batches of 3 and 2 files give m_batches 2 and m_uploadingFiles 5.
    ++m_batches;
    m_uploadingFiles += count;
    Q_EMIT changed();

    QStringList failures;
    for (const QString &path : std::as_const(paths)) {
        // Read and, where needed, re-encoded on the thread pool.
        QFuture<QuickImageImport::Prepared> reading = QuickImageImport::prepareLater(path);
        // Files are handled one at a time: the next file is not read until the previous upload is
        // answered.
        const QuickImageImport::Prepared file = co_await reading;
        // A preparation failure keeps its own text. An upload failure is prefixed with the file
        // name.
        if (!file.ok()) {
            failures.append(file.failure);
            continue;
        }
        try {
            co_await API::uploadQuickImage(file.data, file.fileName, file.mimeType, file.title);
        } catch (const APIError &e) {
            failures.append(QFileInfo(path).fileName() + u"："_s + e.message);
        }
    }
    // The batch goes on after the sheet closed (nothing is shown then).
    if (!self)
        co_return;
    // There is one reload per batch, not one per file.
    co_await load();
    if (!self)
        co_return;
    if (!failures.isEmpty())
        raise(u"部分图片上传失败"_s, failures.join(u'\n'));
    // The counters drop only after the reload, so the busy state also covers the reload.
    --m_batches;
    m_uploadingFiles -= count;
    Q_EMIT changed();
}

bool ImagesManagerModel::dropFiles(const QStringList &localPaths)
{
    // Only an empty list is refused. A drop without any pictures is still taken, and an alert
    // explains why nothing happens.
    if (localPaths.isEmpty())
        return false;
    QStringList pictures;
    for (const QString &path : localPaths) {
        if (QuickImageImport::isDroppedPicture(path))
            pictures.append(path);
    }
    if (pictures.isEmpty())
        raise(u"没有可上传的图片"_s, u"拖进来的文件里没有图片（支持 JPG / PNG / GIF / WEBP）"_s);
    else
        upload(pictures);
    return true;
}

QCoro::Task<std::optional<ImagesManagerModel::Download>> ImagesManagerModel::fetchDownload(QuickImage image)
{
    QPointer<ImagesManagerModel> self(this);
    // The same normalized address is fetched and also used to build the suggested file name.
    const QString address = ImageStore::normalize(serverAbsoluteURL(image.imageUrl));
    QByteArray data;
    bool fetched = false;
    try {
        data = co_await API::downloadImage(address, m_cancel);
        fetched = true;
    } catch (const APIError &e) {
        // A non-cancelled error leaves fetched false. It then ends in the same "下载失败" alert as
        // bytes that do not decode.
        if (e.cancelled)
            co_return std::nullopt;
    }
    // Only a picture is saved: an error page or a truncated body is not.
    bool picture = false;
    if (fetched) {
        // The decode check runs on the thread pool, keeping the GUI thread free for large images.
        QFuture<bool> check = QtConcurrent::run(&ChatImageFiles::decodes, data);
        picture = co_await check;
    }
    if (!self)
        co_return std::nullopt;
    if (!picture) {
        raise(u"下载失败"_s, u"图片读取失败，请稍后再试"_s);
        co_return std::nullopt;
    }
    co_return Download{data, QuickImageImport::suggestedFileName(image.title, address)};
}

bool ImagesManagerModel::saveDownload(const Download &download, const QString &path)
{
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed or short write leaves any existing
    // file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(download.data) != download.data.size() || !file.commit()) {
        raise(u"保存失败"_s, file.errorString());
        return false;
    }
    ToastCenter::shared().show(u"已保存"_s, u"checkmark.circle.fill"_s);
    return true;
}
