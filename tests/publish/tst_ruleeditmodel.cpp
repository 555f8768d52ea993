/*
 * Tests RuleEditModel, the state behind the rule editor, without any widget. Each test gets a
 * fresh ScheduleFixture server. A model is built from an optional existing rule, an account list
 * and an optional coroutine run after a successful save. Pure helpers are checked directly:
 * interval splitting, window time reading, the daily spacing hint, account order and search, and
 * material lists. save() and loadMaterials() are awaited against routed endpoints to check request
 * bodies, validation messages and removal of stale references. load() copies the rule into the
 * fields and acts only once.
 */
#include "ScheduleFixture.h"
#include "TestRegistry.h"

#include "Features/Publishing/RuleEditModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Accounts are enabled unless stated.
Account editAccount(const QString &id, const QString &remark = {}, bool enabled = true)
{
    Account a;
    a.id = id;
    a.remark = remark;
    a.enabled = enabled;
    return a;
}

// Makes accounts acc0 to acc(n-1) with no remarks, so searches match them by id only.
QList<Account> editAccounts(int n)
{
    QList<Account> out;
    for (int i = 0; i < n; ++i)
        out.append(editAccount(u"acc%1"_s.arg(i)));
    return out;
}

// Every rule here has id 8, which is why the PUT routes use ruleAddress(8).
ScheduledRule editRule(QJsonObject extra = {})
{
    return ScheduledRule::fromJson(ScheduleFixture::rule(8, u"规则"_s, std::move(extra)));
}

// Renders each window as "start-end" through EditableWindow::text so rows can compare plain
// strings.
QStringList editWindowTexts(const RuleEditModel &m)
{
    QStringList out;
    for (const EditableWindow &w : m.windows)
        out.append(EditableWindow::text(w.start) + u'-' + EditableWindow::text(w.end));
    return out;
}

// A material with only an id and a title, enough for applyPicked to record it.
Material editMaterial(qint64 id)
{
    return Material::fromJson(QJsonObject{{"id", id}, {"title", u"素材 %1"_s.arg(id)}});
}

} // namespace

// The rule editor's state and rules, without its form.
class TestRuleEditModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScheduleFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<ScheduleFixture>();
        QVERIFY(f->start());
    }
    void cleanup() { f.reset(); }

    void applyInterval_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("unit");
        // applyInterval picks the largest of day, hour and minute that divides the seconds evenly.
        // For example, 7200 gives 2 × 3600, 86400 gives 1 × 86400 and 5400 gives 90 × 60.
        QTest::newRow("7200") << qint64(7200) << u"2"_s << qint64(3600);
        QTest::newRow("86400") << qint64(86400) << u"1"_s << qint64(86400);
        QTest::newRow("5400") << qint64(5400) << u"90"_s << qint64(60);
        // Zero divides by every unit, so the largest, a day, is chosen.
        QTest::newRow("0") << qint64(0) << u"0"_s << qint64(86400);
        // 90 is not a whole minute, so the fields keep their defaults of 1 and 3600.
        QTest::newRow("90 keeps the values") << qint64(90) << u"1"_s << qint64(3600);
    }
    void applyInterval()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, value);
        QFETCH(qint64, unit);
        RuleEditModel m(std::nullopt, {});
        m.applyInterval(seconds);
        QCOMPARE(m.intervalValue, value);
        QCOMPARE(m.intervalUnit, unit);
    }

    void materialSplit_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("unit");
        // The material interval read by load() uses only hours and minutes: 86400 becomes 24
        // hours, not 1 day.
        QTest::newRow("300") << qint64(300) << u"5"_s << qint64(60);
        // 90 s and 0 s cannot be shown in whole minutes, so both fall back to 1 minute.
        QTest::newRow("90") << qint64(90) << u"1"_s << qint64(60);
        QTest::newRow("0") << qint64(0) << u"1"_s << qint64(60);
        QTest::newRow("7200") << qint64(7200) << u"2"_s << qint64(3600);
        QTest::newRow("5400") << qint64(5400) << u"90"_s << qint64(60);
        QTest::newRow("86400") << qint64(86400) << u"24"_s << qint64(3600);
    }
    void materialSplit()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, value);
        QFETCH(qint64, unit);
        RuleEditModel m(editRule({{"material_interval_seconds", seconds}}), {});
        m.load();
        QCOMPARE(m.mIntervalValue, value);
        QCOMPARE(m.mIntervalUnit, unit);
    }

    void windowDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("time"); // empty: now
        // Missing minutes become 00 and seconds are dropped. Text with no digits, or empty text,
        // gives 09:00. In "x:15" the 15 is taken as the hour.
        QTest::newRow("9:5") << u"9:5"_s << u"09:05"_s;
        QTest::newRow("empty") << QString() << u"09:00"_s;
        QTest::newRow("7") << u"7"_s << u"07:00"_s;
        QTest::newRow("x:15") << u"x:15"_s << u"15:00"_s;
        QTest::newRow("09:30:15") << u"09:30:15"_s << u"09:30"_s;
        QTest::newRow("22:30") << u"22:30"_s << u"22:30"_s;
        QTest::newRow("abc") << u"abc"_s << u"09:00"_s;
        // An hour or minute out of range returns now unchanged, and readDate gives nullopt for the
        // same text.
        QTest::newRow("25:00 is now") << u"25:00"_s << QString();
        QTest::newRow("9:60 is now") << u"9:60"_s << QString();
    }
    void windowDates()
    {
        QFETCH(QString, text);
        QFETCH(QString, time);
        // The fixed time has nonzero seconds, so the test can see that parsed times zero them
        // while out-of-range input returns this value itself.
        const QDateTime now(QDate(2026, 5, 6), QTime(13, 47, 12));
        const QDateTime d = EditableWindow::date(text, now);
        if (time.isEmpty()) {
            QCOMPARE(d, now);
            QCOMPARE(EditableWindow::readDate(text, now), std::nullopt);
        } else {
            QCOMPARE(d.date(), now.date());
            QCOMPARE(EditableWindow::text(d), time);
            QCOMPARE(d.time().second(), 0);
        }
    }

    void dailyHint_data()
    {
        QTest::addColumn<QStringList>("windows");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("spacing");
        // Spacing is the total window length divided by the count: 09:00-22:00 is 13 h, and 13 h /
        // 10 gives 1.3 hours.
        QTest::newRow("one window, 10 a day") << QStringList{u"09:00"_s, u"22:00"_s} << qint64(10) << u"1.3 小时"_s;
        // With no windows the whole day is used: 24 h / 24 is 1 hour, and 1440 min / 500 is 2.88,
        // shown as 3 minutes.
        QTest::newRow("no window, 24 a day") << QStringList() << qint64(24) << u"1 小时"_s;
        QTest::newRow("no window, 500 a day") << QStringList() << qint64(500) << u"3 分钟"_s;
        // 22:00-02:00 crosses midnight and counts as 4 h, so 4 h / 4 is 1 hour; two windows add up
        // to 3 h + 8 h, so 11 h / 10 is 1.1 hours.
        QTest::newRow("across midnight, 4 a day") << QStringList{u"22:00"_s, u"02:00"_s} << qint64(4) << u"1 小时"_s;
        QTest::newRow("two windows, 10 a day")
            << QStringList{u"09:00"_s, u"12:00"_s, u"14:00"_s, u"22:00"_s} << qint64(10) << u"1.1 小时"_s;
        // Equal start and end count as a whole day of 24 h.
        QTest::newRow("start equals end: a whole day")
            << QStringList{u"09:00"_s, u"09:00"_s} << qint64(24) << u"1 小时"_s;
        // 596 min / 10 is 59.6 min, rounded up to 60 and still written in minutes rather than as 1
        // hour.
        QTest::newRow("59.6 minutes round up") << QStringList{u"00:00"_s, u"09:56"_s} << qint64(10) << u"60 分钟"_s;
        QTest::newRow("a count of 1 divides by 1") << QStringList() << qint64(1) << u"24 小时"_s;
    }
    void dailyHint()
    {
        QFETCH(QStringList, windows);
        QFETCH(qint64, count);
        QFETCH(QString, spacing);
        RuleEditModel m(std::nullopt, {});
        // Consecutive pairs of the list form each window's start and end.
        for (qsizetype i = 0; i + 1 < windows.size(); i += 2)
            m.windows.append(EditableWindow::make(windows.at(i), windows.at(i + 1)));
        m.dailyCount = count;
        QCOMPARE(m.dailyHint(), u"在下面的时段内均匀发布，约每 "_s + spacing + u" 一条。不设时段则全天均匀发布。"_s);
    }

    void accountOrder()
    {
        // Ticking one account at a time appends each new id after those already chosen, so b, c, a
        // stays in tick order.
        RuleEditModel m(std::nullopt, {editAccount(u"a"_s), editAccount(u"b"_s), editAccount(u"c"_s)});
        m.accountIds = {u"b"_s};
        m.setAccountSelection({u"b"_s, u"c"_s});
        m.setAccountSelection({u"b"_s, u"c"_s, u"a"_s});
        QCOMPARE(m.accountIds, (QStringList{u"b"_s, u"c"_s, u"a"_s}));
        // Ticked together: ascending text order after the chosen ones.
        m.accountIds = {u"c"_s};
        m.setAccountSelection({u"c"_s, u"b"_s, u"a"_s});
        QCOMPARE(m.accountIds, (QStringList{u"c"_s, u"a"_s, u"b"_s}));
    }

    // "全选当前" adds the accounts the filter shows, in list order, after the
    // chosen ones; "清空" also drops chosen accounts the filter hides.
    void selectAllUnderAFilter()
    {
        // Filtering on "shop" matches the ids shop-1 and shop-3, and x through its remark "Shop
        // 二", so matching ignores case and covers remarks.
        RuleEditModel m(std::nullopt, {editAccount(u"shop-1"_s), editAccount(u"x"_s, u"Shop 二"_s),
                                       editAccount(u"y"_s), editAccount(u"shop-3"_s)});
        m.accountIds = {u"y"_s};
        m.setAccountSearch(u"shop"_s);
        m.selectAllVisible();
        // y was chosen before the filter, so it stays first and the visible matches follow in list
        // order.
        QCOMPARE(m.accountIds, (QStringList{u"y"_s, u"shop-1"_s, u"x"_s, u"shop-3"_s}));
        m.clearAccounts();
        QVERIFY(m.accountIds.isEmpty());
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        // An empty query lists every account in list order.
        QTest::newRow("empty: all") << QString() << QStringList{u"abc123"_s, u"r1"_s, u"r2"_s, u"e1"_s, u"e2"_s, u"e3"_s, u"xyz"_s};
        // Blanks and tabs around the query are ignored and case does not matter: ABC finds the id
        // abc123 and the remark 我的ABC号.
        QTest::newRow("ABC with blanks and tabs") << u" \tABC "_s << QStringList{u"abc123"_s, u"r1"_s};
        QTest::newRow("an empty remark matches by id only") << u"e2"_s << QStringList{u"e2"_s};
        QTest::newRow("remark text") << u"店"_s << QStringList{u"r2"_s};
        // A trailing line break is not stripped like the blanks, so no account matches.
        QTest::newRow("a line break stays") << u"abc\n"_s << QStringList();
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        RuleEditModel m(std::nullopt, {editAccount(u"abc123"_s), editAccount(u"r1"_s, u"我的ABC号"_s),
                                       editAccount(u"r2"_s, u"小店"_s), editAccount(u"e1"_s), editAccount(u"e2"_s),
                                       editAccount(u"e3"_s), editAccount(u"xyz"_s)});
        // Seven accounts are enough for the search box to be offered.
        QVERIFY(m.offersSearch());
        m.setAccountSearch(query);
        QStringList ids;
        for (const Account &a : m.visibleAccounts())
            ids.append(a.id);
        QCOMPARE(ids, found);
    }

    void searchFromSeven()
    {
        // The search threshold sits exactly at seven accounts.
        QVERIFY(!RuleEditModel(std::nullopt, editAccounts(6)).offersSearch());
        QVERIFY(RuleEditModel(std::nullopt, editAccounts(7)).offersSearch());
    }

    void pickerMerge()
    {
        RuleEditModel m(std::nullopt, {});
        m.materialIds = {9, 3};
        // Picked ids already in the list keep their place, unpicked ones such as 3 are dropped and
        // new ones are appended; each picked material is stored in materialMap.
        m.applyPicked({editMaterial(9), editMaterial(5)});
        QCOMPARE(m.materialIds, (QList<qint64>{9, 5}));
        QVERIFY(m.materialMap.contains(5));
        // A second pick appends 12 after 9 and 5 even though it was picked first, because existing
        // order wins.
        m.applyPicked({editMaterial(12), editMaterial(9), editMaterial(5)});
        QCOMPARE(m.materialIds, (QList<qint64>{9, 5, 12}));
    }

    void windowButtons()
    {
        RuleEditModel m(std::nullopt, {});
        // A new rule loads with one default window, 09:00-22:00.
        m.load();
        QCOMPARE(editWindowTexts(m), QStringList{u"09:00-22:00"_s});
        m.setTwoWindows();
        QCOMPARE(editWindowTexts(m), (QStringList{u"09:00-12:00"_s, u"14:00-22:00"_s}));
        while (m.canAddWindow())
            m.addWindow();
        // Windows are capped at eight, and addWindow at the cap changes nothing.
        QCOMPARE(m.windows.size(), 8);
        m.addWindow();
        QCOMPARE(m.windows.size(), 8);
        // removeWindow takes a window's id, not its position.
        m.removeWindow(m.windows.at(2).id);
        QCOMPARE(m.windows.size(), 7);
        QVERIFY(m.canAddWindow());
        m.clearWindows();
        QVERIFY(m.windows.isEmpty());
        m.setDaytime();
        QCOMPARE(editWindowTexts(m), QStringList{u"09:00-22:00"_s});
        QVERIFY(!m.windows.first().crossesMidnight());
        QVERIFY(EditableWindow::make(u"22:00"_s, u"06:00"_s).crossesMidnight());
        // Equal start and end counts as crossing midnight, matching the whole-day rule in
        // dailyHint.
        QVERIFY(EditableWindow::make(u"09:00"_s, u"09:00"_s).crossesMidnight());
    }

    void materialMoves()
    {
        RuleEditModel m(std::nullopt, {});
        m.materialIds = {1, 2, 3};
        // Moving the first item up or the last item down is a no-op.
        m.moveMaterialUp(0);
        m.moveMaterialDown(2);
        QCOMPARE(m.materialIds, (QList<qint64>{1, 2, 3}));
        m.moveMaterialUp(2);
        QCOMPARE(m.materialIds, (QList<qint64>{1, 3, 2}));
        m.moveMaterialDown(0);
        QCOMPARE(m.materialIds, (QList<qint64>{3, 1, 2}));
        m.removeMaterial(1);
        QCOMPARE(m.materialIds, (QList<qint64>{3, 2}));
    }

    void loadsAnExistingRule()
    {
        const QJsonArray windows{QJsonObject{{"start", "9:5"}, {"end", "abc"}},
                                 QJsonObject{{"start", "09:30:15"}, {"end", "22:00"}}};
        // Stored values are loaded, then normalised by the form's rules: publish_limit 250 shows
        // as 100, and daily_count 0 shows the default 10.
        RuleEditModel m(editRule({{"name", "午间"}, {"enabled", false}, {"publish_limit", 250}, {"daily_count", 0},
                                  {"random_ai_copy", true}, {"random_materials", false}, {"time_windows", windows},
                                  {"account_ids", QJsonArray{"a", "b"}}, {"material_ids", QJsonArray{4, 2}}}),
                        {});
        m.load();
        QCOMPARE(m.name, u"午间"_s);
        QVERIFY(!m.enabled);
        QCOMPARE(m.limit, qint64(100));
        QCOMPARE(m.dailyCount, qint64(10));
        QVERIFY(m.aiCopy);
        QVERIFY(!m.randomMaterials);
        QCOMPARE(m.accountIds, (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(m.materialIds, (QList<qint64>{4, 2}));
        // Windows are parsed as in windowDates: "9:5" becomes 09:05, "abc" becomes 09:00, and
        // seconds are dropped from 09:30:15.
        QCOMPARE(editWindowTexts(m), (QStringList{u"09:05-09:00"_s, u"09:30-22:00"_s}));
        // load() acts once.
        m.name = u"改过"_s;
        m.load();
        QCOMPARE(m.name, u"改过"_s);
    }

    // A new rule with only a name, an account and a material: the defaults.
    void newRuleBody()
    {
        // Only the POST route exists, so the request count below also proves no other call is
        // made.
        f->server.route("POST", ScheduleFixture::kRules, ScheduleFixture::accepted());
        int saved = 0;
        RuleEditModel m(std::nullopt, {editAccount(u"a"_s)}, [&saved]() -> QCoro::Task<void> {
            ++saved;
            co_return;
        });
        QSignalSpy closes(&m, &RuleEditModel::closeRequested);
        m.load();
        // Blanks and the line break around the name are stripped in the saved body.
        m.setName(u"  新品轮播 \n"_s);
        m.accountIds = {u"a"_s};
        m.materialIds = {3};
        awaitTask(m.save());
        // A successful save runs the coroutine once, emits closeRequested once and leaves the
        // saving flag cleared.
        QCOMPARE(saved, 1);
        QCOMPARE(closes.size(), 1);
        QVERIFY(!m.isSaving());
        const QList<FakeServer::Request> posts = f->server.requestsTo("POST", ScheduleFixture::kRules);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(f->server.requests().size(), 1);
        // Defaults for a new rule: interval 3600, material interval 300, limit 1, daily 10, random
        // materials on, one 09:00-22:00 window, and next_run_at sent as null.
        const QJsonObject expected{{"name", "新品轮播"},
                                   {"account_ids", QJsonArray{"a"}},
                                   {"material_ids", QJsonArray{3}},
                                   {"interval_seconds", 3600},
                                   {"material_interval_seconds", 300},
                                   {"publish_limit", 1},
                                   {"enabled", true},
                                   {"random_ai_image", false},
                                   {"random_ai_copy", false},
                                   {"random_materials", true},
                                   {"daily_count", 10},
                                   {"time_windows", QJsonArray{QJsonObject{{"start", "09:00"}, {"end", "22:00"}}}},
                                   {"next_run_at", QJsonValue::Null}};
        QCOMPARE(posts.first().json().toObject(), expected);
    }

    // An existing rule keeps what the form cannot edit: interval 90,
    // material interval 0 and limit 250 go back as loaded, by PUT, without
    // "next_run_at".
    void existingRuleKeepsWhatTheFormCannotEdit()
    {
        f->server.route("PUT", f->ruleAddress(8), ScheduleFixture::accepted());
        // 90 s cannot be shown as whole form units and the material interval of 0 is shown as 1
        // minute, yet both go back unchanged. daily_count 0 is sent as 10, and the window start
        // loses its seconds.
        RuleEditModel m(editRule({{"interval_seconds", 90}, {"material_interval_seconds", 0}, {"publish_limit", 250},
                                  {"daily_count", 0}, {"time_windows", QJsonArray{QJsonObject{{"start", "09:30:15"},
                                                                                                {"end", "12:00"}}}}}),
                        {});
        m.load();
        QCOMPARE(m.check(), std::nullopt);
        awaitTask(m.save());
        QCOMPARE(m.error(), std::nullopt);
        const QList<FakeServer::Request> puts = f->server.requestsTo("PUT", f->ruleAddress(8));
        QCOMPARE(puts.size(), 1);
        QCOMPARE(f->server.requestsTo("POST", ScheduleFixture::kRules).size(), 0);
        const QJsonObject body = puts.first().json().toObject();
        QCOMPARE(body.value("interval_seconds").toInteger(), 90);
        QCOMPARE(body.value("material_interval_seconds").toInteger(), 0);
        QCOMPARE(body.value("publish_limit").toInteger(), 250);
        QCOMPARE(body.value("daily_count").toInteger(), 10);
        QVERIFY(!body.contains("next_run_at"));
        QCOMPARE(body.value("time_windows").toArray().first().toObject().value("start").toString(), u"09:30"_s);
    }

    void checks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("account");
        QTest::addColumn<bool>("material");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("mInterval");
        QTest::addColumn<QStringList>("windows");
        QTest::addColumn<QString>("message");
        // The checks run in order: name, accounts, materials, interval, material interval, then
        // windows. Only the first failure's message is reported, so the blank name wins here
        // although everything else is also missing.
        QTest::newRow("blank name first") << u"   "_s << false << false << u"1"_s << u"5"_s << QStringList()
                                          << u"请填写规则名称"_s;
        QTest::newRow("no account") << u"r"_s << false << false << u"1"_s << u"5"_s << QStringList()
                                    << u"请至少选择一个发布账号"_s;
        QTest::newRow("no material") << u"r"_s << true << false << u"1"_s << u"5"_s << QStringList()
                                     << u"请至少选择一个商品素材"_s;
        QTest::newRow("interval below a minute") << u"r"_s << true << true << u"0"_s << u"5"_s << QStringList()
                                                 << u"发布间隔不能少于 1 分钟"_s;
        // An unreadable interval is reported with the same message as one below a minute.
        QTest::newRow("unreadable interval") << u"r"_s << true << true << u"x"_s << u"5"_s << QStringList()
                                             << u"发布间隔不能少于 1 分钟"_s;
        QTest::newRow("material interval") << u"r"_s << true << true << u"1"_s << u"0"_s << QStringList()
                                           << u"素材发布间隔不能少于 1 分钟"_s;
        QTest::newRow("a window of no length") << u"r"_s << true << true << u"1"_s << u"5"_s
                                               << QStringList{u"09:00"_s, u"09:00"_s}
                                               << u"发布时段的开始和结束时间不能相同"_s;
        // "+1" reads as 1, and a window crossing midnight passes the check.
        QTest::newRow("fine") << u"r"_s << true << true << u"+1"_s << u"5"_s << QStringList{u"22:00"_s, u"06:00"_s}
                              << QString();
    }
    void checks()
    {
        QFETCH(QString, name);
        QFETCH(bool, account);
        QFETCH(bool, material);
        QFETCH(QString, interval);
        QFETCH(QString, mInterval);
        QFETCH(QStringList, windows);
        QFETCH(QString, message);
        f->server.route("POST", ScheduleFixture::kRules, ScheduleFixture::accepted());
        RuleEditModel m(std::nullopt, {});
        m.name = name;
        if (account)
            m.accountIds = {u"a"_s};
        if (material)
            m.materialIds = {1};
        m.intervalValue = interval;
        m.mIntervalValue = mInterval;
        for (qsizetype i = 0; i + 1 < windows.size(); i += 2)
            m.windows.append(EditableWindow::make(windows.at(i), windows.at(i + 1)));
        // check() and the error left by save() give the same message, and a failing check stops
        // save() before any request is sent.
        QCOMPARE(m.check().value_or(QString()), message);
        awaitTask(m.save());
        QCOMPARE(m.error().value_or(QString()), message);
        QCOMPARE(f->server.requests().size(), message.isEmpty() ? 1 : 0);
        QVERIFY(!m.isSaving());
    }

    // A stored window whose time cannot be read is marked and blocks saving
    // until the operator sets it.
    void unreadableWindowBlocksSaving()
    {
        f->server.route("PUT", f->ruleAddress(8), ScheduleFixture::accepted());
        // 25:00 is out of range, so the window's start is marked unreadable while its end stays
        // readable.
        const QJsonArray windows{QJsonObject{{"start", "25:00"}, {"end", "22:00"}}};
        RuleEditModel m(editRule({{"time_windows", windows}}), {});
        m.load();
        QVERIFY(m.windows.first().startUnreadable);
        QVERIFY(!m.windows.first().endUnreadable);
        awaitTask(m.save());
        // An unreadable window stops the save with its own message before any request is sent.
        QCOMPARE(m.error().value_or(QString()), u"有发布时段的时间无法识别，请重新设置标红的时间"_s);
        QCOMPARE(f->server.requests().size(), 0);
        // Setting a new start clears the mark, and the next save sends the time as written.
        m.setWindowStart(m.windows.first().id, EditableWindow::date(u"08:00"_s));
        QVERIFY(!m.windows.first().unreadable());
        awaitTask(m.save());
        QCOMPARE(m.error(), std::nullopt);
        QCOMPARE(f->server.requests().size(), 1);
        QCOMPARE(f->server.requests().first().json().toObject().value("time_windows"),
                 QJsonValue(QJsonArray{QJsonObject{{"start", "08:00"}, {"end", "22:00"}}}));
    }

    void failedSaveKeepsTheEditorOpen()
    {
        // The server refuses with an empty message, so the model falls back to 保存失败.
        f->server.route("PUT", f->ruleAddress(8), ScheduleFixture::refused(QString()));
        int saved = 0;
        RuleEditModel m(editRule(), {}, [&saved]() -> QCoro::Task<void> {
            ++saved;
            co_return;
        });
        QSignalSpy closes(&m, &RuleEditModel::closeRequested);
        m.load();
        awaitTask(m.save());
        QCOMPARE(m.error().value_or(QString()), u"保存失败"_s);
        QVERIFY(!m.isSaving());
        // A failed save neither runs the coroutine nor emits closeRequested, leaving the editor
        // open.
        QCOMPARE(saved, 0);
        QCOMPARE(closes.size(), 0);
    }

    // The library is read up to 20 pages of 100; a stale account or
    // material is removed and named, but only where the lists are complete.
    void cleanUp_data()
    {
        QTest::addColumn<int>("library");
        QTest::addColumn<int>("accounts");
        QTest::addColumn<QList<qint64>>("materialsAfter");
        QTest::addColumn<QStringList>("accountsAfter");
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("pages");
        QTest::newRow("both stale") << 150 << 3 << QList<qint64>{4} << QStringList{u"acc1"_s}
                                    << u"已从本次编辑移除不可用的引用：账号 gone-a、gone-b；素材 9000、9001。请核对后保存。"_s << 2;
        // With zero accounts nothing is removed at all, neither accounts nor materials, and no
        // note is made.
        QTest::newRow("no accounts: nothing removed") << 150 << 0 << QList<qint64>{4, 9000, 9001}
                                                      << QStringList{u"acc1"_s, u"gone-a"_s, u"gone-b"_s} << QString()
                                                      << 2;
        // A list of exactly 100 accounts keeps the rule's accounts, while the stale materials are
        // still removed.
        QTest::newRow("a full page of accounts keeps them")
            << 150 << 100 << QList<qint64>{4} << QStringList{u"acc1"_s, u"gone-a"_s, u"gone-b"_s}
            << u"已从本次编辑移除不可用的引用：素材 9000、9001。请核对后保存。"_s << 2;
        // 2050 materials stop after 20 pages, so the library counts as incomplete and no material
        // is removed.
        QTest::newRow("a library beyond 20 pages keeps the materials")
            << 2050 << 3 << QList<qint64>{4, 9000, 9001} << QStringList{u"acc1"_s}
            << u"已从本次编辑移除不可用的引用：账号 gone-a、gone-b。请核对后保存。"_s << 20;
    }
    void cleanUp()
    {
        QFETCH(int, library);
        QFETCH(int, accounts);
        QFETCH(QList<qint64>, materialsAfter);
        QFETCH(QStringList, accountsAfter);
        QFETCH(QString, note);
        QFETCH(int, pages);
        // The library holds ids 1 to library, so 4 exists while 9000 and 9001 exist in none of
        // these rows.
        QList<QJsonObject> all;
        for (int i = 1; i <= library; ++i)
            all.append(PublishFixture::material(i, u"m%1"_s.arg(i)));
        f->routeMaterials(all, 100);
        RuleEditModel m(editRule({{"account_ids", QJsonArray{"acc1", "gone-a", "gone-b"}},
                                  {"material_ids", QJsonArray{4, 9000, 9001}}}),
                        editAccounts(accounts));
        m.load();
        awaitTask(m.loadMaterials());
        QVERIFY(m.materialsReady());
        QCOMPARE(m.libraryComplete(), library <= 2000);
        QCOMPARE(m.materialIds, materialsAfter);
        QCOMPARE(m.accountIds, accountsAfter);
        QCOMPARE(m.removedNote().value_or(QString()), note);
        const QList<FakeServer::Request> reads = f->server.requestsTo("GET", "/api/v1/product-publish/materials");
        QCOMPARE(reads.size(), pages);
        // The last request asks for the final page read, with a page size of 100.
        QCOMPARE(reads.last().queryValue(u"page_size"_s), u"100"_s);
        QCOMPARE(reads.last().queryValue(u"page"_s), QString::number(pages));
    }

    void failedLibraryLoadRemovesNothing()
    {
        QList<QJsonObject> all;
        for (int i = 1; i <= 150; ++i)
            all.append(PublishFixture::material(i, u"m%1"_s.arg(i)));
        f->server.route("GET", "/api/v1/product-publish/materials", [all](const FakeServer::Request &r) {
            // Page 2 reports failure, so only the first 100 materials ever arrive.
            if (r.queryValue(u"page"_s) == u"2"_s)
                return FakeServer::Response::json(QJsonObject{{"success", false}});
            QJsonArray list;
            for (int i = 0; i < 100; ++i)
                list.append(all.at(i));
            return FakeServer::Response::json(
                QJsonObject{{"data", QJsonObject{{"list", list}, {"total_pages", 2}}}});
        });
        RuleEditModel m(editRule({{"account_ids", QJsonArray{"gone"}}, {"material_ids", QJsonArray{4, 9000}}}),
                        editAccounts(2));
        m.load();
        awaitTask(m.loadMaterials());
        // One failed page discards the whole load: the map stays empty, materials are not ready
        // and no account or material is removed.
        QVERIFY(!m.materialsReady());
        QVERIFY(m.materialMap.isEmpty());
        QCOMPARE(m.materialIds, (QList<qint64>{4, 9000}));
        QCOMPARE(m.accountIds, QStringList{u"gone"_s});
        QCOMPARE(m.removedNote(), std::nullopt);
    }
};

VELMORA_TEST(TestRuleEditModel)
#include "tst_ruleeditmodel.moc"
