/*
 * Drives the scheduled-publishing page against a fake server set up by ScheduleFixture. The tests
 * cover its reload loop, loading and empty overlays, totals and grid, the failed-reload banner,
 * run, delete and switch actions, the rule editor sheet, and how the page is reached. The page's
 * sleeps are replaced by schedSleeper. Each sleep records its length and a gate, and resumes only
 * when the test opens that gate with wake() or the page's cancel token fires, so a test steps the
 * loop one pass at a time. init builds a fresh fixture and pause record for each test, and cleanup
 * drops both.
 */
#include "EndpointHarness.h"
#include "PageTestUtil.h"
#include "UI/Form/FormConfirmBox.h"
#include "ScheduleFixture.h"
#include "TestRegistry.h"

#include "Core/AppRouter.h"
#include "Core/SettingsRoute.h"
#include "Features/Publishing/PublishAccountsVM.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Pages/ListBanner.h"
#include "UI/Pages/PageFrame.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Publishing/PublishScreen.h"
#include "UI/Publishing/RuleCard.h"
#include "UI/Publishing/RuleEditView.h"
#include "UI/Publishing/RuleGridLayout.h"
#include "UI/Publishing/RuleStatTile.h"
#include "UI/Publishing/ScheduledPublishView.h"
#include "UI/Shell/StackHost.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include <QCoroSignal>

using namespace Qt::StringLiterals;

namespace {

// The pauses the page's loop asked for; each pause lasts until the test
// wakes it (or the loop is cancelled).
struct SchedNaps
{
    // Requested pause lengths in the order the loop asked for them. Tests use the count to tell
    // how many passes have finished.
    QList<std::chrono::milliseconds> pauses;
    // One gate per recorded pause, in the same order as pauses.
    QList<std::shared_ptr<FakeServerGate>> gates;
    // Opens only the most recent gate, so it needs at least one recorded pause.
    void wake() { gates.last()->open(); }
};

// The pause and its gate are recorded before the cancel check. A sleep that is already cancelled
// still counts in pauses, and it returns at once without waiting. Otherwise a cancel request opens
// the gate, so hiding the page ends a pending pause immediately.
QCoro::Task<void> schedNap(std::shared_ptr<SchedNaps> naps, std::chrono::milliseconds pause, CancelToken cancel)
{
    naps->pauses.append(pause);
    auto gate = std::make_shared<FakeServerGate>();
    naps->gates.append(gate);
    if (cancel.isCancelled())
        co_return;
    // With no cancel state, only wake() can end this pause.
    if (CancelState *state = cancel.state())
        QObject::connect(state, &CancelState::cancelRequested, gate.get(), &FakeServerGate::open);
    co_await qCoro(gate.get(), &FakeServerGate::opened);
}

// The lambda holds naps by shared_ptr, so the record stays alive for every page given this
// sleeper.
ScheduledSleeper schedSleeper(const std::shared_ptr<SchedNaps> &naps)
{
    return [naps](std::chrono::milliseconds pause, CancelToken cancel) { return schedNap(naps, pause, cancel); };
}

} // namespace

// The scheduled-publishing page against the fake server.
class TestScheduledPublishView : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScheduleFixture> f;
    std::shared_ptr<SchedNaps> naps;

    // A page with its own sleeper, shown at 1000 × 700.
    std::unique_ptr<ScheduledPublishView> showPage()
    {
        auto view = std::make_unique<ScheduledPublishView>();
        // Set before show(), because showing starts the loop (see nothingIsSentAfterHiding); this
        // way the first pause already goes through the test's gates.
        view->setSleeper(schedSleeper(naps));
        view->resize(1000, 700);
        view->show();
        return view;
    }

private Q_SLOTS:
    void init()
    {
        // Each test gets its own server, so routes and request counts never carry over.
        f = std::make_unique<ScheduleFixture>();
        QVERIFY(f->start());
        f->routeShopAndPlain();
        naps = std::make_shared<SchedNaps>();
    }
    void cleanup()
    {
        // The fixture is released before the pause record.
        f.reset();
        naps.reset();
    }

    // The pause is chosen from the list before every sleep (6 s idle, 2 s
    // while a rule is busy); a reload starts only after the pause, and the
    // next pause only after the reload ended.
    void loopFollowsBusyAndNeverOverlaps()
    {
        // The route reads status and hold by reference on each request. Changing them between
        // wakes therefore changes the next answer.
        QString status = u"idle"_s;
        std::shared_ptr<FakeServerGate> hold;
        f->server.route("GET", ScheduleFixture::kRules, [&status, &hold](const FakeServer::Request &) {
            FakeServer::Response r = ScheduleFixture::ruleList({ScheduleFixture::rule(1, u"甲"_s, {{"run_status", status}})});
            if (hold)
                r.heldBy(hold);
            return r;
        });
        auto view = showPage();
        // After the first load the rule is idle, so the loop asks for 6000 ms.
        QTRY_COMPARE(naps->pauses.size(), 1);
        QCOMPARE(int(naps->pauses.at(0).count()), 6000);
        QCOMPARE(f->ruleLoads(), 1);

        // The next reload sees a queued rule. The following pause is 2000 ms and the run button is
        // disabled.
        status = u"queued"_s;
        naps->wake();
        QTRY_COMPARE(naps->pauses.size(), 2);
        QCOMPARE(int(naps->pauses.at(1).count()), 2000);
        QVERIFY(!view->cards().first()->runButton()->isEnabled());

        status = u"idle"_s;
        // From now on each answer waits for this gate, so the third reload stays in flight.
        hold = std::make_shared<FakeServerGate>();
        naps->wake();
        QTRY_COMPARE(f->ruleLoads(), 3);
        // The answer is held: no further pause, no further request.
        QCOMPARE(view->viewModel()->loadsInFlight(), 1);
        QCOMPARE(naps->pauses.size(), 2);
        // Once the answer arrives the rule is idle again. The next pause returns to 6000 ms, and
        // no fourth load was sent while the third was held.
        hold->open();
        QTRY_COMPARE(naps->pauses.size(), 3);
        QCOMPARE(int(naps->pauses.at(2).count()), 6000);
        QCOMPARE(f->ruleLoads(), 3);
        QCOMPARE(view->viewModel()->loadsInFlight(), 0);
    }

    // Hiding the page ends the loop at once; showing it again starts anew.
    void nothingIsSentAfterHiding()
    {
        f->routeRules({ScheduleFixture::rule(1, u"甲"_s)});
        auto view = showPage();
        QTRY_COMPARE(naps->pauses.size(), 1);
        QVERIFY(view->loopRunning());
        const int before = int(f->server.requests().size());
        // Hiding cancels the loop; the cancel opens the pending gate, which the next check
        // confirms.
        view->hide();
        QVERIFY(!view->loopRunning());
        // The cancel ends the pause at once.
        QVERIFY(naps->gates.last()->isOpen());
        // Two event passes give the woken loop the chance to send something; the request count
        // must not move.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(int(f->server.requests().size()), before);
        QCOMPARE(naps->pauses.size(), 1);
        // Showing again starts a new loop: a second load and a second pause.
        view->show();
        QTRY_COMPARE(naps->pauses.size(), 2);
        QCOMPARE(f->ruleLoads(), 2);
    }

    // Embedded in PublishScreen, the page exists once the scheduled mode is set. That is why the
    // sleeper can be swapped in before the screen is shown. Switching to single mode must end the
    // pause and send no further load.
    void leavingTheModeStopsTheLoop()
    {
        f->routeRules({ScheduleFixture::rule(1, u"甲"_s)});
        PublishScreen screen;
        screen.resize(1150, 700);
        screen.setMode(PublishScreen::Mode::scheduled);
        auto *view = qobject_cast<ScheduledPublishView *>(screen.page());
        QVERIFY(view);
        view->setSleeper(schedSleeper(naps));
        screen.show();
        QTRY_COMPARE(naps->pauses.size(), 1);
        QCOMPARE(view->cards().size(), 1);
        const int before = f->ruleLoads();
        screen.setMode(PublishScreen::Mode::single);
        QVERIFY(naps->gates.last()->isOpen());
        QCoreApplication::processEvents();
        QCOMPARE(f->ruleLoads(), before);
    }

    void totalsAndGrid()
    {
        // The third rule is disabled and sets no published_count.
        f->routeRules({ScheduleFixture::rule(1, u"每日上新"_s, {{"published_count", 40}}),
                       ScheduleFixture::rule(2, u"间隔轮播"_s, {{"published_count", 17}, {"daily_count", 0}}),
                       ScheduleFixture::rule(3, u"停用的"_s, {{"enabled", false}})});
        auto view = showPage();
        QTRY_COMPARE(view->cards().size(), 3);
        QVERIFY(view->totalsRow()->isVisible());
        // Tiles are the rule count (3), the enabled count (2) and the published total. That total
        // is 40 + 17 = 57, so the third rule adds nothing.
        QCOMPARE(view->tiles().at(0)->value(), 3);
        QCOMPARE(view->tiles().at(1)->value(), 2);
        QCOMPARE(view->tiles().at(2)->value(), 57);
        QCOMPARE(view->tiles().at(2)->label(), u"累计发布"_s);
        QCOMPARE(view->overlayText(), QString());
        // The 1000-wide page gives the grid two columns. The switch from one column to two happens
        // between 893 and 894.
        QTRY_COMPARE(view->grid()->columns(), 2);
        QCOMPARE(RuleGridLayout::columnsFor(893), 1);
        QCOMPARE(RuleGridLayout::columnsFor(894), 2);
        // The cards of one row share the top.
        QTRY_COMPARE(view->cards().at(0)->y(), view->cards().at(1)->y());
        QVERIFY(view->cards().at(2)->y() > view->cards().at(0)->y());
    }

    void overlays()
    {
        // While the refusal is held, the page shows a spinner with no overlay text and no totals.
        auto gate = std::make_shared<FakeServerGate>();
        f->routeRules(ScheduleFixture::refused(u"服务器维护中"_s).heldBy(gate));
        auto view = showPage();
        QVERIFY(view->showsSpinner());
        QCOMPARE(view->overlayText(), QString());
        QVERIFY(!view->totalsRow()->isVisible());
        gate->open();
        // A failed first load shows the server's message as the overlay, offers retry and hides
        // the first-rule button.
        QTRY_COMPARE(view->overlayText(), u"服务器维护中"_s);
        QVERIFY(view->retryButton()->isVisible());
        QVERIFY(!view->firstRuleButton()->isVisible());
        auto again = std::make_shared<FakeServerGate>();
        // The retry shows the spinner again, and an empty list then swaps retry for the first-rule
        // button.
        f->routeRules(ScheduleFixture::ruleList({}).heldBy(again));
        QTest::mouseClick(view->retryButton(), Qt::LeftButton);
        QVERIFY(view->showsSpinner());
        again->open();
        QTRY_COMPARE(view->overlayText(), u"还没有定时发布规则"_s);
        QVERIFY(view->firstRuleButton()->isVisible());
        QVERIFY(!view->retryButton()->isVisible());
    }

    // A failing background reload from the loop leaves the shown card untouched. It adds no
    // overlay and no alert.
    void failingRefreshOverShownRulesIsSilent()
    {
        f->routeRules({ScheduleFixture::rule(1, u"甲"_s)});
        auto view = showPage();
        QTRY_COMPARE(naps->pauses.size(), 1);
        f->routeRules(ScheduleFixture::refused(u"坏了"_s));
        naps->wake();
        QTRY_COMPARE(naps->pauses.size(), 2);
        QCOMPARE(view->cards().size(), 1);
        QCOMPARE(view->overlayText(), QString());
        QVERIFY(!view->alertBox());
    }

    // A visible reload (刷新, F5, the reload after a save) that fails while
    // rules are shown keeps them and says so above them, with 重试; a reload
    // that works takes the word away.
    void failedReloadOverShownRulesShowsTheBanner_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("刷新") << u"refresh"_s;
        QTest::newRow("F5") << u"f5"_s;
        QTest::newRow("after a save") << u"save"_s;
    }
    void failedReloadOverShownRulesShowsTheBanner()
    {
        QFETCH(QString, how);
        f->routeRules({ScheduleFixture::rule(1, u"甲"_s)});
        // Materials and the PUT route let the save row open the editor and finish its save.
        f->routeMaterials({PublishFixture::material(3, u"蓝牙耳机"_s)}, 100);
        f->server.route("PUT", f->ruleAddress(1), ScheduleFixture::accepted());
        auto view = showPage();
        QTRY_COMPARE(view->cards().size(), 1);
        // Waiting for both accounts keeps the editor from opening before they are loaded.
        QTRY_COMPARE(view->accounts()->accounts().size(), 2);
        QVERIFY(!view->banner()->isVisible());
        // The message contains markup; the banner is expected to hold the same text as given.
        f->routeRules(ScheduleFixture::refused(u"<b>服务器维护中</b>"_s));
        // Each of the three paths must send exactly one rules request.
        const int loads = f->ruleLoads();
        if (how == u"refresh") {
            view->refreshButton()->click();
        } else if (how == u"f5") {
            // F5 reaches the page only when its window is active and the page has focus.
            view->activateWindow();
            view->setFocus();
            QTest::keyClick(view.get(), Qt::Key_F5);
        } else {
            QTest::mouseClick(view->cards().first()->editButton(), Qt::LeftButton);
            QPointer<SheetFrame> sheet = view->shownSheet();
            QVERIFY(sheet);
            qobject_cast<RuleEditView *>(sheet->page())->saveButton()->click();
            // The QPointer turns null once the sheet is destroyed.
            QTRY_VERIFY(!sheet);
        }
        QTRY_COMPARE(view->banner()->shownText(), u"<b>服务器维护中</b>"_s);
        QCOMPARE(f->ruleLoads(), loads + 1);
        QVERIFY(view->banner()->isVisible());
        QVERIFY(view->banner()->retryButton()->isVisible());
        QCOMPARE(view->cards().size(), 1);
        QCOMPARE(view->overlayText(), QString());
        QVERIFY(view->totalsRow()->isVisible());
        if (how == u"refresh")
            QVERIFY(captureLooks(view.get(), u"scheduled-reload-failed"_s));
        // A working retry shows the new list, hides the banner and clears its text.
        f->routeRules({ScheduleFixture::rule(1, u"甲"_s), ScheduleFixture::rule(2, u"乙"_s)});
        QTest::mouseClick(view->banner()->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(view->cards().size(), 2);
        QVERIFY(!view->banner()->isVisible());
        QCOMPARE(view->banner()->shownText(), QString());
    }

    // A run asks first, shows busy while submitted, reports "已提交", reloads
    // quietly and then clears its mark.
    void runAsksShowsBusyReportsAndClears()
    {
        // Rule 2 has an empty name, and its question still quotes it as 「」.
        f->routeRules({ScheduleFixture::rule(1, u"甲"_s), ScheduleFixture::rule(2, QString())});
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route("POST", f->ruleAddress(1) + u"/run"_s, ScheduleFixture::accepted().heldBy(gate));
        auto view = showPage();
        QTRY_COMPARE(view->cards().size(), 2);
        FormConfirmBox *empty = view->askRun(view->cards().at(1)->rule());
        QCOMPARE(empty->text(), u"立即执行「」？"_s);
        ConfirmDialog::cancelButton(empty)->click();
        RuleCard *card = view->cards().first();
        QTest::mouseClick(card->runButton(), Qt::LeftButton);
        FormConfirmBox *box = view->confirmBox();
        QVERIFY(box);
        QCOMPARE(box->text(), u"立即执行「甲」？"_s);
        QCOMPARE(box->informativeText(), u"会马上按这条规则发布一轮，不影响原来的定时计划。"_s);
        const int loads = f->ruleLoads();
        // The run is confirmed with the dialog's destructive button. The POST is then held, so the
        // busy text can be seen.
        ConfirmDialog::destructiveButton(box)->click();
        QTRY_COMPARE(card->runButton()->text(), u"执行中…"_s);
        QVERIFY(!card->runButton()->isEnabled());
        gate->open();
        // Opening the gate lets the accepted answer through with no message, so the alert shows
        // the fallback 已触发执行.
        QTRY_VERIFY(view->alertBox());
        QCOMPARE(view->alertBox()->text(), u"已提交"_s);
        QCOMPARE(view->alertBox()->informativeText(), u"已触发执行"_s);
        // Afterwards the button reads 立即执行 again. Exactly one reload has happened, and the
        // submission set is empty.
        QTRY_COMPARE(card->runButton()->text(), u"立即执行"_s);
        QCOMPARE(f->ruleLoads(), loads + 1);
        QVERIFY(view->viewModel()->submitting().isEmpty());
    }

    void cancellingTheRunSendsNothing()
    {
        f->routeRules({ScheduleFixture::rule(1, u"甲"_s)});
        auto view = showPage();
        QTRY_COMPARE(view->cards().size(), 1);
        QTest::mouseClick(view->cards().first()->runButton(), Qt::LeftButton);
        ConfirmDialog::cancelButton(view->confirmBox())->click();
        // A second click must open a new box, so a cancelled question leaves the button usable.
        QTest::mouseClick(view->cards().first()->runButton(), Qt::LeftButton);
        QVERIFY(view->confirmBox());
        ConfirmDialog::cancelButton(view->confirmBox())->click();
        QCOMPARE(f->server.requestsTo("POST", f->ruleAddress(1) + u"/run"_s).size(), 0);
    }

    // A delete asks, then removes the card without a message or a reload;
    // the last one takes the totals away and the empty state shows.
    void deleteRemovesTheCard()
    {
        f->routeRules({ScheduleFixture::rule(1, u"甲"_s)});
        f->server.route("DELETE", f->ruleAddress(1), ScheduleFixture::accepted());
        auto view = showPage();
        QTRY_COMPARE(view->cards().size(), 1);
        const int loads = f->ruleLoads();
        // Confirming the delete removes the last card. This takes the totals away and shows the
        // empty state, with no reload and no alert.
        QTest::mouseClick(view->cards().first()->deleteButton(), Qt::LeftButton);
        FormConfirmBox *box = view->confirmBox();
        QCOMPARE(box->text(), u"删除这条定时发布规则？"_s);
        QCOMPARE(box->informativeText(), u"已发布的商品不受影响。"_s);
        ConfirmDialog::destructiveButton(box)->click();
        QTRY_COMPARE(view->cards().size(), 0);
        QVERIFY(!view->totalsRow()->isVisible());
        QCOMPARE(view->overlayText(), u"还没有定时发布规则"_s);
        QCOMPARE(f->ruleLoads(), loads);
        QVERIFY(!view->alertBox());
    }

    void refusedSwitchReportsAndReverts()
    {
        f->routeRules({ScheduleFixture::rule(1, u"甲"_s)});
        f->server.route("PUT", f->ruleAddress(1), ScheduleFixture::refused(u"规则正在运行"_s));
        auto view = showPage();
        QTRY_COMPARE(view->cards().size(), 1);
        FormSwitch *toggle = view->cards().first()->enableSwitch();
        QVERIFY(toggle->isChecked());
        // The switch flips at once, before the PUT is answered. After the refusal it shows 操作失败
        // with the server's text and flips back.
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(!toggle->isChecked());
        QTRY_VERIFY(view->alertBox());
        QCOMPARE(view->alertBox()->text(), u"操作失败"_s);
        QCOMPARE(view->alertBox()->informativeText(), u"规则正在运行"_s);
        QVERIFY(toggle->isChecked());
    }

    // The editor opens as a form sheet of at least 760 × 600; a save reloads
    // the list before the sheet closes.
    void editorSavesAndReloads()
    {
        f->routeRules({ScheduleFixture::rule(1, u"甲"_s)});
        f->routeMaterials({PublishFixture::material(3, u"蓝牙耳机"_s)}, 100);
        f->server.route("PUT", f->ruleAddress(1), ScheduleFixture::accepted());
        auto view = showPage();
        QTRY_COMPARE(view->cards().size(), 1);
        QTRY_COMPARE(view->accounts()->accounts().size(), 2);
        QTest::mouseClick(view->cards().first()->editButton(), Qt::LeftButton);
        QPointer<SheetFrame> sheet = view->shownSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->minimumWidth() >= 760);
        QVERIFY(sheet->minimumHeight() >= 600);
        // The minimums alone do not fix the size; the sheet opens at exactly kIdealSize.
        QCOMPARE(sheet->size(), RuleEditView::kIdealSize);
        auto *editor = qobject_cast<RuleEditView *>(sheet->page());
        QVERIFY(editor);
        QCOMPARE(editor->title(), u"编辑规则"_s);
        QCOMPARE(editor->model()->accounts().size(), 2);
        const int loads = f->ruleLoads();
        editor->saveButton()->click();
        QTRY_VERIFY(!sheet);
        // The reload count has already risen at the moment the sheet is gone, so the reload
        // finishes before the sheet closes.
        QCOMPARE(f->ruleLoads(), loads + 1);
        QCOMPARE(f->server.requestsTo("PUT", f->ruleAddress(1)).size(), 1);
    }

    void creatorFromTheBarAndTheEmptyPage()
    {
        f->routeRules(QList<QJsonObject>());
        f->routeMaterials({}, 100);
        auto view = showPage();
        QTRY_COMPARE(view->overlayText(), u"还没有定时发布规则"_s);
        // The empty-state button and the bar's add button both open the editor in create mode.
        // Cancelling or closing sends no POST.
        QTest::mouseClick(view->firstRuleButton(), Qt::LeftButton);
        QPointer<SheetFrame> sheet = view->shownSheet();
        QVERIFY(sheet);
        auto *editor = qobject_cast<RuleEditView *>(sheet->page());
        QCOMPARE(editor->title(), u"新建规则"_s);
        QCOMPARE(editor->saveButton()->text(), u"创建"_s);
        editor->cancelButton()->click();
        QTRY_VERIFY(!sheet);
        view->addButton()->click();
        QVERIFY(view->shownSheet());
        QCOMPARE(qobject_cast<RuleEditView *>(view->shownSheet()->page())->title(), u"新建规则"_s);
        view->shownSheet()->close();
        QCOMPARE(f->server.requestsTo("POST", ScheduleFixture::kRules).size(), 0);
    }

    // Answers that arrive after the page closed touch nothing of it.
    void lateAnswersAfterClosing()
    {
        auto gate = std::make_shared<FakeServerGate>();
        // One gate holds both the rules load and the run, so both answers arrive after the page is
        // destroyed.
        f->routeRules(ScheduleFixture::ruleList({ScheduleFixture::rule(1, u"甲"_s)}).heldBy(gate));
        f->server.route("POST", f->ruleAddress(1) + u"/run"_s, ScheduleFixture::accepted().heldBy(gate));
        EndpointHarness::TimeoutProbe probe;
        auto view = showPage();
        QTRY_COMPARE(f->ruleLoads(), 1);
        // The run goes straight to the view model, without the confirmation box.
        view->viewModel()->run(ScheduledRule::fromJson(ScheduleFixture::rule(1, u"甲"_s)));
        QTRY_COMPARE(f->server.requestsTo("POST", f->ruleAddress(1) + u"/run"_s).size(), 1);
        const qsizetype before = probe.entries().size();
        view.reset();
        gate->open();
        // The page is gone before the answers are released. The test waits until the probe has at
        // least two more entries, then runs one more event pass, and that is all it checks.
        QTRY_VERIFY(probe.entries().size() >= before + 2);
        QCoreApplication::processEvents();
    }

    // The page is the 发布 section's 定时发布 mode and the stack's page.
    void reachable()
    {
        f->routeRules(QList<QJsonObject>());
        PublishScreen screen;
        screen.setMode(PublishScreen::Mode::scheduled);
        QVERIFY(qobject_cast<ScheduledPublishView *>(screen.page()));
        // The page is reached two ways: as PublishScreen's scheduled mode, and as the content
        // pushed for SettingsRoute::scheduledPublish in a StackHost.
        QCOMPARE(StackHost::routePage(SettingsRoute::scheduledPublish), u"ScheduledPublishView"_s);
        StackHost host(u"设置"_s, false, 1000, new QWidget);
        host.router()->push(QVariant::fromValue(SettingsRoute::scheduledPublish));
        QVERIFY(qobject_cast<ScheduledPublishView *>(host.currentPage()->content()));
    }
};

VELMORA_TEST(TestScheduledPublishView)
#include "tst_scheduledpublishview.moc"
