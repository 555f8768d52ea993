/*
 * Polls the card-key system for live VPN sessions and keeps a filtered, sorted copy in m_view for
 * the sheet. start() runs a loop of fetch, then a single-shot 3 s wait, then fetch again. The
 * counters m_loop and m_fetch discard answers from stopped loops and superseded refreshes. Row
 * actions run a request, then a fetch, then report through actionFinished. release() defers
 * deletion until m_actionsInFlight drops to zero.
 */
#include "Features/CardKeys/VPNConnectionsViewModel.h"

#include "Core/APIError.h"
#include "Core/CardKeys/CardKeyAPI.h"
#include "Core/AppEvents.h"
#include "Core/CardKeys/CardKeyConfig.h"
#include "Models/Blanks.h"

#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

QString VPNConnectionsViewModel::title(Sort sort)
{
    switch (sort) {
    case Sort::rate: return u"实时速率"_s;
    case Sort::traffic: return u"累计流量"_s;
    case Sort::time: return u"在线时长"_s;
    }
    return {};
}

std::optional<VPNConnectionsViewModel::Sort> VPNConnectionsViewModel::sortFrom(const QString &text)
{
    // Reverses title(): any text that is not one of the three titles gives nullopt.
    for (Sort s : {Sort::rate, Sort::traffic, Sort::time}) {
        if (title(s) == text)
            return s;
    }
    return std::nullopt;
}

VPNConnectionsViewModel::VPNConnectionsViewModel(QObject *parent)
    : QObject(parent)
{
    // The timer is single-shot, so the next fetch is scheduled only once the previous answer has
    // arrived, and fetches never pile up.
    m_next.setSingleShot(true);
    // The lambda reads m_loop when the timer fires, so a poll started after stop() and start()
    // belongs to the new loop.
    connect(&m_next, &QTimer::timeout, this, [this] { pollOnce(m_loop); });
}

VPNConnectionsViewModel::~VPNConnectionsViewModel() = default;

void VPNConnectionsViewModel::setSearch(const QString &search)
{
    if (m_search == search)
        return;
    m_search = search;
    // The view is rebuilt before changed() is emitted, so listeners always read a view that
    // matches the new search or sort.
    rebuildView();
    Q_EMIT changed();
}

void VPNConnectionsViewModel::setSort(Sort sort)
{
    if (m_sort == sort)
        return;
    m_sort = sort;
    rebuildView();
    Q_EMIT changed();
}

void VPNConnectionsViewModel::setBusyCode(const QString &code)
{
    if (m_busyCode == code)
        return;
    m_busyCode = code;
    // The view does not depend on the busy code, so no rebuild is needed.
    Q_EMIT changed();
}

void VPNConnectionsViewModel::start()
{
    // Stopping first advances m_loop, so a pollOnce still awaiting its answer will not start a
    // second timer chain.
    stop();
    m_polling = true;
    pollOnce(m_loop);
}

void VPNConnectionsViewModel::stop()
{
    ++m_loop; // an answer of the old loop schedules nothing
    m_polling = false;
    m_next.stop();
}

QCoro::Task<void> VPNConnectionsViewModel::pollOnce(int loop)
{
    QPointer<VPNConnectionsViewModel> self(this);
    co_await fetch();
    // The next poll is armed only if this loop is still the current one and polling has not been
    // stopped.
    if (!self || !m_polling || loop != m_loop)
        co_return;
    m_next.start(pollIntervalMs);
}

QCoro::Task<void> VPNConnectionsViewModel::fetch()
{
    QPointer<VPNConnectionsViewModel> self(this);
    // A poll and an action's refresh may overlap: only the last one asked
    // speaks, an earlier answer landing after it is dropped.
    const int asked = ++m_fetch;
    std::optional<CardKeyAPI::Sessions> answer;
    QString failure;
    try {
        QCoro::Task<CardKeyAPI::Sessions> request = CardKeyAPI::vpnSessions();
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    // A newer fetch has advanced m_fetch, so this stale answer is dropped without touching rows or
    // error.
    if (!self || asked != m_fetch)
        co_return;
    if (answer) {
        m_rows = std::move(answer->rows);
        m_totalIn = answer->totalIn;
        m_totalOut = answer->totalOut;
        // A success clears an earlier error. A failure keeps the last good rows and m_loaded as
        // they were.
        m_error.reset();
        m_loaded = true;
        rebuildView();
    } else {
        m_error = failure;
    }
    Q_EMIT changed();
}

void VPNConnectionsViewModel::rebuildView()
{
    const QString query = Blanks::trimmed(m_search).toLower();
    QList<VPNSession> out;
    out.reserve(m_rows.size());
    for (const VPNSession &row : m_rows) {
        if (query.isEmpty() || row.code.toLower().contains(query) || row.name.toLower().contains(query)
            || row.note.toLower().contains(query) || row.remoteIP.toLower().contains(query)
            || row.injection.toLower().contains(query) || row.status.toLower().contains(query)) {
            out.append(row);
        }
    }
    switch (m_sort) {
    case Sort::rate:
        // Ties keep the server's order through stable_sort. For example, rates 100+50 and 200+0
        // put the 200 row first.
        std::stable_sort(out.begin(), out.end(), [](const VPNSession &a, const VPNSession &b) {
            return a.rateIn + a.rateOut > b.rateIn + b.rateOut;
        });
        break;
    case Sort::traffic:
        std::stable_sort(out.begin(), out.end(), [](const VPNSession &a, const VPNSession &b) {
            return a.bytesIn + a.bytesOut > b.bytesIn + b.bytesOut;
        });
        break;
    case Sort::time:
        std::stable_sort(out.begin(), out.end(), [](const VPNSession &a, const VPNSession &b) {
            return a.establishedSeconds > b.establishedSeconds;
        });
        break;
    }
    m_view = std::move(out);
    ++m_viewBuilds;
}

QCoro::Task<void> VPNConnectionsViewModel::runRowAction(RowAction action, QString code)
{
    QPointer<VPNConnectionsViewModel> self(this);
    // The in-flight count rises before the first await, so a release() during the request defers
    // deletion.
    ++m_actionsInFlight;
    setBusyCode(code);
    ResultAlert outcome;
    try {
        if (action == RowAction::kick) {
            QCoro::Task<QString> request = CardKeyAPI::vpnKick(code);
            const QString message = co_await std::move(request);
            outcome = ResultAlert(u"完成"_s, message, ResultAlert::Outcome::Saved);
        } else {
            QJsonObject extra;
            // Only a renewal carries an extra field, 24 hours, while a freeze sends an empty
            // object.
            if (action == RowAction::renew)
                extra.insert(u"hours"_s, 24);
            QCoro::Task<CardKeyAPI::UpdateResult> request =
                CardKeyAPI::update(code, action == RowAction::renew ? u"renew"_s : u"freeze"_s, extra);
            const CardKeyAPI::UpdateResult result = co_await std::move(request);
            outcome = ResultAlert(u"完成"_s, result.message, ResultAlert::Outcome::Saved);
            // Lists and an open detail show the key as it is now.
            if (result.item)
                Q_EMIT AppEvents::shared().cardKeyChanged(*result.item);
        }
    } catch (const APIError &e) {
        outcome = ResultAlert(u"操作失败"_s, e.message, ResultAlert::Outcome::Failed);
    }
    if (!self)
        co_return;
    // The refresh runs whether the action succeeded or failed, and the busy mark is cleared only
    // after it, so the row stays busy until the fresh rows arrive.
    QCoro::Task<void> refresh = fetch();
    co_await std::move(refresh);
    if (!self)
        co_return;
    setBusyCode(QString());
    --m_actionsInFlight;
    Q_EMIT actionFinished(outcome);
    // If the sheet released the model during the action, the last action to finish ends it.
    if (self && m_released && m_actionsInFlight == 0)
        deleteLater();
}

void VPNConnectionsViewModel::release()
{
    stop();
    m_released = true;
    if (m_actionsInFlight == 0)
        deleteLater();
}

bool VPNConnectionsViewModel::heavy(const VPNSession &row)
{
    // The sum of rates must reach 1048576, that is 1024 × 1024, which VPNFormat::bytes prints as
    // "1.0 MB".
    return row.rateIn + row.rateOut >= 1048576.0;
}

bool VPNConnectionsViewModel::showsShare(const VPNSession &row, double totalIn, double totalOut)
{
    return row.hasRate && totalIn + totalOut > 0;
}

double VPNConnectionsViewModel::share(const VPNSession &row, double totalIn, double totalOut)
{
    if (!showsShare(row, totalIn, totalOut))
        return 0;
    // For example, rates 30 + 20 against totals 100 + 100 give 50 / 200 = 0.25.
    const double value = (row.rateIn + row.rateOut) / (totalIn + totalOut);
    // Figures that are not numbers give no share rather than a broken bar.
    if (!std::isfinite(value) || value <= 0)
        return 0;
    // The share is capped at 1, because a row's rates may exceed totals taken at another moment.
    return std::min(1.0, value);
}

QString VPNConnectionsViewModel::shareText(double share)
{
    // For example, 0.257 becomes 25.7, which is truncated to "25%".
    return QString::number(qint64(std::trunc(share * 100))) + u"%"_s;
}

qreal VPNConnectionsViewModel::barWidth(double share, qreal width)
{
    if (share <= 0)
        return 0;
    // For example, share 0.01 of width 200 gives 2, which is raised to 4. The result never exceeds
    // width, even when width is under 4.
    return std::min(width, std::max<qreal>(4, share * width));
}
