/*
 * Wraps a QuickImageList it owns for the quick-image picker. List changes are forwarded as
 * changed, an accepted reorder clears the footer error and a refused one sets it, each followed by
 * changed. load fills the list once, the search text filters visible(), and the footer texts come
 * from the error, the search and the loading state. Drops are refused while searching, so only the
 * full list is reordered.
 */
#include "Features/QuickReply/QuickImagesPopoverModel.h"

#include "Core/APIError.h"
#include "Core/Services/QuickReplyServices.h"
#include "Features/QuickReply/QuickImageList.h"
#include "Features/QuickReply/QuickReplyPayload.h"
#include "Models/Blanks.h"

#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

QuickImagesPopoverModel::QuickImagesPopoverModel(QObject *parent)
    : QObject(parent)
    , m_list(new QuickImageList(this))
    , m_cancel(this)
{
    // Signal-to-signal connection: every list change reaches this model's viewers without extra
    // handling.
    connect(m_list, &QuickImageList::changed, this, &QuickImagesPopoverModel::changed);
    connect(m_list, &QuickImageList::reorderSaved, this, [this] {
        m_error.reset();
        Q_EMIT changed();
    });
    connect(m_list, &QuickImageList::reorderFailed, this, [this](const QString &message) {
        // The error stays until a later reorder is accepted; a reload after the refusal does not
        // clear it.
        m_error = u"保存顺序失败："_s + message;
        Q_EMIT changed();
    });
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
    // The object may have been destroyed while the request was pending; its members are then not
    // touched.
    if (!self)
        co_return;
    // The flag is cleared even after a failed request, so an empty result then shows "还没有快捷图片"
    // instead of a blank area.
    m_loading = false;
    m_list->setImages(std::move(images));
}

const QList<QuickImage> &QuickImagesPopoverModel::images() const { return m_list->images(); }

void QuickImagesPopoverModel::setSearch(const QString &text)
{
    // Texts are compared untrimmed, so adding a trailing space still emits changed.
    if (text == m_search)
        return;
    m_search = text;
    Q_EMIT changed();
}

bool QuickImagesPopoverModel::saving() const { return m_list->saving(); }

bool QuickImagesPopoverModel::searching() const { return !Blanks::trimmed(m_search).isEmpty(); }

QList<QuickImage> QuickImagesPopoverModel::visible() const { return m_list->visible(m_search); }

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
    // Search hides images, so a drop while searching is refused before the payload is read.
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
    QCoro::Task<void> moving = m_list->move(draggedId, before);
    // When a save is already running, the list's move returns at once, and so does this one.
    co_await std::move(moving);
}
