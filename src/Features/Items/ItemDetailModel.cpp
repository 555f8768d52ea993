/*
 * Holds the detail page's item in a shared_ptr, so coroutines and the editors' callbacks can still
 * write the item and announce it on ShopItemEvents after the model is gone. setFlag shows the new
 * flag at once, marks it in m_pending and, on failure, puts back only that flag. run carries out
 * one confirmed action while m_busy is set. patcher is the base of the three saved actions.
 * Results reach the page through changed, through alertRaised with m_alert, and through
 * dismissRequested after a local delete.
 */
#include "Features/Items/ItemDetailModel.h"

#include "Core/AccountNames.h"
#include "Core/APIError.h"
#include "Core/Services/AccountServices.h"
#include "Core/Services/ShopItemServices.h"
#include "Features/Items/ShopItemEvents.h"

#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

ItemDetailModel::ItemDetailModel(ShopItem item, QObject *parent)
    : QObject(parent)
    , m_item(std::make_shared<ShopItem>(std::move(item)))
{
}

ItemDetailModel::ConfirmText ItemDetailModel::confirmText(Confirm confirm)
{
    switch (confirm) {
    case Confirm::offline:
        return {u"下架商品"_s, u"下架这个商品？"_s, u"会调用闲鱼接口把商品下架。"_s, u"下架"_s, false};
    case Confirm::deleteXianyu:
        return {u"删除平台商品"_s, u"删除闲鱼平台上的这个商品？"_s, u"平台商品会被删除，本地记录保留。此操作不可恢复。"_s,
                u"删除"_s, true};
    case Confirm::deleteLocal:
        return {u"删除本地记录"_s, u"只删除本地记录？"_s, u"不会影响闲鱼上的商品，同步后可能重新出现。"_s, u"删除"_s, true};
    }
    // Reached only for a value outside the enum, and then every text is empty.
    return {};
}

bool ItemDetailModel::flagValue(const ShopItem &item, Flag flag)
{
    // Any flag other than multiQuantity reads isMultiSpec.
    return flag == Flag::multiQuantity ? item.multiQuantityDelivery : item.isMultiSpec;
}

void ItemDetailModel::setAccountName(const QString &name)
{
    if (name == m_accountName)
        return;
    m_accountName = name;
    Q_EMIT changed();
}

QCoro::Task<void> ItemDetailModel::loadAccountName()
{
    const QString id = m_item->cookieId;
    // A name that is already known skips the request, and an item without an account id has
    // nothing to look up.
    if (id.isEmpty() || !m_accountName.isEmpty())
        co_return;
    const QPointer<ItemDetailModel> self(this);
    std::optional<Account> account;
    try {
        QCoro::Task<std::optional<Account>> request = API::account(id);
        account = co_await std::move(request);
    } catch (const APIError &) {
        co_return; // the chat's name for the account stands in
    }
    // The page may show another item by now; its account is not this one.
    if (!self || !account || !m_accountName.isEmpty() || m_item->cookieId != id)
        co_return;
    setAccountName(AccountNames::of(*account));
}

void ItemDetailModel::clearAlert()
{
    m_alert.reset();
}

void ItemDetailModel::raise(const QString &title, const QString &message, ResultAlert::Outcome outcome)
{
    m_alert = ResultAlert(title, message, outcome);
    Q_EMIT changed();
    Q_EMIT alertRaised();
}

QCoro::Task<void> ItemDetailModel::setFlag(Flag flag, bool on)
{
    // A second toggle while the same flag's request runs is ignored, and so is a request for the
    // value already shown, so before always differs from on.
    if (flagPending(flag) || flagValue(*m_item, flag) == on)
        co_return;
    const QPointer<ItemDetailModel> self(this);
    // This local copy keeps the item alive across the await even if the model is destroyed.
    const std::shared_ptr<ShopItem> item = m_item;
    const bool before = flagValue(*item, flag);
    const auto write = [flag](ShopItem &i, bool value) {
        if (flag == Flag::multiQuantity)
            i.multiQuantityDelivery = value;
        else
            i.isMultiSpec = value;
    };
    // Written before the request, so the switch shows the new value at once.
    write(*item, on);
    m_pending.insert(int(flag));
    Q_EMIT changed();
    // The URL segment and the JSON key both depend on the flag.
    const QString segment = flag == Flag::multiQuantity ? u"multi-quantity-delivery"_s : u"multi-spec"_s;
    const QString key = flag == Flag::multiQuantity ? u"multi_quantity_delivery"_s : u"is_multi_spec"_s;
    std::optional<QString> failure;
    try {
        QCoro::Task<void> request = API::setItemFlag(item->cookieId, item->itemId, segment, key, on);
        co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (failure)
        write(*item, before); // only this switch goes back
    // Lists follow the page's copy: on success the new flag; after a failure
    // the flag put back (another switch may have announced it meanwhile).
    Q_EMIT ShopItemEvents::shared().changed(*item);
    // Everything below uses the model, so it runs only while the model exists; the announcement
    // above runs either way.
    if (!self)
        co_return;
    m_pending.remove(int(flag));
    Q_EMIT changed();
    if (failure)
        raise(u"操作失败"_s, *failure, ResultAlert::Outcome::Failed);
}

QCoro::Task<void> ItemDetailModel::run(Confirm confirm)
{
    const QPointer<ItemDetailModel> self(this);
    const std::shared_ptr<ShopItem> item = m_item;
    // busy() reports true from here until the model handles the answer.
    m_busy = true;
    Q_EMIT changed();
    std::optional<QString> failure;
    QString message;
    try {
        switch (confirm) {
        case Confirm::offline: {
            QCoro::Task<QString> request = API::offlineItem(item->cookieId, item->itemId);
            message = co_await std::move(request);
            break;
        }
        case Confirm::deleteXianyu: {
            QCoro::Task<QString> request = API::deleteXianyuItem(item->cookieId, item->itemId);
            message = co_await std::move(request);
            break;
        }
        case Confirm::deleteLocal: {
            QCoro::Task<void> request = API::deleteLocalItem(item->cookieId, item->itemId);
            co_await std::move(request);
            break;
        }
        }
    } catch (const APIError &e) {
        failure = e.message;
    }
    // removed is announced before the self check, so lists drop the row even when the page closed
    // meanwhile.
    if (!failure && confirm == Confirm::deleteLocal)
        Q_EMIT ShopItemEvents::shared().removed(*item);
    if (!self)
        co_return;
    m_busy = false;
    Q_EMIT changed();
    // Taking the item offline or deleting it on the marketplace shows the server's message; a
    // local delete raises no alert and asks the page to close instead.
    if (failure)
        raise(u"操作失败"_s, *failure, ResultAlert::Outcome::Failed);
    else if (confirm == Confirm::offline)
        raise(u"已下架"_s, message, ResultAlert::Outcome::Saved);
    else if (confirm == Confirm::deleteXianyu)
        raise(u"已删除"_s, message, ResultAlert::Outcome::Saved);
    else
        Q_EMIT dismissRequested();
}

std::function<void(const ItemDetailModel::Patch &)> ItemDetailModel::patcher()
{
    const QPointer<ItemDetailModel> self(this);
    const std::shared_ptr<ShopItem> item = m_item;
    // The closure holds a guarded pointer and the shared item, so the patch and the announcement
    // still happen after the model is destroyed; only the page notification needs the model.
    return [self, item](const Patch &patch) {
        patch(*item);
        if (self)
            Q_EMIT self->changed();
        Q_EMIT ShopItemEvents::shared().changed(*item);
    };
}

std::function<void(const ShopItem &)> ItemDetailModel::savedAction()
{
    const auto patch = patcher();
    // Overwrites the shared item with the editor's saved copy, so every holder of the pointer sees
    // it.
    return [patch](const ShopItem &updated) { patch([&updated](ShopItem &i) { i = updated; }); };
}

std::function<void(bool, bool)> ItemDetailModel::replyAction()
{
    const auto patch = patcher();
    return [patch](bool configured, bool enabled) {
        patch([configured, enabled](ShopItem &i) {
            i.hasDefaultReply = configured;
            i.defaultReplyEnabled = enabled;
        });
    };
}

std::function<void(bool)> ItemDetailModel::promptAction()
{
    const auto patch = patcher();
    return [patch](bool hasPrompt) { patch([hasPrompt](ShopItem &i) { i.hasAIPrompt = hasPrompt; }); };
}

#include "moc_ItemDetailModel.cpp"
