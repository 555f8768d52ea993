/*
 * Edits one account's list of delivery-block rules and the items that each rule may exclude.
 * load() asks for the rules and the item list together, shows the rules as soon as they arrive,
 * and counts the load as failed only when the rules fail. The per-rule setters reach a rule by
 * index through rule(), change one field, and announce it with ruleChanged() and changed() via
 * touched(). The static helpers map a rule code to a Kind and derive the labels shown for each
 * scope. save() checks the reason length of each enabled rule and sends the whole list.
 */
#include "Features/Accounts/DeliveryBlockRulesModel.h"

#include "Core/APIError.h"
#include "Core/Services/AutomationServices.h"
#include "Core/Services/ItemSelectionServices.h"

#include <QPointer>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The account's items, or nothing when they cannot be read: the picker then
// offers only what is already excluded.
QCoro::Task<std::optional<QList<SimpleItem>>> itemsOrNothing(QString accountId)
{
    // An item-read failure becomes nullopt, so the rules load does not fail because of the items;
    // other exception types still propagate.
    try {
        co_return co_await API::items(std::move(accountId));
    } catch (const APIError &) {
        co_return std::nullopt;
    }
}

} // namespace

// Codes are matched exactly; any unknown code becomes Kind::Other.
DeliveryBlockRulesModel::Kind DeliveryBlockRulesModel::kind(const QString &code)
{
    if (code == u"buyer_credit_zero"_s)
        return Kind::CreditZero;
    if (code == u"buyer_has_order"_s)
        return Kind::HasOrder;
    if (code == u"buyer_has_order_global"_s)
        return Kind::HasOrderGlobal;
    if (code == u"buyer_unconfirmed"_s)
        return Kind::Unconfirmed;
    return Kind::Other;
}

// Counts grapheme clusters, not UTF-16 units: each step to the next boundary passes one character
// as a reader sees it. So "ab" counts 2, and a letter with a combining mark counts 1.
int DeliveryBlockRulesModel::visibleLength(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

DeliveryBlockRulesModel::DeliveryBlockRulesModel(QString accountId, QString accountName, QObject *parent)
    : AccountSettingsPageModel(std::move(accountId), true, parent)
    , m_accountName(std::move(accountName))
{
}

QString DeliveryBlockRulesModel::notice() const
{
    return u"账号："_s + m_accountName + u"\u3000按优先级顺序执行规则，首条命中即拦截"_s;
}

// The pointer stays valid only until m_rules is replaced, as a load does.
BlockRule *DeliveryBlockRulesModel::rule(int i)
{
    if (i < 0 || i >= m_rules.size())
        return nullptr;
    return &m_rules[i];
}

void DeliveryBlockRulesModel::touched(int i)
{
    Q_EMIT ruleChanged(i);
    Q_EMIT changed();
}

void DeliveryBlockRulesModel::setEnabled(int i, bool on)
{
    BlockRule *r = rule(i);
    if (!r || r->enabled == on)
        return;
    r->enabled = on;
    touched(i);
}

void DeliveryBlockRulesModel::setReason(int i, const QString &reason)
{
    BlockRule *r = rule(i);
    if (!r || r->reason == reason)
        return;
    r->reason = reason;
    touched(i);
}

void DeliveryBlockRulesModel::setAutoClose(int i, bool on)
{
    BlockRule *r = rule(i);
    // The call returns early only when nothing would change. Example: with autoClose off but
    // onlyCard still on, setAutoClose(i, false) goes on and clears onlyCard.
    if (!r || (r->autoClose == on && (on || !r->onlyCard)))
        return;
    r->autoClose = on;
    // Switching auto-close off also clears only-card.
    if (!on)
        r->onlyCard = false;
    touched(i);
}

void DeliveryBlockRulesModel::setOnlyCard(int i, bool on)
{
    BlockRule *r = rule(i);
    if (!r || r->onlyCard == on)
        return;
    r->onlyCard = on;
    touched(i);
}

void DeliveryBlockRulesModel::setThreshold(int i, qint64 value)
{
    BlockRule *r = rule(i);
    if (!r)
        return;
    // Out-of-range input is clamped rather than refused, so -3 stores 0.
    const qint64 clamped = std::clamp<qint64>(value, 0, kThresholdMax);
    // A rule whose config lacks the key gets it written even when the value read equals the
    // clamped one.
    if (r->config.contains(u"threshold"_s) && r->threshold() == clamped)
        return;
    r->setThreshold(clamped);
    touched(i);
}

void DeliveryBlockRulesModel::setMinCount(int i, qint64 value)
{
    BlockRule *r = rule(i);
    if (!r)
        return;
    // The minimum count starts at 1, so 0 or a negative number stores 1.
    const qint64 clamped = std::clamp<qint64>(value, 1, kMinCountMax);
    if (r->config.contains(u"min_count"_s) && r->minCount() == clamped)
        return;
    r->setMinCount(clamped);
    touched(i);
}

void DeliveryBlockRulesModel::setSameItemOnly(int i, bool on)
{
    BlockRule *r = rule(i);
    if (!r || (r->config.contains(u"same_item_only"_s) && r->sameItemOnly() == on))
        return;
    r->setSameItemOnly(on);
    touched(i);
}

void DeliveryBlockRulesModel::setExcluded(int i, const QStringList &ids)
{
    BlockRule *r = rule(i);
    // The list comparison is order-sensitive, so the same ids in another order count as a change.
    if (!r || r->excluded == ids)
        return;
    r->excluded = ids;
    touched(i);
}

QString DeliveryBlockRulesModel::excludedButtonTitle(const BlockRule &rule)
{
    if (rule.excluded.isEmpty())
        return u"选择商品"_s;
    return u"已选 "_s + QString::number(rule.excluded.size()) + u" 个，修改"_s;
}

QString DeliveryBlockRulesModel::scopeHint(const QString &code, bool sameItemOnly)
{
    switch (kind(code)) {
    case Kind::HasOrder:
        // Only the order and unconfirmed kinds have a scope; the credit-zero and other kinds
        // return an empty string.
        return sameItemOnly ? u"仅当买家在同一商品下有其他订单时拦截"_s : u"买家在该卖家下有任何其他订单时拦截"_s;
    case Kind::HasOrderGlobal:
        return sameItemOnly ? u"仅当买家在同用户名下任一账号的同一商品下有其他订单时拦截"_s
                            : u"买家在同用户名下任一账号有任何其他订单时拦截"_s;
    case Kind::Unconfirmed:
        return sameItemOnly ? u"仅当买家在同一商品下有未确认收货订单时拦截"_s
                            : u"买家在该卖家下有任何未确认收货订单时拦截"_s;
    case Kind::CreditZero:
    case Kind::Other:
        break;
    }
    return {};
}

QString DeliveryBlockRulesModel::scopeAllTitle(const QString &code)
{
    switch (kind(code)) {
    case Kind::HasOrder:
    case Kind::Unconfirmed:
        return u"整个账户"_s;
    case Kind::HasOrderGlobal:
        return u"同用户全部账号"_s;
    case Kind::CreditZero:
    case Kind::Other:
        break;
    }
    return {};
}

QCoro::Task<void> DeliveryBlockRulesModel::load()
{
    QPointer<DeliveryBlockRulesModel> self(this);
    const int generation = beginLoad();
    const QString id = accountId();
    // Both requests go out together; the rules are applied first.
    QCoro::Task<std::optional<QList<SimpleItem>>> itemsTask = itemsOrNothing(id);
    std::optional<QList<BlockRule>> rules;
    QString failure;
    try {
        rules = co_await API::deliveryBlockRules(id);
    } catch (const APIError &e) {
        failure = e.message;
    }
    // The rules are shown, with rulesReset(), before the items arrive, provided the load is still
    // current.
    if (rules && self && self->isCurrentLoad(generation)) {
        self->m_rules = std::move(*rules);
        Q_EMIT self->rulesReset();
    }
    std::optional<QList<SimpleItem>> items = co_await itemsTask;
    if (!self || !self->isCurrentLoad(generation))
        co_return;
    if (!rules) {
        // What the page showed before stays; Save stays off until a retry
        // loads a list.
        self->loadFailed(failure);
        co_return;
    }
    // Unreadable items leave an empty picker list, and the load still succeeds.
    self->m_items = items ? std::move(*items) : QList<SimpleItem>();
    self->loadSucceeded();
}

QCoro::Task<void> DeliveryBlockRulesModel::save()
{
    std::optional<Alert> refusal;
    for (const BlockRule &r : std::as_const(m_rules)) {
        // Only enabled rules are checked, and the first reason that is too long names its rule in
        // the refusal.
        if (r.enabled && visibleLength(r.reason) > kReasonLimit) {
            refusal = Alert(u"原因过长"_s, u"规则「"_s + r.name + u"」的禁止发货原因不能超过 500 字"_s);
            break;
        }
    }
    if (!beginSave(refusal))
        co_return;
    const QString id = accountId();
    // The rules are copied, so edits made during the request do not change what is sent.
    const QList<BlockRule> rules = m_rules;
    QCoro::Task<void> request = API::saveDeliveryBlockRules(id, rules);
    co_await finishSave(std::move(request), u"禁止发货规则已保存"_s);
}
