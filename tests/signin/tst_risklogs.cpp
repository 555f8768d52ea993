/*
 * Runs the risk-log view model and page against a fake server. Each test gets a fresh
 * SigninFixture from init, which also routes the day's success rate to 90% of 10 entries, and
 * cleanup destroys it. The helpers build log entries, a list handler that slices pages by offset
 * and limit, and rate answers, so each test only routes what it needs. The tests cover how filters
 * become the query string, rate levels and their text, status labels, dropping stale reload
 * answers, paging, failed reloads, the assembled page, loading more on scroll, and the
 * administrator-only clear action.
 */
#include "SigninFixture.h"
#include "PageTestUtil.h"
#include "UI/Form/FormConfirmBox.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/ServerDay.h"
#include "Features/RiskLogs/RiskLogsViewModel.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Form/FormMenu.h"
#include "UI/Look/FilterPill.h"
#include "UI/RiskLogs/RiskLogRow.h"
#include "UI/RiskLogs/RiskLogsView.h"
#include "UI/RiskLogs/RiskRateCard.h"
#include "Models/NamedColor.h"

#include <QLabel>
#include <QJsonArray>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The list, the day's rate and the clear paths. The rate path is routed for every test in init;
// the clear path is only answered with DELETE in clearingOneAccount.
const auto kLogs = u"/api/v1/risk-control-logs"_s;
const auto kRate = u"/api/v1/risk-control-logs/today-success-rate"_s;
const auto kClear = u"/api/v1/admin/risk-control-logs"_s;

// Every entry shares the same event type, call type and timestamp, so the tests tell entries apart
// by id alone, read back through ids().
QJsonObject entry(int id, const QString &account = u"a1"_s, const QString &status = u"success"_s)
{
    return QJsonObject{{"id", id},
                       {"cookie_id", account},
                       {"event_type", "slider"},
                       {"event_description", u"滑块验证 %1"_s.arg(id)},
                       {"processing_status", status},
                       {"call_type", "local"},
                       {"created_at", "2025-03-03 10:00:00"}};
}

// Pages of `total` entries, honouring offset and limit.
FakeServer::Handler pages(int total, const QString &account = u"a1"_s)
{
    // The handler keeps total and account by value so it outlives pages(). With total 45, offset
    // 40 and limit 20 it returns ids 41..45; an offset at or past total gives an empty array, as
    // does a request without a limit, since toInt() then yields 0.
    return [total, account](const FakeServer::Request &r) {
        const int offset = r.queryValue(u"offset"_s).toInt();
        const int limit = r.queryValue(u"limit"_s).toInt();
        QJsonArray rows;
        for (int i = offset; i < std::min(total, offset + limit); ++i)
            rows.append(entry(i + 1, account));
        return FakeServer::Response::json(QJsonObject{{"success", true}, {"data", rows}, {"total", total}});
    };
}

// The success count is truncated: rate(79.6, 10) gives 79.6 * 10 / 100 = 7.96, sent as 7. The
// fixed local total of 0 and remote 1 of 4 (25%) are what pageShowsRatesEntriesAndHeader expects
// from the second and third cards.
FakeServer::Response rate(double all, qint64 total, qint64 processing = 0)
{
    return envelope(QJsonObject{{"total", total}, {"success", qint64(all * total / 100)}, {"rate", all},
                                {"local_total", 0}, {"remote_total", 4}, {"remote_success", 1}, {"remote_rate", 25},
                                {"processing", processing}});
}

// The ids in list order, so a comparison also shows which reload's answer the model kept.
QStringList ids(const RiskLogsViewModel &vm)
{
    QStringList out;
    for (const API::RiskLogItem &i : vm.items())
        out.append(i.id);
    return out;
}

// "Z" and "+09:00" strings keep their zone, so the query rows can place a moment on either side of
// a day boundary.
QDateTime at(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODate);
}

} // namespace

class TestRiskLogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<SigninFixture> f;

private Q_SLOTS:
    // A fresh fixture per test keeps routes and recorded requests from carrying over. Routing the
    // rate here spares each test that builds a view from routing it again.
    void init()
    {
        f = std::make_unique<SigninFixture>();
        QVERIFY(f->start());
        f->server.route("GET", kRate, rate(90, 10));
    }
    // Destroys the fixture after each test, so the next init starts from nothing.
    void cleanup() { f.reset(); }

    // The list request for each set of filters: keys in order, values fully encoded.
    void queryTable_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("callType");
        QTest::addColumn<bool>("useDate");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("query");
        // 04:00 UTC, which the rows using it expect to fall on 2025-03-03.
        const QString day = u"2025-03-03T04:00:00Z"_s;
        // With dates on and no other filters, only the two dates follow limit and offset. The keys
        // always come in the order limit, offset, dates, then cookie_id, processing_status,
        // call_type.
        QTest::newRow("defaults: today") << QString() << QString() << QString() << true << day << day
                                         << u"limit=20&offset=0&start_date=2025-03-03&end_date=2025-03-03"_s;
        QTest::newRow("no dates, every filter")
            << u"a1"_s << u"failed"_s << u"remote"_s << false << day << day
            << u"limit=20&offset=0&cookie_id=a1&processing_status=failed&call_type=remote"_s;
        QTest::newRow("nothing set") << QString() << QString() << QString() << false << day << day
                                     << u"limit=20&offset=0"_s;
        // Every reserved character is percent-encoded and the space becomes %20, not "+", so a
        // literal "+" in the id stays distinct from a space.
        QTest::newRow("odd account id") << u"a&b=c+d #%/?"_s << QString() << QString() << false << day << day
                                        << u"limit=20&offset=0&cookie_id=a%26b%3Dc%2Bd%20%23%25%2F%3F"_s;
        // The expected dates follow an eight-hour east offset: 23:30Z on the 3rd is 07:30 on the
        // 4th, and 02:00Z on the 5th is 10:00 on the 5th.
        QTest::newRow("late UTC evening is the next Shanghai day")
            << QString() << u"processing"_s << u"local"_s << true << u"2025-03-03T23:30:00Z"_s
            << u"2025-03-05T02:00:00Z"_s
            << u"limit=20&offset=0&start_date=2025-03-04&end_date=2025-03-05&processing_status=processing&call_type=local"_s;
        // Midnight at +09:00 is 15:00Z on the 2nd, which is 23:00 at eight hours east, so both
        // dates are the 2nd.
        QTest::newRow("midnight one hour east of Shanghai")
            << QString() << QString() << QString() << true << u"2025-03-03T00:00:00+09:00"_s
            << u"2025-03-03T00:00:00+09:00"_s << u"limit=20&offset=0&start_date=2025-03-02&end_date=2025-03-02"_s;
    }
    void queryTable()
    {
        QFETCH(QString, account);
        QFETCH(QString, status);
        QFETCH(QString, callType);
        QFETCH(bool, useDate);
        QFETCH(QString, start);
        QFETCH(QString, end);
        // An empty page lets reload finish; only the request it sent is checked.
        f->server.route("GET", kLogs, pages(0));
        RiskLogsViewModel vm;
        vm.setAccountId(account);
        vm.setStatus(status);
        vm.setCallType(callType);
        vm.setUseDate(useDate);
        vm.setStart(at(start));
        vm.setEnd(at(end));
        awaitTask(vm.reload());
        const QList<FakeServer::Request> sent = f->server.requestsTo(u"GET"_s, kLogs);
        QCOMPARE(sent.size(), 1);
        // The raw query is compared character for character, so both key order and encoding must
        // match the row.
        QTEST(sent.first().rawQuery, "query");
        // Decoding the sent value must give back the exact id, so the encoding loses nothing.
        if (!account.isEmpty())
            QCOMPARE(sent.first().queryValue(u"cookie_id"_s), account); // the server reads the id back whole
    }

    void rateLevels_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("text");
        using L = RiskLogsViewModel::RateLevel;
        // With no entries the level is None and the text a dash, whatever the rate.
        QTest::newRow("no entries") << 100.0 << qint64(0) << int(L::None) << u"—"_s;
        QTest::newRow("80 exactly") << 80.0 << qint64(5) << int(L::Good) << u"80%"_s;
        // The level is decided on the unrounded rate (79.6 < 80 is Fair), while the text rounds to
        // 80%.
        QTest::newRow("79.6 rounds to 80 but stays orange") << 79.6 << qint64(5) << int(L::Fair) << u"80%"_s;
        QTest::newRow("50 exactly") << 50.0 << qint64(2) << int(L::Fair) << u"50%"_s;
        // Likewise 49.99 is Poor although it reads 50%.
        QTest::newRow("49.99") << 49.99 << qint64(3) << int(L::Poor) << u"50%"_s;
        QTest::newRow("0 of 4") << 0.0 << qint64(4) << int(L::Poor) << u"0%"_s;
    }
    void rateLevels()
    {
        QFETCH(double, rate);
        QFETCH(qint64, total);
        QTEST(int(RiskLogsViewModel::rateLevel(rate, total)), "level");
        QTEST(RiskLogsViewModel::rateText(rate, total), "text");
        RiskRateCard card(u"总体"_s, u"chart.pie"_s);
        // The card gets the same rate and total, so its colour must follow the same level.
        card.setFigures(rate, 1, total);
        // Indexed by the level's int value, so the RateLevel order None, Good, Fair, Poor must
        // line up with gray, green, orange, red.
        const QColor expected[] = {NamedColor::gray(), NamedColor::green(), NamedColor::orange(), NamedColor::red()};
        QFETCH(int, level);
        QCOMPARE(card.levelColor(), expected[level]);
    }

    void labels()
    {
        API::RiskLogItem item;
        // A processing entry names its side from the call type, and an empty call type counts as
        // local. An unknown status such as "timeout" is shown as given, and an empty status shows
        // "-".
        const QList<std::tuple<QString, QString, QString>> table = {
            {u"success"_s, u""_s, u"成功"_s},           {u"failed"_s, u""_s, u"失败"_s},
            {u"processing"_s, u"remote"_s, u"处理中（远程）"_s}, {u"processing"_s, u"local"_s, u"处理中（本机）"_s},
            {u"processing"_s, u""_s, u"处理中（本机）"_s},       {u"cancelled"_s, u""_s, u"已取消"_s},
            {u"timeout"_s, u""_s, u"timeout"_s},         {u""_s, u""_s, u"-"_s},
        };
        for (const auto &[status, callType, label] : table) {
            item.status = status;
            item.callType = callType;
            QCOMPARE(RiskLogsViewModel::statusLabel(item), label);
        }
        // An unknown status still gets a colour: gray.
        QCOMPARE(RiskLogRow::statusColor(u"timeout"_s), NamedColor::gray());
        // A known engine id gets its display name; an unknown one passes through unchanged.
        QCOMPARE(RiskLogsViewModel::engineName(u"real_mouse"_s), u"真实鼠标"_s);
        QCOMPARE(RiskLogsViewModel::engineName(u"other"_s), u"other"_s);
    }

    void lateAnswersOfAnEarlierReloadAreDropped()
    {
        int calls = 0;
        // Only the first request's answer is held back with after(200), so the second reload
        // finishes first. Each call answers with a different id.
        f->server.route("GET", kLogs, [&calls](const FakeServer::Request &) {
            ++calls;
            QJsonArray rows{entry(calls == 1 ? 1 : 2)};
            auto r = FakeServer::Response::json(QJsonObject{{"success", true}, {"data", rows}, {"total", 1}});
            return calls == 1 ? r.after(200) : r;
        });
        RiskLogsViewModel vm;
        // Both reloads start before either is awaited, so they overlap.
        QCoro::Task<void> first = vm.reload();
        QCoro::Task<void> second = vm.reload();
        awaitTask(std::move(second));
        QCOMPARE(ids(vm), QStringList{u"2"_s});
        awaitTask(std::move(first));
        // Once the first, earlier reload's late answer arrives, the list still holds id 2: the
        // answer of a superseded reload is dropped, and loading ends once both are done.
        QCOMPARE(ids(vm), QStringList{u"2"_s});
        QVERIFY(!vm.loading());
    }

    void paging()
    {
        f->server.route("GET", kLogs, pages(45));
        RiskLogsViewModel vm;
        awaitTask(vm.reload());
        // A page holds 20 entries (limit=20 in the query), so 45 entries take three requests: 20,
        // 40 and 45.
        QCOMPARE(vm.items().size(), 20);
        awaitTask(vm.loadMore());
        awaitTask(vm.loadMore());
        QCOMPARE(vm.items().size(), 45);
        // With 45 of 45 loaded, loadMore sends nothing, which the count of 3 below proves.
        awaitTask(vm.loadMore()); // at the end: nothing more is asked
        const QList<FakeServer::Request> sent = f->server.requestsTo(u"GET"_s, kLogs);
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.at(1).queryValue(u"offset"_s), u"20"_s);
        QCOMPARE(sent.at(2).queryValue(u"offset"_s), u"40"_s);
    }

    // A failed reload under the same filters keeps the entries and says so;
    // under new filters the old entries go and the error shows instead.
    void failedReloads()
    {
        f->server.route("GET", kLogs, pages(3));
        RiskLogsView view;
        view.resize(900, 800);
        view.show();
        QTRY_COMPARE(view.rows().size(), 3);
        // Later list requests now fail with 500, and the server's detail text is what the view
        // shows.
        f->server.route("GET", kLogs, FakeServer::Response::json(QJsonObject{{"detail", "数据库繁忙"}}, 500));

        // Same filters: the three rows stay, and the error is reported with a prefix in front of
        // the detail.
        awaitTask(view.viewModel()->reload());
        QCOMPARE(view.rows().size(), 3);
        QCOMPARE(view.listError().value_or(QString()), u"刷新失败：数据库繁忙"_s);

        // Clicking a pill changes the status filter, so the failed reload now empties the list and
        // the overlay shows the bare detail.
        QTest::mouseClick(view.pill(u"失败"_s), Qt::LeftButton);
        QTRY_VERIFY(!view.viewModel()->loading());
        QCOMPARE(view.rows().size(), 0);
        QCOMPARE(view.overlayText(), u"数据库繁忙"_s);
        QCOMPARE(view.viewModel()->status(), u"failed"_s);

        // A successful answer clears the list error, and an empty result shows the no-match text
        // instead.
        f->server.route("GET", kLogs, pages(0));
        awaitTask(view.viewModel()->reload());
        QCOMPARE(view.overlayText(), u"没有符合条件的风控日志"_s);
        QVERIFY(!view.listError());
    }

    void pageShowsRatesEntriesAndHeader()
    {
        // 79.6% with 3 processing, which drives the orange card and the processing note below.
        f->server.route("GET", kRate, rate(79.6, 10, 3));
        // "ghost" is not among any routed accounts, so the row footer shows the raw id.
        f->server.route("GET", kLogs, pages(2, u"ghost"_s));
        RiskLogsView view;
        view.resize(960, 800);
        view.show();
        QTRY_COMPARE(view.rows().size(), 2);
        QTRY_VERIFY(!view.viewModel()->loading());
        QCOMPARE(view.rateCards().at(0)->rateText(), u"80%"_s);
        QCOMPARE(view.rateCards().at(0)->levelColor(), NamedColor::orange());
        QCOMPARE(view.rateCards().at(1)->rateText(), u"—"_s);
        QCOMPARE(view.rateCards().at(1)->countsText(), u"0 / 0"_s);
        QCOMPARE(view.rateCards().at(2)->levelColor(), NamedColor::red());
        QCOMPARE(view.processingNote().value_or(QString()), u"今日有 3 条处理中"_s);
        QCOMPARE(view.listHeader(), u"共 2 条"_s);
        QCOMPARE(view.rows().at(0)->footTexts().value(0), u"ghost"_s); // unknown account: its id
        QCOMPARE(view.rows().at(0)->badgeText(), u"成功"_s);
        // The days are the server's; a machine in another zone is told so.
        QCOMPARE(view.zoneNote()->text(), ServerDay::zoneNote());
        // The zone note is hidden exactly when it has no text.
        QCOMPARE(view.zoneNote()->isHidden(), ServerDay::zoneNote().isEmpty());
        QVERIFY(captureLooks(&view, u"risklogs-page"_s));
    }

    void scrollingToTheLastRowLoadsTheNextPage()
    {
        f->server.route("GET", kLogs, pages(45));
        RiskLogsView view;
        view.resize(900, 700);
        view.show();
        QTRY_COMPARE(view.rows().size(), 20);
        QTRY_VERIFY(!view.viewModel()->loading());
        QScrollBar *bar = view.scrollArea()->verticalScrollBar();
        // Waits for layout to give the scroll area a range, otherwise scrolling to the maximum
        // does nothing.
        QTRY_VERIFY(bar->maximum() > 0);
        // Only one request so far: the next page is asked for only once the last row scrolls into
        // view.
        QCOMPARE(f->server.requestsTo(u"GET"_s, kLogs).size(), 1); // the 20th row is not in view yet
        // Waiting for the maximum to grow past this value ensures the second scroll reaches the
        // new last row, not the old end.
        const int firstMaximum = bar->maximum();
        bar->setValue(bar->maximum());
        QTRY_COMPARE(view.rows().size(), 40);
        QTRY_VERIFY(!view.viewModel()->loading());
        QTRY_VERIFY(bar->maximum() > firstMaximum); // the new rows are laid out
        bar->setValue(bar->maximum());
        QTRY_COMPARE(view.rows().size(), 45);
        QTRY_VERIFY(!view.viewModel()->loading());
        // Three requests in all; reaching the 45th row asks for nothing more.
        QCOMPARE(f->server.requestsTo(u"GET"_s, kLogs).size(), 3);
    }

    void noClearButtonForANonAdministrator()
    {
        f->server.route("GET", kLogs, pages(1));
        RiskLogsView view;
        view.show();
        // Without signIn(true), as in clearingOneAccount, the clear button stays hidden and no
        // dialog is open.
        QVERIFY(!view.clearButton()->isVisible());
        QVERIFY(!view.shownDialog());
    }

    void clearingOneAccount()
    {
        // signIn(true) is what makes the clear button visible below.
        f->signIn(true);
        // Maps the account id "a&b" to a remark, which the header then shows instead of the id.
        f->server.route("GET", u"/api/v1/cookies/details/paginated"_s,
                        FakeServer::Response::json(QJsonObject{
                            {"data", QJsonArray{QJsonObject{{"id", "a&b"}, {"remark", "回收店"}}}}, {"total", 1}}));
        f->server.route("GET", kLogs, pages(1, u"a&b"_s));
        f->server.route("DELETE", kClear, envelope(QJsonObject{}));
        RiskLogsView view;
        view.show();
        QTRY_COMPARE(view.rows().size(), 1);
        QTRY_VERIFY(!view.viewModel()->loading());
        QVERIFY(view.clearButton()->isVisible());

        // Clearing acts on the account in the filter, so one is set first. The header now names
        // the account by its remark.
        view.viewModel()->setAccountId(u"a&b"_s);
        QCOMPARE(view.listHeader(), u"共 1 条 账号：回收店"_s);
        view.clearButton()->click();
        FormConfirmBox *box = view.shownDialog();
        QVERIFY(box);
        QCOMPARE(box->text(), u"清空该账号的风控日志？"_s);
        // Only the destructive button of the confirm box sends the DELETE.
        ConfirmDialog::destructiveButton(box)->click();
        QTRY_COMPARE(f->count(u"DELETE"_s, kClear), 1);
        // The account goes in cookie_id with "&" encoded as %26, so the server reads back the
        // whole id.
        QCOMPARE(f->server.requestsTo(u"DELETE"_s, kClear).first().rawQuery, u"cookie_id=a%26b"_s);
        // At least two list requests: the initial load and the reload that follows the clear.
        QTRY_VERIFY(f->server.requestsTo(u"GET"_s, kLogs).size() >= 2); // reloaded after the clear
    }
};

VELMORA_TEST(TestRiskLogs)
#include "tst_risklogs.moc"
