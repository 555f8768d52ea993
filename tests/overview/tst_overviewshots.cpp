/*
 * Screenshot tests that open OverviewScreen against the fake server, wait for its loads, arrange
 * one state and capture it through captureLooks. Each test owns its page as a local unique_ptr,
 * which is destroyed when the test returns, before cleanup drops the script and the fixture.
 */
#include "OverviewPageData.h"
#include "PageTestUtil.h"
#include "TestRegistry.h"

#include "Core/AuthStore.h"
#include "Features/Overview/OrderOverviewViewModel.h"
#include "UI/Look/FilterPill.h"
#include "UI/Overview/OverviewScreen.h"
#include "UI/Overview/OverviewDashboard.h"
#include "UI/Overview/OverviewFilters.h"
#include "UI/Overview/OverviewTrendCard.h"
#include "UI/Overview/OverviewTrendChart.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

// Screenshots of the statistics page, light and dark, at scale 1 and 2: the dashboard with the pointer on
// a day, the period figures with the per-account card, the partial note, the
// error view and the custom period row.
class TestOverviewShots : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;
    std::shared_ptr<OverviewServer::Script> script;

    // Fixed clock as in the behaviour tests, so the dates in each shot stay the same; the caller
    // owns the returned page.
    std::unique_ptr<OverviewScreen> openPage(QSize size)
    {
        auto view = std::make_unique<OverviewScreen>();
        view->setClock([] { return OverviewPageData::now(); });
        view->resize(size);
        view->show();
        return view;
    }
    // The QVERIFY inside the helper returns only from shoot, so a failed capture marks the test
    // failed while its later steps still run.
    void shoot(OverviewScreen *view, const QString &name, QSize size)
    {
        QVERIFY(captureLooks(view, name, size));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startFixture(f));
        script = OverviewPageData::serve(f->server);
    }
    void cleanup()
    {
        script.reset();
        f.reset();
    }

    void dashboardAndPeriod()
    {
        // Account 3 answers with its own figures and status counts, so the per-account card shows
        // differing rows.
        script->replies.insert(3, OverviewServer::summaryOk(OverviewServer::summaryData(8, 2, 30, OverviewPageData::statusCounts(1))));
        const QSize size(1280, 1700);
        auto view = openPage(size);
        QTRY_VERIFY(view->trendLoaded());
        QTRY_VERIFY(view->viewModel()->summary() && !view->viewModel()->loading());
        OverviewTrendChart *chart = view->dashboard()->trendCard()->chart();
        QTRY_VERIFY(chart->plotRect().width() > 100);
        const QPointF day10 = chart->pointPosition(9);
        // Puts the pointer on the tenth day, so the shot includes the read-out, marker and rule.
        QMouseEvent move(QEvent::MouseMove, day10, chart->pointerLayer()->mapToGlobal(day10), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(chart->pointerLayer(), &move);
        QCOMPARE(chart->picked(), std::optional<int>(9));
        shoot(view.get(), u"overview-page"_s, size);
        // 订单数: the axis leaves room above the smoothed curve's peak.
        QTest::mouseClick(view->dashboard()->trendCard()->metricButton(1), Qt::LeftButton);
        shoot(view.get(), u"overview-page-orders"_s, size);
    }

    void narrowWindow()
    {
        const QSize size(900, 1900);
        auto view = openPage(size);
        QTRY_VERIFY(view->trendLoaded());
        QTRY_VERIFY(view->viewModel()->summary() && !view->viewModel()->loading());
        shoot(view.get(), u"overview-narrow"_s, size);
    }

    void partialNoteAndCustomRow()
    {
        script->replies.insert(2, OverviewServer::summaryFail(u"登录失效"_s));
        const QSize size(1280, 900);
        auto view = openPage(size);
        QTRY_VERIFY(view->viewModel()->summary() && !view->viewModel()->loading());
        QTest::mouseClick(view->filters()->chips().last(), Qt::LeftButton);
        QTRY_VERIFY(view->trendLoaded());
        // Scrolls down to frame the partial note and the custom row together in a 900-pixel-high
        // window.
        view->scrollArea()->verticalScrollBar()->setValue(430);
        shoot(view.get(), u"overview-partial-custom"_s, size);
    }

    // The trend failed: its error and 重试 stand where the dashboard would.
    void failedTrend()
    {
        f->server.route(u"GET"_s, OverviewServer::kTrend,
                        FakeServer::Response::json(QJsonObject{{u"message"_s, u"统计服务维护中，请稍后再试"_s}}, 503));
        const QSize size(1280, 1200);
        auto view = openPage(size);
        QTRY_VERIFY(view->trendLoaded());
        QTRY_VERIFY(view->viewModel()->summary() && !view->viewModel()->loading());
        QVERIFY(view->trendErrorView()->isVisible());
        shoot(view.get(), u"overview-trend-failed"_s, size);
    }

    // The demo server's data set: 30 days of trend, three accounts, the third
    // failing over 30 days.
    void demoData()
    {
        // The demo data set needs a real login: the token pair from the login reply is saved
        // before the page opens, so its requests are authorised.
        f->server.installDemoData();
        QJsonObject login{{u"username"_s, u"demo"_s}, {u"password"_s, u"demo"_s}};
        const QJsonObject reply =
            awaitTask(APIClient::shared().jsonAny(HTTPMethod::POST, u"/api/v1/auth/login"_s, login)).toObject();
        AuthStore::shared().save(reply.value(u"token"_s).toString(), reply.value(u"refresh_token"_s).toString(),
                                 u"demo"_s, true);
        const QSize size(1280, 1500);
        // Unlike openPage, no clock is set, so the page uses its own sense of today against the
        // demo data.
        auto view = std::make_unique<OverviewScreen>();
        view->resize(size);
        view->show();
        QTRY_VERIFY(view->trendLoaded());
        QCOMPARE(view->trend().size(), 30);
        QTRY_VERIFY(view->viewModel()->summary() && !view->viewModel()->loading());
        QCOMPARE(view->viewModel()->perAccount().size(), 3);
        // Switching to 30 days makes the third account fail, which leaves two answers and shows
        // the partial note.
        QTest::mouseClick(view->filters()->chips().at(3), Qt::LeftButton); // 近30天
        QTRY_VERIFY(!view->viewModel()->loading());
        QVERIFY(view->partialNote()->isVisible());
        QCOMPARE(view->viewModel()->perAccount().size(), 2);
        shoot(view.get(), u"overview-demo"_s, size);
    }

    void errorView()
    {
        for (qint64 pk = 1; pk <= 3; ++pk)
            script->replies.insert(pk, OverviewServer::summaryFail(u"统计服务维护中，请稍后再试"_s));
        // An empty trend alongside failing summaries, so the shot shows the period error without
        // the dashboard.
        OverviewServer::serveTrend(f->server, QJsonArray());
        const QSize size(1100, 600);
        auto view = openPage(size);
        QTRY_COMPARE(view->periodState(), u"error"_s);
        QTRY_VERIFY(view->trendLoaded());
        shoot(view.get(), u"overview-error"_s, size);
    }
};

VELMORA_TEST(TestOverviewShots)
#include "tst_overviewshots.moc"
