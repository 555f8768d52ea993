/*
 * Backs the material editor with a form of public fields that the page writes directly. The form
 * is filled once from a saved material, checked by validate(), turned into a request by body() and
 * sent by save(). An edit is found by comparing fields(), which is the body plus the raw typed
 * amounts, against a snapshot. That snapshot is taken at construction, after load() and after each
 * successful save. save() awaits the server and then the opener's onSaved before emitting saved,
 * and after each await it checks that the model still exists.
 */
#include "Features/Publishing/MaterialEditModel.h"

#include "Core/APIError.h"
#include "Core/MoneyCents.h"
#include "Core/Services/MaterialCategoryServices.h"
#include "Core/Services/PublishServices.h"
#include "Features/Publishing/PublishText.h"
#include "Features/Publishing/ServiceRight.h"
#include "Features/Publishing/SinglePublishModel.h"
#include "Models/Lenient.h"

#include <QJsonArray>
#include <QPointer>

#include <variant>

using namespace Qt::StringLiterals;

MaterialEditModel::MaterialEditModel(std::optional<Material> material, QObject *parent)
    : QObject(parent)
    , m_material(std::move(material))
{
    // Snapshot of the defaults, so an untouched new form reports no edits; load() retakes it for a
    // saved material.
    m_pristine = fields();
}

QJsonObject MaterialEditModel::fields() const
{
    // The raw strings go in beside the body because body() drops an unreadable price and replaces
    // an unreadable quantity with 1, which would otherwise hide those edits.
    QJsonObject typed = body();
    typed.insert(u"typed_price"_s, price);
    typed.insert(u"typed_original_price"_s, originalPrice);
    typed.insert(u"typed_quantity"_s, quantity);
    typed.insert(u"typed_postage"_s, postage);
    typed.insert(u"typed_delivery"_s, delivery);
    return typed;
}

const QList<MaterialEditModel::ShippingOption> &MaterialEditModel::shippingOptions()
{
    static const QList<ShippingOption> list = {
        {u"free"_s, u"包邮"_s, u"运费由卖家承担"_s},
        {u"distance"_s, u"不包邮 - 按距离付费"_s, u"运费由平台按买家距离计算"_s},
        {u"fixed"_s, u"不包邮 - 固定邮费"_s, u"卖家设置统一邮费"_s},
        {u"none"_s, u"无需邮寄"_s, u"虚拟商品 / 无需物流"_s},
    };
    return list;
}

const QStringList &MaterialEditModel::tabTitles()
{
    static const QStringList titles = {u"基础信息"_s, u"发货设置"_s, u"闲鱼类目"_s, u"服务承诺"_s, u"其他设置"_s};
    return titles;
}

void MaterialEditModel::load()
{
    if (m_loaded)
        return;
    // Set before the material check, so a new form also counts as loaded and later calls do
    // nothing.
    m_loaded = true;
    if (!m_material)
        return;
    const Material &m = *m_material;
    images.clear();
    for (const QString &url : m.images) {
        PubImage image;
        image.url = url;
        image.path = url;
        images.append(image);
    }
    title = m.title;
    desc = m.description;
    // A stored amount of zero or less leaves the field empty rather than showing it.
    price = m.price > 0 ? PJ::price(m.price) : QString();
    originalPrice = m.originalPrice > 0 ? PJ::price(m.originalPrice) : QString();
    quantity = QString::number(m.quantity);
    // A condition the single publish form does not offer falls back to "全新".
    condition = SinglePublishModel::conditions().contains(m.condition) ? m.condition : u"全新"_s;
    delivery = m.deliveryMethod;
    shipping = m.shippingMethod;
    pickup = PJ::boolean(m.raw.value("support_pickup"_L1), false);
    rights = ServiceRight::parse(m.raw.value("service_rights"_L1));
    postage = PJ::price(m.postage);
    address = m.address;
    brand = m.brand;
    remark = m.remark;
    categoryId = PJ::integer(m.raw.value("material_category_id"_L1));
    // Retaken after filling so the filled form is not itself seen as an edit. fieldsReplaced comes
    // before changed so the inputs are rewritten first.
    m_pristine = fields();
    Q_EMIT fieldsReplaced();
    Q_EMIT changed();
}

QCoro::Task<void> MaterialEditModel::loadCategories()
{
    QPointer<MaterialEditModel> self(this);
    QList<MaterialCategory> list;
    try {
        QCoro::Task<API::MaterialCategoryList> request = API::materialCategories();
        list = (co_await std::move(request)).list;
    } catch (const APIError &) {
        // The choice offers only its first entry.
    }
    if (!self)
        co_return;
    // A failed request still calls setCategories with the empty list, which replaces any
    // categories shown before.
    setCategories(list);
}

void MaterialEditModel::setCategories(const QList<MaterialCategory> &categories)
{
    m_categories = categories;
    Q_EMIT changed();
}

QString MaterialEditModel::categoryHint() const
{
    if (m_categories.isEmpty())
        return u"还没有分类，请先在素材库右上角「分类」里新建"_s;
    // Three cases. With no categories at all, the first hint shows. When the chosen id is found,
    // its links are counted, for example "图片库文件夹 2 个 · 智能体 1 个 · 卡券 0 个…". An id not in the list,
    // including 0, gets the general hint.
    for (const MaterialCategory &c : m_categories) {
        if (c.id != categoryId)
            continue;
        return u"图片库文件夹 "_s + QString::number(c.imagePackIds.size()) + u" 个 · 智能体 "_s
               + QString::number(c.agentIds.size()) + u" 个 · 卡券 "_s + QString::number(c.cardIds.size())
               + u" 个（在分类里统一关联，改分类即批量生效）"_s;
    }
    return u"图片库文件夹、智能体、卡券统一在分类里关联，改分类即批量生效"_s;
}

QString MaterialEditModel::platformCategoryText() const
{
    if (!m_material)
        return {};
    // A path such as ["A", "B"] reads "A > B"; without a path the bare category name is used.
    if (!m_material->categoryPath.isEmpty())
        return m_material->categoryPath.join(u" > "_s);
    return m_material->categoryName;
}

bool MaterialEditModel::showsMediaNotice() const
{
    return m_material && (m_material->hasSpecs() || m_material->videoCount() > 0);
}

std::variant<PublishText::Amounts, QString> MaterialEditModel::typedAmounts() const
{
    // The last argument makes the postage count only when shipping is "fixed".
    return PublishText::amounts(price, {u"售价"_s, u"请填写有效的售价"_s}, originalPrice, postage,
                                shipping == u"fixed"_s);
}

std::optional<QString> MaterialEditModel::validate() const
{
    // The checks run in this order, and only the first failure is returned.
    if (categoryId < 1)
        return u"请选择素材分类"_s;
    const QString t = PublishText::trimmed(title);
    const QString d = PublishText::trimmed(desc);
    if (t.isEmpty())
        return u"请填写商品标题"_s;
    if (d.isEmpty())
        return u"请填写商品描述"_s;
    // Length is counted in graphemes of the trimmed text, not in code units.
    if (PublishText::graphemeCount(d) > kMaxDescription)
        return u"商品描述不能超过 1500 字"_s;
    const std::variant<PublishText::Amounts, QString> amounts = typedAmounts();
    if (const QString *refused = std::get_if<QString>(&amounts))
        return *refused;
    const std::optional<qint64> q = PublishText::parseInteger(quantity);
    // A quantity that is unreadable or below 1, such as "0", is refused here, although body()
    // would send 1.
    if (!q || *q < 1)
        return u"库存至少为 1"_s;
    return std::nullopt;
}

QJsonObject MaterialEditModel::body() const
{
    QJsonObject body;
    body.insert(u"title"_s, PublishText::trimmed(title));
    body.insert(u"description"_s, PublishText::trimmed(desc));
    // The amounts exactly as read; a form that does not pass validate()
    // sends none of them rather than a made-up one.
    const std::variant<PublishText::Amounts, QString> read = typedAmounts();
    const PublishText::Amounts *amounts = std::get_if<PublishText::Amounts>(&read);
    if (amounts)
        body.insert(u"price"_s, MoneyCents::yuan(amounts->price));
    body.insert(u"quantity"_s, PublishText::parseInteger(quantity).value_or(1));
    body.insert(u"condition"_s, condition);
    body.insert(u"support_pickup"_s, pickup);
    QJsonArray pictures;
    for (const PubImage &image : images)
        pictures.append(image.url);
    body.insert(u"images"_s, pictures);
    // The delivery method is derived, not taken from the typed `delivery` field: it is "pickup"
    // only when pickup is ticked and nothing is shipped, and "express" otherwise.
    body.insert(u"delivery_method"_s, pickup && shipping == u"none"_s ? u"pickup"_s : u"express"_s);
    body.insert(u"shipping_method"_s, shipping);
    // Postage is 0 for every method but "fixed". A fixed postage that does not read as an amount
    // is left out.
    if (shipping != u"fixed"_s)
        body.insert(u"postage"_s, qint64(0));
    else if (amounts && amounts->postage)
        body.insert(u"postage"_s, MoneyCents::yuan(*amounts->postage));
    body.insert(u"address"_s, address);
    body.insert(u"brand"_s, brand);
    body.insert(u"remark"_s, remark);
    body.insert(u"material_category_id"_s, categoryId);
    body.insert(u"service_rights"_s, ServiceRight::codes(rights));
    // A new material simply omits an empty original price.
    if (amounts && amounts->original)
        body.insert(u"original_price"_s, MoneyCents::yuan(*amounts->original));
    else if (amounts && m_material)
        body.insert(u"original_price"_s, QJsonValue::Null); // an emptied field clears it on the server
    // A platform category picked again replaces what the form says.
    for (auto it = category.begin(); it != category.end(); ++it)
        body.insert(it.key(), it.value());
    return body;
}

QCoro::Task<void> MaterialEditModel::save()
{
    // A failed check sets the error without sending anything and without touching the saving
    // state.
    if (const std::optional<QString> problem = validate()) {
        m_error = problem;
        Q_EMIT changed();
        co_return;
    }
    QPointer<MaterialEditModel> self(this);
    const QJsonObject request = body();
    // The fields as this save sends them; typing goes on while it is out.
    const QJsonObject sent = fields();
    // A new material is sent without an id.
    const std::optional<qint64> id = m_material ? std::optional<qint64>(m_material->id) : std::nullopt;
    m_saving = true;
    m_error.reset();
    Q_EMIT changed();
    std::optional<QString> failure;
    try {
        QCoro::Task<void> call = API::saveMaterial(id, request);
        co_await std::move(call);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    if (failure) {
        m_error = failure;
        m_saving = false;
        Q_EMIT changed();
        co_return;
    }
    // The snapshot becomes what was sent, not the current fields, so typing done during the save
    // still counts as an edit afterwards.
    m_pristine = sent;
    if (m_onSaved) {
        QCoro::Task<void> after = m_onSaved();
        co_await std::move(after);
        if (!self)
            co_return;
    }
    Q_EMIT saved();
    // A slot connected to saved may delete the model, hence this check before m_saving is touched.
    if (!self)
        co_return;
    m_saving = false;
    Q_EMIT changed();
}
