/*
 * Keeps the scheduled rules list for one page and the server calls that change it. start shows the
 * disk-cached list when nothing is held yet, then awaits reload, which replaces the list with the
 * server's, writes it back to the cache and tracks the loading and error state. setEnabled and
 * toggle flip a rule's switch before the server answers and put it back on failure; run and remove
 * call the server and report through alertRaised. Every coroutine holds a QPointer to the object
 * and stops after an await once the object is gone. scheduledSleep is the cancellable pause of the
 * page's refresh loop.
 */
#include "Features/Publishing/ScheduledRulesViewModel.h"

#include "Core/APIError.h"
#include "Core/DiskCache.h"
#include "Core/Services/ScheduledPublishServices.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <QCoroTimer>

#include <utility>

using namespace Qt::StringLiterals;

ScheduledRulesViewModel::ScheduledRulesViewModel(QObject *parent)
    : QObject(parent)
{
}

bool ScheduledRulesViewModel::isBusy(const ScheduledRule &rule, const QSet<qint64> &submitting)
{
    // The runStatus comparison is exact, so "Queued" or "RUNNING" do not count as busy.
    return submitting.contains(rule.id) || rule.runStatus == u"queued" || rule.runStatus == u"running";
}

bool ScheduledRulesViewModel::anyBusy() const
{
    for (const ScheduledRule &rule : m_rules) {
        if (isBusy(rule))
            return true;
    }
    return false;
}

void ScheduledRulesViewModel::writeCache() const
{
    DiskCache::write(kCacheKey, ScheduledRule::encodeCache(m_rules));
}

QCoro::Task<void> ScheduledRulesViewModel::start(CancelToken cancel)
{
    if (m_rules.isEmpty()) {
        // Only an empty list is filled from the cache, so a second start never overwrites a list
        // already shown; a missing or undecodable entry leaves the list empty and the reload below
        // decides.
        if (const std::optional<QByteArray> bytes = DiskCache::read(kCacheKey)) {
            if (std::optional<QList<ScheduledRule>> cached = ScheduledRule::decodeCache(*bytes)) {
                m_rules = std::move(*cached);
                Q_EMIT changed();
            }
        }
    }
    co_await reload(false, std::move(cancel));
}

QCoro::Task<void> ScheduledRulesViewModel::reload(bool silent, CancelToken cancel)
{
    QPointer<ScheduledRulesViewModel> self(this);
    if (!silent) {
        m_loading = true;
        Q_EMIT changed();
    }
    // m_inFlight drops again on every path that ends while the object lives, success or APIError;
    // m_started only grows, so the two together show overlapping loads.
    ++m_inFlight;
    ++m_started;
    try {
        QCoro::Task<QList<ScheduledRule>> request = API::scheduledRules(std::move(cancel));
        QList<ScheduledRule> list = co_await std::move(request);
        if (!self)
            co_return;
        --m_inFlight;
        m_rules = std::move(list);
        m_error.reset();
        writeCache();
        if (!silent)
            m_loading = false;
        Q_EMIT changed();
    } catch (const APIError &e) {
        if (!self)
            co_return;
        --m_inFlight;
        // A cancelled load only clears the loading flag. A silent failure with rules shown returns
        // before changed(), so the list and any earlier error stay. Any other failure stores the
        // message: for example, a silent failure over an empty list sets the error but leaves
        // m_loading as it was.
        if (e.cancelled) {
            if (!silent)
                m_loading = false;
        } else if (silent && !m_rules.isEmpty()) {
            co_return;
        } else {
            m_error = e.message;
            if (!silent)
                m_loading = false;
        }
        Q_EMIT changed();
    }
}

QCoro::Task<std::optional<QString>> ScheduledRulesViewModel::setEnabled(qint64 id, bool enabled)
{
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        if (m_rules.at(i).id == id) {
            index = i;
            break;
        }
    }
    if (index < 0)
        co_return std::nullopt;
    // The old value is kept so that a refused save restores it, which differs from negating the
    // request when the rule already had the requested value.
    const bool before = m_rules.at(index).enabled;
    m_rules[index].enabled = enabled;
    Q_EMIT changed();
    QPointer<ScheduledRulesViewModel> self(this);
    try {
        QCoro::Task<void> request = API::saveRule(id, QJsonObject{{"enabled", enabled}});
        co_await std::move(request);
        // The cache is written only after the server accepts, so a refused switch never reaches
        // the disk.
        if (self)
            writeCache();
        co_return std::nullopt;
    } catch (const APIError &e) {
        if (!self)
            co_return e.message;
        // The list may have been replaced meanwhile: find the rule again.
        for (ScheduledRule &rule : m_rules) {
            if (rule.id == id) {
                rule.enabled = before;
                break;
            }
        }
        Q_EMIT changed();
        co_return e.message;
    }
}

QCoro::Task<void> ScheduledRulesViewModel::toggle(qint64 id, bool enabled)
{
    QPointer<ScheduledRulesViewModel> self(this);
    QCoro::Task<std::optional<QString>> request = setEnabled(id, enabled);
    const std::optional<QString> failure = co_await std::move(request);
    if (self && failure)
        Q_EMIT alertRaised(ResultAlert(u"操作失败"_s, *failure, ResultAlert::Outcome::Failed));
}

QCoro::Task<void> ScheduledRulesViewModel::run(ScheduledRule rule)
{
    // The check sees the copy passed in plus m_submitting, so a second run of the same id while
    // the first is still in flight returns here.
    if (isBusy(rule))
        co_return;
    const qint64 id = rule.id;
    m_submitting.insert(id);
    Q_EMIT changed();
    QPointer<ScheduledRulesViewModel> self(this);
    try {
        QCoro::Task<QString> request = API::runRule(id);
        const QString message = co_await std::move(request);
        if (!self)
            co_return;
        Q_EMIT alertRaised(ResultAlert(u"已提交"_s, message, ResultAlert::Outcome::Saved));
        // Slots connected directly to alertRaised run before the emit returns and may delete this
        // object, hence the check again.
        if (!self)
            co_return;
        // The silent reload picks up the rule's new runStatus; the mark is cleared only after it
        // ends, so the rule stays busy with no gap between the submission and the server reporting
        // "queued".
        QCoro::Task<void> refresh = reload(true);
        co_await std::move(refresh);
        if (!self)
            co_return;
    } catch (const APIError &e) {
        if (!self)
            co_return;
        if (!e.cancelled)
            Q_EMIT alertRaised(ResultAlert(u"执行失败"_s, e.message, ResultAlert::Outcome::Failed));
        if (!self)
            co_return;
    }
    // Reached after a success or a caught failure while the object lives; a cancelled run clears
    // the mark without raising an alert.
    m_submitting.remove(id);
    Q_EMIT changed();
}

QCoro::Task<void> ScheduledRulesViewModel::remove(qint64 id)
{
    QPointer<ScheduledRulesViewModel> self(this);
    try {
        QCoro::Task<void> request = API::deleteRule(id);
        co_await std::move(request);
        if (!self)
            co_return;
        // Every rule with this id is dropped; the disk cache is not rewritten here.
        m_rules.removeIf([id](const ScheduledRule &r) { return r.id == id; });
        Q_EMIT changed();
    } catch (const APIError &e) {
        if (self && !e.cancelled)
            Q_EMIT alertRaised(ResultAlert(u"删除失败"_s, e.message, ResultAlert::Outcome::Failed));
    }
}

QCoro::Task<void> scheduledSleep(std::chrono::milliseconds pause, CancelToken cancel)
{
    // A token that is already cancelled ends the sleep at once, without starting a timer.
    if (cancel.isCancelled())
        co_return;
    QTimer timer;
    timer.setSingleShot(true);
    if (CancelState *state = cancel.state())
        QObject::connect(state, &CancelState::cancelRequested, &timer, [t = &timer] { t->start(0); });
    timer.start(pause);
    co_await timer;
}
