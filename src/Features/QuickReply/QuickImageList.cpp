/*
 * Holds the quick-image list and turns each drag into an immediate local reorder plus a queued
 * save through the SerialSaveQueue built in the constructor. The queue's hooks send the id list
 * with API::reorderQuickImages, report acceptance or refusal through signals, reload the list
 * after a refusal and emit changed when the queue finishes. move rebuilds the images from the new
 * id order and enqueues the ids together with the images as they were before the move. Only the
 * call whose enqueue starts the queue awaits drain; visible filters the list by title.
 */
#include "Features/QuickReply/QuickImageList.h"

#include "Core/APIError.h"
#include "Core/Services/QuickReplyServices.h"
#include "Features/QuickReply/QuickReplyPayload.h"
#include "Models/Blanks.h"

#include <QHash>
#include <QPointer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

// Moves waiting to be saved, shared with the coroutine that saves them so the
// moves already made are still sent after the screen closed.
QuickImageList::QuickImageList(QObject *parent)
    : QObject(parent)
    , m_cancel(this)
{
    SerialSaveQueue<QList<QuickImage>>::Hooks hooks;
    hooks.send = [](QList<qint64> ids) { return API::reorderQuickImages(std::move(ids)); };
    hooks.saved = [this] { Q_EMIT reorderSaved(); };
    hooks.refused = [this](const QString &message) { Q_EMIT reorderFailed(message); };
    // The argument is the list as it stood before the refused move; reloadAfterFailure shows it
    // only when the reload itself fails.
    hooks.reload = [this](QList<QuickImage> before) { return reloadAfterFailure(std::move(before)); };
    hooks.finished = [this] { Q_EMIT changed(); };
    m_queue = SerialSaveQueue<QList<QuickImage>>::create(this, std::move(hooks));
}

QuickImageList::~QuickImageList() = default;

void QuickImageList::setImages(QList<QuickImage> images)
{
    m_images = std::move(images);
    Q_EMIT changed();
}

void QuickImageList::remove(qint64 id)
{
    // removeIf returns how many images it removed, so changed is emitted only when at least one
    // went.
    if (m_images.removeIf([id](const QuickImage &i) { return i.id == id; }) > 0)
        Q_EMIT changed();
}

QList<QuickImage> QuickImageList::visible(const QString &search) const
{
    // Both query and titles are lower-cased, so "Logo" matches a search for "LOGO".
    const QString query = Blanks::trimmed(search).toLower();
    if (query.isEmpty())
        return m_images;
    QList<QuickImage> out;
    for (const QuickImage &image : m_images) {
        if (image.title.toLower().contains(query))
            out.append(image);
    }
    return out;
}

QString QuickImageList::payload(qint64 id) { return QuickReplyPayload::image(id); }

std::optional<qint64> QuickImageList::idFromPayload(const QString &text) { return QuickReplyPayload::imageId(text); }

QList<qint64> QuickImageList::movedIds(const QList<qint64> &ids, qint64 dragged, std::optional<qint64> before)
{
    QList<qint64> out = ids;
    const qsizetype from = out.indexOf(dragged);
    if (from < 0)
        return out;
    // The dragged id is taken out before the target is looked up, so the insert index is correct.
    // Example: [1,2,3,4] moving 4 before 2 gives [1,2,3], where 2 sits at index 1, then [1,4,2,3].
    out.removeAt(from);
    qsizetype at = before ? out.indexOf(*before) : -1;
    // A missing or absent target puts the dragged id first: moving 3 before 9 in [1,2,3] gives
    // [3,1,2].
    out.insert(at < 0 ? 0 : at, dragged);
    return out;
}

QCoro::Task<void> QuickImageList::move(qint64 dragged, std::optional<qint64> before)
{
    if (before && *before == dragged)
        co_return;
    // A payload may name an image no longer in the list; nothing is queued for it.
    const bool held = std::any_of(m_images.cbegin(), m_images.cend(),
                                  [dragged](const QuickImage &i) { return i.id == dragged; });
    if (!held)
        co_return;

    QList<qint64> current;
    current.reserve(m_images.size());
    for (const QuickImage &image : std::as_const(m_images))
        current.append(image.id);
    const QList<qint64> ids = movedIds(current, dragged, before);

    // Back from ids to images. A list that holds an id twice keeps every
    // image: each id of the new order takes the next unused image of it.
    QHash<qint64, QList<QuickImage>> byId;
    for (const QuickImage &image : std::as_const(m_images))
        byId[image.id].append(image);
    QList<QuickImage> reordered;
    reordered.reserve(m_images.size());
    for (qint64 id : ids) {
        auto it = byId.find(id);
        if (it != byId.end() && !it->isEmpty())
            reordered.append(it->takeFirst());
    }

    // m_images still holds the order before this move when it is enqueued, so a refused save can
    // fall back to it. start is true only for the call that sets the queue running.
    const bool start = m_queue->enqueue(ids, m_images);
    m_images = std::move(reordered);
    Q_EMIT changed();
    if (start) {
        // The local shared_ptr keeps the queue alive through drain, so moves already queued are
        // still sent if this list is destroyed meanwhile.
        std::shared_ptr<SerialSaveQueue<QList<QuickImage>>> queue = m_queue;
        co_await queue->drain();
    }
}

bool QuickImageList::saving() const { return m_queue->isRunning(); }

QCoro::Task<void> QuickImageList::reloadAfterFailure(QList<QuickImage> fallback)
{
    // The guard and the token copy are taken before the await; members are touched afterwards only
    // when this object still exists.
    QPointer<QuickImageList> self(this);
    const CancelToken cancel = m_cancel;
    QList<QuickImage> images;
    bool read = false;
    try {
        images = co_await API::quickImages(cancel);
        read = true;
    } catch (const APIError &) {
    }
    if (!self)
        co_return;
    // If the reload fails too, the pre-move list is shown rather than the refused order.
    m_images = read ? std::move(images) : std::move(fallback);
    Q_EMIT changed();
}
