#pragma once

#include "Core/CancelToken.h"
#include "Core/ResultAlert.h"
#include "Models/Publish.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

// The rules behind the scheduled-publishing page: the cached list at once,
// then the server's; quiet refreshes while the page is open; whether any
// rule is busy; the switch (moved at once, put back by id when the server
// refuses); running a rule now and deleting one. One instance per page.
//
// Loads carry no generation: the load that ends last decides the list. A
// silent load that fails over a shown list changes nothing; over an empty
// list it records the error (and leaves `loading` alone). A cancelled load
// changes nothing at all.
class ScheduledRulesViewModel : public QObject
{
    Q_OBJECT

public:
    // The list-cache entry of the last loaded list.
    static inline const QString kCacheKey = QStringLiteral("scheduled_rules");

    explicit ScheduledRulesViewModel(QObject *parent = nullptr);

    const QList<ScheduledRule> &rules() const { return m_rules; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    // Rules whose run request is in flight.
    const QSet<qint64> &submitting() const { return m_submitting; }

    // Queued or running on the server ("queued"/"running", exactly), or in
    // `submitting`.
    static bool isBusy(const ScheduledRule &rule, const QSet<qint64> &submitting);
    bool isBusy(const ScheduledRule &rule) const { return isBusy(rule, m_submitting); }
    bool anyBusy() const;

    // The cached list when nothing is shown yet, then a visible load.
    QCoro::Task<void> start(CancelToken cancel = {});
    QCoro::Task<void> reload(bool silent, CancelToken cancel = {});

    // Nothing on success and for an unknown id (nothing is sent then);
    // otherwise the failure's text. Sends {"enabled": value} even when the
    // rule already has that value.
    QCoro::Task<std::optional<QString>> setEnabled(qint64 id, bool enabled);
    // setEnabled with its failure raised as "操作失败".
    QCoro::Task<void> toggle(qint64 id, bool enabled);

    // Runs a rule now, unless it is busy (as copied): marks it submitting,
    // raises "已提交" with the server's text, reloads silently, then clears
    // the mark; a failure raises "执行失败" and clears the mark.
    QCoro::Task<void> run(ScheduledRule rule);
    // Deletes a rule: every rule with the id leaves the list at once on
    // success (no reload); a failure raises "删除失败".
    QCoro::Task<void> remove(qint64 id);

    // Loads started and not yet ended (tests check that the page's refreshes
    // never overlap).
    int loadsInFlight() const { return m_inFlight; }
    int loadsStarted() const { return m_started; }

Q_SIGNALS:
    void changed();
    void alertRaised(const ResultAlert &alert);

private:
    void writeCache() const;

    QList<ScheduledRule> m_rules;
    bool m_loading = false;
    std::optional<QString> m_error;
    QSet<qint64> m_submitting;
    int m_inFlight = 0;
    int m_started = 0;
};

// The pause of the page's refresh loop: waits `pause`, or less when
// `cancel` is cancelled (then it ends at once). The page takes another one in
// tests.
using ScheduledSleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds pause, CancelToken cancel)>;
QCoro::Task<void> scheduledSleep(std::chrono::milliseconds pause, CancelToken cancel);
