#include "Features/Items/LocalItemEditModel.h"

#include "Core/APIError.h"
#include "Core/MoneyCents.h"
#include "Core/Services/ShopItemServices.h"
#include "Features/Items/ItemEditHandle.h"

#include <utility>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<void> localItemNothing()
{
    co_return;
}

} // namespace

LocalItemEditModel::LocalItemEditModel(ShopItem item, ItemEditHandle *handle, SavedAction onSaved, QObject *parent)
    : QObject(parent)
    , m_item(std::move(item))
    , m_handle(handle)
    , m_onSaved(std::move(onSaved))
{
}

void LocalItemEditModel::show()
{
    m_shown = m_item;
    price = m_item.price;
    detail = m_item.detail;
    m_baselinePrice = price;
    m_baselineDetail = detail;
    Q_EMIT fieldsLoaded();
    if (!m_handle)
        return;
    const QPointer<LocalItemEditModel> self(this);
    m_handle->setSaveAction([self]() -> QCoro::Task<void> { return self ? self->save() : localItemNothing(); });
    m_handle->setReloadAction([self]() -> QCoro::Task<void> {
        if (self)
            self->restore();
        return localItemNothing();
    });
}

void LocalItemEditModel::restore()
{
    price = m_shown.price;
    detail = m_shown.detail;
    Q_EMIT fieldsLoaded();
}

void LocalItemEditModel::setSaving(bool saving)
{
    m_saving = saving;
    if (m_handle)
        m_handle->setSaving(saving);
}

void LocalItemEditModel::setError(const std::optional<QString> &error)
{
    m_error = error;
    if (m_handle)
        m_handle->setError(error.value_or(QString()));
}

QCoro::Task<void> LocalItemEditModel::save()
{
    const QPointer<LocalItemEditModel> self(this);
    const SavedAction onSaved = m_onSaved;
    // The fields as this save takes them; typing goes on while it is out.
    const QString sentPrice = price;
    const QString sentDetail = detail;
    ShopItem updated = m_item;
    updated.detail = detail;
    // A price left as the server holds it goes back as it is; a changed one
    // is an amount sent as its two-decimal text, or refused.
    if (price != m_item.price) {
        const std::variant<qint64, QString> cents = MoneyCents::read(price, {u"价格"_s, u"请填写有效价格"_s});
        if (const QString *refused = std::get_if<QString>(&cents)) {
            setError(*refused);
            Q_EMIT changed();
            co_return;
        }
        updated.price = MoneyCents::text(std::get<qint64>(cents));
    }
    setSaving(true);
    setError(std::nullopt);
    Q_EMIT changed();
    std::optional<QString> failure;
    try {
        QCoro::Task<void> request = API::updateLocalItem(m_item.cookieId, m_item.itemId, updated.detail, updated.price);
        co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!failure && onSaved)
        onSaved(updated);
    if (!self)
        co_return;
    if (failure) {
        setError(*failure);
    } else {
        m_item = updated;
        // 还原 now goes back to the saved record; the fields as sent are the
        // unchanged ones (a price typed "12" went out as "12.00").
        m_shown = updated;
        m_baselinePrice = sentPrice;
        m_baselineDetail = sentDetail;
        if (!m_handle) {
            Q_EMIT closeRequested();
            if (!self)
                co_return;
        }
    }
    setSaving(false);
    Q_EMIT changed();
}

#include "moc_LocalItemEditModel.cpp"
