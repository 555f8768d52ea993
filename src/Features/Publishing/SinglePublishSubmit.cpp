// SinglePublishModel: checking the form, the request body and sending it.
#include "Features/Publishing/SinglePublishModel.h"

#include "Core/APIError.h"
#include "Core/MoneyCents.h"
#include "Core/Services/PublishServices.h"
#include "Features/Publishing/PublishText.h"
#include "Features/Publishing/ServiceRight.h"

#include <QJsonArray>
#include <QPointer>

#include <variant>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kMaxPublishDescription = 1500;

void copyCarriedKeys(QJsonObject &body, const QJsonObject &from, const QStringList &keys)
{
    for (const QString &key : keys) {
        const QJsonValue value = from.value(key);
        if (!value.isUndefined() && !value.isNull())
            body.insert(key, value);
    }
}

} // namespace

std::optional<QString> SinglePublishModel::validate() const
{
    if (m_accountId.isEmpty() || !m_fishShop)
        return u"请先选择账号并等待能力检测完成"_s;
    const QString title = PublishText::trimmed(m_title);
    const QString desc = PublishText::trimmed(m_desc);
    if (title.isEmpty())
        return u"请填写商品标题"_s;
    if (desc.isEmpty())
        return u"请填写商品描述"_s;
    if (PublishText::graphemeCount(desc) > kMaxPublishDescription)
        return u"商品描述不能超过 1500 字"_s;
    const std::variant<PublishText::Amounts, QString> amounts = typedAmounts();
    if (const QString *refused = std::get_if<QString>(&amounts))
        return *refused;
    if (m_images.isEmpty())
        return u"请至少上传一张商品图片"_s;
    return std::nullopt;
}

std::variant<PublishText::Amounts, QString> SinglePublishModel::typedAmounts() const
{
    return PublishText::amounts(m_price, {u"价格"_s, u"请填写有效价格"_s}, m_originalPrice, m_postage,
                                m_shipping == u"fixed"_s);
}

qint64 SinglePublishModel::stock() const
{
    if (m_fishShop != true)
        return 1;
    const std::optional<qint64> typed = PublishText::parseInteger(m_quantity);
    return typed && *typed > 1 ? *typed : 1;
}

QJsonObject SinglePublishModel::body() const
{
    QJsonObject body;
    // The imported material's carried keys; a shop account also its variants
    // and videos.
    copyCarriedKeys(body, m_base, carriedKeys());
    if (m_fishShop == true)
        copyCarriedKeys(body, m_base, shopCarriedKeys());
    // The category chosen on the category tab, as it is.
    for (auto it = m_category.begin(); it != m_category.end(); ++it)
        body.insert(it.key(), it.value());

    body.insert(u"account_id"_s, m_accountId);
    body.insert(u"title"_s, PublishText::trimmed(m_title));
    body.insert(u"description"_s, PublishText::trimmed(m_desc));
    // The amounts exactly as read; a form that does not pass validate()
    // sends none of them rather than a made-up one.
    const std::variant<PublishText::Amounts, QString> read = typedAmounts();
    const PublishText::Amounts *amounts = std::get_if<PublishText::Amounts>(&read);
    if (amounts)
        body.insert(u"price"_s, MoneyCents::yuan(amounts->price));
    if (amounts && amounts->original)
        body.insert(u"original_price"_s, MoneyCents::yuan(*amounts->original));
    QJsonArray images;
    for (const PubImage &image : m_images) {
        // An upload may answer an address without a server path: then the
        // address is what the server can find the picture by.
        images.append(image.path.isEmpty() ? image.url : image.path);
    }
    body.insert(u"images"_s, images);
    const qint64 count = stock();
    body.insert(u"quantity"_s, count);
    body.insert(u"stock"_s, count);
    body.insert(u"condition"_s, m_condition);
    body.insert(u"delivery_method"_s, m_pickup && m_shipping == u"none"_s ? u"pickup"_s : u"express"_s);
    body.insert(u"support_pickup"_s, m_pickup);
    body.insert(u"shipping_method"_s, m_shipping);
    if (m_fishShop == true)
        body.insert(u"service_rights"_s, ServiceRight::codes(m_rights));
    if (m_shipping != u"fixed"_s)
        body.insert(u"postage"_s, 0.0);
    else if (amounts && amounts->postage)
        body.insert(u"postage"_s, MoneyCents::yuan(*amounts->postage));
    if (!m_address.isEmpty())
        body.insert(u"address"_s, m_address);
    if (!m_brand.isEmpty())
        body.insert(u"brand"_s, m_brand);
    return body;
}

QCoro::Task<void> SinglePublishModel::publish()
{
    if (m_publishing)
        co_return;
    if (const std::optional<QString> problem = validate()) {
        m_result = Outcome{Outcome::Kind::Failed, *problem, QString()};
        Q_EMIT changed();
        co_return;
    }
    QPointer<SinglePublishModel> self(this);
    const QJsonObject request = body();
    m_publishing = true;
    m_result.reset();
    Q_EMIT changed();
    std::optional<Outcome> outcome;
    try {
        QCoro::Task<API::PublishSingleResult> call = API::publishSingle(request, {}, m_timeout);
        const API::PublishSingleResult answer = co_await std::move(call);
        outcome = Outcome{Outcome::Kind::Ok, answer.message, answer.itemUrl};
    } catch (const APIError &e) {
        // A request that ran out of time may still have created the listing:
        // the operator looks in the log instead of publishing it twice.
        if (e.timedOut)
            outcome = Outcome{Outcome::Kind::Unknown, kUnknownOutcome, QString()};
        else if (!e.cancelled)
            outcome = Outcome{Outcome::Kind::Failed, e.message, QString()};
    }
    if (!self)
        co_return;
    m_result = outcome;
    m_publishing = false;
    Q_EMIT changed();
}
