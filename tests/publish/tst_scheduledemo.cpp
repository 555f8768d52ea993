/*
 * Checks the demo data set through the API calls against one harness server. That server is shared
 * by all tests and signed into the demo once in initTestCase. Each test calls select before its
 * requests. saveRunAndDelete adds a rule and deletes it again, so the rule count returns to three.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/AuthServices.h"
#include "Core/Services/ScheduledPublishServices.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

// The demo data set answers the scheduled-publishing pages: three rules
// (daily, interval, one running then idle) and a mixed generation log.
class TestScheduleDemo : public QObject
{
    Q_OBJECT

    Server s;

private Q_SLOTS:
    void initTestCase()
    {
        // Both the server start and the demo sign-in must succeed once before any test runs.
        QVERIFY(s.ok());
        QVERIFY(s.signInToDemo());
    }

    void rules()
    {
        s.select();
        const QList<ScheduledRule> rules = awaitTask(API::scheduledRules());
        QCOMPARE(rules.size(), 3);
        QVERIFY(rules.at(0).dailyCount >= 1);
        QVERIFY(!rules.at(0).timeWindows.isEmpty());
        QCOMPARE(rules.at(1).dailyCount, 0);
        QVERIFY(!rules.at(1).enabled);
        QVERIFY(!rules.at(1).lastError.isEmpty());
        QCOMPARE(rules.at(2).runStatus, u"running"_s);
        // The totals span all three rules: 57 published in total and two enabled.
        qint64 published = 0;
        int enabled = 0;
        for (const ScheduledRule &r : rules) {
            published += r.publishedCount;
            enabled += r.enabled ? 1 : 0;
        }
        QCOMPARE(published, 57);
        QCOMPARE(enabled, 2);
    }

    void saveRunAndDelete()
    {
        s.select();
        // The new rule comes back as the last of four, and its id is taken from there.
        awaitTask(API::saveRule(std::nullopt, QJsonObject{{"name", "临时"}, {"daily_count", 3}, {"enabled", true}}));
        QList<ScheduledRule> rules = awaitTask(API::scheduledRules());
        QCOMPARE(rules.size(), 4);
        const qint64 id = rules.last().id;
        awaitTask(API::saveRule(id, QJsonObject{{"enabled", false}}));
        // Running a rule that was just disabled is still accepted and leaves it queued while it
        // stays disabled.
        QCOMPARE(awaitTask(API::runRule(id)), u"已触发执行"_s);
        rules = awaitTask(API::scheduledRules());
        QVERIFY(!rules.last().enabled);
        QCOMPARE(rules.last().runStatus, u"queued"_s);
        // Deleting restores the three demo rules the other tests expect.
        awaitTask(API::deleteRule(id));
        QCOMPARE(awaitTask(API::scheduledRules()).size(), 3);
    }

    void generationLog()
    {
        s.select();
        // At least four entries must cover both the image and copy types and the success, failed
        // and running statuses.
        const QList<GenerationLogItem> logs = awaitTask(API::generationLogs());
        QVERIFY(logs.size() >= 4);
        QStringList kinds;
        QStringList statuses;
        for (const GenerationLogItem &g : logs) {
            kinds.append(g.type);
            statuses.append(g.status);
        }
        QVERIFY(kinds.contains(u"image"_s) && kinds.contains(u"copy"_s));
        QVERIFY(statuses.contains(u"success"_s) && statuses.contains(u"failed"_s) && statuses.contains(u"running"_s));
    }
};

VELMORA_TEST(TestScheduleDemo)
#include "tst_scheduledemo.moc"
