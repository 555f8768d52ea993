/*
 * Checks the text helpers that describe a scheduled rule and the RuleCard widget that shows them.
 * Rules come from ScheduleFixture JSON with per-test keys through cardRule. Four accounts, one
 * with an empty remark, feed the account summary. Data-driven cases cover names, status colours
 * and labels, the account line, the mode tags and the material line. Widget tests then hand a rule
 * to a card with setRule and check eliding of long errors, the busy state and the fact rows.
 */
#include "ScheduleFixture.h"
#include "PageTestUtil.h"
#include "TestRegistry.h"

#include "Features/Publishing/RuleCardText.h"
#include "Models/NamedColor.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PlainText.h"
#include "UI/Publishing/RuleCard.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds rule id 1 named 规则, with the given keys passed to ScheduleFixture::rule; cardFacts shows
// that a rule with no daily_count still gets a daily count of 10 from there.
ScheduledRule cardRule(QJsonObject extra)
{
    return ScheduledRule::fromJson(ScheduleFixture::rule(1, u"规则"_s, std::move(extra)));
}

// Four accounts in a fixed order; a2 has an empty remark, so any summary naming it must fall back
// to its id.
QList<Account> cardAccounts()
{
    QList<Account> out;
    const QList<std::pair<QString, QString>> rows = {
        {u"a1"_s, u"旗舰店"_s}, {u"a2"_s, QString()}, {u"a3"_s, u"小号"_s}, {u"a4"_s, u"四号"_s}};
    for (const auto &[id, remark] : rows) {
        Account a;
        a.id = id;
        a.remark = remark;
        out.append(a);
    }
    return out;
}

// Reduces the tags to their texts so data rows can compare them as one string list.
QStringList cardTagTexts(const ScheduledRule &rule)
{
    QStringList out;
    for (const RuleCardText::TagText &t : RuleCardText::tags(rule))
        out.append(t.text);
    return out;
}

} // namespace

// What a rule card says, and how its controls behave.
class TestRuleCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names()
    {
        // Only an empty name falls back to 未命名规则; a name made of blanks is returned unchanged, so
        // the check is for emptiness, not a trimmed test.
        QCOMPARE(RuleCardText::name(cardRule({{"name", ""}})), u"未命名规则"_s);
        QCOMPARE(RuleCardText::name(cardRule({{"name", "  "}})), u"  "_s);
        QCOMPARE(RuleCardText::name(cardRule({{"name", "早间"}})), u"早间"_s);
    }

    void statusColors_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("label");
        QTest::newRow("running") << u"running"_s << NamedColor::orange() << u"运行中"_s;
        QTest::newRow("queued") << u"queued"_s << NamedColor::blue() << u"排队中"_s;
        QTest::newRow("success") << u"success"_s << NamedColor::green() << u"上次成功"_s;
        QTest::newRow("failed") << u"failed"_s << NamedColor::red() << u"上次失败"_s;
        // Any status outside the four known ones maps to gray and 空闲.
        QTest::newRow("unknown") << u"paused"_s << NamedColor::gray() << u"空闲"_s;
        // A capitalised "Running" also falls to the idle case, so status matching is
        // case-sensitive.
        QTest::newRow("letter case counts") << u"Running"_s << NamedColor::gray() << u"空闲"_s;
    }
    void statusColors()
    {
        QFETCH(QString, status);
        QFETCH(QColor, color);
        QFETCH(QString, label);
        QCOMPARE(RuleCardText::statusColor(status), color);
        QCOMPARE(cardRule({{"run_status", status}}).runStatusLabel(), label);
    }

    void accounts_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("shown");
        // No ids give an empty string. Up to three ids are joined with 、 in the rule's order. Four
        // ids show the first three and then 等 4 个.
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("three: names, no count") << QStringList{u"a1"_s, u"a3"_s, u"a4"_s} << u"旗舰店、小号、四号"_s;
        QTest::newRow("four: three names and the count")
            << QStringList{u"a1"_s, u"a2"_s, u"a3"_s, u"a4"_s} << u"旗舰店、a2、小号 等 4 个"_s;
        // An empty remark, or an id missing from the account list, shows the id itself in its
        // place.
        QTest::newRow("empty remark: the id") << QStringList{u"a2"_s} << u"a2"_s;
        QTest::newRow("unknown id: the id") << QStringList{u"zz"_s, u"a1"_s} << u"zz、旗舰店"_s;
    }
    void accounts()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, shown);
        QCOMPARE(RuleCardText::accounts(cardRule({{"account_ids", QJsonArray::fromStringList(ids)}}), cardAccounts()),
                 shown);
    }

    void modes_data()
    {
        QTest::addColumn<QJsonObject>("rule");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QString>("materials");
        // A positive daily_count is daily mode with one tag; the material line counts the two ids
        // and adds how many were published today.
        QTest::newRow("daily") << QJsonObject{{"daily_count", 12}, {"daily_done", 3}, {"material_ids", QJsonArray{1, 2}}}
                               << QStringList{u"每天 12 条"_s} << u"2 个 · 今天已发 3 条"_s;
        // daily_count 0 means interval mode. 7200 s shows as 2 hours, publish_limit 3 as a
        // per-round count, and the 300 s material interval as 5 minutes.
        QTest::newRow("interval, minutes")
            << QJsonObject{{"daily_count", 0}, {"interval_seconds", 7200}, {"publish_limit", 3},
                           {"material_interval_seconds", 300}}
            << QStringList{u"每 2 小时"_s, u"每轮 3 条"_s} << u"1 个 · 间隔 5 分钟"_s;
        // A negative daily_count is also interval mode. 86400 s shows as 1 day, the round count
        // falls back to 1, and 90 s stays in seconds because it is not a whole minute.
        QTest::newRow("interval, seconds")
            << QJsonObject{{"daily_count", -1}, {"interval_seconds", 86400}, {"material_interval_seconds", 90}}
            << QStringList{u"每 1 天"_s, u"每轮 1 条"_s} << u"1 个 · 间隔 90 秒"_s;
        // 5400 s is not a whole number of hours, so it shows as 90 minutes, while the 7200 s
        // material interval shows as 2 hours. Each random switch adds one tag after the two mode
        // tags.
        QTest::newRow("interval, hours and switches")
            << QJsonObject{{"daily_count", 0}, {"interval_seconds", 5400}, {"material_interval_seconds", 7200},
                           {"random_materials", true}, {"random_ai_image", true}, {"random_ai_copy", true}}
            << QStringList{u"每 90 分钟"_s, u"每轮 1 条"_s, u"随机素材"_s, u"AI 配图"_s, u"AI 文案"_s}
            << u"1 个 · 间隔 2 小时"_s;
    }
    void modes()
    {
        QFETCH(QJsonObject, rule);
        QFETCH(QStringList, tags);
        QFETCH(QString, materials);
        const ScheduledRule r = cardRule(rule);
        QCOMPARE(cardTagTexts(r), tags);
        QCOMPARE(RuleCardText::materials(r), materials);
    }

    void tagColors()
    {
        // Colours follow tag position: the two interval tags come first, then random materials, AI
        // image and AI copy, each with its own colour.
        const QList<RuleCardText::TagText> tags = RuleCardText::tags(
            cardRule({{"daily_count", 0}, {"random_materials", true}, {"random_ai_image", true}, {"random_ai_copy", true}}));
        QCOMPARE(tags.size(), 5);
        QCOMPARE(tags.at(0).color, NamedColor::blue());
        QCOMPARE(tags.at(1).color, NamedColor::indigo());
        QCOMPARE(tags.at(2).color, NamedColor::teal());
        QCOMPARE(tags.at(3).color, NamedColor::orange());
        QCOMPARE(tags.at(4).color, NamedColor::pink());
    }

    void facts()
    {
        // A rule without time_windows shows 全天不限.
        QCOMPARE(RuleCardText::windows(cardRule({})), u"全天不限"_s);
        const QJsonArray windows{QJsonObject{{"start", "14:00"}, {"end", "22:00"}},
                                 QJsonObject{{"start", "09:00"}, {"end", "12:00"}}};
        // Windows are listed in stored order, not sorted by start time.
        QCOMPARE(RuleCardText::windows(cardRule({{"time_windows", windows}})), u"14:00-22:00、09:00-12:00"_s);
        QCOMPARE(RuleCardText::total(cardRule({{"published_count", 1234}})), u"1234 条"_s);
        // A disabled rule shows 已停用 even when a next run time is stored; an enabled rule with no
        // next_run_at shows "-".
        QCOMPARE(RuleCardText::nextRun(cardRule({{"enabled", false}, {"next_run_at", "2026-01-01 09:00:00"}})),
                 u"已停用"_s);
        QCOMPARE(RuleCardText::nextRun(cardRule({{"enabled", true}})), u"-"_s);
        // A stored timestamp is written in Chinese date form with no seconds and no leading zeros
        // on month and day.
        QCOMPARE(RuleCardText::nextRun(cardRule({{"next_run_at", "2020-03-04 09:05:00"}})), u"2020年3月4日 09:05"_s);
        // lastRun ignores enabled: it shows "-" only when there is no last_run_at.
        QCOMPARE(RuleCardText::lastRun(cardRule({{"enabled", false}})), u"-"_s);
        QCOMPARE(RuleCardText::lastRun(cardRule({{"enabled", false}, {"last_run_at", "2020-03-04 09:05:00"}})),
                 u"2020年3月4日 09:05"_s);
        QCOMPARE(RuleCardText::runTitle(true), u"执行中…"_s);
        QCOMPARE(RuleCardText::runTitle(false), u"立即执行"_s);
    }

    // A long error shows two lines, the second ending in "…", with the whole
    // text on hover; a click shows it whole; a short one is never cut.
    void longErrorIsElidedWithTheWholeTextOnHover()
    {
        // Four copies make the text far longer than two lines at a width of 480.
        const QString whole = QString(u"账号 demo-shop-3 未登录，已跳过本轮。请在账号管理中重新扫码登录后再启用这条规则；"_s)
                                  .repeated(4);
        RuleCard card;
        card.resize(480, 400);
        card.setRule(cardRule({{"last_error", whole}}), false, cardAccounts());
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // QTRY is needed because eliding happens only after the shown card has laid out at its
        // real width.
        QTRY_VERIFY(card.errorLabel()->text().endsWith(u"…"_s));
        // kErrorLines - 1 line breaks means exactly kErrorLines lines are shown.
        QCOMPARE(card.errorLabel()->text().count(u'\n'), RuleCard::kErrorLines - 1);
        // The first shown line must be an unaltered prefix of the error, proving the cut happens
        // at the end.
        QVERIFY(whole.startsWith(card.errorLabel()->text().section(u'\n', 0, 0)));
        // The tooltip carries the whole error after PlainText::toolTip processing, not the elided
        // text.
        QCOMPARE(card.errorBox()->toolTip(), PlainText::toolTip(whole));
        QVERIFY(captureLooks(&card, u"rule-card-long-error"_s));
        // A click on the error box expands it so the label holds the whole text.
        QTest::mouseClick(card.errorBox(), Qt::LeftButton);
        QCOMPARE(card.errorLabel()->text(), whole);

        // A new id with a short error must show the text uncut and clear the tooltip, since
        // nothing was elided.
        card.setRule(cardRule({{"id", 99}, {"last_error", "账号掉线"}}), false, cardAccounts());
        QTRY_COMPARE(card.errorLabel()->text(), u"账号掉线"_s);
        QVERIFY(card.errorBox()->toolTip().isEmpty());
    }

    // Busy disables the three buttons, not the switch nor the error box.
    void busyCard()
    {
        RuleCard card;
        card.resize(480, 400);
        // The name holds markup to prove the label renders it as plain text; the true argument
        // puts the card in its busy state.
        card.setRule(cardRule({{"name", "<b>早间</b>"}, {"last_error", "账号掉线"}}), true, cardAccounts());
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QCOMPARE(card.nameLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(card.fullName(), u"<b>早间</b>"_s);
        QVERIFY(card.statusSpinner()->isVisible());
        QCOMPARE(card.runButton()->text(), u"执行中…"_s);
        QVERIFY(!card.runButton()->isEnabled());
        QVERIFY(!card.editButton()->isEnabled());
        QVERIFY(!card.deleteButton()->isEnabled());
        QVERIFY(card.enableSwitch()->isEnabled());
        QSignalSpy runs(&card, &RuleCard::runRequested);
        QSignalSpy toggles(&card, &RuleCard::toggled);
        // A click on the disabled run button must emit nothing.
        QTest::mouseClick(card.runButton(), Qt::LeftButton);
        QCOMPARE(runs.size(), 0);
        QTest::mouseClick(card.enableSwitch(), Qt::LeftButton);
        QCOMPARE(toggles.size(), 1);
        // toggled carries the state the user asked for, false, since the rule started enabled.
        QCOMPARE(toggles.first().first().toBool(), false);
        // The switch shows the rule until the page hands over another one.
        QVERIFY(card.enableSwitch()->isChecked());
        QVERIFY(!card.errorExpanded());
        // Each click on the error box flips expansion, and this works while the card is busy.
        QTest::mouseClick(card.errorBox(), Qt::LeftButton);
        QVERIFY(card.errorExpanded());
        QTest::mouseClick(card.errorBox(), Qt::LeftButton);
        QVERIFY(!card.errorExpanded());

        // Handing over a rule with busy false and no error hides the spinner and the error box and
        // restores the run button; the spy from before then counts the click.
        card.setRule(cardRule({{"name", "<b>早间</b>"}}), false, cardAccounts());
        QVERIFY(!card.statusSpinner()->isVisible());
        QCOMPARE(card.runButton()->text(), u"立即执行"_s);
        QVERIFY(card.runButton()->isEnabled());
        QVERIFY(!card.errorBox()->isVisible());
        QTest::mouseClick(card.runButton(), Qt::LeftButton);
        QCOMPARE(runs.size(), 1);
    }

    void cardFacts()
    {
        RuleCard card;
        // fact() reads a row's value by its label. Four accounts give the same summary as the
        // account cases, the disabled rule shows 已停用, and no time_windows shows 全天不限.
        card.setRule(cardRule({{"account_ids", QJsonArray{"a1", "a2", "a3", "a4"}}, {"enabled", false},
                               {"next_run_at", "2026-01-01 09:00:00"}, {"published_count", 57}}),
                     false, cardAccounts());
        QCOMPARE(card.fact(u"发布账号"_s), u"旗舰店、a2、小号 等 4 个"_s);
        QCOMPARE(card.fact(u"下次执行"_s), u"已停用"_s);
        QCOMPARE(card.fact(u"累计发布"_s), u"57 条"_s);
        QCOMPARE(card.fact(u"发布时段"_s), u"全天不限"_s);
        QCOMPARE(card.tagTexts(), QStringList{u"每天 10 条"_s});
        QVERIFY(!card.enableSwitch()->isChecked());
    }
};

VELMORA_TEST(TestRuleCard)
#include "tst_rulecard.moc"
