/*
 * Keeps one item's price and stock texts exactly as typed: one pair, or one pair per SKU id in a
 * hash. A snapshot taken by seed lets edited tell whether anything differs. outgoing turns the
 * texts into amounts through MoneyCents and ItemNumbers, building the request body and the updated
 * item together. save runs outgoing first; a refusal only sets the error. Otherwise it sends the
 * update and hands the updated item to the callback, even when the model is gone, and then either
 * asks to close or keeps the server's message.
 */
#include "Features/Items/ItemPriceEditModel.h"

#include "Core/APIError.h"
#include "Core/MoneyCents.h"
#include "Core/Services/ShopItemServices.h"
#include "Features/Items/ItemNumbers.h"

#include <QJsonArray>
#include <QPointer>

#include <utility>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// Every field of the sheet in one list, SKU rows in the item's order.
QStringList priceFieldTexts(const ItemPriceEditModel &model)
{
    // seed's snapshot and edited's comparison both come from here, so the order has to stay the
    // same for both: price, quantity, then each SKU's price and quantity. A duplicated SKU id
    // lists its one hash entry twice.
    QStringList texts{model.price(), model.quantity()};
    for (const ShopItem::Sku &sku : model.item().skus)
        texts << model.skuPrice(sku.id) << model.skuQuantity(sku.id);
    return texts;
}

} // namespace

ItemPriceEditModel::ItemPriceEditModel(ShopItem item, SavedAction onSaved, QObject *parent)
    : QObject(parent)
    , m_item(std::move(item))
    , m_onSaved(std::move(onSaved))
{
    seed();
}

void ItemPriceEditModel::setSkuPrice(const QString &skuId, const QString &text)
{
    // Any id is stored, but outgoing and edited only read the ids of the item's own SKUs, so an
    // entry for another id has no effect; no signal is emitted.
    m_skuPrice.insert(skuId, text);
}

void ItemPriceEditModel::setSkuQuantity(const QString &skuId, const QString &text)
{
    m_skuQty.insert(skuId, text);
}

void ItemPriceEditModel::seed()
{
    m_price = m_item.price;
    m_quantity = m_item.quantity;
    // A later SKU with an id already seen overwrites the earlier one's texts in the hash.
    for (const ShopItem::Sku &sku : std::as_const(m_item.skus)) {
        m_skuPrice.insert(sku.id, sku.price);
        m_skuQty.insert(sku.id, sku.quantity);
    }
    // Taken after every field is filled, so a freshly seeded sheet reports edited() false.
    m_seeded = priceFieldTexts(*this);
    Q_EMIT fieldsChanged();
}

bool ItemPriceEditModel::edited() const
{
    // Plain list equality: typing a field back to its seeded text makes the sheet unedited again.
    return priceFieldTexts(*this) != m_seeded;
}

std::variant<QString, ItemPriceEditModel::Outgoing> ItemPriceEditModel::outgoing() const
{
    Outgoing out;
    // Starts as a full copy, so every field this sheet does not send keeps the item's value.
    out.updated = m_item;
    if (!skuMode()) {
        const QString invalid = u"请填写有效的价格和库存"_s;
        // The quantity is checked first, so when both fields are wrong the generic message wins
        // over the price's own refusal. For example, quantity "abc" with price "x" returns
        // "请填写有效的价格和库存".
        const std::variant<qint64, QString> price = MoneyCents::read(m_price, {u"价格"_s, invalid});
        const std::optional<qint64> quantity = ItemNumbers::stock(m_quantity);
        if (!quantity)
            return invalid;
        if (const QString *refused = std::get_if<QString>(&price))
            return *refused;
        const qint64 cents = std::get<qint64>(price);
        out.body.insert(u"price"_s, MoneyCents::yuan(cents));
        out.body.insert(u"quantity"_s, *quantity);
        // The row shows the amount the server now holds, not the typing.
        out.updated.price = MoneyCents::text(cents);
        // The stock keeps its typed text: "+5" stays "+5" in the row while the body carries 5.
        out.updated.quantity = m_quantity;
        return out;
    }
    const MoneyCents::Field skuField{u"规格价格"_s, u"请填写每个规格的有效价格和库存"_s};
    QJsonArray skus;
    // Iterates the copy by reference so each SKU's texts are rewritten in place. The first invalid
    // SKU returns its message, and no partial body leaves.
    for (ShopItem::Sku &sku : out.updated.skus) {
        // A SKU id with no entry yields an empty text, which ItemNumbers::stock refuses.
        const QString qtyText = m_skuQty.value(sku.id);
        const std::variant<qint64, QString> price = MoneyCents::read(m_skuPrice.value(sku.id), skuField);
        const std::optional<qint64> quantity = ItemNumbers::stock(qtyText);
        if (!quantity)
            return skuField.invalid;
        if (const QString *refused = std::get_if<QString>(&price))
            return *refused;
        const qint64 cents = std::get<qint64>(price);
        skus.append(
            QJsonObject{{u"sku_id"_s, sku.id}, {u"price"_s, MoneyCents::yuan(cents)}, {u"quantity"_s, *quantity}});
        sku.price = MoneyCents::text(cents);
        sku.quantity = qtyText;
    }
    // In SKU mode the top-level price and quantity are neither sent nor changed in the updated
    // item.
    out.body.insert(u"skus"_s, skus);
    return out;
}

QCoro::Task<void> ItemPriceEditModel::save()
{
    // Validation comes before any state change, so a refused save leaves saving false and only
    // shows the error.
    std::variant<QString, Outgoing> checked = outgoing();
    if (const QString *refused = std::get_if<QString>(&checked)) {
        m_error = *refused;
        Q_EMIT changed();
        co_return;
    }
    const Outgoing out = std::get<Outgoing>(std::move(checked));
    // The callback and a QPointer are copied before the await, because the model may be destroyed
    // while the request is out. The copy lets the callback still run, and the QPointer turns null
    // when the model is deleted.
    const SavedAction onSaved = m_onSaved;
    const QPointer<ItemPriceEditModel> self(this);
    m_saving = true;
    m_error.reset();
    Q_EMIT changed();
    std::optional<QString> failure;
    try {
        QCoro::Task<void> request = API::updateItemPrice(m_item.cookieId, m_item.itemId, out.body);
        // Only APIError is caught and kept as the message; any other exception leaves the
        // coroutine.
        co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    // Runs before the liveness check, so an accepted change reaches the callback even when the
    // sheet is gone.
    if (!failure && onSaved)
        onSaved(out.updated); // announced even when the sheet is gone
    if (!self)
        co_return;
    if (failure) {
        m_error = *failure;
    } else {
        // A receiver may delete the model on this signal, hence the second check before touching
        // members.
        Q_EMIT closeRequested();
        if (!self)
            co_return;
    }
    m_saving = false;
    Q_EMIT changed();
}

#include "moc_ItemPriceEditModel.cpp"
