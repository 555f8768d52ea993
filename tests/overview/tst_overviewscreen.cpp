/*
 * Qt tests that drive OverviewScreen against a fake server and check its widgets and view model.
 * In init each test starts a new Fixture and a scripted overview server. The test then opens the
 * page through open or openLoaded and steers the answers through script: replies per account pk,
 * hold, and a gate per pk. When hold is set, requests wait at their gates, and the test opens
 * gates for pk 1 to 3 to finish a load at a chosen moment. cleanup destroys the page before the
 * script and the fixture, so the page never outlives the server it talks to.
 */
#include "OverviewPageData.h"
#include "PageTestUtil.h"
#include "TestRegistry.h"

#include "Core/AppRouter.h"
#include "Core/ServerDay.h"
#include "Core/SettingsRoute.h"
#include "Features/Overview/OrderOverviewViewModel.h"
#include "Models/NamedColor.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormDateField.h"
#include "UI/Form/FormMenu.h"
#include "UI/Look/FilterPill.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Overview/OverviewScreen.h"
#include "UI/Overview/OverviewAccountRow.h"
#include "UI/Overview/OverviewAccountsCard.h"
#include "UI/Overview/OverviewDashboard.h"
#include "UI/Overview/OverviewFilters.h"
#include "UI/Overview/OverviewKpiCell.h"
#include "UI/Overview/OverviewMetricCard.h"
#include "UI/Overview/OverviewStatusCard.h"
#include "UI/Overview/OverviewStatusSection.h"
#include "UI/Overview/OverviewStatusStrip.h"
#include "UI/Overview/OverviewTrendCard.h"
#include "UI/Overview/OverviewTrendChart.h"
#include "UI/Overview/TrendChartLoader.h"
#include "UI/Pages/PageFrame.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Shell/StackHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QScrollBar>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Turns a menu into strings a single QStringList comparison can check: a divider becomes a dash,
// and a checked item gets a trailing check mark.
QStringList overviewMenuTitles(const QList<FormMenuItem> &items)
{
    QStringList out;
    for (const FormMenuItem &item : items)
        out.append(item.kind == FormMenuItem::Kind::Divider ? u"—"_s : item.title + (item.checked ? u" ✓"_s : QString()));
    return out;
}

// Sends a MouseMove with no buttons, with the global position taken from mapToGlobal, straight to
// the widget through sendEvent. The hover handling therefore runs synchronously, without a real
// cursor.
void overviewMouseMove(QWidget *w, QPointF at)
{
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

} // namespace

// The statistics page against the fake server: what it loads when, its
// states, the dashboard, the filters, the period block and the per-account
// card, the keyboard and a page that goes away mid-load.
class TestOverviewScreen : public QObject
{
    Q_OBJECT

private:
    // Owns the fake server and the timeout probe; it is rebuilt in every init and dropped last in
    // cleanup.
    std::unique_ptr<Fixture> f;
    // Scripted summary replies shared with the server: replies per pk, hold, gates and the arrived
    // list of pks in order.
    std::shared_ptr<OverviewServer::Script> script;
    std::unique_ptr<OverviewScreen> view;

    // The fixed clock from OverviewPageData::now makes the period dates and the custom fields
    // deterministic; the default size leaves room for the whole column.
    void open(QSize size = QSize(1200, 900))
    {
        view = std::make_unique<OverviewScreen>();
        view->setClock([] { return OverviewPageData::now(); });
        view->resize(size);
        view->show();
    }
    // Waits for both loads: the trend on its own, and the summary present with loading false, so
    // tests start from a settled page.
    void openLoaded()
    {
        open();
        QTRY_VERIFY(view->trendLoaded());
        QTRY_VERIFY(view->viewModel()->summary() && !view->viewModel()->loading());
    }
    // Counts the probe's entries for the summary endpoint, i.e. summary requests that ended.
    // pageGoneWritesNothing expects 6: three from the first load plus three from the reload.
    int summariesFinished() const
    {
        int n = 0;
        for (const TimeoutProbe::Entry &e : f->probe->entries())
            n += e.path == OverviewServer::kSummary ? 1 : 0;
        return n;
    }
    // Counts GET requests the fake server received for the trend endpoint; used to prove refreshes
    // leave the trend alone.
    int trendRequests() const { return int(f->server.requestsTo(u"GET"_s, OverviewServer::kTrend).size()); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startFixture(f));
        script = OverviewPageData::serve(f->server);
    }
    // The page is reset first, so anything it cancels on destruction still finds the script and
    // the server alive.
    void cleanup()
    {
        view.reset();
        script.reset();
        f.reset();
    }

    // First show: one trend request, the column capped at 1100, the period line, three metric
    // cards, seven status cards, and one row per account with one divider fewer than the rows. No
    // refresh capsule appears, because nothing was on screen before.
    void firstShowLoadsTrendAndStatistics()
    {
        open();
        QTRY_VERIFY(view->trendLoaded());
        QTRY_COMPARE(view->periodState(), u"content"_s);
        QCOMPARE(trendRequests(), 1);
        QVERIFY(view->dashboard()->isVisible());
        QCOMPARE(view->column()->maximumWidth(), 1100);
        QVERIFY(view->column()->width() <= 1100);
        const QString zone = ServerDay::zoneNote();
        // The zone note is appended after two spaces only when ServerDay::zoneNote is non-empty,
        // so the check holds in any machine zone.
        QCOMPARE(view->periodLine()->text(), u"统计区间  2024-05-01 至 2024-05-07（按付款时间统计）"_s
                                                 + (zone.isEmpty() ? QString() : u"  "_s + zone));
        QCOMPARE(view->metricCards().at(0)->countText(), u"40"_s);
        QCOMPARE(view->metricCards().at(1)->rateText(), u"有效率 75.0%"_s);
        QCOMPARE(view->metricCards().at(2)->rateText(), u"退款率 25.0%"_s);
        // The first card is the plain count and carries no rate; cards 1 and 2 carry the effective
        // and refund rates.
        QCOMPARE(view->metricCards().at(0)->rateText(), QString());
        QCOMPARE(view->statusSection()->cards().size(), 7);
        QVERIFY(view->accountsCard());
        QCOMPARE(view->accountsCard()->rows().size(), 3);
        QCOMPARE(view->accountsCard()->dividers().size(), 2);
        QVERIFY(!view->refreshCapsule()->isVisible());
    }

    void titleAndRefreshButton()
    {
        open();
        QCOMPARE(view->titleBar()->title(), u"交易统计"_s);
        QCOMPARE(view->refreshButton()->toolTip(), u"刷新（Ctrl+R）"_s);
    }

    // The four key figures: today against yesterday, red and up for more,
    // green and down for less.
    void keyFigures()
    {
        openLoaded();
        const QList<OverviewKpiCell *> &cells = view->dashboard()->kpiCells();
        QCOMPARE(cells.size(), 4);
        QCOMPARE(cells.at(0)->kpi().value, u"5"_s);
        QCOMPARE(cells.at(0)->kpi().sub, u"昨日 4"_s);
        QCOMPARE(cells.at(0)->kpi().change.text, u"+25%"_s);
        QCOMPARE(cells.at(0)->changeColor(), NamedColor::red());
        QCOMPARE(cells.at(1)->kpi().value, u"¥4.00"_s);
        QCOMPARE(cells.at(1)->kpi().change.text, u"-20%"_s);
        QCOMPARE(cells.at(1)->changeColor(), NamedColor::green());
        QCOMPARE(cells.at(2)->kpi().title, u"近 7 天订单数"_s);
    }

    void withoutTrendNoDashboard_data()
    {
        // A successful reply whose trend array is empty, as opposed to a failed one.
        QTest::addColumn<FakeServer::Response>("trendReply");
        QTest::newRow("empty trend") << FakeServer::Response::json(
            QJsonObject{{u"success"_s, true}, {u"data"_s, QJsonObject{{u"trend"_s, QJsonArray()}}}});
    }
    void withoutTrendNoDashboard()
    {
        QFETCH(FakeServer::Response, trendReply);
        // Routing before open replaces the scripted trend reply for the page's very first request.
        f->server.route(u"GET"_s, OverviewServer::kTrend, trendReply);
        open();
        QTRY_VERIFY(view->trendLoaded());
        QTRY_COMPARE(view->periodState(), u"content"_s);
        QVERIFY(!view->dashboard()->isVisible());
        QVERIFY(view->trend().isEmpty());
        // The statistics go on without a message.
        QVERIFY(!view->refusalNote()->isVisible());
        QVERIFY(!view->errorView()->isVisible());
    }

    // A first load shows the large spinner; a reload with figures on screen
    // keeps them and shows the capsule.
    void loadingStates()
    {
        // With hold set, every summary request waits at its gate, so the spinner state can be
        // observed.
        script->hold = true;
        open();
        QTRY_COMPARE(view->periodState(), u"spinner"_s);
        QVERIFY(view->largeSpinner()->isVisible());
        QVERIFY(!view->refreshButton()->isEnabled());
        // One gate per account pk; the load only completes once all three are open.
        for (qint64 pk = 1; pk <= 3; ++pk)
            script->gate(pk)->open();
        QTRY_COMPARE(view->periodState(), u"content"_s);
        QVERIFY(view->refreshButton()->isEnabled());
        // Dropping the opened gates means the reload's requests register fresh ones, which the
        // loop below waits for before opening them.
        script->gates.clear();
        view->refreshButton()->click();
        // The click starts the load synchronously: loading is true at once, while periodState
        // stays content and the capsule shows over the old figures.
        QVERIFY(view->viewModel()->loading());
        QCOMPARE(view->periodState(), u"content"_s);
        QVERIFY(view->refreshCapsule()->isVisible());
        for (qint64 pk = 1; pk <= 3; ++pk) {
            QTRY_VERIFY(script->gates.contains(pk));
            script->gate(pk)->open();
        }
        QTRY_VERIFY(!view->viewModel()->loading());
        QVERIFY(!view->refreshCapsule()->isVisible());
        QCOMPARE(trendRequests(), 1); // refresh reloads only the statistics
    }

    void errorViewAndRetry()
    {
        // All three accounts fail with the same message, which leaves nothing to show and yields
        // the error state.
        for (qint64 pk = 1; pk <= 3; ++pk)
            script->replies.insert(pk, OverviewServer::summaryFail(u"统计服务维护中"_s));
        open();
        QTRY_COMPARE(view->periodState(), u"error"_s);
        QCOMPARE(view->errorLabel()->text(), u"统计服务维护中"_s);
        QCOMPARE(view->errorLabel()->palette().color(QPalette::WindowText), FormStyle::red(view->palette()));
        // Plain text format means server text is shown literally and never read as markup.
        QCOMPARE(view->errorLabel()->textFormat(), Qt::PlainText);
        QVERIFY(view->retryButton()->isVisible());
        // Held again so the spinner state after 重试 can be checked before any answer arrives; no
        // figures remain on screen after an error.
        script->hold = true;
        for (qint64 pk = 1; pk <= 3; ++pk)
            script->replies.insert(pk, OverviewServer::summaryOk(OverviewServer::summaryData(4, 1, 10)));
        QTest::mouseClick(view->retryButton(), Qt::LeftButton);
        QCOMPARE(view->periodState(), u"spinner"_s);
        for (qint64 pk = 1; pk <= 3; ++pk) {
            QTRY_VERIFY(script->gates.contains(pk));
            script->gate(pk)->open();
        }
        QTRY_COMPARE(view->periodState(), u"content"_s);
        QCOMPARE(view->metricCards().at(0)->countText(), u"12"_s);
    }

    void partialNote()
    {
        // Only account 2 fails, so the summary still loads; the note names it, and the card keeps
        // two rows with one divider.
        script->replies.insert(2, OverviewServer::summaryFail(u"登录失效"_s));
        openLoaded();
        QVERIFY(view->partialNote()->isVisible());
        QCOMPARE(view->partialNote()->text(), u"有 1 个账号查询失败，汇总不含它们：acc2"_s);
        QCOMPARE(view->accountsCard()->rows().size(), 2);
        QCOMPARE(view->accountsCard()->dividers().size(), 1);
    }

    // A refused custom range is shown over the figures still on screen.
    void refusedRangeShowsBesideTheFigures()
    {
        openLoaded();
        QTest::mouseClick(view->filters()->chips().last(), Qt::LeftButton); // 自定义
        QVERIFY(view->filters()->customRow()->isVisible());
        OrderOverviewViewModel *vm = view->viewModel();
        // The generation counts loads started, so an unchanged value after 查询 proves the refused
        // range started none.
        const qint64 generation = vm->generation();
        vm->setCustomStart(QDateTime(QDate(2025, 3, 10), QTime(0, 0), ServerDay::zone()));
        // The end date lies one day before the start, which the view model refuses.
        vm->setCustomEnd(QDateTime(QDate(2025, 3, 9), QTime(0, 0), ServerDay::zone()));
        // The filter's date field follows the view model's custom start without any user input.
        QCOMPARE(view->filters()->startField()->date().date(), QDate(2025, 3, 10));
        QTest::mouseClick(view->filters()->queryButton(), Qt::LeftButton);
        QCOMPARE(vm->generation(), generation);
        QVERIFY(view->refusalNote()->isVisible());
        QCOMPARE(view->refusalNote()->text(), u"开始日期不能晚于结束日期"_s);
        QCOMPARE(view->periodState(), u"content"_s);
        // The figures from the earlier load stay as they were: the refusal note stands beside
        // them, not in place of them.
        QCOMPARE(view->metricCards().at(0)->countText(), u"40"_s);
        // A good range clears it with the next load.
        vm->setCustomEnd(QDateTime(QDate(2025, 3, 12), QTime(0, 0), ServerDay::zone()));
        // The note is already hidden right after the click, before the load finishes.
        QTest::mouseClick(view->filters()->queryButton(), Qt::LeftButton);
        QVERIFY(!view->refusalNote()->isVisible());
        QTRY_VERIFY(!vm->loading());
        // The request encodes the range as start and end in yyyyMMdd joined by a bar: 2025-03-10
        // to 2025-03-12 gives 20250310|20250312.
        QCOMPARE(requestBodies(f->server, u"POST"_s, OverviewServer::kSummary).last().value(u"date_range"_s).toString(),
                 u"20250310|20250312"_s);
    }

    // Ctrl+R reloads the statistics once (never the trend) and does nothing
    // while a load runs.
    void ctrlRReloadsTheStatistics()
    {
        openLoaded();
        OrderOverviewViewModel *vm = view->viewModel();
        const qint64 generation = vm->generation();
        // Focus sits on a child chip to show the shortcut works from inside the page, not only on
        // the page itself.
        view->filters()->chips().first()->setFocus();
        script->hold = true;
        // Falls back to the page if no widget holds focus, so the key always reaches some widget.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : view.get(), Qt::Key_R,
                        Qt::ControlModifier);
        QCOMPARE(vm->generation(), generation + 1);
        QVERIFY(vm->loading());
        // A second Ctrl+R while the held load runs leaves the generation at +1: no second load
        // starts.
        QTest::keyClick(view.get(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(vm->generation(), generation + 1);
        for (qint64 pk = 1; pk <= 3; ++pk) {
            QTRY_VERIFY(script->gates.contains(pk));
            script->gate(pk)->open();
        }
        QTRY_VERIFY(!vm->loading());
        QCOMPARE(trendRequests(), 1);
    }

    void filters()
    {
        // Two accounts share the remark 同名, to check that menu checks and selection follow ids
        // rather than labels.
        f->server.route(u"GET"_s, OverviewServer::kAccounts,
                        FakeServer::Response::json(QJsonObject{
                            {u"success"_s, true},
                            {u"data"_s, QJsonArray{OverviewServer::account(1, u"acc1"_s, u"同名"_s),
                                                   OverviewServer::account(2, u"acc2"_s),
                                                   OverviewServer::account(3, u"acc3"_s, u"同名"_s)}}}));
        open();
        OverviewFilters *filters = view->filters();
        // Before the account list: the summed entry and the divider only.
        QCOMPARE(overviewMenuTitles(filters->accountItems()), (QStringList{u"全部账号（汇总） ✓"_s, u"—"_s}));
        QTRY_VERIFY(!view->viewModel()->loading());
        QCOMPARE(filters->accountText(), u"全部账号（汇总）"_s);
        // The menu labels each account by its remark where one is given and by its id otherwise,
        // in server order.
        QCOMPARE(overviewMenuTitles(filters->accountItems()),
                 (QStringList{u"全部账号（汇总） ✓"_s, u"—"_s, u"同名"_s, u"acc2"_s, u"同名"_s}));
        // The check follows the chosen id, not the shared remark.
        filters->accountItems().at(4).run();
        QCOMPARE(view->viewModel()->selected()->id, u"acc3"_s);
        QCOMPARE(overviewMenuTitles(filters->accountItems()),
                 (QStringList{u"全部账号（汇总）"_s, u"—"_s, u"同名"_s, u"acc2"_s, u"同名 ✓"_s}));
        QCOMPARE(filters->accountText(), u"同名"_s);
        QTRY_VERIFY(!view->viewModel()->loading());
        // The latest request came for pk 3 only: a narrowed page queries just the chosen account.
        QCOMPARE(script->arrived.last(), qint64(3));
        // Index 3 is acc2, which has no remark, so the filter text shows its id.
        filters->accountItems().at(3).run();
        QCOMPARE(filters->accountText(), u"acc2"_s);
        QTRY_VERIFY(!view->viewModel()->loading());

        // The chosen chip again reloads; 自定义 only shows its row.
        const qint64 before = view->viewModel()->generation();
        QVERIFY(filters->chips().first()->isActive());
        QTest::mouseClick(filters->chips().first(), Qt::LeftButton);
        // Clicking the already active chip still starts a load, raising the generation by one.
        QCOMPARE(view->viewModel()->generation(), before + 1);
        QTRY_VERIFY(!view->viewModel()->loading());
        QVERIFY(!filters->customRow()->isVisible());
        QTest::mouseClick(filters->chips().last(), Qt::LeftButton);
        // The 自定义 chip only reveals its row; the generation stays the same until 查询.
        QCOMPARE(view->viewModel()->generation(), before + 1);
        QVERIFY(filters->customRow()->isVisible());
        QVERIFY(filters->chips().last()->isActive());
        // The server's today, whatever the machine's zone.
        QCOMPARE(filters->startField()->shownText(), ServerDay::today().toString(u"yyyy-MM-dd"_s));
        // 查询 is off while a load runs.
        script->hold = true;
        // Only acc2 is selected now, so the held query waits at gate 2 alone.
        QTest::mouseClick(filters->queryButton(), Qt::LeftButton);
        QVERIFY(view->viewModel()->loading());
        QVERIFY(!filters->queryButton()->isEnabled());
        QTRY_VERIFY(script->gates.contains(2));
        script->gate(2)->open();
        QTRY_VERIFY(filters->queryButton()->isEnabled());
        // The custom query is sent with date_type customDate.
        QCOMPARE(requestBodies(f->server, u"POST"_s, OverviewServer::kSummary).last().value(u"date_type"_s).toString(),
                 u"customDate"_s);
    }

    // 查询 pressed from the keyboard on a short window: while the load runs
    // the page stays where it was, the filters in view, and the focus comes
    // back to 查询 afterwards.
    void queryKeepsTheFiltersInView()
    {
        // A 420-pixel-high window makes the page scroll, so any jump of the scroll position would
        // show.
        open(QSize(1200, 420));
        QTRY_VERIFY(view->viewModel()->summary() && !view->viewModel()->loading());
        OverviewFilters *filters = view->filters();
        QTest::mouseClick(filters->chips().last(), Qt::LeftButton); // 自定义
        QVERIFY(filters->customRow()->isVisible());
        QScrollBar *bar = view->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        // The filters at the top of the view.
        view->scrollArea()->ensureWidgetVisible(filters->queryButton());
        const int before = bar->value();
        script->hold = true;
        // Gates pile up across loads, so the test waits for the count to grow rather than for a
        // particular pk, and then opens every gate.
        const int gatesBefore = int(script->gates.size());
        filters->queryButton()->setFocus(Qt::TabFocusReason);
        // Space on the focused button goes through the keyboard click path, not a mouse click.
        QTest::keyClick(filters->queryButton(), Qt::Key_Space);
        QVERIFY(view->viewModel()->loading());
        QVERIFY(!filters->queryButton()->isEnabled());
        // The scroll bar keeps its value while the button is disabled during the load.
        QCOMPARE(bar->value(), before);
        const QRect shown = view->scrollArea()->viewport()->rect();
        const QPoint at = filters->queryButton()->mapTo(view->scrollArea()->viewport(), QPoint(0, 0));
        // The whole button rectangle, mapped into viewport coordinates, must fit inside the
        // visible viewport.
        QVERIFY(shown.contains(QRect(at, filters->queryButton()->size())));
        QTRY_VERIFY(int(script->gates.size()) > gatesBefore);
        for (auto gate : script->gates)
            gate->open();
        QTRY_VERIFY(filters->queryButton()->isEnabled());
        QCOMPARE(bar->value(), before);
        // Focus returns to 查询 once it is enabled again, even though it was disabled during the
        // load.
        QVERIFY(filters->queryButton()->hasFocus());
    }

    void perAccountCard()
    {
        openLoaded();
        OverviewAccountsCard *card = view->accountsCard();
        QVERIFY(card);
        QStringList labels, counts, amounts;
        for (OverviewAccountRow *row : card->rows()) {
            labels.append(row->label());
            counts.append(row->countText());
            amounts.append(row->amountText());
        }
        QCOMPARE(labels, (QStringList{u"主店"_s, u"acc2"_s, u"数码回收站"_s}));
        QCOMPARE(counts, (QStringList{u"20 笔 · 有效 15"_s, u"12 笔 · 有效 9"_s, u"8 笔 · 有效 6"_s}));
        // Amounts are the effective amounts per account; the largest, 187.50, sets the scale for
        // every bar.
        QCOMPARE(amounts, (QStringList{u"¥187.50"_s, u"¥72.00"_s, u"¥180.00"_s}));
        // The largest effective amount fills its track; the others their part.
        OverviewAccountRow *first = card->rows().at(0);
        QCOMPARE(first->fillRect().width(), first->trackRect().width());
        OverviewAccountRow *second = card->rows().at(1);
        // The fill is the track scaled by amount over the largest: 72 / 187.5 is 0.384, so a
        // 200-pixel track fills 76.8 pixels.
        QVERIFY(qAbs(second->fillRect().width() - second->trackRect().width() * 72 / 187.5) < 0.01);

        // A click in the row's blank space narrows the page at once.
        script->hold = true;
        // QPointer becomes null when the card object is destroyed. Destruction can come after the
        // event loop runs, hence QTRY below, while accountsCard() is already null at once.
        QPointer<OverviewAccountsCard> gone(card);
        // The point is in the middle, 3 pixels above the row's bottom edge, away from the labels
        // and the bar.
        QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(second->width() / 2, second->height() - 3));
        QCOMPARE(view->viewModel()->selected()->id, u"acc2"_s);
        QVERIFY(view->viewModel()->loading());
        QVERIFY(!view->accountsCard());
        QTRY_VERIFY(!gone);
        QTRY_VERIFY(script->gates.contains(2));
        script->gate(2)->open();
        QTRY_VERIFY(!view->viewModel()->loading());
        // The single-account figures now come from acc2 alone, whose 12 orders match its row
        // above.
        QCOMPARE(view->metricCards().at(0)->countText(), u"12"_s);
        // With a single account selected no per-account card is built, even after the load.
        QVERIFY(!view->accountsCard());
        QCOMPARE(view->filters()->accountText(), u"acc2"_s);
    }

    // Only for all accounts with two answers or more.
    void perAccountCardNeedsTwoAnswers()
    {
        // Two of three accounts fail, leaving one answer, which is too few for the card.
        script->replies.insert(2, OverviewServer::summaryFail(u"失效"_s));
        script->replies.insert(3, OverviewServer::summaryFail(u"失效"_s));
        openLoaded();
        QCOMPARE(view->viewModel()->perAccount().size(), 1);
        QVERIFY(!view->accountsCard());
    }

    // A trend that fails to load says so where the chart and the key figures
    // stand, with 重试; the period statistics go on beside it.
    void failedTrendShowsItsErrorAndRetries()
    {
        // The reply has a message but no success flag, so the trend counts as failed; the markup
        // in the message tests plain-text display.
        f->server.route(u"GET"_s, OverviewServer::kTrend,
                        FakeServer::Response::json(QJsonObject{{u"message"_s, u"<b>不可用</b>"_s}}));
        open();
        QTRY_VERIFY(view->trendLoaded());
        QTRY_COMPARE(view->periodState(), u"content"_s);
        QVERIFY(!view->dashboard()->isVisible());
        QVERIFY(view->trendErrorView()->isVisible());
        QCOMPARE(view->trendErrorLabel()->text(), u"订单趋势加载失败：<b>不可用</b>"_s);
        QCOMPARE(view->trendErrorLabel()->textFormat(), Qt::PlainText);
        QVERIFY(view->trendRetryButton()->isVisible());
        QVERIFY(!view->errorView()->isVisible());

        // Re-routes the trend to 30 days before 重试, so the retry succeeds and makes the second
        // trend request.
        OverviewServer::serveTrend(f->server, OverviewPageData::trend(30));
        QTest::mouseClick(view->trendRetryButton(), Qt::LeftButton);
        QTRY_VERIFY(view->dashboard()->isVisible());
        QVERIFY(!view->trendErrorView()->isVisible());
        QCOMPARE(trendRequests(), 2);
        QCOMPARE(view->trend().size(), 30);
    }

    // The accounts that failed are named, and 重试 reloads them.
    void partialNoteNamesTheAccountsAndRetries()
    {
        script->replies.insert(2, OverviewServer::summaryFail(u"登录失效"_s));
        script->replies.insert(3, OverviewServer::summaryFail(u"登录失效"_s));
        openLoaded();
        // Failed accounts are joined with 、 and named by remark where one exists, as with 数码回收站
        // for pk 3.
        QCOMPARE(view->partialNote()->text(), u"有 2 个账号查询失败，汇总不含它们：acc2、数码回收站"_s);
        QVERIFY(view->partialRetryButton()->isVisible());
        // With room in the row the note keeps one line, 重试 right after it.
        const QLabel *note = view->partialNote();
        // A label as wide as its text's advance means no wrapping; QTRY waits for the layout to
        // settle.
        QTRY_VERIFY(note->width() >= note->fontMetrics().horizontalAdvance(note->text()));
        QVERIFY(view->partialRetryButton()->x() - note->geometry().right() < 20);
        // Removing the overrides brings back the default successful replies for the retry.
        script->replies.remove(2);
        script->replies.remove(3);
        QTest::mouseClick(view->partialRetryButton(), Qt::LeftButton);
        QTRY_VERIFY(!view->viewModel()->loading());
        QVERIFY(!view->partialNote()->isVisible());
        QCOMPARE(view->viewModel()->perAccount().size(), 3);
    }

    // 自定义 shows its days, and until 查询 which period the figures below
    // still belong to.
    void customPeriodSaysWhichFiguresAreShown()
    {
        openLoaded();
        OverviewFilters *filters = view->filters();
        QVERIFY(!filters->pendingNote()->isVisible());
        QTest::mouseClick(filters->chips().last(), Qt::LeftButton); // 自定义
        QVERIFY(filters->pendingNote()->isVisible());
        // Until 查询, the note names the period of the figures still shown, here the default chip
        // 今日.
        QCOMPARE(filters->pendingNote()->text(), u"下方仍是「今日」的数据，点「查询」更新"_s);
        QTest::mouseClick(filters->queryButton(), Qt::LeftButton);
        QTRY_VERIFY(!view->viewModel()->loading());
        QVERIFY(!filters->pendingNote()->isVisible());
        // Other days chosen after the query: the note names the queried ones.
        OrderOverviewViewModel *vm = view->viewModel();
        // A queried custom period is described as start 至 end.
        const QString queried = vm->shownPeriod();
        QVERIFY(queried.contains(u" 至 "_s));
        // Changing the start after the query makes the pending note name the queried range, not
        // the new one.
        vm->setCustomStart(vm->customStart().addDays(-3));
        QVERIFY(filters->pendingNote()->isVisible());
        QCOMPARE(filters->pendingNote()->text(), u"下方仍是「"_s + queried + u"」的数据，点「查询」更新"_s);
        // Back to a chip: it loads at once and nothing is pending.
        QTest::mouseClick(filters->chips().at(2), Qt::LeftButton);
        QTRY_VERIFY(!vm->loading());
        QVERIFY(!filters->customRow()->isVisible());
        // Chip index 2 is 近7天, and shownPeriod reports it by the chip's name.
        QCOMPARE(vm->shownPeriod(), u"近7天"_s);
    }

    // The dashboard's figures and the period's count orders differently:
    // each says what it counts.
    void figuresSayWhatTheyCount()
    {
        openLoaded();
        for (OverviewKpiCell *cell : view->dashboard()->kpiCells()) {
            // Every one of the four KPI cells carries the note, and its accessible name ends with
            // it, so screen readers hear it too.
            QCOMPARE(cell->kpi().note, u"含未付款"_s);
            QVERIFY(cell->accessibleName().endsWith(u"（含未付款）"_s));
        }
        QVERIFY(view->periodLine()->text().contains(u"（按付款时间统计）"_s));
    }

    // Orders in no status card (closed, cancelled, unknown) get a line, so
    // every order of the period is accounted for; Chinese statuses count
    // under their codes.
    void statusRestAccountsForEveryOrder()
    {
        // A baseline of one order per account, then account 1 is overridden with a status map that
        // mixes Chinese names, codes and unmapped statuses.
        for (qint64 pk = 1; pk <= 3; ++pk)
            script->replies.insert(pk, OverviewServer::summaryOk(OverviewServer::summaryData(1, 0, 10)));
        script->replies.insert(
            1, OverviewServer::summaryOk(OverviewServer::summaryData(
                   30, 0, 10,
                   QJsonObject{{u"待付款"_s, 3}, {u"pending_payment"_s, 1}, {u"待发货"_s, 4}, {u"completed"_s, 10},
                               {u"cancelled"_s, 2}, {u"closed"_s, 1}, {u"on_hold"_s, 2}})));
        openLoaded();
        QStringList counts;
        for (OverviewStatusCard *card : view->statusSection()->cards())
            counts.append(card->countText());
        // Chinese keys merge with their codes: 待付款 3 plus pending_payment 1 gives the first card's
        // 4; completed 10 goes to 已完成.
        QCOMPARE(counts, (QStringList{u"4"_s, u"4"_s, u"0"_s, u"0"_s, u"10"_s, u"0"_s, u"0"_s}));
        QLabel *rest = view->statusSection()->restLine();
        QVERIFY(rest->isVisible());
        // 32 orders: 18 in cards, 3 closed, 2 on hold, 9 without a status
        // (the summed total 32 against 23 listed).
        QCOMPARE(rest->text(), u"其他 14 笔（交易关闭 3 · on_hold 2 · 未知状态 9），与上面合计 32 笔"_s);
        // QTRY because the rest line's geometry only settles after layout runs in the event loop.
        QTRY_VERIFY(rest->geometry().bottom() <= view->statusSection()->height()); // laid out, not clipped
    }

    void statusCards()
    {
        openLoaded();
        const QList<OverviewStatusCard *> &cards = view->statusSection()->cards();
        QStringList names, counts, shares;
        for (OverviewStatusCard *card : cards) {
            names.append(card->name());
            counts.append(card->countText());
            shares.append(card->shareText());
        }
        QCOMPARE(names, (QStringList{u"待付款"_s, u"待发货"_s, u"已付款"_s, u"待收货"_s, u"已完成"_s, u"退款中"_s,
                                     u"已退款"_s}));
        // "pending" and "pending_ship" share 待发货; "cancelled" counts nowhere.
        QCOMPARE(counts, (QStringList{u"4"_s, u"12"_s, u"4"_s, u"12"_s, u"24"_s, u"4"_s, u"4"_s}));
        // The shares match the counts over their sum, 64: 12 / 64 = 18.75 shows as 19%, and 4 / 64
        // = 6.25 as 6%.
        QCOMPARE(shares, (QStringList{u"6%"_s, u"19%"_s, u"6%"_s, u"19%"_s, u"38%"_s, u"6%"_s, u"6%"_s}));
        QCOMPARE(view->statusSection()->strip()->segments().size(), 7);
    }

    // A default OrderSummary has all counts zero: every card shows zero and the strip has no
    // segments, with no share divided by a zero total.
    void emptyStatuses()
    {
        OrderSummary s;
        OverviewStatusSection section;
        // The section is sized from heightForWidth before data arrives, as a layout would size it.
        section.resize(600, section.heightForWidth(600));
        section.setSummary(s);
        QVERIFY(section.strip()->segments().isEmpty());
        for (OverviewStatusCard *card : section.cards()) {
            QCOMPARE(card->countText(), u"0"_s);
            QCOMPARE(card->amountText(), u"¥0.00"_s);
            QCOMPARE(card->shareText(), u"0%"_s);
        }
    }

    void statusGridColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // The widths 371 and 372 pin the boundary between one and two columns; 1004 checks the
        // widest count.
        QTest::newRow("narrow") << 100 << 1;
        QTest::newRow("one card") << 371 << 1;
        QTest::newRow("two cards") << 372 << 2;
        QTest::newRow("wide") << 1004 << 5;
    }
    void statusGridColumns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(OverviewStatusSection::columnsFor(width), columns);
    }

    // The pointer picks the nearest day: read-out, marker and rule follow it;
    // leaving the chart shows the totals again.
    void chartPointer()
    {
        openLoaded();
        OverviewTrendCard *card = view->dashboard()->trendCard();
        OverviewTrendChart *chart = card->chart();
        // Drawn by the chart library, under the pointer layer.
        QVERIFY(TrendChartLoader::isLoaded());
        // The chart view fills the chart, and the pointer layer on top covers the whole rect, so
        // it receives every mouse event.
        QVERIFY(chart->chartView());
        QCOMPARE(chart->chartView()->size(), chart->size());
        QCOMPARE(chart->pointerLayer()->geometry(), chart->rect());
        QCOMPARE(chart->childAt(chart->rect().center()), chart->pointerLayer());
        QCOMPARE(card->titleLabel()->text(), u"近 30 天订单金额"_s);
        QCOMPARE(card->caption()->text(), u"近 30 天合计"_s);
        QVERIFY(card->otherFigure()->text().startsWith(u"订单 "_s));
        QTRY_VERIFY(chart->plotRect().width() > 100);
        // Axis labels every five days from 02-19, six labels across the 30 days.
        QCOMPARE(chart->xLabels(), (QStringList{u"02-19"_s, u"02-24"_s, u"03-01"_s, u"03-06"_s, u"03-11"_s, u"03-16"_s}));
        // Index 9 is the tenth day: 02-19 plus 9 days is 02-28, the caption checked below.
        const QPointF day10 = chart->pointPosition(9);
        overviewMouseMove(chart->pointerLayer(), day10);
        QCOMPARE(chart->picked(), std::optional<int>(9));
        QCOMPARE(card->caption()->text(), u"02-28"_s);
        QCOMPARE(card->mainFigure()->text(), u"¥150.00"_s);
        QCOMPARE(card->otherFigure()->text(), u"订单 12 笔"_s);
        // Switching the metric keeps the day.
        card->metricButton(1)->click();
        QCOMPARE(card->titleLabel()->text(), u"近 30 天订单数"_s);
        QCOMPARE(card->mainFigure()->text(), u"12"_s);
        QCOMPARE(card->otherFigure()->text(), u"金额 ¥150.00"_s);
        QCOMPARE(chart->picked(), std::optional<int>(9));
        // A Leave event clears the pick, and the caption returns to the 30-day total.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(chart->pointerLayer(), &leave);
        QCOMPARE(chart->picked(), std::optional<int>());
        QCOMPARE(card->caption()->text(), u"近 30 天合计"_s);
    }

    // The page going away mid-load: the loads it started end without
    // touching it.
    void pageGoneWritesNothing()
    {
        openLoaded();
        script->hold = true;
        view->refreshButton()->click();
        // Six arrivals: three from the first load and three from the reload now held at their
        // gates.
        QTRY_COMPARE(script->arrived.size(), 6);
        // The page is destroyed while its three reload requests are still held.
        view.reset();
        for (qint64 pk = 1; pk <= 3; ++pk)
            script->gate(pk)->open();
        // Every request of the reload ends (cancelled with the page).
        QTRY_COMPARE(summariesFinished(), 6);
    }

    void stackHostPage()
    {
        auto *root = new QWidget;
        StackHost host(u"管理"_s, false, 1000, root);
        // Pushing the order overview route must put an OverviewScreen in the host's current page.
        host.router()->push(QVariant::fromValue(SettingsRoute::orderOverview));
        QVERIFY(qobject_cast<OverviewScreen *>(host.currentPage()->content()));
    }
};

// Registers the class with the harness so the suite runs it.
VELMORA_TEST(TestOverviewScreen)
#include "tst_overviewscreen.moc"
