/*
 * Each load runs reload, which chains the order request, the account name (only while none is
 * known) and the card-key query, checking its QPointer and m_loadSeq after every await so that a
 * deleted model or a newer load stops it there. perform runs the server action through run, then a
 * reload that reports by toast, and may write the action's status into m_order afterwards. The
 * card-key query keeps a second counter, m_cardSeq, so a skipped or newer query also voids an
 * older answer. All requests share m_cancel, which the destructor cancels.
 */
#include "Features/Orders/OrderDetailModel.h"

#include "Core/AccountNames.h"
#include "Core/APIError.h"
#include "Core/AppEvents.h"
#include "Core/Services/AccountServices.h"
#include "Core/Services/CardStatusServices.h"
#include "Core/Services/OrderServices.h"
#include "Core/ToastCenter.h"

#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

// m_loading starts true in the header, so the pane shows a load in progress before the first load
// is even asked for.
OrderDetailModel::OrderDetailModel(const QString &orderNo, QObject *parent)
    : QObject(parent)
    , m_orderNo(orderNo)
    , m_cancel(CancelToken::make())
{
}

// Cancelling the shared token reaches every request still out; a coroutine that resumes afterwards
// finds its QPointer null and returns before touching members.
OrderDetailModel::~OrderDetailModel() { m_cancel.cancel(); }

void OrderDetailModel::announce(bool unconfirmed)
{
    // Callers only call this with an order held; both signals get the same copy even if a slot on
    // the first one reloads or changes m_order.
    const Order order = *m_order;
    Q_EMIT orderUpdated(order, unconfirmed);
    Q_EMIT AppEvents::shared().orderUpdated(order, unconfirmed);
}

void OrderDetailModel::setAlert(const ResultAlert &alert)
{
    m_alert = alert;
    Q_EMIT alertChanged();
}

void OrderDetailModel::clearAlert()
{
    // No signal when there is nothing to clear.
    if (!m_alert)
        return;
    m_alert.reset();
    Q_EMIT alertChanged();
}

void OrderDetailModel::setTab(int tab)
{
    // Out-of-range tabs such as -1 or 4 (with four tabs) are ignored.
    if (tab < 0 || tab >= kTabCount)
        return;
    if (tab == kCardKeysTab && m_openCardManager) {
        m_tab = 0;
        Q_EMIT changed();
        const auto open = m_openCardManager; // the manager may replace this pane
        // Nothing after this call touches a member, since the manager may have destroyed this
        // model by then.
        open();
        return;
    }
    // Choosing the shown tab again emits nothing.
    if (tab == m_tab)
        return;
    m_tab = tab;
    Q_EMIT changed();
}

QList<OrderDetailText::ActionButton> OrderDetailModel::actionButtons() const
{
    return m_order ? OrderDetailText::actions(m_order->status) : QList<OrderDetailText::ActionButton>();
}

QCoro::Task<void> OrderDetailModel::load(bool refresh)
{
    // load is reload with alerts; its result matters only to perform.
    QCoro::Task<LoadResult> task = reload(refresh, Report::Alert);
    co_await std::move(task);
}

QCoro::Task<OrderDetailModel::LoadResult> OrderDetailModel::reload(bool refresh, Report report)
{
    const QPointer<OrderDetailModel> self(this);
    // Example: a refresh takes seq 3, an action's reload then takes 4; when 3 answers, 3 != 4 and
    // it is dropped, leaving m_loading to load 4.
    const quint64 seq = ++m_loadSeq;
    m_loading = true;
    Q_EMIT changed();

    std::optional<Order> answer;
    std::optional<APIError> failure;
    try {
        QCoro::Task<std::optional<Order>> request = API::orderDetail(m_orderNo, refresh, m_cancel);
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e;
    }
    if (!self || seq != m_loadSeq)
        co_return LoadResult::Dropped; // gone, or overtaken by a newer load
    if (failure) {
        m_loading = false;
        Q_EMIT changed();
        // A cancelled request shows neither alert nor toast, but m_loading has already been
        // cleared.
        if (failure->cancelled)
            co_return LoadResult::Dropped;
        // Kept so perform can show it as the reason of an unconfirmed status.
        m_lastLoadError = failure->message;
        // A load the user asked for alerts; perform's reload toasts so the action's outcome alert
        // stays.
        if (report == Report::Alert)
            setAlert(ResultAlert(u"加载失败"_s, failure->message, ResultAlert::Outcome::Failed));
        else
            ToastCenter::shared().show(u"订单刷新失败："_s + failure->message, u"exclamationmark.triangle.fill"_s);
        co_return LoadResult::Failed;
    }
    // An empty answer leaves no order: nothing is announced and loadCardStatus returns at once.
    m_order = std::move(answer);
    // What the server holds now replaces any outcome shown unconfirmed.
    m_unconfirmed = false;
    m_unconfirmedReason.clear();
    m_unconfirmedAction.reset();
    Q_EMIT changed();
    if (m_order)
        announce(false);

    // The name is asked once per model: a known name is never read again.
    if (m_order && !m_order->cookieId.isEmpty() && m_accountName.isEmpty()) {
        std::optional<Account> account;
        try {
            QCoro::Task<std::optional<Account>> request = API::account(m_order->cookieId, m_cancel);
            account = co_await std::move(request);
        } catch (const APIError &) {
            account.reset(); // the name stays empty; the next load asks again
        }
        if (!self || seq != m_loadSeq)
            co_return LoadResult::Dropped;
        m_accountName = account ? AccountNames::of(*account) : QString();
        Q_EMIT changed();
    }

    // Awaited inside the load so m_loading stays true until the card states are in.
    QCoro::Task<void> cards = loadCardStatus(seq);
    co_await std::move(cards);
    if (!self || seq != m_loadSeq)
        co_return LoadResult::Dropped;
    m_loading = false;
    Q_EMIT changed();
    // Only a load that ran to the end here emits loadApplied.
    Q_EMIT loadApplied(seq);
    co_return LoadResult::Applied;
}

QCoro::Task<void> OrderDetailModel::loadCardStatus(quint64 seq)
{
    const QPointer<OrderDetailModel> self(this);
    if (!m_order)
        co_return;
    // Goods with no card keys end any query still out, so its answer cannot fill the list.
    if (!OrderDetailText::needsCardQuery(*m_order)) {
        if (m_cardStatusLoading) {
            // An older load's query is still out: its answer no longer applies.
            ++m_cardSeq;
            m_cardStatusLoading = false;
            Q_EMIT changed();
        }
        co_return;
    }
    const quint64 cardSeq = ++m_cardSeq;
    m_cardStatusLoading = true;
    Q_EMIT changed();
    std::optional<API::CardStatuses> answer;
    try {
        QCoro::Task<API::CardStatuses> request = API::cardStatusForOrder(m_order->orderId, false, m_cancel);
        answer = co_await std::move(request);
    } catch (const APIError &) {
        answer.reset(); // a failed query keeps what is shown and says nothing
    }
    if (!self || cardSeq != m_cardSeq)
        co_return;
    // An unconfigured system or a failed query keeps the last list; the cards of every order in
    // the answer are flattened into one list.
    if (answer && answer->configured && seq == m_loadSeq) {
        QList<CardStatusItem> cards;
        for (const OrderCardStatus &entry : std::as_const(answer->orders))
            cards.append(entry.cards);
        m_cardStatus = std::move(cards);
    }
    // Cleared whether or not the answer was applied.
    m_cardStatusLoading = false;
    Q_EMIT changed();
}

void OrderDetailModel::ask(Action action)
{
    // No order or an action already running: no confirmation opens.
    if (!m_order || m_busy)
        return;
    PendingAction pending;
    pending.action = action;
    pending.orderNo = m_order->orderId;
    pending.title = OrderDetailText::actionTitle(action);
    pending.message = OrderDetailText::confirmMessage(action, pending.orderNo);
    pending.destructive = OrderDetailText::isDestructive(action);
    m_confirm = pending;
    Q_EMIT confirmChanged();
}

void OrderDetailModel::dismissConfirm()
{
    if (!m_confirm)
        return;
    m_confirm.reset();
    Q_EMIT confirmChanged();
}

QCoro::Task<void> OrderDetailModel::confirmPending()
{
    if (!m_confirm)
        co_return;
    // Copied first, because dismissConfirm resets m_confirm.
    const PendingAction pending = *m_confirm;
    dismissConfirm();
    QCoro::Task<void> task = perform(pending);
    co_await std::move(task);
}

QCoro::Task<QString> OrderDetailModel::run(const PendingAction &action)
{
    QJsonObject body;
    body.insert(u"order_no"_s, action.orderNo);
    switch (action.action) {
    case Action::ManualDelivery:
        // Both deliveries and the cancel go through orderAction with their own endpoint and
        // timeout; the no-logistics delivery has a separate timeout.
        return API::orderAction(API::kManualDelivery, body, API::kOrderActionTimeout, m_cancel);
    case Action::NoLogisticsDelivery:
        return API::orderAction(API::kNoLogisticsDelivery, body, API::kNoLogisticsTimeout, m_cancel);
    case Action::ResendCard:
        return API::resendCard(action.orderNo, m_cancel);
    case Action::Cancel:
        return API::orderAction(API::kCancelOrder, body, API::kOrderActionTimeout, m_cancel);
    }
    return API::resendCard(action.orderNo, m_cancel);
}

QCoro::Task<void> OrderDetailModel::perform(PendingAction action)
{
    const QPointer<OrderDetailModel> self(this);
    // A second action while one runs is ignored.
    if (m_busy)
        co_return;
    m_busy = true;
    Q_EMIT changed();
    std::optional<QString> message;
    std::optional<APIError> failure;
    try {
        QCoro::Task<QString> request = run(action);
        message = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e;
    }
    if (!self)
        co_return;
    // A cancelled action shows no alert.
    if (message)
        setAlert(ResultAlert(u"操作成功"_s, *message, ResultAlert::Outcome::Saved));
    else if (failure && !failure->cancelled)
        setAlert(ResultAlert(u"操作失败"_s, failure->message, ResultAlert::Outcome::Failed));
    // The order is read again after a failure too: the server may have done
    // part of the work. The outcome above stays whatever the reload gives.
    QCoro::Task<LoadResult> reloading = reload(false, Report::Toast);
    const LoadResult reloaded = co_await std::move(reloading);
    if (!self)
        co_return;
    const std::optional<QString> produced = OrderDetailText::statusAfter(action.action);
    // Example: a manual delivery succeeds, its reload fails, statusAfter gives "shipped" and the
    // order id still matches, so the status becomes "shipped", marked unconfirmed; a resend (no
    // status) or a dropped reload changes nothing.
    if (message && reloaded == LoadResult::Failed && produced && m_order && m_order->orderId == action.orderNo) {
        // The server did it; only reading the order back failed. Show what
        // the action produced rather than the order from before, which
        // would offer the same action again.
        m_order->status = *produced;
        m_unconfirmed = true;
        m_unconfirmedReason = m_lastLoadError;
        m_unconfirmedAction = action.action;
        announce(true);
    }
    // m_busy stays set through the reload, keeping the buttons disabled until the order is read
    // back.
    m_busy = false;
    Q_EMIT changed();
}

void OrderDetailModel::openChat(const Order &order, const QString &chatId)
{
    // Without an opener the request goes nowhere.
    if (m_chatOpener)
        m_chatOpener(order.cookieId, chatId, order.buyerId, order.buyerNick);
}

QCoro::Task<void> OrderDetailModel::openChatWithBuyer()
{
    const QPointer<OrderDetailModel> self(this);
    // Ignored without an order or while a chat is already opening.
    if (!m_order || m_openingChat)
        co_return;
    const Order order = *m_order;
    m_openingChat = true;
    Q_EMIT changed();
    // A chat id already on the order opens without asking the server.
    if (!order.chatId.isEmpty()) {
        openChat(order, order.chatId);
        m_openingChat = false;
        Q_EMIT changed();
        co_return;
    }
    std::optional<QString> chatId;
    std::optional<APIError> failure;
    try {
        QCoro::Task<QString> request = API::orderChatId(order.orderId, m_cancel);
        chatId = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e;
    }
    if (!self)
        co_return;
    // A cancelled lookup opens nothing and says nothing.
    if (chatId)
        openChat(order, *chatId);
    else if (failure && !failure->cancelled)
        setAlert(ResultAlert(u"无法打开对话"_s, failure->message, ResultAlert::Outcome::Failed));
    m_openingChat = false;
    Q_EMIT changed();
}
