/*
 * Exercises the VPN connections sheet against the fake card-key server. Each test routes answers
 * for the sessions list and the row actions, builds a VPNConnectionsView and checks its rows,
 * totals, foot text, error label and busy state. A few tests call the view model's static share,
 * bar and heavy rules directly on bare VPNSession values, with no view. Gated answers hold a reply
 * back, so the loading and busy states and the order of requests can be seen before it arrives.
 * pollIntervalMs is static and shared by every test, so init and cleanup both put it back to 3000.
 */
#include "CardKeysFixture.h"
#include "UI/Form/FormConfirmBox.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/AppEvents.h"
#include "Features/CardKeys/VPNConnectionListModel.h"
#include "Features/CardKeys/VPNConnectionsViewModel.h"
#include "UI/CardKeys/CardKeysScreen.h"
#include "UI/CardKeys/VPNConnectionsView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/SegmentedControl.h"
#include "UI/Look/SearchField.h"
#include "UI/Pages/SheetFrame.h"

#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds one session row in the shape the sessions answer carries. Callers pass extra fields such
// as a note; the fixed keys are inserted last and overwrite any same-named key in extra. For code
// "A" the ike_id is "ike-A".
QJsonObject sheetRow(const QString &code, double in, double out, bool hasRate, QJsonObject extra = {})
{
    extra.insert("username", code);
    extra.insert("ike_id", u"ike-"_s + code);
    extra.insert("rate_in_bps", in);
    extra.insert("rate_out_bps", out);
    extra.insert("has_rate", hasRate);
    return extra;
}

// Totals are passed apart from the rows, so a test can give totals that differ from the row sums.
// The capped row in figures relies on this.
FakeServer::Response sheetSessions(const QJsonArray &rows, double totalIn, double totalOut)
{
    return FakeServer::Response::json(QJsonObject{
        {"success", true}, {"sessions", rows}, {"total_rate_in_bps", totalIn}, {"total_rate_out_bps", totalOut}});
}

// A session with only its rates set, so the static rules can be checked without parsing JSON.
VPNSession sheetSession(double in, double out, bool hasRate)
{
    VPNSession s;
    s.rateIn = in;
    s.rateOut = out;
    s.hasRate = hasRate;
    return s;
}

} // namespace

// The live connections sheet: its figures, empty texts, row actions and the
// screen's "network" button.
class TestVPNConnectionsView : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start());
        // Without this reset, a test that shortened the static interval would keep fast polling in
        // every later test.
        VPNConnectionsViewModel::pollIntervalMs = 3000;
    }
    void cleanup()
    {
        f.reset();
        VPNConnectionsViewModel::pollIntervalMs = 3000;
        // Flushes objects queued with deleteLater, such as a view model that outlived its sheet,
        // before the next test builds its fixture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Worked rows: "half" gives (250+250)/(600+400) = 0.5, so "50%" and 100 of 200. "capped at 1"
    // gives 1800/1000, which is held at 1, so "100%" and the full 200. "under 1 %" gives 0.001,
    // which reads "0%" yet expects a bar of 4, so a tiny share still draws a short bar. "no total"
    // and the row without rates show no share and a bar of 0.
    void figures_data()
    {
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::addColumn<bool>("hasRate");
        QTest::addColumn<double>("totalIn");
        QTest::addColumn<double>("totalOut");
        QTest::addColumn<QString>("percent"); // "" when no share shows
        QTest::addColumn<qreal>("bar");       // of a 200 wide track
        QTest::addColumn<bool>("heavy");
        QTest::newRow("all the traffic") << 600.0 << 400.0 << true << 600.0 << 400.0 << u"100%"_s << qreal(200) << false;
        QTest::newRow("capped at 1") << 900.0 << 900.0 << true << 600.0 << 400.0 << u"100%"_s << qreal(200) << false;
        QTest::newRow("under 1 %") << 1.0 << 0.0 << true << 500.0 << 500.0 << u"0%"_s << qreal(4) << false;
        QTest::newRow("half") << 250.0 << 250.0 << true << 600.0 << 400.0 << u"50%"_s << qreal(100) << false;
        QTest::newRow("heavy without rates") << 1048576.0 << 0.0 << false << 0.0 << 0.0 << QString() << qreal(0) << true;
        // 1048575/2e6 = 0.5242875, which reads "52%" and gives a bar of 104.8575. The heavy rows
        // 1048575 and 1048576 pin the exact boundary of heavy(), once with rates and once without.
        QTest::newRow("just below heavy") << 1048575.0 << 0.0 << true << 2e6 << 0.0 << u"52%"_s << qreal(104.8575) << false;
        QTest::newRow("no total") << 10.0 << 10.0 << true << 0.0 << 0.0 << QString() << qreal(0) << false;
    }
    void figures()
    {
        QFETCH(double, in);
        QFETCH(double, out);
        QFETCH(bool, hasRate);
        QFETCH(double, totalIn);
        QFETCH(double, totalOut);
        QFETCH(QString, percent);
        QFETCH(qreal, bar);
        QFETCH(bool, heavy);
        const VPNSession row = sheetSession(in, out, hasRate);
        // A share shows exactly when the row expects percent text.
        const bool shows = VPNConnectionsViewModel::showsShare(row, totalIn, totalOut);
        QCOMPARE(shows, !percent.isEmpty());
        const double share = VPNConnectionsViewModel::share(row, totalIn, totalOut);
        // Only shown shares are formatted, but the bar width and the heavy flag are checked on
        // every row, hidden ones included.
        if (shows)
            QCOMPARE(VPNConnectionsViewModel::shareText(share), percent);
        // Compared within a tolerance because widths such as 104.8575 are fractional.
        QVERIFY(qAbs(VPNConnectionsViewModel::barWidth(share, 200) - bar) < 0.001);
        QCOMPARE(VPNConnectionsViewModel::heavy(row), heavy);
    }

    // A NaN rate or an infinite total must yield a share of 0 rather than spread NaN into the text
    // and the bar.
    void shareOfFiguresThatAreNotNumbers()
    {
        const VPNSession row = sheetSession(qQNaN(), 1, true);
        QCOMPARE(VPNConnectionsViewModel::share(row, 10, 10), 0.0);
        QCOMPARE(VPNConnectionsViewModel::share(sheetSession(1, 1, true), qInf(), 0), 0.0);
    }

    // A first load that fails: the red error alone, no "加载中..." under it
    // and no figures that read as 0 online; the figures come with an answer.
    void failedFirstLoadShowsTheErrorAlone()
    {
        // A short interval lets the next poll pick up the rerouted answer within the QTRY timeout.
        VPNConnectionsViewModel::pollIntervalMs = 50;
        f->cardKeys.routeExternal("GET", "/vpn/sessions", FakeServer::Response::text("oops", 502));
        VPNConnectionsView view;
        view.show();
        auto *error = view.findChild<QLabel *>(u"vpnError"_s);
        QVERIFY(error);
        QTRY_VERIFY(error->isVisible());
        QVERIFY(!error->text().isEmpty());
        // Neither the loading text nor zero totals may show while only the error is known. Dashes
        // stand in for the figures.
        QCOMPARE(view.footText(), QString());
        QCOMPARE(view.totals(), (QStringList{u"–"_s, u"–"_s, u"–"_s}));
        // Rerouting mid-test, so the next poll succeeds and must clear the error.
        f->cardKeys.routeExternal("GET", "/vpn/sessions", sheetSessions({}, 0, 0));
        QTRY_COMPARE(view.footText(), u"当前没有在线连接"_s);
        QVERIFY(!error->isVisible());
        QCOMPARE(view.totals(), (QStringList{u"0"_s, u"0 B/s"_s, u"0 B/s"_s}));
    }

    void emptyTexts()
    {
        // The gate holds the answer, so the loading foot text can be read before any reply
        // arrives.
        auto gate = std::make_shared<FakeServerGate>();
        f->cardKeys.routeExternal("GET", "/vpn/sessions", sheetSessions({}, 0, 0).heldBy(gate));
        VPNConnectionsView view;
        view.show();
        QCOMPARE(view.footText(), u"加载中..."_s);
        gate->open();
        QTRY_COMPARE(view.footText(), u"当前没有在线连接"_s);
        // Even with no rows, a non-empty query switches the foot text from the no-connections text
        // to the no-match text.
        view.searchField()->setText(u" "_s); // a blank counts as text here
        QCOMPARE(view.footText(), u"没有匹配的连接"_s);
        QCOMPARE(view.totals(), (QStringList{u"0"_s, u"0 B/s"_s, u"0 B/s"_s}));
    }

    void rowsTotalsAndOneViewPerChange()
    {
        // A ten-minute interval keeps polls from rebuilding the view while the builds are counted.
        VPNConnectionsViewModel::pollIntervalMs = 600000;
        f->cardKeys.routeExternal(
            "GET", "/vpn/sessions",
            sheetSessions(QJsonArray{sheetRow(u"A"_s, 100, 100, true, {{"note", "老客户"}}),
                                     sheetRow(u"B"_s, 2e6, 0, false), sheetRow(u"C"_s, 10, 0, true)},
                          1536, 100));
        VPNConnectionsView view;
        view.resize(VPNConnectionsView::kIdeal);
        view.show();
        QTRY_COMPARE(view.listModel()->rowCount(), 3);
        // The count covers all three rows. 1536 B/s shows as 1536/1024 = "1.5 KB/s", while 100
        // stays in B/s.
        QCOMPARE(view.totals(), (QStringList{u"3"_s, u"1.5 KB/s"_s, u"100 B/s"_s}));
        // The foot text still says 3 seconds, even though the interval set above is 600000 ms.
        QCOMPARE(view.footText(), u"↑ 客户端上行\u3000↓ 客户端下行\u3000每 3 秒刷新"_s);
        QVERIFY(!view.stateDotRed());
        // Painting and scrolling never filter or sort again.
        const int builds = view.viewModel()->viewBuilds();
        for (int i = 0; i < 5; ++i)
            view.list()->viewport()->repaint();
        QCOMPARE(view.viewModel()->viewBuilds(), builds);
        view.searchField()->setText(u"老客"_s);
        QCOMPARE(view.viewModel()->viewBuilds(), builds + 1);
        QCOMPARE(view.listModel()->rowCount(), 1);
        QCOMPARE(view.totals().at(0), u"3"_s); // all connections, not only the matching ones
        // Clearing the query is a second rebuild and the sort click a third, hence builds + 3
        // below.
        view.searchField()->setText(QString());
        // Segment 2 of the sort control maps to Sort::time.
        QTest::mouseClick(view.sortControl(), Qt::LeftButton, {}, view.sortControl()->segmentRect(2).center());
        QCOMPARE(view.viewModel()->sort(), VPNConnectionsViewModel::Sort::time);
        QCOMPARE(view.viewModel()->viewBuilds(), builds + 3);
    }

    void failedPollKeepsRows()
    {
        f->cardKeys.routeExternal("GET", "/vpn/sessions", sheetSessions(QJsonArray{sheetRow(u"A"_s, 1, 1, true)}, 2, 0));
        VPNConnectionsViewModel::pollIntervalMs = 50;
        VPNConnectionsView view;
        view.show();
        QTRY_COMPARE(view.listModel()->rowCount(), 1);
        f->cardKeys.routeExternal("GET", "/vpn/sessions",
                                  FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "网关超时"}}, 502));
        QTRY_VERIFY(view.stateDotRed());
        QCOMPARE(view.errorLabel()->text(), u"网关超时"_s);
        QVERIFY(view.errorLabel()->isVisibleTo(&view));
        QCOMPARE(view.listModel()->rowCount(), 1);
    }

    void rowActionRequestThenFetchThenAlert_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("kick") << u"kick"_s;
        QTest::newRow("freeze") << u"freeze"_s;
        QTest::newRow("renew") << u"renew"_s;
    }
    // Every handler appends to one shared order list. A kick goes to /vpn/kick, while freeze and
    // renew go to /cards/update with the action in the body. One gate holds both, so the busy
    // state can be seen before the action answers.
    void rowActionRequestThenFetchThenAlert()
    {
        QFETCH(QString, kind);
        QStringList order;
        f->cardKeys.routeExternal("GET", "/vpn/sessions", [&order](const FakeServer::Request &) {
            order.append(u"fetch"_s);
            return sheetSessions(QJsonArray{sheetRow(u"K-9"_s, 1, 1, true)}, 2, 0);
        });
        auto gate = std::make_shared<FakeServerGate>();
        f->cardKeys.routeExternal("POST", "/vpn/kick", [&order, gate](const FakeServer::Request &) {
            order.append(u"kick"_s);
            return FakeServer::Response::json(QJsonObject{{"success", true}, {"message", "已断开"}}).heldBy(gate);
        });
        f->cardKeys.routeExternal("POST", "/cards/update", [&order, gate](const FakeServer::Request &r) {
            // Logs the body's action, so the entry reads "freeze" or "renew" and matches kind.
            order.append(r.json().toObject().value("action").toString());
            return FakeServer::Response::json(
                       QJsonObject{{"success", true}, {"message", "已处理"},
                                   {"item", FakeCardKeySystem::card(u"K-9"_s, u"disabled"_s, {{"disabled", true}})}})
                .heldBy(gate);
        });
        QSignalSpy changed(&AppEvents::shared(), &AppEvents::cardKeyChanged);
        VPNConnectionsView view;
        view.show();
        QTRY_COMPARE(view.listModel()->rowCount(), 1);
        // Drops the first fetch, so order records only what the action causes.
        order.clear();
        QSignalSpy finished(view.viewModel(), &VPNConnectionsViewModel::actionFinished);
        if (kind == u"renew") {
            view.renewRow(0);
        } else {
            FormConfirmBox *box = kind == u"kick" ? view.confirmKick(0) : view.confirmFreeze(0);
            QVERIFY(box);
            ConfirmDialog::destructiveButton(box)->click();
        }
        // One entry means the action request is out and held by the gate, so the row must now show
        // as busy.
        QTRY_COMPARE(order.size(), 1);
        QCOMPARE(view.viewModel()->busyCode(), u"K-9"_s);
        QVERIFY(view.listModel()->isBusy(0));
        gate->open();
        QTRY_COMPARE(finished.size(), 1);
        // The action finishes before the refetch, and actionFinished comes only after both.
        QCOMPARE(order, (QStringList{kind, u"fetch"_s}));
        const auto alert = finished.at(0).at(0).value<ResultAlert>();
        QCOMPARE(alert.title, u"完成"_s);
        QCOMPARE(view.viewModel()->busyCode(), QString());
        // A kick changes no card and broadcasts nothing. Freeze and renew broadcast the card item
        // returned in the answer.
        if (kind == u"kick") {
            QCOMPARE(changed.size(), 0);
        } else {
            QCOMPARE(changed.size(), 1); // the list and an open detail follow
            QVERIFY(changed.at(0).at(0).value<CardKey>().disabled);
            // Renew sends hours 24; freeze sends only code and action.
            const QJsonObject expected = kind == u"renew"
                                             ? QJsonObject{{"code", "K-9"}, {"action", "renew"}, {"hours", 24}}
                                             : QJsonObject{{"code", "K-9"}, {"action", "freeze"}};
            QCOMPARE(f->cardKeys.externalRequests("POST", "/cards/update").at(0).json().toObject(), expected);
        }
        // Esc or 取消 sends nothing.
        FormConfirmBox *box = view.confirmKick(0);
        ConfirmDialog::cancelButton(box)->click();
        // Runs queued events once, so a wrongly sent request would reach the log before the count.
        QTest::qWait(0);
        QCOMPARE(f->cardKeys.externalRequests("POST", "/vpn/kick").size(), kind == u"kick" ? 1 : 0);
    }

    // The view is destroyed while a renew is held. Its view model must survive until the answer,
    // stop polling, and still broadcast the change.
    void actionOutlivesTheSheet()
    {
        f->cardKeys.routeExternal("GET", "/vpn/sessions", sheetSessions(QJsonArray{sheetRow(u"K-9"_s, 1, 1, true)}, 2, 0));
        auto gate = std::make_shared<FakeServerGate>();
        f->cardKeys.routeExternal("POST", "/cards/update",
                                  FakeServer::Response::json(
                                      QJsonObject{{"success", true},
                                                  {"item", FakeCardKeySystem::card(u"K-9"_s, u"in_use"_s)}})
                                      .heldBy(gate));
        QSignalSpy changed(&AppEvents::shared(), &AppEvents::cardKeyChanged);
        // QPointer goes null once the view model is destroyed, which is how its lifetime is
        // observed.
        QPointer<VPNConnectionsViewModel> vm;
        {
            auto view = std::make_unique<VPNConnectionsView>();
            view->show();
            vm = view->viewModel();
            QTRY_COMPARE(view->listModel()->rowCount(), 1);
            view->renewRow(0);
            QTRY_COMPARE(f->cardKeys.externalRequests("POST", "/cards/update").size(), 1);
        }
        // Runs pending deleteLater calls, so anything deleted with the view is gone before vm is
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(vm); // still running its action
        QVERIFY(!vm->isPolling());
        gate->open();
        QTRY_COMPARE(changed.size(), 1);
        // Once the action completes, the view model deletes itself.
        QTRY_VERIFY(!vm);
    }

    // With no card-key config, the sheet shows its placeholder and never requests sessions, yet
    // search and close stay usable.
    void unconfiguredNeverPolls()
    {
        CardKeyConfig::clear();
        VPNConnectionsViewModel::pollIntervalMs = 20;
        VPNConnectionsView view;
        view.show();
        QVERIFY(view.showsPlaceholder());
        QVERIFY(!view.viewModel()->isPolling());
        // 100 ms spans five 20 ms intervals, enough for any stray poll to show up.
        QTest::qWait(100);
        QCOMPARE(f->cardKeys.externalRequests("GET", "/vpn/sessions").size(), 0);
        QVERIFY(view.searchField()->isEnabled());
        QVERIFY(view.closeButton()->isEnabled());
    }

    void screenButtonWhileConfigured()
    {
        f->cardKeys.routeExternal("GET", "/vpn/sessions", sheetSessions({}, 0, 0));
        // The screen loads its card list as well, so that route is answered too.
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page({}, 0));
        {
            CardKeysScreen screen;
            screen.resize(1000, 640);
            screen.show();
            QVERIFY(screen.connectionsButton()->isVisibleTo(&screen));
            QCOMPARE(screen.connectionsButton()->toolTip(), u"连接管理：VPN 在线连接"_s);
            screen.connectionsButton()->click();
            SheetFrame *sheet = screen.shownSheet();
            QVERIFY(sheet);
            QVERIFY(qobject_cast<VPNConnectionsView *>(sheet->page()));
            QVERIFY(!sheet->closeButton()); // the sheet's own 关闭
            QTRY_VERIFY(f->cardKeys.externalRequests("GET", "/vpn/sessions").size() >= 1);
            sheet->close();
            // Closing is asynchronous, so the check waits until no sheet is shown.
            QTRY_VERIFY(!screen.shownSheet());
        }
        // A screen built after clearing the config hides the connections button.
        CardKeyConfig::clear();
        CardKeysScreen screen;
        QVERIFY(!screen.connectionsButton()->isVisibleTo(&screen));
    }
};

VELMORA_TEST(TestVPNConnectionsView)
#include "tst_vpnconnectionsview.moc"
