/*
 * Checks how PackPrompt::fromJson and PackGenTask::fromJson read loosely typed server objects: ids
 * given as numbers, numeric text or fractions, fields that are missing, null or of the wrong type,
 * and the prompt list inside a task. Further cases map status strings to labels and an active
 * flag, and check that equality sees the fields changed. genRecordJson turns literal JSON text
 * into the object the parsers take, and genIds flattens an id list into comma-joined text so a
 * whole list is compared in one QCOMPARE.
 */
#include "TestRegistry.h"

#include "Models/PackGenTask.h"
#include "Models/PackPrompt.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QJsonObject genRecordJson(const char *json)
{
    // Text that fails to parse, or that is not an object, gives an empty QJsonObject here, so such
    // input would reach fromJson as {}.
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

QString genIds(const QList<qint64> &ids)
{
    QStringList out;
    for (qint64 id : ids)
        out.append(QString::number(id));
    // An empty list joins to an empty string, which QCOMPARE treats as equal to the QString() used
    // in the expected columns.
    return out.join(u',');
}

} // namespace

// The prompt and task records built from the server's loosely typed objects.
class GenRecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void prompt_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::newRow("empty object") << QByteArray("{}") << qint64(0) << QString() << QString();
        QTest::newRow("fields") << QByteArray(R"({"id":3,"title":"封面","content":"蓝色背景"})") << qint64(3)
                                << u"封面"_s << u"蓝色背景"_s;
        QTest::newRow("id as text") << QByteArray(R"({"id":"7"})") << qint64(7) << QString() << QString();
        // A fraction is cut, not rounded: 42.9 gives 42.
        QTest::newRow("id with fraction") << QByteArray(R"({"id":42.9})") << qint64(42) << QString() << QString();
        // Text that is not wholly a number gives 0 rather than the leading 4.
        QTest::newRow("id text with letters") << QByteArray(R"({"id":"4x"})") << qint64(0) << QString() << QString();
        // A number in a text field is turned into its text, while null gives an empty string.
        QTest::newRow("number title, null content")
            << QByteArray(R"({"id":1,"title":12,"content":null})") << qint64(1) << u"12"_s << QString();
        QTest::newRow("array content") << QByteArray(R"({"content":["a"]})") << qint64(0) << QString() << QString();
    }
    void prompt()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, id);
        QFETCH(QString, title);
        QFETCH(QString, content);
        const PackPrompt p = PackPrompt::fromJson(genRecordJson(json.constData()));
        QCOMPARE(p.id, id);
        QCOMPARE(p.title, title);
        QCOMPARE(p.content, content);
    }

    void task()
    {
        // The counters mix text ("9", "6"), a float (2.0) and integers; the third prompt object
        // has no id, and the two timestamps use different separators.
        const PackGenTask t = PackGenTask::fromJson(genRecordJson(
            R"({"id":"9","status":"partial","count":2,"total":"6","done":4,"failed":2.0,"prompt_count":3,)"
            R"("error":"超时","prompts":[{"id":3},{"id":"5"},{"title":"x"}],"created_at":"2026-01-02 10:00:00",)"
            R"("finished_at":"2026-01-02T10:05:00"})"));
        QCOMPARE(t.id, 9);
        QCOMPARE(t.status, u"partial"_s);
        QCOMPARE(t.count, 2);
        QCOMPARE(t.total, 6);
        QCOMPARE(t.done, 4);
        QCOMPARE(t.failed, 2);
        QCOMPARE(t.promptCount, 3);
        QCOMPARE(t.error, u"超时"_s);
        // The object without an id still takes a slot, as 0, so the list keeps its length of
        // three.
        QCOMPARE(genIds(t.promptIds), u"3,5,0"_s);
        // Both timestamps come back as the exact text sent, with no reformatting.
        QCOMPARE(t.createdAt, u"2026-01-02 10:00:00"_s);
        QCOMPARE(t.finishedAt, u"2026-01-02T10:05:00"_s);

        // A default QJsonObject gives zeroes and empty values, and an empty status is neither
        // labelled nor active.
        const PackGenTask empty = PackGenTask::fromJson({});
        QCOMPARE(empty.id, 0);
        QVERIFY(empty.status.isEmpty());
        QVERIFY(empty.statusText().isEmpty());
        QVERIFY(empty.promptIds.isEmpty());
        QVERIFY(!empty.isActive());
    }

    void taskPrompts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("ids");
        QTest::newRow("two objects") << QByteArray(R"({"prompts":[{"id":3},{"id":5}]})") << u"3,5"_s;
        // One element that is not an object discards the whole list, unlike an object without an
        // id, which the task test reads as 0.
        QTest::newRow("mixed: an object and a number") << QByteArray(R"({"prompts":[{"id":3},4]})") << QString();
        QTest::newRow("id as text") << QByteArray(R"({"prompts":[{"id":"7"}]})") << u"7"_s;
        QTest::newRow("not an array") << QByteArray(R"({"prompts":{"id":3}})") << QString();
        QTest::newRow("null") << QByteArray(R"({"prompts":null})") << QString();
        QTest::newRow("missing") << QByteArray("{}") << QString();
    }
    void taskPrompts()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, ids);
        QCOMPARE(genIds(PackGenTask::fromJson(genRecordJson(json.constData())).promptIds), ids);
    }

    void status_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("active");
        // Of these rows only queued and running are active; the four finished states have fixed
        // labels but are inactive.
        QTest::newRow("queued") << u"queued"_s << u"排队中"_s << true;
        QTest::newRow("running") << u"running"_s << u"生成中"_s << true;
        QTest::newRow("succeeded") << u"succeeded"_s << u"已完成"_s << false;
        QTest::newRow("partial") << u"partial"_s << u"部分失败"_s << false;
        QTest::newRow("failed") << u"failed"_s << u"失败"_s << false;
        QTest::newRow("cancelled") << u"cancelled"_s << u"已停止"_s << false;
        // Matching is exact: a different letter case or a trailing blank misses every known
        // status, and an unmatched status is shown as its own text.
        QTest::newRow("other letter case") << u"Running"_s << u"Running"_s << false;
        QTest::newRow("trailing blank") << u"queued "_s << u"queued "_s << false;
        QTest::newRow("unknown") << u"paused"_s << u"paused"_s << false;
        QTest::newRow("empty") << QString() << QString() << false;
    }
    void status()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(bool, active);
        PackGenTask t;
        t.status = status;
        QCOMPARE(t.statusText(), label);
        QCOMPARE(t.isActive(), active);
    }

    void equality()
    {
        PackGenTask a = PackGenTask::fromJson(genRecordJson(R"({"id":1,"done":2})"));
        PackGenTask b = a;
        QVERIFY(a == b);
        // finishedAt takes part in the comparison, so a change there alone makes the tasks
        // unequal.
        b.finishedAt = u"x"_s;
        QVERIFY(!(a == b));
        PackPrompt p{1, u"a"_s, u"b"_s};
        PackPrompt q = p;
        q.content = u"c"_s;
        QVERIFY(!(p == q));
    }
};

VELMORA_TEST(GenRecordsTest)
#include "tst_genrecords.moc"
