/*
 * Drives the risk-log page through two coroutines that share one ListLoad and one cancel token.
 * `reload` opens a new generation keyed by the filters and asks for the first page together with
 * today's rates. `loadMore` appends pages starting from the current item count. Each answer is
 * applied only while its generation is current and the object still lives, and every state change
 * ends in `changed()`. Static helpers turn rates, statuses and engine names into display text.
 */
#include "Features/RiskLogs/RiskLogsViewModel.h"

#include "Core/APIError.h"
#include "Core/ServerDay.h"

#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Today's rates, or none when they cannot be read (never shown as an error).
QCoro::Task<std::optional<API::RiskRate>> fetchRate(CancelToken cancel)
{
    try {
        co_return co_await API::riskTodayRate(std::move(cancel));
    } catch (const APIError &) {
        co_return std::nullopt;
    }
}

} // namespace

// Both date bounds start at the same moment. The ListLoad is handed `reload` as its callback.
RiskLogsViewModel::RiskLogsViewModel(QObject *parent)
    : QObject(parent)
    , m_start(QDateTime::currentDateTime())
    , m_end(m_start)
    , m_load(ListLoad::Source::SellerServer, [this] { reload(); }, this)
    , m_cancel(this)
{
}

void RiskLogsViewModel::setAccountId(const QString &id)
{
    m_accountId = id;
    Q_EMIT changed();
}

void RiskLogsViewModel::setStatus(const QString &status)
{
    m_status = status;
    Q_EMIT changed();
}

void RiskLogsViewModel::setCallType(const QString &callType)
{
    m_callType = callType;
    Q_EMIT changed();
}

void RiskLogsViewModel::setUseDate(bool on)
{
    m_useDate = on;
    Q_EMIT changed();
}

void RiskLogsViewModel::setStart(const QDateTime &start)
{
    m_start = start;
    Q_EMIT changed();
}

void RiskLogsViewModel::setEnd(const QDateTime &end)
{
    m_end = end;
    Q_EMIT changed();
}

QTimeZone RiskLogsViewModel::serverZone()
{
    return ServerDay::zone();
}

QString RiskLogsViewModel::dayText(const QDateTime &moment)
{
    return ServerDay::dayOf(moment).toString(u"yyyy-MM-dd"_s);
}

// With the date filter off, start and end stay empty and the endpoint leaves them out. The offset
// picks the page: for example, 40 asks for the third page of 20.
RiskLogsViewModel::Query RiskLogsViewModel::query(int offset) const
{
    Query q;
    q.offset = offset;
    q.limit = kPageSize;
    q.accountId = m_accountId;
    if (m_useDate) {
        q.start = dayText(m_start);
        q.end = dayText(m_end);
    }
    q.status = m_status;
    q.callType = m_callType;
    return q;
}

namespace {

// Offset and limit are left out, so every page of one filter set shares a key. The 0x1f separator
// keeps neighbouring fields apart, so account "a" with status "b" does not match account "ab" with
// no status.
QString riskQueryKey(const RiskLogsViewModel::Query &q)
{
    return QStringList{q.accountId, q.start, q.end, q.status, q.callType}.join(QChar(0x1f));
}

} // namespace

QCoro::Task<void> RiskLogsViewModel::reload()
{
    QPointer<RiskLogsViewModel> self(this);
    const Query q = query(0);
    // Starting a generation here makes the answers of earlier reloads and loadMores stale when
    // they reach their isCurrent checks.
    const int generation = m_load.beginFirst(riskQueryKey(q));
    const CancelToken cancel = m_cancel;
    m_loading = true;
    Q_EMIT changed();

    // Today's rates travel beside the list request.
    QCoro::Task<std::optional<API::RiskRate>> rateTask = fetchRate(cancel);

    std::optional<API::RiskLogPage> page;
    std::optional<APIError> failure;
    try {
        page = co_await API::riskLogs(q.offset, q.limit, q.accountId, q.start, q.end, q.status, q.callType, cancel);
    } catch (const APIError &e) {
        failure = e;
    }
    // A stale or orphaned reload still awaits the rate task before returning, but it writes
    // nothing.
    if (!self || !m_load.isCurrent(generation)) {
        co_await std::move(rateTask);
        co_return;
    }
    if (page) {
        m_load.firstLanded();
        m_items = page->items;
        m_total = page->total;
    } else if (m_load.failed(failure.value_or(APIError()), true)) {
        // The entries answer other filters: showing them under the new
        // ones would mislead, so the page shows the error instead.
        m_items.clear();
        m_total = 0;
    }
    // The list is announced as soon as it lands, before the rate answer is awaited.
    Q_EMIT changed();

    const std::optional<API::RiskRate> rate = co_await std::move(rateTask);
    if (!self)
        co_return;
    m_rate = rate;
    // Only the current generation clears the flag, because a newer reload started meanwhile still
    // owns it.
    if (m_load.isCurrent(generation))
        m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<void> RiskLogsViewModel::loadMore()
{
    if (!canLoadMore())
        co_return;
    QPointer<RiskLogsViewModel> self(this);
    const int generation = m_load.beginNext();
    const CancelToken cancel = m_cancel;
    m_loading = true;
    Q_EMIT changed();

    // The offset is the number of entries already held, so the new page starts right after them.
    const Query q = query(int(m_items.size()));
    std::optional<API::RiskLogPage> page;
    std::optional<APIError> failure;
    try {
        page = co_await API::riskLogs(q.offset, q.limit, q.accountId, q.start, q.end, q.status, q.callType, cancel);
    } catch (const APIError &e) {
        failure = e; // a later try asks for the same offset
    }
    if (!self || !m_load.isCurrent(generation))
        co_return; // a reload started meanwhile owns the list
    if (page) {
        m_load.nextLanded();
        m_items.append(page->items);
        m_total = page->total;
    } else {
        m_load.failed(failure.value_or(APIError()), false);
    }
    m_loading = false;
    Q_EMIT changed();
}

// The raw rate decides the level: 79.6 gives Fair even though rateText shows it as "80%".
RiskLogsViewModel::RateLevel RiskLogsViewModel::rateLevel(double rate, qint64 total)
{
    if (total == 0)
        return RateLevel::None;
    if (rate >= 80)
        return RateLevel::Good;
    if (rate >= 50)
        return RateLevel::Fair;
    return RateLevel::Poor;
}

QString RiskLogsViewModel::rateText(double rate, qint64 total)
{
    if (total == 0)
        return u"—"_s;
    // The rounding comes from printf's %.0f: 79.6 reads "80%" and 49.4 reads "49%".
    return QString::asprintf("%.0f%%", rate);
}

// Only "processing" looks at the call type. Any status not listed here passes through unchanged.
QString RiskLogsViewModel::statusLabel(const API::RiskLogItem &item)
{
    const QString &s = item.status;
    if (s == "success"_L1)
        return u"成功"_s;
    if (s == "failed"_L1)
        return u"失败"_s;
    if (s == "processing"_L1)
        return item.callType == "remote"_L1 ? u"处理中（远程）"_s : u"处理中（本机）"_s;
    if (s == "cancelled"_L1)
        return u"已取消"_s;
    if (s.isEmpty())
        return u"-"_s;
    return s;
}

// Unknown engine names, an empty one included, come back as given.
QString RiskLogsViewModel::engineName(const QString &engine)
{
    if (engine == "drissionpage"_L1)
        return u"DrissionPage"_s;
    if (engine == "playwright"_L1)
        return u"Playwright"_s;
    if (engine == "real_mouse"_L1)
        return u"真实鼠标"_s;
    if (engine == "remote"_L1)
        return u"远程"_s;
    return engine;
}
