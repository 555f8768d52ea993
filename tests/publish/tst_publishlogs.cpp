/*
 * Drives PublishLogsViewModel and PublishLogsView against a fake HTTP server, with a fresh
 * PublishFixture for each test. It checks the query each status pill sends, the badge texts and
 * tones, which item links are accepted and the clear-confirm titles. It also covers paging with a
 * failed page, dropping a stale answer, clearing, and the page's cards, menu and overlays. Most
 * tests call routeLogs to install in-memory GET and DELETE handlers over one shared list, then
 * await the model's tasks and inspect the requests the server recorded. init starts the fixture
 * before each test and cleanup destroys it, so routes and recorded requests do not carry over
 * between tests.
 */
#include "EndpointHarness.h"
#include "UI/Form/FormConfirmBox.h"
#include "PageTestUtil.h"
#include "PublishFixture.h"
#include "TestRegistry.h"

#include "Features/Publishing/PublishLogsViewModel.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/FilterPill.h"
#include "UI/Publishing/PublishLogCard.h"
#include "UI/Publishing/PublishLogsView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Builds one log record. id and status always overwrite whatever extra holds, while title and
// account_id are filled only when extra lacks them: plLog(3, "failed") gives id 3, status
// "failed", title "记录 3" and account_id "a1".
QJsonObject plLog(qint64 id, const QString &status, QJsonObject extra = {})
{
    extra.insert("id", id);
    extra.insert("status", status);
    if (!extra.contains("title"))
        extra.insert("title", u"记录 %1"_s.arg(id));
    if (!extra.contains("account_id"))
        extra.insert("account_id", "a1");
    return extra;
}

} // namespace

// The publish log: the query per pill, the badges, paging, clearing, and the
// page's cards.
class TestPublishLogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<PublishFixture> f;
    // Shared with the route handlers, so a test can edit a record in place and the next GET
    // returns the changed record without routing again.
    std::shared_ptr<QList<QJsonObject>> logs;

    // Serves the given records from memory. GET filters by the status query item (an absent or
    // empty status returns everything) and cuts 20 rows per page. DELETE removes matching rows and
    // always answers with the same fixed message, whatever the count.
    void routeLogs(QList<QJsonObject> all)
    {
        logs = std::make_shared<QList<QJsonObject>>(std::move(all));
        // The handlers capture their own copy of the pointer, so the list they serve stays alive
        // even after a later routeLogs call reassigns logs.
        auto rows = logs;
        f->server.route("GET", "/api/v1/product-publish/logs", [rows](const FakeServer::Request &r) {
            const QString status = r.queryValue(u"status"_s);
            QList<QJsonObject> hits;
            for (const QJsonObject &l : std::as_const(*rows)) {
                if (status.isEmpty() || l.value("status").toString() == status)
                    hits.append(l);
            }
            // Pages are numbered from 1: for 25 hits, page 2 covers indices 20 to 24.
            const int page = r.queryValue(u"page"_s).toInt();
            QJsonArray list;
            for (int i = (page - 1) * 20; i < page * 20 && i < hits.size(); ++i)
                list.append(hits.at(i));
            // total_pages rounds up and is at least 1: 25 hits give (25 + 19) / 20 = 2, and no
            // hits give 0, raised to 1.
            return FakeServer::Response::json(QJsonObject{
                {"success", true},
                {"data", QJsonObject{{"list", list}, {"total_pages", std::max(1, int((hits.size() + 19) / 20))}}}});
        });
        f->server.route("DELETE", "/api/v1/product-publish/logs/clear", [rows](const FakeServer::Request &r) {
            const QString mode = r.queryValue(u"mode"_s);
            rows->removeIf([&mode](const QJsonObject &l) {
                // "all" removes every row; any other mode removes only the rows whose status
                // equals it.
                return mode == u"all"_s || l.value("status").toString() == mode;
            });
            // The message is fixed, and the clear tests compare the alert text against it.
            return FakeServer::Response::json(QJsonObject{{"success", true}, {"message", "已清空 3 条"}});
        });
    }
    // The most recent GET to the log endpoint; callers must have caused at least one such request
    // first.
    FakeServer::Request lastLogRequest() const
    {
        return f->server.requestsTo("GET", "/api/v1/product-publish/logs").last();
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<PublishFixture>();
        // A fixture that fails to start fails the test before its body runs.
        QVERIFY(f->start());
    }
    void cleanup() { f.reset(); }

    // Each row pairs a pill index, in the order of PublishLogsViewModel::filters(), with the
    // status the request must carry.
    void queryPerPill_data()
    {
        QTest::addColumn<int>("pill");
        QTest::addColumn<QString>("status"); // empty: no parameter
        QTest::newRow("全部") << 0 << QString();
        QTest::newRow("成功") << 1 << u"success"_s;
        QTest::newRow("失败") << 2 << u"failed"_s;
        QTest::newRow("发布中") << 3 << u"publishing"_s;
        QTest::newRow("等待") << 4 << u"pending"_s;
    }
    void queryPerPill()
    {
        QFETCH(int, pill);
        QFETCH(QString, status);
        routeLogs({});
        PublishLogsViewModel vm;
        // Picks the pill's status and waits for the resulting page-1 load.
        awaitTask(vm.choose(PublishLogsViewModel::filters().at(pill).status));
        const FakeServer::Request r = lastLogRequest();
        QCOMPARE(r.queryValue(u"page"_s), u"1"_s);
        QCOMPARE(r.queryValue(u"page_size"_s), u"20"_s);
        // The log query never narrows by account.
        QVERIFY(!r.hasQueryItem(u"account_id"_s));
        // For the "all" pill the status parameter is left out entirely rather than sent empty.
        QCOMPARE(r.hasQueryItem(u"status"_s), !status.isEmpty());
        QCOMPARE(r.queryValue(u"status"_s), status);
        // The chosen pill again reloads page 1 again.
        awaitTask(vm.choose(vm.status()));
        // Choosing the already-active status issues a second request instead of being ignored.
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/product-publish/logs").size(), 2);
    }

    void badges_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tone");
        QTest::newRow("success") << u"success"_s << u"成功"_s << int(PublishLogsViewModel::Tone::Green);
        QTest::newRow("failed") << u"failed"_s << u"失败"_s << int(PublishLogsViewModel::Tone::Red);
        QTest::newRow("publishing") << u"publishing"_s << u"发布中"_s << int(PublishLogsViewModel::Tone::Orange);
        QTest::newRow("pending") << u"pending"_s << u"等待中"_s << int(PublishLogsViewModel::Tone::Gray);
        // An unknown status falls back to the gray pending badge, and so does an empty one.
        QTest::newRow("unknown") << u"queued"_s << u"等待中"_s << int(PublishLogsViewModel::Tone::Gray);
        QTest::newRow("empty") << QString() << u"等待中"_s << int(PublishLogsViewModel::Tone::Gray);
    }
    void badges()
    {
        QFETCH(QString, status);
        const PublishLogsViewModel::Badge badge = PublishLogsViewModel::badge(status);
        QTEST(badge.text, "text");
        QTEST(int(badge.tone), "tone");
    }

    void links_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("shown");
        // Only http and https addresses with a host are expected to produce a link; other schemes,
        // a bare scheme and plain text give none.
        QTest::newRow("https") << u"https://www.goofish.com/item?id=1"_s << true;
        QTest::newRow("http") << u"http://example.com/a"_s << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("no host") << u"https://"_s << false;
        QTest::newRow("not an address") << u"查看"_s << false;
    }
    void links()
    {
        QFETCH(QString, address);
        QFETCH(bool, shown);
        QCOMPARE(PublishLogsViewModel::itemLink(address).has_value(), shown);
    }

    void clearTitles()
    {
        QCOMPARE(PublishLogsViewModel::clearTitle(u"failed"_s), u"清空全部失败记录？"_s);
        QCOMPARE(PublishLogsViewModel::clearTitle(u"all"_s), u"清空全部发布日志？"_s);
        // Any mode other than "failed" and "all", including an unknown one, gets the ten-day
        // title.
        QCOMPARE(PublishLogsViewModel::clearTitle(u"expired"_s), u"清空 10 天前的发布日志？"_s);
        QCOMPARE(PublishLogsViewModel::clearTitle(u"x"_s), u"清空 10 天前的发布日志？"_s);
    }

    // 25 records make two pages: 20 rows first, then 5.
    void pagingAndFailedPage()
    {
        QList<QJsonObject> all;
        for (int i = 1; i <= 25; ++i)
            all.append(plLog(i, u"success"_s));
        routeLogs(all);
        PublishLogsViewModel vm;
        awaitTask(vm.reload());
        QCOMPARE(vm.rowCount(), 20);
        QCOMPARE(vm.totalPages(), 2);
        // Page 2 now fails with HTTP 500.
        f->server.route("GET", "/api/v1/product-publish/logs", FakeServer::Response::json(QJsonObject{{"detail", "x"}}, 500));
        awaitTask(vm.loadMore());
        // The page counter falls back to 1 and no overlay appears, because rows are already on
        // screen.
        QCOMPARE(vm.page(), 1); // a failed further page steps back, silently
        QCOMPARE(vm.overlay(), PublishLogsViewModel::Overlay::None);
        routeLogs(all);
        // Showing row 19, the last loaded row, starts the next page by itself, so the test polls
        // for the result.
        vm.rowShown(19);
        QTRY_COMPARE(vm.rowCount(), 25);
        QCOMPARE(lastLogRequest().queryValue(u"page"_s), u"2"_s);
        const qsizetype asked = f->server.requestsTo("GET", "/api/v1/product-publish/logs").size();
        // Once the last page is in, loadMore sends no request.
        awaitTask(vm.loadMore()); // the last page is in: nothing more
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/product-publish/logs").size(), asked);
    }

    // An unfiltered load is held at the gate while the "failed" filter is answered at once. When
    // the held answer (record 1) arrives late, it must not replace record 2, and loading must end.
    void olderGenerationIsDropped()
    {
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route("GET", "/api/v1/product-publish/logs", [gate](const FakeServer::Request &r) {
            const QString status = r.queryValue(u"status"_s);
            FakeServer::Response answer = FakeServer::Response::json(QJsonObject{
                {"data", QJsonObject{{"list", QJsonArray{plLog(status.isEmpty() ? 1 : 2, u"failed"_s)}}}}});
            if (status.isEmpty())
                answer.heldBy(gate);
            return answer;
        });
        // Records finished requests. The test counts only log answers, because account-name
        // requests finish alongside them.
        EndpointHarness::TimeoutProbe finished;
        PublishLogsViewModel vm;
        // Deliberately not awaited, so this load is still pending when the filter changes.
        vm.reload();
        // Waits until the held request has reached the server, so the order of the two loads is
        // fixed.
        QTRY_COMPARE(f->server.requestsTo("GET", "/api/v1/product-publish/logs").size(), 1);
        awaitTask(vm.choose(u"failed"_s));
        QCOMPARE(vm.items().first().id, 2);
        gate->open();
        // Both log requests are answered (the account names are asked beside them).
        const auto logAnswers = [&finished] {
            return int(std::count_if(finished.entries().cbegin(), finished.entries().cend(), [](const auto &e) {
                return e.path == u"/api/v1/product-publish/logs"_s;
            }));
        };
        QTRY_COMPARE(logAnswers(), 2);
        // Lets queued handling of the late answer run before the checks.
        QCoreApplication::processEvents();
        QCOMPARE(vm.items().size(), 1);
        QCOMPARE(vm.items().first().id, 2);
        QVERIFY(!vm.isLoading());
    }

    void clearReloadsBeforeTheAlert()
    {
        // One failed and one success record; clearing "failed" should leave one row.
        routeLogs({plLog(1, u"failed"_s), plLog(2, u"success"_s)});
        PublishLogsViewModel vm;
        awaitTask(vm.reload());
        QSignalSpy alerts(&vm, &PublishLogsViewModel::alertRaised);
        int rowsWhenAlerted = -1;
        // Captures the row count at the moment of the alert, to prove that the reload finished
        // before the alert was raised.
        connect(&vm, &PublishLogsViewModel::alertRaised, this, [&] { rowsWhenAlerted = vm.rowCount(); });
        awaitTask(vm.clear(u"failed"_s));
        QCOMPARE(f->server.requestsTo("DELETE", "/api/v1/product-publish/logs/clear").last().queryValue(u"mode"_s),
                 u"failed"_s);
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.first().first().value<ResultAlert>().title, u"已清理"_s);
        QCOMPARE(alerts.first().first().value<ResultAlert>().message, u"已清空 3 条"_s);
        QCOMPARE(rowsWhenAlerted, 1); // reloaded before
        // A clear that reports success false must raise a failure alert and must not reload.
        f->server.route("DELETE", "/api/v1/product-publish/logs/clear",
                        FakeServer::Response::json(QJsonObject{{"success", false}}));
        const int loads = int(f->server.requestsTo("GET", "/api/v1/product-publish/logs").size());
        awaitTask(vm.clear(u"all"_s));
        QCOMPARE(alerts.size(), 2);
        QCOMPARE(alerts.last().first().value<ResultAlert>().title, u"清空失败"_s);
        QCOMPARE(alerts.last().first().value<ResultAlert>().message, u"清空失败"_s);
        // No new GET was sent after the failed clear.
        QCOMPARE(int(f->server.requestsTo("GET", "/api/v1/product-publish/logs").size()), loads);
    }

    void pageShowsCardsAndOpensOnlyWebLinks()
    {
        // Record 1 has a web link; record 2 has an error and a javascript link that must not
        // become clickable.
        routeLogs({plLog(1, u"success"_s, {{"item_url", "https://www.goofish.com/item?id=1"}, {"price", "12.00"}}),
                   plLog(2, u"failed"_s, {{"error_message", "<b>违禁词</b>"}, {"item_url", "javascript:alert(1)"}})});
        PublishLogsView page;
        QList<QUrl> opened;
        // Collects the URLs the page would open instead of opening them.
        page.setLinkOpener([&opened](const QUrl &url) { opened.append(url); });
        page.resize(860, 600);
        ScreenTest::settle(&page);
        QTRY_COMPARE(page.viewModel()->rowCount(), 2);
        QCOMPARE(page.pills().size(), 5);
        QVERIFY(page.pills().at(0)->isActive());
        QListView *list = page.list();
        // Lays out the card for a row inside that row's visual rectangle, giving the areas for the
        // link and the error.
        const auto cardOf = [&](int row) {
            const PublishLogItem item = page.viewModel()->items().at(row);
            return PublishLogCard::geometry(item, list->visualRect(page.viewModel()->index(row)));
        };
        QVERIFY(!cardOf(0).link.isEmpty());
        QVERIFY(cardOf(1).link.isEmpty()); // not a web address: no link
        QVERIFY(!cardOf(1).error.isEmpty());
        QVERIFY(cardOf(0).error.isEmpty());
        // Clicking the centre of the link area opens exactly that record's URL.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cardOf(0).link.center());
        QCOMPARE(opened, (QList<QUrl>{QUrl(u"https://www.goofish.com/item?id=1"_s)}));
        // Resets the paint counter, forces a paint with grab, and expects both rows to have been
        // painted.
        page.cardPainter()->resetPaintedRows();
        page.grab();
        QCOMPARE(page.cardPainter()->paintedRows(), 2);

        // Pill 2 is the "failed" filter; clicking it must reload with that status and move the
        // active mark.
        QTest::mouseClick(page.pills().at(2), Qt::LeftButton);
        QTRY_COMPARE(lastLogRequest().queryValue(u"status"_s), u"failed"_s);
        QTRY_COMPARE(page.viewModel()->rowCount(), 1);
        QVERIFY(page.pills().at(2)->isActive());
        QVERIFY(!page.pills().at(0)->isActive());

        QMenu *menu = page.clearMenu();
        QStringList entries;
        // Separators are skipped so only the action texts are compared; the test deletes the menu
        // afterwards.
        for (QAction *a : menu->actions()) {
            if (!a->isSeparator())
                entries << a->text();
        }
        QCOMPARE(entries, (QStringList{u"清空失败记录"_s, u"清空 10 天前"_s, u"清空全部"_s}));
        delete menu;
        FormConfirmBox *ask = page.confirmClear(u"failed"_s);
        QCOMPARE(ask->text(), u"清空全部失败记录？"_s);
        // Confirming runs the clear. The alert then carries the DELETE handler's fixed message,
        // and the failed view is left empty with the empty-list overlay.
        ConfirmDialog::destructiveButton(ask)->click();
        QTRY_COMPARE(openAlerts(&page).size(), 1);
        QCOMPARE(openAlerts(&page).first()->informativeText(), u"已清空 3 条"_s);
        closeAlerts(&page);
        QCOMPARE(page.viewModel()->rowCount(), 0);
        QCOMPARE(page.overlayText(), u"暂无发布记录"_s);
        // Saves a screenshot of the empty state; an empty result would mean the capture failed.
        QVERIFY(!ScreenTest::capture(&page, u"publish-logs-empty"_s).isEmpty());
    }

    // A record that changes (发布中 → 失败 with its error) gets the height of
    // what it now shows: its error box never runs into the next card.
    void changedRecordTakesItsNewHeight()
    {
        routeLogs({plLog(1, u"publishing"_s), plLog(2, u"success"_s)});
        PublishLogsView page;
        page.resize(700, 600);
        ScreenTest::settle(&page);
        QTRY_COMPARE(page.viewModel()->rowCount(), 2);
        QListView *list = page.list();
        // Height of the first card while it is still publishing and has no error text.
        const QRect before = list->visualRect(page.viewModel()->index(0));

        (*logs)[0] = plLog(1, u"failed"_s,
                           {{"error_message", "商品发布失败：类目属性缺失，请补全品牌、型号与成色后重新提交审核"}});
        // Re-choosing the current status refetches, now returning the failed record with its long
        // error.
        awaitTask(page.viewModel()->choose(page.viewModel()->status()));
        QTRY_COMPARE(page.viewModel()->items().first().status, u"failed"_s);
        // Lets the list relayout its rows before their rectangles are read.
        QApplication::processEvents();
        const QRect first = list->visualRect(page.viewModel()->index(0));
        const QRect second = list->visualRect(page.viewModel()->index(1));
        const PublishLogItem item = page.viewModel()->items().first();
        const PublishLogCard::Geometry g = PublishLogCard::geometry(item, first);
        QVERIFY(!g.error.isEmpty());
        QVERIFY2(first.height() > before.height(), qPrintable(u"%1 → %2"_s.arg(before.height()).arg(first.height())));
        // The error box ends above the top of the next card.
        QVERIFY(g.error.bottom() < second.top());
        // The row height matches PublishLogCard::heightFor at the viewport's width.
        QCOMPARE(first.height(), PublishLogCard::heightFor(item, list->viewport()->width()));
    }

    void pageShowsTheErrorWhileEmpty()
    {
        // A failing response with success false, while no rows are shown, should put the server's
        // message in the overlay.
        f->server.route("GET", "/api/v1/product-publish/logs",
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "日志服务不可用"}}));
        PublishLogsView page;
        page.resize(700, 500);
        ScreenTest::settle(&page);
        QTRY_COMPARE(page.overlayText(), u"日志服务不可用"_s);
        QVERIFY(!ScreenTest::capture(&page, u"publish-logs-failed"_s).isEmpty());
    }
};

VELMORA_TEST(TestPublishLogs)
#include "tst_publishlogs.moc"
