/*
 * Loads one period's order statistics for each seller account and publishes a combined summary,
 * per-account rows and the accounts that failed. load is the only path: it checks the custom days,
 * opens a generation, fetches the account list while it is empty, then runs queryOne coroutines in
 * batches of kBatchSize that append to a shared Batch. Once every batch has ended and the
 * generation is still the newest, the results are published in target order. The setters only
 * store and signal, the choose methods add a reload, and the destructor marks the model closing so
 * resumed loads write nothing.
 */
#include "Features/Overview/OrderOverviewViewModel.h"

#include "Core/AccountNames.h"
#include "Core/APIError.h"
#include "Core/Services/AccountServices.h"
#include "Core/Services/OrderServices.h"
#include "Core/ServerDay.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

// The outcomes of one batch, in the order its queries finished.
struct OrderOverviewViewModel::Batch
{
    // Each queryOne appends here when its request ends, so this is arrival order; Outcome::index
    // keeps the target position.
    QList<Outcome> finished;
};

const QList<OrderOverviewViewModel::DateOption> &OrderOverviewViewModel::dateOptions()
{
    // Built on the first call and reused; periodLabel walks it front to back, so the first option
    // with a matching value supplies the label.
    static const QList<DateOption> options = {
        {u"今日"_s, u"today"_s},       {u"近24小时"_s, u"recent1d"_s}, {u"近7天"_s, u"recent7d"_s},
        {u"近30天"_s, u"recent30d"_s}, {u"自定义"_s, u"customDate"_s},
    };
    return options;
}

OrderOverviewViewModel::OrderOverviewViewModel(QObject *parent)
    : QObject(parent)
    , m_cancel(CancelToken::make())
{
}

OrderOverviewViewModel::~OrderOverviewViewModel()
{
    // Cancelled requests may resume their loads right here: they must find
    // the model closed.
    m_closing = true;
    m_cancel.cancel();
}

bool OrderOverviewViewModel::isCurrent(const QPointer<OrderOverviewViewModel> &self, qint64 generation)
{
    // self catches a destroyed model, m_closing a destructor that is still running, and the
    // generation a newer load started meanwhile.
    return self && !self->m_closing && self->m_generation == generation;
}

void OrderOverviewViewModel::setSelected(const std::optional<Account> &account)
{
    // Unlike setDateType there is no equality check, so changed fires even when the same account
    // is set again.
    m_selected = account;
    Q_EMIT changed();
}

void OrderOverviewViewModel::setDateType(const QString &dateType)
{
    if (m_dateType == dateType)
        return;
    m_dateType = dateType;
    Q_EMIT changed();
}

void OrderOverviewViewModel::setCustomStart(const QDateTime &start)
{
    m_customStart = start;
    Q_EMIT changed();
}

void OrderOverviewViewModel::setCustomEnd(const QDateTime &end)
{
    m_customEnd = end;
    Q_EMIT changed();
}

void OrderOverviewViewModel::chooseAccount(const std::optional<Account> &account)
{
    setSelected(account);
    load();
}

void OrderOverviewViewModel::chooseDateType(const QString &value)
{
    setDateType(value);
    // A custom period only records the choice; its statistics wait for a later call to load.
    if (value != kCustomDate)
        load();
}

QString OrderOverviewViewModel::customRange(const QDateTime &start, const QDateTime &end)
{
    const QString format = u"yyyyMMdd"_s;
    // Both ends are first reduced to server days, so two times on the same server day give the
    // same eight digits on each side of the bar.
    return ServerDay::dayOf(start).toString(format) + u'|' + ServerDay::dayOf(end).toString(format);
}

QString OrderOverviewViewModel::partialNoteText(int failures)
{
    return u"有 "_s + QString::number(failures) + u" 个账号查询失败，汇总不含它们"_s;
}

QString OrderOverviewViewModel::partialNoteText(const QList<Account> &failed)
{
    QStringList names;
    for (const Account &account : failed)
        names.append(AccountNames::of(account));
    // Two failed accounts give the note for 2, a full-width colon, then both names joined by 、 in
    // the order of the list.
    return partialNoteText(int(failed.size())) + u"："_s + names.join(u"、"_s);
}

QString OrderOverviewViewModel::periodLabel() const
{
    if (m_dateType == kCustomDate) {
        const QString format = u"yyyy-MM-dd"_s;
        return ServerDay::dayOf(m_customStart).toString(format) + u" 至 "_s
               + ServerDay::dayOf(m_customEnd).toString(format);
    }
    // Otherwise the label of the matching chip; a value that matches no chip is shown as its raw
    // code.
    for (const DateOption &option : dateOptions()) {
        if (option.value == m_dateType)
            return option.label;
    }
    return m_dateType;
}

bool OrderOverviewViewModel::periodPending() const
{
    // Stays false until some figures have been published, so nothing counts as pending on first
    // show.
    return m_summary && !m_shownPeriod.isEmpty() && periodLabel() != m_shownPeriod;
}

QCoro::Task<void> OrderOverviewViewModel::queryOne(std::shared_ptr<Batch> batch, int index, qint64 pk,
                                                   QString dateType, QString range, CancelToken cancel)
{
    Outcome outcome;
    outcome.index = index;
    try {
        QCoro::Task<OrderSummary> request = API::orderSummary(pk, dateType, range, cancel);
        outcome.summary = co_await std::move(request);
    } catch (const APIError &e) {
        outcome.message = e.message;
    }
    // Reached after a success or an APIError alike, so a refused query still leaves an outcome
    // that carries only its message.
    batch->finished.append(std::move(outcome));
}

QCoro::Task<void> OrderOverviewViewModel::load()
{
    const QPointer<OrderOverviewViewModel> self(this);

    // The custom days are checked before anything starts.
    if (m_dateType == kCustomDate && ServerDay::dayOf(m_customStart) > ServerDay::dayOf(m_customEnd)) {
        m_error = u"开始日期不能晚于结束日期"_s;
        Q_EMIT changed();
        co_return;
    }

    // Incremented before any await, so every older load still running fails isCurrent at its next
    // check.
    const qint64 gen = ++m_generation;
    // The period of this load, fixed now for all of its queries.
    const QString dateType = m_dateType;
    const QString range = dateType == kCustomDate ? customRange(m_customStart, m_customEnd) : QString();
    const QString period = periodLabel();
    m_loading = true;
    m_error.reset();
    m_partialNote.reset();
    m_failed.clear();
    Q_EMIT changed();

    // A failed fetch leaves the list empty, so the next load asks for it again.
    if (m_accounts.isEmpty()) {
        QList<Account> accounts;
        try {
            QCoro::Task<Page<Account>> request = API::accounts(1, kAccountsPageSize, QString(), m_cancel);
            accounts = (co_await std::move(request)).data;
        } catch (const APIError &) {
            accounts.clear(); // no list: the load ends in 暂无账号
        }
        if (!isCurrent(self, gen))
            co_return; // a newer load owns the state, or the model is closing
        m_accounts = std::move(accounts);
        Q_EMIT changed();
    }

    // A chosen account is queried alone; otherwise every loaded account, which is at most the
    // first page of kAccountsPageSize.
    const QList<Account> targets = m_selected ? QList<Account>{*m_selected} : m_accounts;
    if (targets.isEmpty()) {
        m_error = u"暂无账号"_s;
        m_summary.reset();
        m_perAccount.clear();
        m_failed.clear();
        m_shownPeriod.clear();
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }

    QList<Outcome> successes; // in the order they arrived
    QList<int> failed;        // positions among the targets
    int failures = 0;
    QString lastFailure;
    const CancelToken cancel = m_cancel;
    // Ten targets run as batches 0–3, 4–7 and 8–9; each batch's tasks are all created before the
    // first one is awaited.
    for (qsizetype first = 0; first < targets.size(); first += kBatchSize) {
        auto batch = std::make_shared<Batch>();
        const qsizetype end = std::min<qsizetype>(first + kBatchSize, targets.size());
        std::vector<QCoro::Task<void>> running;
        for (qsizetype i = first; i < end; ++i)
            running.push_back(queryOne(batch, int(i), targets.at(i).pk, dateType, range, cancel));
        for (QCoro::Task<void> &task : running)
            co_await std::move(task);
        for (Outcome &outcome : batch->finished) {
            if (outcome.summary) {
                successes.append(std::move(outcome));
            } else {
                ++failures;
                failed.append(outcome.index);
                lastFailure = outcome.message;
            }
        }
        // Between batches only destruction and closing are checked: an overtaken load keeps
        // querying and is dropped at the generation check below.
        if (!self || m_closing)
            co_return;
    }
    if (!isCurrent(self, gen))
        co_return;

    if (successes.isEmpty()) {
        // With no success, the message of the last failure to arrive is shown, or a generic text
        // when that message is empty.
        m_error = lastFailure.isEmpty() ? u"获取订单统计失败"_s : lastFailure;
        m_summary.reset();
        m_perAccount.clear();
        m_failed.clear();
        m_shownPeriod.clear();
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }

    QList<OrderSummary> arrived;
    arrived.reserve(successes.size());
    for (const Outcome &o : std::as_const(successes))
        arrived.append(*o.summary);
    // The accounts, answered or failed, in the order of the targets: each
    // target is asked once, so one slot a target sorts them.
    QList<const OrderSummary *> answered(targets.size(), nullptr);
    for (const Outcome &o : std::as_const(successes))
        answered[o.index] = &*o.summary;
    QList<bool> refused(targets.size(), false);
    for (const int index : std::as_const(failed))
        refused[index] = true;
    QList<AccountSummary> perAccount;
    perAccount.reserve(successes.size());
    m_failed.clear();
    // Answered targets become rows and refused ones go to m_failed; a target with neither an
    // answer nor a refusal lands in neither list.
    for (qsizetype i = 0; i < targets.size(); ++i) {
        if (answered.at(i))
            perAccount.append({targets.at(i), *answered.at(i)});
        else if (refused.at(i))
            m_failed.append(targets.at(i));
    }
    m_perAccount = std::move(perAccount);
    // The combined figures come from the summaries in arrival order, not in target order.
    m_summary = OrderSummary::combine(arrived);
    m_shownPeriod = period;
    // The note was reset when the load began, so a load with no failures leaves none on show.
    if (failures > 0)
        m_partialNote = partialNoteText(m_failed);
    m_loading = false;
    Q_EMIT changed();
}
