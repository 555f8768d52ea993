/*
 * Holds the single-publish form's state and the rules that tie it to the chosen account's
 * capability. An owned PublishAccountsVM supplies the accounts; start and its accountsChanged
 * signal pick a default, setAccountId starts checkCapability, and the answer reaches setFishShop,
 * which puts the typed stock aside or brings it back and drops template shipping for an ordinary
 * account. Tabs, shipping options and hint texts are computed on read from m_fishShop, with an
 * unknown capability read as a shop account. apply overwrites the fields from a material;
 * changed() asks for a re-render and fieldsReplaced() for the inputs to be rewritten.
 */
#include "Features/Publishing/SinglePublishModel.h"

#include "Core/AccountNames.h"
#include "Core/APIError.h"
#include "Core/Services/PublishServices.h"
#include "Features/Publishing/PublishAccountsVM.h"
#include "Features/Publishing/ServiceRight.h"
#include "Models/Lenient.h"

#include <QJsonArray>
#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

SinglePublishModel::SinglePublishModel(QObject *parent)
    : QObject(parent)
    , m_accounts(new PublishAccountsVM(this))
    , m_timeout(API::kPublishTimeout)
{
    // A load that finishes after start() gave up (another owner's load was
    // running) still chooses the default account.
    connect(m_accounts, &PublishAccountsVM::accountsChanged, this, [this] {
        // pickDefaultAccount returns at once when an account is already chosen, so a later load
        // never replaces the user's choice.
        pickDefaultAccount();
        Q_EMIT changed();
    });
}

const QStringList &SinglePublishModel::conditions()
{
    // apply falls back to the first entry for a condition that is not in this list.
    static const QStringList list = {u"全新"_s, u"99新"_s, u"95新"_s, u"9成新"_s, u"8成新"_s, u"7成新以下"_s};
    return list;
}

const QList<SinglePublishModel::ShippingOption> &SinglePublishModel::allShippingOptions()
{
    // shippingOptions filters out the "template" entry for an ordinary account.
    static const QList<ShippingOption> list = {
        {u"free"_s, u"包邮"_s, u"运费由卖家承担"_s},
        {u"distance"_s, u"不包邮 - 按距离付费"_s, u"运费由平台按买家距离计算"_s},
        {u"fixed"_s, u"不包邮 - 固定邮费"_s, u"卖家设置统一邮费"_s},
        {u"none"_s, u"无需邮寄"_s, u"虚拟商品 / 无需物流"_s},
        {u"template"_s, u"运费模板"_s, u"使用店铺已设置的运费模板"_s},
    };
    return list;
}

const QStringList &SinglePublishModel::carriedKeys()
{
    // body() copies these from the imported material only when they are present and not null.
    static const QStringList keys = {
        u"category"_s,
        u"platform_category_id"_s,
        u"platform_category_name"_s,
        u"platform_channel_category_id"_s,
        u"platform_channel_category_name"_s,
        u"platform_leaf_id"_s,
        u"platform_tb_category_id"_s,
        u"platform_category_path"_s,
        u"platform_attributes"_s,
        u"category_source"_s,
        u"category_confidence"_s,
        u"address_expected_text"_s,
        u"support_pickup"_s,
    };
    return keys;
}

const QStringList &SinglePublishModel::shopCarriedKeys()
{
    static const QStringList keys = {u"videos"_s, u"specifications"_s, u"sku_rows"_s};
    return keys;
}

QCoro::Task<void> SinglePublishModel::start()
{
    QPointer<SinglePublishModel> self(this);
    QCoro::Task<void> load = m_accounts->load();
    co_await std::move(load);
    if (!self)
        co_return;
    // The accountsChanged handler may already have chosen an account, in which case this call does
    // nothing.
    pickDefaultAccount();
    Q_EMIT changed();
}

void SinglePublishModel::pickDefaultAccount()
{
    if (!m_accountId.isEmpty())
        return;
    const QList<Account> &list = m_accounts->accounts();
    if (list.isEmpty())
        return;
    // For example, accounts [disabled A, enabled B] choose B, while an all-disabled list chooses
    // A, the first.
    const auto enabled = std::find_if(list.begin(), list.end(), [](const Account &a) { return a.enabled; });
    setAccountId(enabled != list.end() ? enabled->id : list.first().id);
}

void SinglePublishModel::setAccountId(const QString &id)
{
    // Choosing the same id again starts no new capability check.
    if (id == m_accountId)
        return;
    m_accountId = id;
    Q_EMIT changed();
    // The returned task is not awaited: it runs until its server call suspends, then setAccountId
    // returns while the check continues.
    checkCapability();
}

QCoro::Task<void> SinglePublishModel::checkCapability()
{
    if (m_accountId.isEmpty())
        co_return;
    QPointer<SinglePublishModel> self(this);
    // The id is captured so that an answer arriving after the user picked another account is
    // discarded below.
    const QString requested = m_accountId;
    m_checkingCap = true;
    m_capError.reset();
    // Resetting to unknown before the call shows the shop layout and disables saving while the
    // check runs; the fields keep their values because setFishShop returns early for nullopt.
    setFishShop(std::nullopt);
    Q_EMIT changed();
    std::optional<bool> answer;
    QString failure;
    // A failure keeps only its text; answer stays empty, so the branch below records m_capError
    // instead of a capability.
    try {
        QCoro::Task<bool> request = API::isFishShop(requested);
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    // If another account was chosen meanwhile, neither the answer nor the error is applied.
    if (m_accountId == requested) {
        if (answer)
            setFishShop(*answer);
        else
            m_capError = failure;
    }
    m_checkingCap = false;
    Q_EMIT changed();
}

void SinglePublishModel::setFishShop(std::optional<bool> fishShop)
{
    // The same value again changes nothing, so repeated answers never put stock aside or bring it
    // back twice.
    if (fishShop == m_fishShop)
        return;
    m_fishShop = fishShop;
    if (!fishShop)
        return;
    // A shop account gets back the stock put aside: quantity "5", forced to "1" for an ordinary
    // account, returns to "5". With nothing put aside, the typed stock stays.
    if (*fishShop) {
        if (m_fishQuantity) {
            m_quantity = *m_fishQuantity;
            m_fishQuantity.reset();
            Q_EMIT fieldsReplaced();
        }
        return;
    }
    // The stash is filled only when empty, so a second switch to an ordinary account (through an
    // unknown capability) does not overwrite the kept stock with the forced "1".
    if (!m_fishQuantity)
        m_fishQuantity = m_quantity;
    m_quantity = u"1"_s;
    // Template shipping is not offered to an ordinary account, so it becomes free shipping;
    // clampTab moves a selected tab 3 (service promises) to 2.
    if (m_shipping == u"template"_s)
        m_shipping = u"free"_s;
    clampTab();
    Q_EMIT fieldsReplaced();
}

void SinglePublishModel::clampTab()
{
    m_tab = shownTab();
}

QStringList SinglePublishModel::tabs() const
{
    QStringList list{u"基础信息"_s, u"发货设置"_s, u"闲鱼类目"_s};
    if (showsShopLayout())
        list.append(u"服务承诺"_s);
    return list;
}

int SinglePublishModel::shownTab() const
{
    // The shop layout has four tabs and the ordinary one three; for example, a stored m_tab of 3
    // with an ordinary account shows tab 2.
    const int last = showsShopLayout() ? 3 : 2;
    return std::clamp(m_tab, 0, last);
}

QList<SinglePublishModel::ShippingOption> SinglePublishModel::shippingOptions() const
{
    QList<ShippingOption> out;
    for (const ShippingOption &option : allShippingOptions()) {
        if (option.code != u"template"_s || showsShopLayout())
            out.append(option);
    }
    return out;
}

QString SinglePublishModel::capabilityText() const
{
    // The texts are chosen in order of precedence: a running check, its error, a failed account
    // load, no capability yet, then the capability's own description.
    if (m_checkingCap)
        return u"正在检测账号发布能力…"_s;
    if (m_capError)
        return *m_capError;
    if (accountsFailed())
        return m_accounts->failureText();
    if (!m_fishShop)
        return u"请选择发布账号"_s;
    return *m_fishShop ? u"鱼小铺账号：支持多规格、视频、独立库存"_s : u"普通卖家账号：库存固定为 1，不支持多规格 / 视频"_s;
}

bool SinglePublishModel::accountsFailed() const
{
    // A load failure counts only while no account is chosen and none was loaded; an error from a
    // reload while accounts are listed is not reported here.
    return m_accountId.isEmpty() && m_accounts->accounts().isEmpty() && m_accounts->error().has_value();
}

bool SinglePublishModel::isSaveDisabled() const
{
    // Saving stays disabled during a check and until a capability is known, which also covers a
    // failed check.
    return m_checkingCap || !m_fishShop || m_accountId.isEmpty();
}

QString SinglePublishModel::errorLine() const
{
    // Ok and Unknown (timed-out) outcomes give no error line.
    if (m_result && m_result->kind == Outcome::Kind::Failed)
        return m_result->message;
    return {};
}

std::optional<QUrl> SinglePublishModel::itemLink() const
{
    if (!m_result || !m_result->ok() || m_result->url.isEmpty())
        return std::nullopt;
    const QUrl url(m_result->url, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http"_s && scheme != u"https"_s))
        return std::nullopt;
    return url;
}

QString SinglePublishModel::mediaNote() const
{
    const auto listed = [this](const QString &key) {
        // Only a non-empty JSON array under the key counts; an empty array or any other type
        // counts as none.
        const QJsonValue v = m_base.value(key);
        return v.isArray() && !v.toArray().isEmpty();
    };
    if (!listed(u"specifications"_s) && !listed(u"videos"_s))
        return {};
    return showsShopLayout() ? u"素材里的多规格、视频会一并发布。"_s : u"素材里的多规格 / 视频在普通卖家账号上会被忽略。"_s;
}

QString SinglePublishModel::accountLabel(const QString &id, const QString &remark)
{
    // The id and remark are wrapped in an Account so the label follows the same AccountNames rule
    // as elsewhere.
    Account named;
    named.id = id;
    named.remark = remark;
    return AccountNames::of(named);
}

void SinglePublishModel::apply(const Material &material)
{
    // The raw material is kept whole for body() to copy carried keys from; any category chosen
    // earlier is cleared.
    m_base = material.raw;
    m_category = QJsonObject();
    // A category path ["A", "B"] becomes "A > B"; an empty path falls back to the category name.
    m_importedCategory = material.categoryPath.isEmpty() ? material.categoryName
                                                         : material.categoryPath.join(u" > "_s);
    m_images.clear();
    for (const QString &image : material.images)
        m_images.append(PubImage{QUuid::createUuid(), image, image});
    m_title = material.title;
    m_desc = material.description;
    m_price = PJ::price(material.price);
    // An original price of zero or below leaves the field empty.
    m_originalPrice = material.originalPrice > 0 ? PJ::price(material.originalPrice) : QString();
    m_quantity = QString::number(material.quantity);
    m_condition = conditions().contains(material.condition) ? material.condition : u"全新"_s;
    m_shipping = material.shippingMethod;
    m_pickup = PJ::boolean(material.raw.value(u"support_pickup"_s), false);
    m_rights = ServiceRight::parse(material.raw.value(u"service_rights"_s));
    m_postage = PJ::price(material.postage);
    m_address = material.address;
    m_brand = material.brand;
    // Only a known ordinary account applies its limits here, as setFishShop would: the material's
    // quantity is put aside and 1 is shown. While the capability is unknown or a shop, the
    // material's quantity is shown as is.
    if (m_fishShop == false) {
        m_fishQuantity = QString::number(material.quantity);
        m_quantity = u"1"_s;
        if (m_shipping == u"template"_s)
            m_shipping = u"free"_s;
    }
    Q_EMIT fieldsReplaced();
    Q_EMIT changed();
}

// Plain edits.

void SinglePublishModel::setImages(const QList<PubImage> &images)
{
    m_images = images;
    Q_EMIT changed();
}

void SinglePublishModel::setTitle(const QString &title)
{
    m_title = title;
    Q_EMIT changed();
}

void SinglePublishModel::setDescription(const QString &description)
{
    m_desc = description;
    Q_EMIT changed();
}

void SinglePublishModel::setPrice(const QString &price)
{
    m_price = price;
    Q_EMIT changed();
}

void SinglePublishModel::setOriginalPrice(const QString &price)
{
    m_originalPrice = price;
    Q_EMIT changed();
}

void SinglePublishModel::setQuantity(const QString &quantity)
{
    m_quantity = quantity;
    Q_EMIT changed();
}

void SinglePublishModel::setCondition(const QString &condition)
{
    m_condition = condition;
    Q_EMIT changed();
}

void SinglePublishModel::setShipping(const QString &code)
{
    m_shipping = code;
    Q_EMIT changed();
}

void SinglePublishModel::setRights(const QSet<QString> &rights)
{
    m_rights = rights;
    Q_EMIT changed();
}

void SinglePublishModel::setPickup(bool pickup)
{
    m_pickup = pickup;
    Q_EMIT changed();
}

void SinglePublishModel::setPostage(const QString &postage)
{
    m_postage = postage;
    Q_EMIT changed();
}

void SinglePublishModel::setAddress(const QString &address)
{
    m_address = address;
    Q_EMIT changed();
}

void SinglePublishModel::setBrand(const QString &brand)
{
    m_brand = brand;
    Q_EMIT changed();
}

void SinglePublishModel::setCategory(const QJsonObject &fields)
{
    m_category = fields;
    Q_EMIT changed();
}

void SinglePublishModel::setTab(int tab)
{
    // Any index is stored without clamping; shownTab clamps it on read, and setFishShop clamps the
    // stored value for an ordinary account.
    if (tab == m_tab)
        return;
    m_tab = tab;
    Q_EMIT changed();
}
