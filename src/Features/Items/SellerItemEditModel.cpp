/*
 * Turns the marketplace edit form, fetched through the server, into editable fields, checks them,
 * and sends the whole form back. `load` fetches the form and `fill` copies it into the public
 * fields, then records a baseline snapshot through `fields`; `edited` compares later snapshots
 * against that baseline. `save` builds the payload through `outgoing`, which can refuse with a
 * message before any request is made, and mirrors the saving state and error onto the handle when
 * one is attached. `registerHandle` binds the handle's save and reload to this model through
 * guarded pointers, so they do nothing once the model is destroyed. A generation counter lets only
 * the newest load write the fields.
 */
#include "Features/Items/SellerItemEditModel.h"

#include "Core/APIError.h"
#include "Core/MoneyCents.h"
#include "Core/Services/ShopItemServices.h"
#include "Features/Items/ItemEditHandle.h"
#include "Features/Items/ItemNumbers.h"
#include "Models/Lenient.h"
#include "Models/Blanks.h"

#include <QJsonArray>

#include <algorithm>
#include <utility>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// A text as is, a number as its decimal text, anything else empty.
QString sellerValueText(const QJsonValue &v)
{
    if (v.isString() || v.isDouble())
        return PJ::str(v);
    return {};
}

// Used for the category and address keys that go back as fetched: a blank or non-text value is
// sent as JSON null rather than as an empty string.
QJsonValue sellerTextOrNull(const QJsonObject &form, const QString &key)
{
    const QString text = sellerValueText(form.value(key));
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// A missing key or a non-array value becomes an empty array, so the payload carries an array for
// these keys even when the fetched form lacks them.
QJsonArray sellerArray(const QJsonObject &form, const QString &key)
{
    const QJsonValue v = form.value(key);
    return v.isArray() ? v.toArray() : QJsonArray();
}

// An already finished task that the handle's actions return once the model is gone, so the caller
// still has something to await.
QCoro::Task<void> sellerNothing()
{
    co_return;
}

} // namespace

SellerItemEditModel::SellerItemEditModel(ShopItem item, ItemEditHandle *handle, SavedAction onSaved,
                                         QObject *parent)
    : QObject(parent)
    , m_item(std::move(item))
    , m_handle(handle)
    , m_onSaved(std::move(onSaved))
{
}

// `outgoing` sends this when the operator kept the shipping choice, so a form that names no method
// goes back as free shipping.
QString SellerItemEditModel::initialShipping() const
{
    const QString method = PJ::str(m_form.value("shipping_method"_L1));
    return method.isEmpty() ? u"free"_s : method;
}

QString SellerItemEditModel::shippingName(const QString &code)
{
    if (code == u"free"_s)
        return u"包邮"_s;
    if (code == u"none"_s)
        return u"无需邮寄"_s;
    if (code == u"fixed"_s)
        return u"固定运费"_s;
    if (code == u"distance"_s)
        return u"按距离"_s;
    if (code == u"template"_s)
        return u"运费模板"_s;
    return code;
}

// Prepending keeps a fetched condition outside the list selectable instead of replacing it; for
// example, a condition of "9.5成" gives seven options with it first.
QStringList SellerItemEditModel::conditionOptions() const
{
    QStringList options = {u"全新"_s, u"99新"_s, u"95新"_s, u"9成新"_s, u"8成新"_s, u"7成新以下"_s};
    if (!options.contains(condition))
        options.prepend(condition);
    return options;
}

void SellerItemEditModel::registerHandle()
{
    if (!m_handle)
        return;
    // A guarded pointer is used rather than `this` because the handle may call these actions after
    // the model is destroyed; they then return `sellerNothing` instead of touching a deleted
    // object.
    const QPointer<SellerItemEditModel> self(this);
    m_handle->setSaveAction([self]() -> QCoro::Task<void> { return self ? self->save() : sellerNothing(); });
    m_handle->setReloadAction([self]() -> QCoro::Task<void> { return self ? self->load() : sellerNothing(); });
}

void SellerItemEditModel::setSaving(bool saving)
{
    // The local flag and the handle's flag change together; the handle is skipped once it is
    // destroyed, because the QPointer then reads null.
    m_saving = saving;
    if (m_handle)
        m_handle->setSaving(saving);
}

void SellerItemEditModel::setError(const std::optional<QString> &error)
{
    m_error = error;
    // The handle takes a plain string, so "no error" reaches it as an empty text.
    if (m_handle)
        m_handle->setError(error.value_or(QString()));
}

void SellerItemEditModel::fill(const QJsonObject &form)
{
    // The whole fetched form is kept because `outgoing` copies its category, attributes, videos,
    // pickup and shipping data back unchanged.
    m_form = form;
    images.clear();
    // Image entries that are empty, or that are neither text nor a number, are skipped; each kept
    // image gets the same text as its url and its path.
    for (const QJsonValue &v : sellerArray(form, u"images"_s)) {
        const QString text = sellerValueText(v);
        if (text.isEmpty())
            continue;
        PubImage image;
        image.url = text;
        image.path = text;
        images.append(image);
    }
    title = PJ::str(form.value("title"_L1));
    desc = PJ::str(form.value("description"_L1));
    const QJsonValue rawPrice = form.value("price"_L1);
    // A missing or null price leaves the field blank instead of showing a zero.
    price = rawPrice.isUndefined() || rawPrice.isNull() ? QString() : PJ::price(PJ::dbl(rawPrice));
    const double original = PJ::dbl(form.value("original_price"_L1));
    // Zero or a negative original price counts as none, so the field stays blank.
    originalPrice = original > 0 ? PJ::price(original) : QString();
    // Negative quantities are clamped to zero; for example, -3 shows as "0".
    quantity = QString::number(std::max<qint64>(0, PJ::integer(form.value("quantity"_L1))));
    brand = PJ::str(form.value("brand"_L1));
    address = PJ::str(form.value("address"_L1));
    condition = PJ::str(form.value("condition"_L1));
    if (condition.isEmpty())
        condition = u"全新"_s;
    skuRows.clear();
    const QJsonValue rows = form.value("sku_rows"_L1);
    // SKU rows are taken only if every element is an object. One malformed row drops them all, and
    // the item is then edited and sent with a single price and quantity.
    bool allObjects = rows.isArray();
    for (const QJsonValue &row : rows.toArray())
        allObjects = allObjects && row.isObject();
    if (allObjects) {
        for (const QJsonValue &row : rows.toArray()) {
            const QJsonObject o = row.toObject();
            SkuEdit edit;
            const QJsonValue specs = o.value("specs"_L1);
            edit.specs = specs.isObject() ? specs.toObject() : QJsonObject();
            QStringList values;
            // Spec values are joined in the JSON object's key order, which is sorted; for example,
            // specs {color: red, size: 42} read "red / 42".
            for (auto it = edit.specs.constBegin(); it != edit.specs.constEnd(); ++it)
                values.append(sellerValueText(it.value()));
            edit.text = values.join(u" / "_s);
            edit.price = PJ::price(PJ::dbl(o.value("price"_L1)));
            edit.stock = QString::number(PJ::integer(o.value("stock"_L1)));
            skuRows.append(edit);
        }
    }
    // The shipping choice stays what the operator picked.
    m_baseline = fields();
}

// The texts keep a fixed order and are compared position by position. SKU rows contribute only
// their price and stock, so their specs and text never count as edits.
SellerItemEditModel::Fields SellerItemEditModel::fields() const
{
    Fields now;
    now.images = images;
    now.texts = {title, desc, price, originalPrice, quantity, brand, condition, address, shippingChoice};
    for (const SkuEdit &row : skuRows)
        now.skus << row.price << row.stock;
    return now;
}

QCoro::Task<void> SellerItemEditModel::load()
{
    const QPointer<SellerItemEditModel> self(this);
    // Each load takes a new generation number. An older request that finishes later sees a
    // different number and leaves the fields alone.
    const int generation = ++m_loadGeneration;
    m_loading = true;
    m_loadError.reset();
    Q_EMIT changed();
    std::optional<QJsonObject> form;
    std::optional<QString> failure;
    try {
        QCoro::Task<QJsonObject> request = API::sellerEditForm(m_item.cookieId, m_item.itemId);
        form = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    // The same check also stops the coroutine when the model was destroyed while it was waiting,
    // because `self` then reads null.
    if (!self || generation != m_loadGeneration)
        co_return;
    if (form) {
        fill(*form);
        Q_EMIT fieldsLoaded();
    } else {
        // A failure leaves the previous fields and baseline untouched and sets only `loadError`.
        m_loadError = failure.value_or(QString());
    }
    m_loading = false;
    Q_EMIT changed();
}

std::variant<QString, SellerItemEditModel::Outgoing> SellerItemEditModel::outgoing() const
{
    // The checks run in a fixed order and the first one that fails returns its message: title,
    // description, description length, images, address, then prices and stock.
    const QString trimmedTitle = title.trimmed();
    const QString trimmedDesc = desc.trimmed();
    if (trimmedTitle.isEmpty())
        return u"请填写商品标题"_s;
    if (trimmedDesc.isEmpty())
        return u"请填写商品描述"_s;
    // The limit counts code points rather than UTF-16 units, so a character outside the Basic
    // Multilingual Plane counts once.
    if (trimmedDesc.toUcs4().size() > kDescriptionLimit)
        return u"商品描述不能超过 5000 字"_s;
    if (images.isEmpty())
        return u"请至少保留一张商品图片"_s;
    const QString trimmedAddress = Blanks::trimmed(address);
    if (trimmedAddress.isEmpty())
        return u"请填写宝贝所在地"_s;

    qint64 sentCents = 0;
    // With SKU rows, the top-level quantity stays 1 and the top-level price is the first row's
    // amount.
    qint64 sentQuantity = 1;
    QJsonArray rows;
    if (!skuRows.isEmpty()) {
        const MoneyCents::Field rowField{u"规格价格"_s, u"请填写每个规格的有效价格和整数库存"_s};
        for (const SkuEdit &row : skuRows) {
            const std::variant<qint64, QString> p = MoneyCents::read(row.price, rowField);
            const std::optional<qint64> s = ItemNumbers::stock(row.stock);
            // Stock is checked before price. A bad stock returns the rows' shared message, while a
            // bad price returns whatever `MoneyCents::read` refused with.
            if (!s)
                return rowField.invalid;
            if (const QString *refused = std::get_if<QString>(&p))
                return *refused;
            if (rows.isEmpty())
                sentCents = std::get<qint64>(p);
            rows.append(QJsonObject{
                {u"specs"_s, row.specs}, {u"price"_s, MoneyCents::yuan(std::get<qint64>(p))}, {u"stock"_s, *s}});
        }
    } else {
        const std::variant<qint64, QString> p = MoneyCents::read(price, {u"价格"_s, u"请填写有效价格"_s});
        if (const QString *refused = std::get_if<QString>(&p))
            return *refused;
        const std::optional<qint64> q = ItemNumbers::stock(quantity);
        if (!q)
            return u"库存必须是整数"_s;
        sentCents = std::get<qint64>(p);
        sentQuantity = *q;
    }

    // An empty original price means none; any other text is an amount or
    // refused.
    QJsonValue sentOriginal(QJsonValue::Null);
    if (!MoneyCents::isBlank(originalPrice)) {
        const std::variant<qint64, QString> o = MoneyCents::read(originalPrice, {u"原价"_s, u"请填写有效原价"_s});
        if (const QString *refused = std::get_if<QString>(&o))
            return *refused;
        sentOriginal = MoneyCents::yuan(std::get<qint64>(o));
    }

    // Keys that the editor never shows are copied from the fetched form so that the form goes back
    // whole.
    QJsonObject payload;
    for (const QString &key : {u"platform_category_id"_s, u"platform_category_name"_s,
                               u"platform_channel_category_id"_s, u"platform_channel_category_name"_s,
                               u"platform_leaf_id"_s, u"platform_tb_category_id"_s, u"address_expected_text"_s})
        payload.insert(key, sellerTextOrNull(m_form, key));
    for (const QString &key : {u"platform_attributes"_s, u"videos"_s, u"specifications"_s})
        payload.insert(key, sellerArray(m_form, key));
    // `support_pickup` falls back to the given false when the form has no usable value.
    payload.insert(u"support_pickup"_s, PJ::boolean(m_form.value("support_pickup"_L1), false));
    payload.insert(u"title"_s, trimmedTitle);
    payload.insert(u"description"_s, trimmedDesc);
    payload.insert(u"price"_s, MoneyCents::yuan(sentCents));
    payload.insert(u"original_price"_s, sentOriginal);
    QJsonArray urls;
    for (const PubImage &image : images)
        urls.append(image.url);
    payload.insert(u"images"_s, urls);
    payload.insert(u"sku_rows"_s, rows);
    payload.insert(u"quantity"_s, sentQuantity);
    payload.insert(u"address"_s, trimmedAddress);
    const QString trimmedBrand = Blanks::trimmed(brand);
    // A blank brand is sent as null instead of as an empty string.
    payload.insert(u"brand"_s, trimmedBrand.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmedBrand));
    payload.insert(u"condition"_s, condition);
    // With "keep", the fetched method and its postage go back; any method the operator picked goes
    // with a postage of 0.
    const bool keep = shippingChoice == u"keep"_s;
    payload.insert(u"shipping_method"_s, keep ? initialShipping() : shippingChoice);
    payload.insert(u"postage"_s, keep ? QJsonValue(PJ::dbl(m_form.value("postage"_L1))) : QJsonValue(0));

    Outgoing out;
    out.payload = payload;
    // The updated item starts from the item held by the model, so fields this form does not edit
    // keep their values.
    out.updated = m_item;
    out.updated.title = trimmedTitle;
    out.updated.detail = trimmedDesc;
    out.updated.price = MoneyCents::text(sentCents);
    // With SKU rows the item's quantity stays as it was, because the quantity sent is only the
    // placeholder 1.
    if (skuRows.isEmpty())
        out.updated.quantity = QString::number(sentQuantity);
    if (!images.isEmpty())
        out.updated.image = images.first().url;
    return out;
}

QCoro::Task<void> SellerItemEditModel::save()
{
    // Validation runs before any state changes, so a refused save only shows its message and never
    // toggles the saving state.
    std::variant<QString, Outgoing> checked = outgoing();
    if (const QString *refused = std::get_if<QString>(&checked)) {
        setError(*refused);
        Q_EMIT changed();
        co_return;
    }
    const Outgoing out = std::get<Outgoing>(std::move(checked));
    // The fields as this save sends them; typing goes on while it is out.
    const Fields sent = fields();
    // The callback is copied before the await so it can still run if the model is destroyed during
    // the request.
    const SavedAction onSaved = m_onSaved;
    const QPointer<SellerItemEditModel> self(this);
    setSaving(true);
    setError(std::nullopt);
    Q_EMIT changed();
    std::optional<QString> failure;
    try {
        QCoro::Task<QString> request = API::saveSellerItem(m_item.cookieId, m_item.itemId, out.payload);
        co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!failure && onSaved)
        onSaved(out.updated); // handed on even when the form is gone
    if (!self)
        co_return;
    if (failure) {
        setError(*failure);
    } else {
        m_item = out.updated;
        // The baseline becomes what was sent rather than the current fields, so typing done during
        // the request still counts as an edit afterwards.
        m_baseline = sent;
        // Without a handle the form stands alone and closes itself. A receiver of `closeRequested`
        // may delete the model, which is why `self` is checked again.
        if (!m_handle) {
            Q_EMIT closeRequested();
            if (!self)
                co_return;
        }
    }
    // After a failure the fields and baseline are kept, so the edits stay pending for another try.
    setSaving(false);
    Q_EMIT changed();
}

#include "moc_SellerItemEditModel.cpp"
