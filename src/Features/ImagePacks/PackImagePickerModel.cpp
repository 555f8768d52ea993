/*
 * Holds the image picker's folder list, open folder and selection, and loads both lists through
 * coroutine API calls. loadPacks fills the folder list, and open swaps in a folder and then its
 * images. Each opening is tagged with a generation number that back also advances, so late answers
 * are dropped. toggle keeps the selection in tick order and pushes that id order into the items
 * model after every change.
 */
#include "Features/ImagePacks/PackImagePickerModel.h"

#include "Core/APIError.h"
#include "Core/Services/ImagePackServices.h"

#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

PackImagePickerModel::PackImagePickerModel(int maxCount, QObject *parent)
    : QObject(parent)
    , m_maxCount(maxCount)
{
}

QCoro::Task<void> PackImagePickerModel::loadPacks()
{
    // The model may be destroyed during the wait, so this pointer is checked before any member is
    // touched.
    QPointer<PackImagePickerModel> self(this);
    std::optional<QList<ImagePack>> answer;
    QString failure;
    try {
        QCoro::Task<QList<ImagePack>> request = API::imagePacks();
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    // m_loading turns false on success and on failure alike; on failure m_packs stays empty and
    // m_error holds the message.
    if (answer)
        m_packs = *answer;
    else
        m_error = failure;
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<void> PackImagePickerModel::open(ImagePack pack)
{
    QPointer<PackImagePickerModel> self(this);
    // The number is taken before the wait. Opening A gets 1 and opening B gets 2, so A's late
    // answer sees 1 != 2 and is dropped.
    const quint64 generation = ++m_openGeneration;
    const qint64 packId = pack.id;
    m_pack = std::move(pack);
    // The grid empties at once, so the previous folder's images never show under the new one.
    m_items.setItems({});
    m_loadingItems = true;
    Q_EMIT changed();
    QList<ImagePackItem> answer;
    try {
        QCoro::Task<QList<ImagePackItem>> request = API::imagePackItems(packId);
        answer = co_await std::move(request);
    } catch (const APIError &) {
        // A folder that cannot be read looks empty.
        answer.clear();
    }
    // Another folder opened (or this one again) since: not ours to show.
    if (!self || generation != m_openGeneration || !m_pack || m_pack->id != packId)
        co_return;
    m_items.setItems(answer);
    m_loadingItems = false;
    Q_EMIT changed();
}

void PackImagePickerModel::back()
{
    if (!m_pack)
        return;
    m_pack.reset();
    // An answer still on its way belongs to no open folder now.
    ++m_openGeneration;
    m_loadingItems = false;
    Q_EMIT changed();
}

void PackImagePickerModel::toggle(const ImagePackItem &item)
{
    for (qsizetype i = 0; i < m_selected.size(); ++i) {
        if (m_selected.at(i).id == item.id) {
            m_selected.removeAt(i);
            publishSelection();
            return;
        }
    }
    // The limit is checked only for ticks: an untick still works at the limit, and with m_maxCount
    // 0 nothing can be added.
    if (m_selected.size() >= m_maxCount)
        return;
    m_selected.append(item);
    publishSelection();
}

void PackImagePickerModel::publishSelection()
{
    QList<qint64> ids;
    ids.reserve(m_selected.size());
    for (const ImagePackItem &item : std::as_const(m_selected))
        ids.append(item.id);
    // The items model gets the ids in tick order, the same order that gives numberOf its 1-based
    // places.
    m_items.setPickOrder(ids);
    Q_EMIT selectionChanged();
}

int PackImagePickerModel::numberOf(qint64 id) const
{
    for (qsizetype i = 0; i < m_selected.size(); ++i) {
        if (m_selected.at(i).id == id)
            return int(i + 1);
    }
    return 0;
}

QString PackImagePickerModel::confirmTitle() const
{
    if (m_selected.isEmpty())
        return u"确定"_s;
    return u"确定（"_s + QString::number(m_selected.size()) + u"）"_s;
}

QString PackImagePickerModel::countText() const
{
    return u"已选 "_s + QString::number(m_selected.size()) + u" / "_s + QString::number(m_maxCount);
}

QString PackImagePickerModel::emptyLibraryText()
{
    return u"还没有文件夹，请先到「图片库」新建并上传图片"_s;
}

QString PackImagePickerModel::emptyFolderText()
{
    return u"这个文件夹还是空的"_s;
}
