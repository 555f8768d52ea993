/*
 * Tests ScheduledRulesViewModel on its own against the fake server. The tests cover how start
 * mixes the disk cache with a load, and how silent and visible reload failures treat the error
 * text. They also cover when a rule counts as busy, how setEnabled moves the switch at once and
 * puts it back by id, when run refuses to send, and in what order it reports and reloads. remove
 * is covered too. schedNames reduces a list to its names, so comparisons check order and
 * duplicates. schedModel builds a rule through the same fromJson path as server data.
 */
#include "ScheduleFixture.h"
#include "TestRegistry.h"

#include "Core/DiskCache.h"
#include "Features/Publishing/ScheduledRulesViewModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QStringList schedNames(const QList<ScheduledRule> &rules)
{
    QStringList out;
    for (const ScheduledRule &r : rules)
        out.append(r.name);
    return out;
}

// Keys in extra override the fixture's defaults before the JSON is parsed.
ScheduledRule schedModel(qint64 id, const QString &name, QJsonObject extra = {})
{
    return ScheduledRule::fromJson(ScheduleFixture::rule(id, name, std::move(extra)));
}

} // namespace

// The rules store of the scheduled-publishing page against the fake server.
class TestScheduledRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScheduleFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<ScheduleFixture>();
        QVERIFY(f->start());
    }
    void cleanup()
    {
        // Pending cache writes are flushed before the fixture goes, so none lands after the test.
        DiskCache::flush();
        f.reset();
    }

    // A new store shows the cached list at once, then loads visibly and
    // caches what it loaded.
    void startShowsTheCacheThenLoads()
    {
        DiskCache::write(ScheduledRulesViewModel::kCacheKey,
                         ScheduledRule::encodeCache({schedModel(1, u"缓存的"_s)}));
        auto gate = std::make_shared<FakeServerGate>();
        f->routeRules(ScheduleFixture::ruleList({ScheduleFixture::rule(2, u"新的"_s)}).heldBy(gate));
        ScheduledRulesViewModel vm;
        // start shows the cached list before any answer arrives and marks the store as loading.
        vm.start();
        QCOMPARE(schedNames(vm.rules()), QStringList{u"缓存的"_s});
        QVERIFY(vm.isLoading());
        gate->open();
        QTRY_COMPARE(schedNames(vm.rules()), QStringList{u"新的"_s});
        QVERIFY(!vm.isLoading());
        // The cache is flushed before reading, because the write after the load may still be
        // pending.
        DiskCache::flush();
        const std::optional<QByteArray> cached = DiskCache::read(ScheduledRulesViewModel::kCacheKey);
        QVERIFY(cached);
        QCOMPARE(schedNames(ScheduledRule::decodeCache(*cached).value_or(QList<ScheduledRule>())),
                 QStringList{u"新的"_s});
    }

    // Over a shown list start reads no cache, and still loads visibly.
    void startOverShownRulesReadsNoCache()
    {
        f->routeRules({ScheduleFixture::rule(1, u"已显示"_s)});
        ScheduledRulesViewModel vm;
        // reload(true) is silent. Here it fills the list that start must then keep.
        awaitTask(vm.reload(true));
        DiskCache::write(ScheduledRulesViewModel::kCacheKey, ScheduledRule::encodeCache({schedModel(5, u"缓存"_s)}));
        auto gate = std::make_shared<FakeServerGate>();
        f->routeRules(ScheduleFixture::ruleList({ScheduleFixture::rule(1, u"已显示"_s)}).heldBy(gate));
        vm.start();
        // With rules already shown, start does not replace them with the cache, and still marks
        // loading.
        QCOMPARE(schedNames(vm.rules()), QStringList{u"已显示"_s});
        QVERIFY(vm.isLoading());
        gate->open();
        QTRY_VERIFY(!vm.isLoading());
    }

    // A cached empty list is taken as it is; the load follows.
    void cachedEmptyListThenLoad()
    {
        // Raw "[]" is accepted as an empty cached list. Awaiting start includes the load, so
        // exactly one request follows.
        DiskCache::write(ScheduledRulesViewModel::kCacheKey, QByteArray("[]"));
        f->routeRules({ScheduleFixture::rule(1, u"一"_s)});
        ScheduledRulesViewModel vm;
        awaitTask(vm.start());
        QCOMPARE(schedNames(vm.rules()), QStringList{u"一"_s});
        QCOMPARE(f->ruleLoads(), 1);
    }

    void failures_data()
    {
        // Columns give whether a list is shown before the failing reload, whether that reload is
        // silent, the error text expected after it, and the expected loading state.
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("loading");
        QTest::newRow("silent over a shown list: nothing changes") << true << true << u"旧的错误"_s << false;
        QTest::newRow("silent over an empty list: error, loading untouched") << false << true << u"服务器忙"_s << false;
        QTest::newRow("visible over a shown list: error, rules kept") << true << false << u"服务器忙"_s << false;
        QTest::newRow("visible over an empty list") << false << false << u"服务器忙"_s << false;
    }
    void failures()
    {
        QFETCH(bool, shown);
        QFETCH(bool, silent);
        QFETCH(QString, error);
        QFETCH(bool, loading);
        ScheduledRulesViewModel vm;
        // An earlier failure leaves its text behind.
        f->routeRules(ScheduleFixture::refused(u"旧的错误"_s));
        awaitTask(vm.reload(false));
        if (shown) {
            f->routeRules({ScheduleFixture::rule(1, u"甲"_s)});
            // A silent success clears the error.
            awaitTask(vm.reload(true));
            QCOMPARE(vm.error(), std::nullopt);
            // Put the earlier text back: a silent failure must keep it.
            f->routeRules(ScheduleFixture::refused(u"旧的错误"_s));
            // A visible failure over the shown list puts the old text back.
            awaitTask(vm.reload(false));
        }
        QSignalSpy changes(&vm, &ScheduledRulesViewModel::changed);
        f->routeRules(ScheduleFixture::refused(u"服务器忙"_s));
        awaitTask(vm.reload(silent));
        QCOMPARE(vm.error().value_or(QString()), error);
        // loading is false in every row, so a failed reload always ends the load.
        QCOMPARE(vm.isLoading(), loading);
        QCOMPARE(schedNames(vm.rules()), shown ? QStringList{u"甲"_s} : QStringList());
        // Over a shown list, a silent failure emits no changed signal at all.
        if (shown && silent)
            QCOMPARE(changes.size(), 0);
        // The next successful load of either kind clears the error.
        f->routeRules({ScheduleFixture::rule(2, u"乙"_s)});
        // A success of the opposite kind clears the error, so both kinds of reload do.
        awaitTask(vm.reload(!silent));
        QCOMPARE(vm.error(), std::nullopt);
        QCOMPARE(schedNames(vm.rules()), QStringList{u"乙"_s});
    }

    void busy_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("submitting");
        QTest::addColumn<bool>("busy");
        // Only the exact lowercase "queued" or "running" counts as busy, or an id found in the
        // submitting set. "Running" and "running " do not.
        QTest::newRow("queued") << u"queued"_s << false << true;
        QTest::newRow("running") << u"running"_s << false << true;
        QTest::newRow("idle while submitting") << u"idle"_s << true << true;
        QTest::newRow("Running is not busy") << u"Running"_s << false << false;
        QTest::newRow("a blank around running is not busy") << u"running "_s << false << false;
        QTest::newRow("idle") << u"idle"_s << false << false;
        QTest::newRow("success") << u"success"_s << false << false;
    }
    void busy()
    {
        QFETCH(QString, status);
        QFETCH(bool, submitting);
        QFETCH(bool, busy);
        const ScheduledRule r = schedModel(4, u"r"_s, {{"run_status", status}});
        // The static isBusy takes the submitting set as an argument, here {4}.
        QCOMPARE(ScheduledRulesViewModel::isBusy(r, submitting ? QSet<qint64>{4} : QSet<qint64>()), busy);
        f->routeRules({ScheduleFixture::rule(1, u"空闲"_s), ScheduleFixture::rule(4, u"r"_s, {{"run_status", status}})});
        ScheduledRulesViewModel vm;
        awaitTask(vm.reload(false));
        // anyBusy runs over the loaded list, which also holds the idle rule 1. The submitting row
        // is skipped, because this store has no submission of its own.
        if (!submitting)
            QCOMPARE(vm.anyBusy(), busy);
    }

    void anyBusyOfAnEmptyList()
    {
        ScheduledRulesViewModel vm;
        QVERIFY(!vm.anyBusy());
    }

    void setEnabledOfAnUnknownIdSendsNothing()
    {
        f->routeRules({ScheduleFixture::rule(1, u"甲"_s)});
        ScheduledRulesViewModel vm;
        awaitTask(vm.reload(false));
        // clearRequests drops the load request, so any request counted below came from setEnabled.
        f->server.clearRequests();
        // An unknown id is neither an error nor a request; the result is nullopt.
        QCOMPARE(awaitTask(vm.setEnabled(99, false)), std::nullopt);
        QCOMPARE(f->server.requests().size(), 0);
    }

    // The switch moves at once and sends only {"enabled": value}, also when
    // the value does not change; success rewrites the cache.
    void setEnabledSendsOneKey_data()
    {
        QTest::addColumn<bool>("value");
        QTest::newRow("off") << false;
        QTest::newRow("on, as it is") << true;
    }
    void setEnabledSendsOneKey()
    {
        QFETCH(bool, value);
        f->routeRules({ScheduleFixture::rule(1, u"甲"_s)});
        f->server.route("PUT", f->ruleAddress(1), ScheduleFixture::accepted());
        ScheduledRulesViewModel vm;
        awaitTask(vm.reload(false));
        QCoro::Task<std::optional<QString>> task = vm.setEnabled(1, value);
        // The shown rule already holds the new value before the task is awaited.
        QCOMPARE(vm.rules().first().enabled, value);
        QCOMPARE(awaitTask(std::move(task)), std::nullopt);
        const QList<FakeServer::Request> puts = f->server.requestsTo("PUT", f->ruleAddress(1));
        QCOMPARE(puts.size(), 1);
        // Only the enabled key is sent, even when the value is unchanged (the "on" row).
        QCOMPARE(puts.first().json().toObject(), (QJsonObject{{"enabled", value}}));
        DiskCache::flush();
        const auto cached = ScheduledRule::decodeCache(DiskCache::read(ScheduledRulesViewModel::kCacheKey).value_or(""));
        QVERIFY(cached && cached->size() == 1);
        QCOMPARE(cached->first().enabled, value);
    }

    // A refused switch goes back by id, in the list that is shown by then.
    void failedSwitchRevertsByIdAfterTheListChanged()
    {
        f->routeRules({ScheduleFixture::rule(1, u"甲"_s), ScheduleFixture::rule(2, u"乙"_s)});
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route("PUT", f->ruleAddress(2), ScheduleFixture::refused(u"规则正在运行"_s).heldBy(gate));
        ScheduledRulesViewModel vm;
        awaitTask(vm.reload(false));
        // Rule 2 is switched off while its PUT is held.
        QCoro::Task<std::optional<QString>> task = vm.setEnabled(2, false);
        QVERIFY(!vm.rules().at(1).enabled);
        f->routeRules({ScheduleFixture::rule(9, u"新"_s), ScheduleFixture::rule(2, u"乙"_s, {{"enabled", false}}),
                       ScheduleFixture::rule(1, u"甲"_s, {{"enabled", false}})});
        // The silent reload reorders the list and turns rule 1 off as well.
        awaitTask(vm.reload(true));
        gate->open();
        // The refusal writes rule 2's earlier value, on, back into the new list. Rule 9 stays on,
        // and rule 1 stays off as loaded.
        QCOMPARE(awaitTask(std::move(task)), std::optional<QString>(u"规则正在运行"_s));
        QCOMPARE(schedNames(vm.rules()), (QStringList{u"新"_s, u"乙"_s, u"甲"_s}));
        QVERIFY(vm.rules().at(0).enabled);
        QVERIFY(vm.rules().at(1).enabled);   // put back
        QVERIFY(!vm.rules().at(2).enabled);  // another rule, untouched
    }

    void failedSwitchOfARemovedRuleChangesNothing()
    {
        f->routeRules({ScheduleFixture::rule(1, u"甲"_s), ScheduleFixture::rule(2, u"乙"_s)});
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route("PUT", f->ruleAddress(2), ScheduleFixture::refused(u"不存在"_s).heldBy(gate));
        ScheduledRulesViewModel vm;
        awaitTask(vm.reload(false));
        QCoro::Task<std::optional<QString>> task = vm.setEnabled(2, false);
        // Rule 2 disappears in the reload. The refusal is still returned, but the remaining rule
        // is left as loaded.
        f->routeRules({ScheduleFixture::rule(1, u"甲"_s, {{"enabled", false}})});
        awaitTask(vm.reload(true));
        gate->open();
        QCOMPARE(awaitTask(std::move(task)), std::optional<QString>(u"不存在"_s));
        QCOMPARE(vm.rules().size(), 1);
        QVERIFY(!vm.rules().first().enabled);
    }

    // A rule that is busy (as copied) or already being submitted is not run again.
    void runDoesNothingWhileBusy_data()
    {
        QTest::addColumn<QString>("status");
        QTest::newRow("queued") << u"queued"_s;
        QTest::newRow("running") << u"running"_s;
    }
    void runDoesNothingWhileBusy()
    {
        QFETCH(QString, status);
        f->server.route("POST", f->ruleAddress(1) + u"/run"_s, ScheduleFixture::accepted());
        ScheduledRulesViewModel vm;
        QSignalSpy alerts(&vm, &ScheduledRulesViewModel::alertRaised);
        // No list is loaded; the rule copy passed in carries the busy status. No request, no alert
        // and no submission follow.
        awaitTask(vm.run(schedModel(1, u"甲"_s, {{"run_status", status}})));
        QCOMPARE(f->server.requests().size(), 0);
        QCOMPARE(alerts.size(), 0);
        QVERIFY(vm.submitting().isEmpty());
    }

    void runDoesNothingWhileSubmitting()
    {
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route("POST", f->ruleAddress(1) + u"/run"_s, ScheduleFixture::accepted().heldBy(gate));
        f->routeRules({ScheduleFixture::rule(1, u"甲"_s)});
        ScheduledRulesViewModel vm;
        // The first run is held, so rule 1 stays in submitting and isBusy reports it.
        QCoro::Task<void> first = vm.run(schedModel(1, u"甲"_s));
        QCOMPARE(vm.submitting(), QSet<qint64>{1});
        QVERIFY(vm.isBusy(schedModel(1, u"甲"_s)));
        // The second run returns without sending, and even after the first finishes only one POST
        // exists.
        awaitTask(vm.run(schedModel(1, u"甲"_s)));
        QTRY_COMPARE(f->server.requestsTo("POST", f->ruleAddress(1) + u"/run"_s).size(), 1);
        gate->open();
        awaitTask(std::move(first));
        QCOMPARE(f->server.requestsTo("POST", f->ruleAddress(1) + u"/run"_s).size(), 1);
    }

    // "已提交" with the server's text comes first; then a silent reload; then
    // the busy mark goes.
    void runReportsReloadsThenClears_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no message") << QString() << u"已触发执行"_s;
        QTest::newRow("the server's message") << u"已加入执行队列"_s << u"已加入执行队列"_s;
    }
    void runReportsReloadsThenClears()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        f->routeRules({ScheduleFixture::rule(1, u"甲"_s)});
        f->server.route("POST", f->ruleAddress(1) + u"/run"_s, ScheduleFixture::accepted(message));
        ScheduledRulesViewModel vm;
        awaitTask(vm.reload(false));
        const int loadsBefore = f->ruleLoads();
        QStringList seen;
        // Each alert records its title and message, the reloads made so far and the size of the
        // submitting set. "0" and "1" mean the alert comes before the reload, while the rule is
        // still submitting.
        connect(&vm, &ScheduledRulesViewModel::alertRaised, this, [&](const ResultAlert &a) {
            seen << a.title << a.message << QString::number(f->ruleLoads() - loadsBefore)
                 << QString::number(vm.submitting().size());
        });
        bool loadingSeen = false;
        // This stays false if no changed signal sees isLoading, so the reload after a run is
        // silent.
        connect(&vm, &ScheduledRulesViewModel::changed, this, [&] { loadingSeen = loadingSeen || vm.isLoading(); });
        awaitTask(vm.run(vm.rules().first()));
        QCOMPARE(seen, (QStringList{u"已提交"_s, shown, u"0"_s, u"1"_s}));
        QCOMPARE(f->ruleLoads() - loadsBefore, 1);
        QVERIFY(!loadingSeen);
        QVERIFY(vm.submitting().isEmpty());
        const FakeServer::Request run = f->server.requestsTo("POST", f->ruleAddress(1) + u"/run"_s).first();
        // The run request carries an empty JSON object.
        QCOMPARE(run.json().toObject(), QJsonObject());
    }

    void runFailureReportsAndClears()
    {
        f->routeRules({ScheduleFixture::rule(1, u"甲"_s)});
        // A refusal with an empty message falls back to 触发失败 under the title 执行失败. There is no
        // reload, and the submission is cleared.
        f->server.route("POST", f->ruleAddress(1) + u"/run"_s, ScheduleFixture::refused(QString()));
        ScheduledRulesViewModel vm;
        awaitTask(vm.reload(false));
        const int loadsBefore = f->ruleLoads();
        QSignalSpy alerts(&vm, &ScheduledRulesViewModel::alertRaised);
        awaitTask(vm.run(vm.rules().first()));
        QCOMPARE(alerts.size(), 1);
        const ResultAlert alert = alerts.first().first().value<ResultAlert>();
        QCOMPARE(alert.title, u"执行失败"_s);
        QCOMPARE(alert.message, u"触发失败"_s);
        QCOMPARE(f->ruleLoads(), loadsBefore);
        QVERIFY(vm.submitting().isEmpty());
    }

    // A delete removes every rule with the id, without a reload; a refused
    // one keeps the list and reports "删除失败".
    void remove()
    {
        // Two rules share id 1, and one delete removes both.
        f->routeRules({ScheduleFixture::rule(1, u"甲"_s), ScheduleFixture::rule(2, u"乙"_s), ScheduleFixture::rule(1, u"甲2"_s)});
        // An empty 200 counts as a successful delete.
        f->server.route("DELETE", f->ruleAddress(1), FakeServer::Response::empty(200));
        f->server.route("DELETE", f->ruleAddress(2), ScheduleFixture::refused(u"规则正在运行"_s));
        ScheduledRulesViewModel vm;
        awaitTask(vm.reload(false));
        const int loadsBefore = f->ruleLoads();
        QSignalSpy alerts(&vm, &ScheduledRulesViewModel::alertRaised);
        awaitTask(vm.remove(1));
        QCOMPARE(schedNames(vm.rules()), QStringList{u"乙"_s});
        QCOMPARE(alerts.size(), 0);
        // The refused delete keeps 乙 and raises 删除失败 with the server's text. Neither delete
        // reloads the list.
        awaitTask(vm.remove(2));
        QCOMPARE(schedNames(vm.rules()), QStringList{u"乙"_s});
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.first().first().value<ResultAlert>().title, u"删除失败"_s);
        QCOMPARE(alerts.first().first().value<ResultAlert>().message, u"规则正在运行"_s);
        QCOMPARE(f->ruleLoads(), loadsBefore);
    }
};

VELMORA_TEST(TestScheduledRules)
#include "tst_scheduledrules.moc"
