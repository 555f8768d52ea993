#include "Features/QuickReply/QuickImagesPopoverModel.h"

#include "Core/APIError.h"
#include "Core/Services/QuickReplyServices.h"
#include "Features/QuickReply/QuickReplyPayload.h"

#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Spaces and tabs around the search text do not count; line breaks do.
QString trimmedSearch(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

// Reorders waiting to be saved, shared with the coroutine that saves them so
// that the ones already made are still sent after the popover closed.
struct QuickImagesPopoverModel::SaveQueue
{
    struct Entry
    {
        QList<qint64> ids;
        // The images as shown before this reorder: what the grid falls back
        // to when it fails and the server cannot be read either.
        QList<QuickImage> before;
    };
    QList<Entry> pending;
    bool running = false;
};

QuickImagesPopoverModel::QuickImagesPopoverModel(QObject *parent)
    : QObject(parent)
    , m_cancel(this)
    , m_queue(std::make_shared<SaveQueue>())
{
}

QuickImagesPopoverModel::~QuickImagesPopoverModel() = default;

QCoro::Task<void> QuickImagesPopoverModel::load()
{
    QPointer<QuickImagesPopoverModel> self(this);
    const CancelToken cancel = m_cancel;
    QList<QuickImage> images;
    try {
        images = co_await API::quickImages(cancel);
    } catch (const APIError &) {
    }
    if (!self)
        co_return;
    m_images = std::move(images);
    m_loading = false;
    Q_EMIT changed();
}

void QuickImagesPopoverModel::setSearch(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    Q_EMIT changed();
}

bool QuickImagesPopoverModel::saving() const { return m_queue->running; }

bool QuickImagesPopoverModel::searching() const { return !trimmedSearch(m_search).isEmpty(); }

QList<QuickImage> QuickImagesPopoverModel::visible() const
{
    const QString query = trimmedSearch(m_search).toLower();
    if (query.isEmpty())
        return m_images;
    QList<QuickImage> out;
    for (const QuickImage &image : m_images) {
        if (image.title.toLower().contains(query))
            out.append(image);
    }
    return out;
}

QString QuickImagesPopoverModel::hintText() const
{
    if (m_error)
        return *m_error;
    return searching() ? u"点击图片直接发送给买家"_s : u"点击图片直接发送 · 拖动可调整顺序"_s;
}

QString QuickImagesPopoverModel::countText() const { return u"共 %1 张"_s.arg(visible().size()); }

QString QuickImagesPopoverModel::emptyText() const
{
    if (m_loading || !visible().isEmpty())
        return {};
    return searching() ? u"没有匹配的图片"_s : u"还没有快捷图片"_s;
}

bool QuickImagesPopoverModel::drop(const QString &text, qint64 targetId)
{
    if (searching())
        return false;
    const std::optional<qint64> dragged = QuickReplyPayload::imageId(text);
    if (!dragged)
        return false;
    move(*dragged, targetId);
    return true;
}

QCoro::Task<void> QuickImagesPopoverModel::move(qint64 draggedId, std::optional<qint64> before)
{
    if (before && *before == draggedId)
        co_return;
    // With repeated ids the first image of an id stands for it.
    QList<QuickImage> reordered = m_images;
    qsizetype from = -1;
    for (qsizetype i = 0; i < reordered.size() && from < 0; ++i) {
        if (reordered.at(i).id == draggedId)
            from = i;
    }
    // An id the list does not hold (a stale drag) is never sent.
    if (from < 0)
        co_return;
    const QuickImage dragged = reordered.takeAt(from);
    qsizetype to = 0;
    if (before) {
        for (qsizetype i = 0; i < reordered.size(); ++i) {
            if (reordered.at(i).id == *before) {
                to = i;
                break;
            }
        }
    }
    reordered.insert(to, dragged);
    QList<qint64> ids;
    ids.reserve(reordered.size());
    for (const QuickImage &image : std::as_const(reordered))
        ids.append(image.id);

    m_queue->pending.append({ids, m_images});
    m_images = std::move(reordered);
    const bool start = !m_queue->running;
    m_queue->running = true;
    Q_EMIT changed();
    if (start)
        co_await saveQueued(m_queue);
}

QCoro::Task<void> QuickImagesPopoverModel::saveQueued(std::shared_ptr<SaveQueue> queue)
{
    QPointer<QuickImagesPopoverModel> self(this);
    while (!queue->pending.isEmpty()) {
        const SaveQueue::Entry entry = queue->pending.takeFirst();
        std::optional<QString> failure;
        try {
            co_await API::reorderQuickImages(entry.ids);
        } catch (const APIError &e) {
            failure = e.message;
        }
        // A closed popover still sends the reorders the operator made.
        if (!self) {
            if (failure)
                break;
            continue;
        }
        if (!failure) {
            m_error.reset();
            Q_EMIT changed();
            continue;
        }
        // Later reorders were made on top of the refused one: drop them and
        // show what the server holds.
        queue->pending.clear();
        m_error = u"保存顺序失败："_s + *failure;
        Q_EMIT changed();
        co_await reloadAfterFailure(entry.before);
        if (!self)
            break;
        // Moves made while reloading were made on the list just replaced.
        queue->pending.clear();
    }
    queue->running = false;
    if (self)
        Q_EMIT changed();
}

QCoro::Task<void> QuickImagesPopoverModel::reloadAfterFailure(QList<QuickImage> fallback)
{
    QPointer<QuickImagesPopoverModel> self(this);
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
    m_images = read ? std::move(images) : std::move(fallback);
    Q_EMIT changed();
}
