/*
 * Tests the prompt pane and the task pane on their own against a fake server, each built on a
 * PackTasksStore. Routes are set per test with the GenFixture builders, and the server is reset
 * before every test. The requests it records show which calls the panes made and in what order.
 * Task cards are checked for status labels, colours, progress, error boxes and prompt chips, and
 * for how a poll updates them in place. The prompt pane is checked for paging, filtering,
 * selection, deletion, the editor and generate sheets, and import and export through replaceable
 * file choosers.
 */
#include "GenFixture.h"
#include "UI/Form/FormConfirmBox.h"
#include "PageTestUtil.h"
#include "TestRegistry.h"

#include "Features/ImagePacks/PackPromptsModel.h"
#include "Features/ImagePacks/PackTasksStore.h"
#include "Models/NamedColor.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCheckbox.h"
#include "UI/Form/FormCounter.h"
#include "UI/Form/FormPage.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormIntInput.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormTextArea.h"
#include "UI/ImagePacks/GenCapsule.h"
#include "UI/ImagePacks/GenPagerButton.h"
#include "UI/ImagePacks/GenTextButton.h"
#include "UI/ImagePacks/PackPromptsPane.h"
#include "UI/ImagePacks/PackTasksPane.h"
#include "UI/ImagePacks/PackGeneratePage.h"
#include "UI/ImagePacks/PackPromptEditPage.h"
#include "UI/ImagePacks/PackPromptRow.h"
#include "UI/ImagePacks/PackTaskCard.h"
#include "UI/Form/ConfirmDialog.h"
#include <QPointer>
#include "UI/Pages/SheetFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;
using namespace std::chrono_literals;

namespace {

// Five tasks in newest-first order. Two are active (41 running, 40 queued) and three have ended
// (39, 38, 37). That gives the badge "2 个进行中" and means clearing ended tasks deletes 39, 38 and
// 37. The timestamps come in both space and 'T' forms, and task 37 has no prompts list.
QList<QJsonObject> paneTasks()
{
    using GenFixture::task;
    return {task(41, u"running"_s, 3,
                 {{"count", 4}, {"total", 8}, {"failed", 0}, {"prompt_count", 2},
                  {"prompts", QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}}},
                  {"created_at", "2026-12-15 09:30:00"}}),
            task(40, u"queued"_s, 0,
                 {{"count", 2}, {"total", 2}, {"prompt_count", 1}, {"prompts", QJsonArray{QJsonObject{{"id", 3}}}},
                  {"created_at", "2026-12-15 09:31:00"}}),
            task(39, u"succeeded"_s, 6,
                 {{"count", 2}, {"total", 6}, {"prompt_count", 3},
                  {"prompts", QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}, QJsonObject{{"id", 9}}}},
                  {"created_at", "2026-12-15 08:00:00"}, {"finished_at", "2026-12-15 08:02:10"}}),
            task(38, u"partial"_s, 3,
                 {{"count", 5}, {"total", 5}, {"failed", 2}, {"prompt_count", 1},
                  {"error", "2 张生成失败：内容审核未通过（prompt 含敏感词），请修改提示词后重试。"},
                  {"prompts", QJsonArray{QJsonObject{{"id", 2}}}}, {"created_at", "2026-12-14T21:10:00"},
                  {"finished_at", "2026-12-14T21:12:00"}}),
            task(37, u"cancelled"_s, 1,
                 {{"count", 1}, {"total", 4}, {"prompt_count", 4}, {"created_at", "2026-12-14 20:00:00"},
                  {"finished_at", "2026-12-14 20:00:30"}})};
}

// Prompt 2 has an empty title, so chips and rows show its number alone.
QList<PackPrompt> panePrompts()
{
    return {{1, u"封面图"_s, u"蓝色背景"_s}, {2, QString(), u"白底"_s}, {3, u"细节"_s, u"特写"_s}};
}

} // namespace

// The prompt and task panes on their own, against the fake server.
class GenPanesTest : public QObject
{
    Q_OBJECT

private:
    Server s;

    // Pack 5 is the default because every test binds the store or sets the pane to pack 5.
    void routeTasks(const QList<QJsonObject> &tasks, qint64 packId = 5)
    {
        s.server.route(u"GET"_s, GenFixture::tasksPath(packId), GenFixture::list(tasks));
    }

    // Every fourth prompt (4, 8, 12, …) gets an empty title. Every prompt's content has a line
    // break, so the tests can check that the row joins it into one line.
    void routePrompts(int n, qint64 packId = 5)
    {
        QList<QJsonObject> rows;
        for (int i = 1; i <= n; ++i)
            rows.append(GenFixture::prompt(i, i % 4 == 0 ? QString() : u"标题 %1"_s.arg(i),
                                           u"第 %1 条提示词\n第二行"_s.arg(i)));
        s.server.route(u"GET"_s, GenFixture::promptsPath(packId), GenFixture::list(rows));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(s.ok()); }
    // Resetting before each test keeps routes and recorded requests from one test out of the next.
    void init() { s.reset(); }

    // An unknown status shows its raw text in gray and counts as ended, so it gets a clear button
    // and no stop button.
    void statusLabelAndColour_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("stop");
        QTest::newRow("running") << u"running"_s << u"生成中"_s << NamedColor::blue() << true;
        QTest::newRow("queued") << u"queued"_s << u"排队中"_s << NamedColor::gray() << true;
        QTest::newRow("succeeded") << u"succeeded"_s << u"已完成"_s << NamedColor::green() << false;
        QTest::newRow("partial") << u"partial"_s << u"部分失败"_s << NamedColor::orange() << false;
        QTest::newRow("failed") << u"failed"_s << u"失败"_s << NamedColor::red() << false;
        QTest::newRow("cancelled") << u"cancelled"_s << u"已停止"_s << NamedColor::gray() << false;
        QTest::newRow("unknown") << u"paused"_s << u"paused"_s << NamedColor::gray() << false;
    }
    // A card has either a stop button or a clear button, never both. Stop appears exactly for the
    // two active statuses.
    void statusLabelAndColour()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QColor, color);
        QFETCH(bool, stop);
        PackGenTask t;
        t.id = 1;
        t.status = status;
        PackTaskCard card(t, {});
        QCOMPARE(card.statusLabel()->text(), label);
        QCOMPARE(card.statusLabel()->textColor(), color);
        QCOMPARE(PackTaskCard::statusColor(status), color);
        QCOMPARE(card.stopButton() != nullptr, stop);
        QCOMPARE(card.clearButton() != nullptr, !stop);
        if (card.clearButton())
            QCOMPARE(card.clearButton()->toolTip(), u"清除记录"_s);
    }

    // The error box needs both an error text and at least one failed image. Failures alone still
    // show "失败 2" in the texts.
    void errorBox_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("failed");
        QTest::addColumn<bool>("shown");
        QTest::newRow("text and failures") << u"超时"_s << qint64(2) << true;
        QTest::newRow("text, no failures") << u"超时"_s << qint64(0) << false;
        QTest::newRow("failures, no text") << QString() << qint64(2) << false;
    }
    void errorBox()
    {
        QFETCH(QString, error);
        QFETCH(qint64, failed);
        QFETCH(bool, shown);
        PackGenTask t;
        t.status = u"partial"_s;
        t.error = error;
        t.failed = failed;
        t.total = 4;
        t.done = 1;
        PackTaskCard card(t, {});
        QCOMPARE(card.errorBox() != nullptr, shown);
        QCOMPARE(card.texts().contains(u"失败 2"_s), failed == 2);
        // Progress counts failed images as processed. With done 1 and failed 2 the bar reads 3 of
        // 4.
        QCOMPARE(card.progressBar()->value(), int(1 + failed));
    }

    // A task with no totals gets a maximum of 1, not 0, so the bar still has a range. No "→" text
    // appears when the task carries no other fields.
    void progressAgainstAtLeastOne()
    {
        PackGenTask t;
        t.status = u"running"_s;
        PackTaskCard card(t, {});
        QCOMPARE(card.progressBar()->maximum(), 1);
        QCOMPARE(card.progressBar()->value(), 0);
        QVERIFY(!card.texts().contains(u"→"_s));
    }

    // Prompt 9 is not in panePrompts and prompt 2 has no title, so both chips show only "#" and
    // the id.
    void chips()
    {
        PackGenTask t;
        t.status = u"succeeded"_s;
        t.promptIds = {1, 2, 9};
        PackTaskCard card(t, panePrompts());
        QStringList texts;
        for (GenCapsule *chip : card.chips())
            texts.append(chip->text());
        // Untitled and unknown prompts show their number alone.
        QCOMPARE(texts, (QStringList{u"#1 封面图"_s, u"#2"_s, u"#9"_s}));
    }

    // A 30 s poll interval keeps the timer from firing during the test, so only the explicit bind
    // reaches the server.
    void taskPaneFollowsTheStore()
    {
        routeTasks(paneTasks());
        PackTasksStore store;
        store.setPollInterval(30s);
        PackTasksPane pane(&store);
        pane.setPrompts(panePrompts());
        QCOMPARE(pane.countLabel()->text(), u"共 0 个任务"_s);
        QVERIFY(pane.emptyState()->isVisibleTo(&pane));
        QVERIFY(!pane.badge());
        QVERIFY(!pane.clearFinishedButton()->isEnabled());
        awaitTask(store.bind(5));
        QCOMPARE(pane.cards().size(), 5);
        QCOMPARE(pane.countLabel()->text(), u"共 5 个任务"_s);
        QVERIFY(pane.badge());
        QCOMPARE(pane.badge()->text(), u"2 个进行中"_s);
        QVERIFY(!pane.emptyState()->isVisibleTo(&pane));
        QVERIFY(pane.clearFinishedButton()->isEnabled());
        // The pane keeps the server's order, so task 41 comes first.
        QCOMPARE(pane.cards().first()->task().id, 41);
    }

    // With no ended task there is nothing to clear, so the clear-finished button stays disabled.
    void onlyActiveTasks()
    {
        using GenFixture::task;
        routeTasks({task(1, u"running"_s, 0), task(2, u"queued"_s, 0)});
        PackTasksStore store;
        store.setPollInterval(30s);
        PackTasksPane pane(&store);
        awaitTask(store.bind(5));
        QVERIFY(!pane.clearFinishedButton()->isEnabled());
        for (PackTaskCard *card : pane.cards())
            QVERIFY(card->stopButton());
        QCOMPARE(pane.badge()->text(), u"2 个进行中"_s);
    }

    // A poll keeps the cards of the tasks that still exist: unchanged ones
    // untouched, a running one's figures updated in place (its 停止 and the
    // focus on it stay), a finished one rebuilt, a gone one removed.
    void pollUpdatesCardsInPlace()
    {
        using GenFixture::task;
        // One prompt with count 4 gives a total of 4. A done value of 4 therefore means the task
        // is complete.
        const QJsonObject sizes{{"total", 4}, {"prompt_count", 1}, {"count", 4}};
        routeTasks({task(7, u"running"_s, 1, sizes), task(6, u"succeeded"_s, 4, sizes), task(5, u"failed"_s, 0, sizes)});
        PackTasksStore store;
        store.setPollInterval(30s);
        PackTasksPane pane(&store);
        pane.resize(600, 700);
        pane.show();
        awaitTask(store.bind(5));
        QCOMPARE(pane.cards().size(), 3);
        // QPointer becomes null if the card is deleted. Comparing it with the current card pointer
        // shows whether a poll rebuilt the card.
        const QPointer<PackTaskCard> running = pane.cards().at(0);
        const QPointer<PackTaskCard> done = pane.cards().at(1);
        const QPointer<FormButton> stop = running->stopButton();
        QVERIFY(stop);
        // The window must be active for setFocus to take effect and for hasFocus to report true.
        pane.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&pane));
        stop->setFocus();
        QVERIFY(stop->hasFocus());

        // The same answer again: nothing is rebuilt.
        awaitTask(store.load());
        QCOMPARE(pane.cards().at(0), running.data());
        QCOMPARE(running->stopButton(), stop.data());

        // Progress: the card and its button stay, the figures move.
        routeTasks({task(7, u"running"_s, 3, sizes), task(6, u"succeeded"_s, 4, sizes), task(5, u"failed"_s, 0, sizes)});
        awaitTask(store.load());
        QVERIFY(running && stop);
        QCOMPARE(pane.cards().at(0), running.data());
        QCOMPARE(running->stopButton(), stop.data());
        QVERIFY(stop->hasFocus());
        QCOMPARE(running->progressBar()->value(), 3);
        QVERIFY(running->texts().contains(u"成功 3"_s));
        // A press spanning the poll still stops the task.
        s.server.routePrefix(u"*"_s, u"/api/v1/image-packs/tasks/"_s,
                             FakeServer::Response::json(QJsonObject{{"success", true}}));
        s.server.clearRequests();
        // The press comes before the reload and the release comes after it. The stop request is
        // only sent if the same button survives the poll between them.
        QTest::mousePress(stop, Qt::LeftButton);
        routeTasks({task(7, u"running"_s, 4, sizes), task(6, u"succeeded"_s, 4, sizes), task(5, u"failed"_s, 0, sizes)});
        awaitTask(store.load());
        QTest::mouseRelease(stop, Qt::LeftButton);
        QTRY_VERIFY(!s.server.requestsTo(u"POST"_s, u"/api/v1/image-packs/tasks/7/stop"_s).isEmpty());

        // Finished: the same card shows the new state; a task gone loses its card.
        routeTasks({task(7, u"succeeded"_s, 4, sizes), task(6, u"succeeded"_s, 4, sizes)});
        // Task 5 is missing from this answer, so its card goes. Task 7 keeps its card but loses
        // the stop button now that it has succeeded.
        awaitTask(store.load());
        QCOMPARE(pane.cards().size(), 2);
        QCOMPARE(pane.cards().at(0), running.data());
        QVERIFY(!running->stopButton());
        QVERIFY(running->clearButton());
        QCOMPARE(running->statusLabel()->text(), u"已完成"_s);
        QCOMPARE(pane.cards().at(1), done.data());
    }

    // The delete route answers success, so each of the three ended tasks is deleted after the user
    // confirms.
    void clearFinishedAsksThenClears()
    {
        routeTasks(paneTasks());
        s.server.routePrefix(u"*"_s, u"/api/v1/image-packs/tasks/"_s,
                             FakeServer::Response::json(QJsonObject{{"success", true}}));
        PackTasksStore store;
        store.setPollInterval(30s);
        PackTasksPane pane(&store);
        awaitTask(store.bind(5));
        s.server.clearRequests();
        QTest::mouseClick(pane.clearFinishedButton(), Qt::LeftButton);
        FormConfirmBox *box = pane.confirmation();
        QVERIFY(box);
        QCOMPARE(box->text(), u"清除所有已结束的任务记录？"_s);
        QCOMPARE(box->informativeText(), u"只清除记录，已经生成的图片不受影响。"_s);
        QCOMPARE(ConfirmDialog::destructiveButton(box)->text(), u"清除"_s);
        ConfirmDialog::destructiveButton(box)->click();
        // The deletes go one at a time, each followed by a reload of the pack's tasks, so three
        // ended tasks give six requests. section(u'/', -2) keeps the last two path segments, such
        // as "tasks/39".
        QTRY_COMPARE(s.server.requests().size(), 6);
        QStringList seen;
        for (const FakeServer::Request &r : s.server.requests())
            seen.append(r.method + u' ' + r.path.section(u'/', -2));
        QCOMPARE(seen, (QStringList{u"DELETE tasks/39"_s, u"GET 5/tasks"_s, u"DELETE tasks/38"_s, u"GET 5/tasks"_s,
                                    u"DELETE tasks/37"_s, u"GET 5/tasks"_s}));
    }

    // Both the stop and the clear answer success false. The pane still reloads after each one, so
    // two requests are made per action.
    void stopAndClearOne()
    {
        routeTasks(paneTasks());
        s.server.routePrefix(u"*"_s, u"/api/v1/image-packs/tasks/"_s,
                             FakeServer::Response::json(QJsonObject{{"success", false}}));
        PackTasksStore store;
        store.setPollInterval(30s);
        PackTasksPane pane(&store);
        awaitTask(store.bind(5));
        s.server.clearRequests();
        QTest::mouseClick(pane.cards().first()->stopButton(), Qt::LeftButton);
        QTRY_COMPARE(s.server.requests().size(), 2); // refused, then reloaded all the same
        QCOMPARE(s.server.requests().first().path, u"/api/v1/image-packs/tasks/41/stop"_s);
        s.server.clearRequests();
        // Card index 2 is task 39, which has succeeded and therefore shows a clear button.
        pane.cards().at(2)->clearButton()->click();
        QTRY_COMPARE(s.server.requests().size(), 2);
        QCOMPARE(s.server.requests().first().method, u"DELETE"_s);
        QCOMPARE(s.server.requests().first().path, u"/api/v1/image-packs/tasks/39"_s);
    }

    // 23 prompts at 10 per page give three pages, the last holding 3 rows. The image counts map
    // prompt 2 to 3 images, and prompts with no entry show "—".
    void promptTablePageThree()
    {
        routePrompts(23);
        PackTasksStore store;
        PackPromptsPane pane(&store);
        pane.setImageCounts({{2, 3}});
        pane.setPack(5, u"封面"_s);
        QTRY_COMPARE(pane.model()->prompts().size(), 23);
        QCOMPARE(pane.totalLabel()->text(), u"共 23 条"_s);
        QCOMPARE(pane.pageLabels(), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
        QCOMPARE(pane.rows().size(), 10);
        QCOMPARE(pane.rows().at(1)->countText(), u"3 张"_s);
        QCOMPARE(pane.rows().at(0)->countText(), u"—"_s);
        QCOMPARE(pane.rows().at(3)->titleText(), u"—"_s);
        QCOMPARE(pane.rows().at(0)->contentText(), u"第 1 条提示词 第二行"_s);
        QVERIFY(!pane.previousButton()->isEnabled());
        QTest::mouseClick(pane.pageButtons().at(2), Qt::LeftButton);
        QCOMPARE(pane.rows().size(), 3);
        QVERIFY(pane.pageButtons().at(2)->isCurrent());
        QVERIFY(!pane.nextButton()->isEnabled());
        QTest::mouseClick(pane.previousButton(), Qt::LeftButton);
        // shownPage is zero-based: page 3 is index 2, and "previous" leads to 1.
        QCOMPARE(pane.model()->shownPage(), 1);

        // The number filter applies as typed.
        QTest::keyClicks(pane.numberInput()->lineEdit(), u"#12"_s);
        QCOMPARE(pane.rows().size(), 1);
        QCOMPARE(pane.rows().first()->prompt().id, 12);
        QCOMPARE(pane.totalLabel()->text(), u"共 1 条"_s);
        QTest::mouseClick(pane.resetButton(), Qt::LeftButton);
        QVERIFY(pane.numberInput()->text().isEmpty());
        QCOMPARE(pane.rows().size(), 10);

        // The keyword only after "查询".
        QTest::keyClicks(pane.keywordInput()->lineEdit(), u" 2"_s);
        QCOMPARE(pane.rows().size(), 10);
        QTest::mouseClick(pane.queryButton(), Qt::LeftButton);
        // The expected six include 12, whose text has "12" but not " 2", so the leading space is
        // not part of the match.
        QCOMPARE(pane.totalLabel()->text(), u"共 6 条"_s); // 2, 12, 20, 21, 22, 23
        QTest::keyClicks(pane.keywordInput()->lineEdit(), u"xyz"_s);
        QTest::mouseClick(pane.queryButton(), Qt::LeftButton);
        QVERIFY(pane.emptyState()->isVisibleTo(&pane));
        QCOMPARE(pane.emptyText()->text(), u"没有匹配的提示词"_s);
        // An empty result still shows one page button.
        QCOMPARE(pane.pageLabels(), QStringList{u"1"_s});

        // Jumping.
        QTest::mouseClick(pane.resetButton(), Qt::LeftButton);
        // A jump past the end lands on the last page (index 2). A non-numeric entry leaves the
        // page alone. Either way the input is cleared after Return.
        QTest::keyClicks(pane.jumpInput()->lineEdit(), u"99"_s);
        QTest::keyClick(pane.jumpInput()->lineEdit(), Qt::Key_Return);
        QCOMPARE(pane.model()->shownPage(), 2);
        QVERIFY(pane.jumpInput()->text().isEmpty());
        QTest::keyClicks(pane.jumpInput()->lineEdit(), u"abc"_s);
        QTest::keyClick(pane.jumpInput()->lineEdit(), Qt::Key_Return);
        QCOMPARE(pane.model()->shownPage(), 2);
        QVERIFY(pane.jumpInput()->text().isEmpty());
    }

    // The only request is the prompts load. With no prompts, export and generate are disabled
    // while import stays available.
    void emptyFolder()
    {
        routePrompts(0);
        PackTasksStore store;
        PackPromptsPane pane(&store);
        pane.setPack(5, u"封面"_s);
        QTRY_COMPARE(s.server.requests().size(), 1);
        QVERIFY(pane.emptyState()->isVisibleTo(&pane));
        QCOMPARE(pane.emptyText()->text(), u"还没有提示词，点「添加提示词」或「导入」"_s);
        QVERIFY(!pane.exportButton()->isEnabled());
        QVERIFY(!pane.generateButton()->isEnabled());
        QVERIFY(pane.importButton()->isEnabled());
    }

    // There are 12 prompts, so page one holds 10 and page two holds 2. The delete route answers
    // success for any prompt id.
    void selectionAndDelete()
    {
        routePrompts(12);
        s.server.routePrefix(u"DELETE"_s, u"/api/v1/image-packs/prompts/"_s,
                             FakeServer::Response::json(QJsonObject{{"success", true}}));
        PackTasksStore store;
        PackPromptsPane pane(&store);
        pane.show();
        pane.setPack(5, u"封面"_s);
        QTRY_COMPARE(pane.rows().size(), 10);
        QVERIFY(!pane.deleteSelectedButton()->isVisible());
        // The page checkbox ticks only the 10 rows on the current page. The generate button then
        // names the selection count.
        pane.pageCheckbox()->click();
        QCOMPARE(pane.model()->selected().size(), 10);
        QCOMPARE(pane.generateButton()->text(), u"生成所选（10）"_s);
        QVERIFY(pane.deleteSelectedButton()->isVisible());
        QVERIFY(pane.clearSelectionButton()->isVisible());
        QTest::mouseClick(pane.nextButton(), Qt::LeftButton);
        // Selections persist across pages, but page two's checkbox reads off because its rows are
        // not ticked. Ticking one more makes 11.
        QVERIFY(!pane.pageCheckbox()->isOn());
        pane.rows().first()->checkbox()->click();
        QCOMPARE(pane.model()->selected().size(), 11);
        pane.clearSelectionButton()->click();
        QVERIFY(pane.model()->selected().isEmpty());
        QCOMPARE(pane.generateButton()->text(), u"生成全部"_s);

        // On page two the first and last rows are prompts 11 and 12, matching the two DELETE paths
        // checked below.
        pane.rows().first()->checkbox()->click();
        pane.rows().last()->checkbox()->click();
        QTest::mouseClick(pane.deleteSelectedButton(), Qt::LeftButton);
        FormConfirmBox *box = pane.confirmation();
        QVERIFY(box);
        QCOMPARE(box->text(), u"删除所选的 2 条提示词？"_s);
        QCOMPARE(box->informativeText(), u"已经生成的图片不受影响。"_s);
        s.server.clearRequests();
        ConfirmDialog::destructiveButton(box)->click();
        QTRY_COMPARE(pane.statusLabel()->text(), u"已删除 2 条"_s);
        QCOMPARE(s.server.requestsTo(u"DELETE"_s, u"/api/v1/image-packs/prompts/11"_s).size(), 1);
        QCOMPARE(s.server.requestsTo(u"DELETE"_s, u"/api/v1/image-packs/prompts/12"_s).size(), 1);

        // A row's "删除" goes at once, without asking.
        s.server.clearRequests();
        QTest::mouseClick(pane.pageButtons().first(), Qt::LeftButton);
        pane.rows().first()->deleteButton()->click();
        QTRY_COMPARE(s.server.requestsTo(u"DELETE"_s, u"/api/v1/image-packs/prompts/1"_s).size(), 1);
    }

    // The first PUT answer fails with a message. The sheet must stay open, show that message and
    // keep the typed content unchanged.
    void editorSheet()
    {
        routePrompts(3);
        s.server.route(u"PUT"_s, u"/api/v1/image-packs/prompts/2"_s,
                       FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "标题重复"}}));
        PackTasksStore store;
        PackPromptsPane pane(&store);
        pane.show();
        pane.setPack(5, u"封面"_s);
        QTRY_COMPARE(pane.rows().size(), 3);
        // Row index 1 is prompt 2, titled "标题 2" by routePrompts.
        QTest::mouseDClick(pane.rows().at(1), Qt::LeftButton);
        QVERIFY(pane.sheet());
        auto *page = qobject_cast<PackPromptEditPage *>(pane.sheet()->page());
        QVERIFY(page);
        QCOMPARE(page->title(), u"编辑提示词 #2"_s);
        QCOMPARE(page->titleInput()->text(), u"标题 2"_s);
        // Content of only whitespace disables save, while content with text and surrounding spaces
        // enables it.
        page->contentInput()->setText(u"  \n "_s);
        QVERIFY(!page->saveButton()->isEnabled());
        page->contentInput()->setText(u" 新内容 "_s);
        QVERIFY(page->saveButton()->isEnabled());
        page->saveButton()->click();
        QTRY_COMPARE(page->error(), u"标题重复"_s);
        QVERIFY(pane.sheet());
        QCOMPARE(page->contentInput()->text(), u" 新内容 "_s);

        s.server.route(u"PUT"_s, u"/api/v1/image-packs/prompts/2"_s,
                       FakeServer::Response::json(QJsonObject{{"success", true}}));
        s.server.clearRequests();
        page->saveButton()->click();
        QTRY_VERIFY(!pane.sheet());
        // A successful save sends the PUT and then reloads the prompts before the sheet closes.
        // The content goes out untrimmed.
        QCOMPARE(s.server.requests().size(), 2); // saved, then reloaded before closing
        QCOMPARE(s.server.requests().first().json().toObject().value("content"_L1).toString(), u" 新内容 "_s);

        // "添加提示词" opens an empty editor; the counter turns red past 2000.
        QTest::mouseClick(pane.addButton(), Qt::LeftButton);
        auto *fresh = qobject_cast<PackPromptEditPage *>(pane.sheet()->page());
        QVERIFY(fresh);
        QCOMPARE(fresh->title(), u"添加提示词"_s);
        QVERIFY(!fresh->saveButton()->isEnabled());
        // 2001 characters is one past the 2000 limit, so the counter reports over.
        fresh->contentInput()->setText(QString(2001, u'字'));
        QVERIFY(fresh->contentInput()->counter()->isOver());
        fresh->cancelButton()->click();
        QTRY_VERIFY(!pane.sheet());
    }

    // The store is bound before the pane is built, and the tasks route serves one queued task. The
    // generate route answers success.
    void generateSheet()
    {
        using GenFixture::task;
        routePrompts(6);
        routeTasks({task(50, u"queued"_s, 0)});
        s.server.route(u"POST"_s, u"/api/v1/image-packs/5/generate"_s,
                       FakeServer::Response::json(QJsonObject{{"success", true}}));
        PackTasksStore store;
        store.setPollInterval(30s);
        awaitTask(store.bind(5));
        PackPromptsPane pane(&store);
        int submitted = 0;
        pane.setOnSubmitted([&submitted] { ++submitted; });
        pane.show();
        pane.setPack(5, u"封面"_s);
        QTRY_COMPARE(pane.rows().size(), 6);
        QTest::mouseClick(pane.generateButton(), Qt::LeftButton);
        auto *page = qobject_cast<PackGeneratePage *>(pane.sheet()->page());
        QVERIFY(page);
        QCOMPARE(page->title(), u"生成图片"_s);
        QCOMPARE(page->chips().size(), 6);
        QCOMPARE(page->chips().at(3)->text(), u"#4"_s);
        QCOMPARE(page->chips().at(0)->text(), u"#1 标题 1"_s);
        QCOMPARE(page->countInput()->value(), 1);
        page->countInput()->lineEdit()->selectAll();
        // 6 prompts × 17 gives 102, over the 100-per-task limit, so save is disabled. 6 × 16 gives
        // 96, which is allowed.
        QTest::keyClicks(page->countInput()->lineEdit(), u"17"_s);
        QCOMPARE(pane.model()->count(), 17);
        QCOMPARE(page->countRow()->hint()->text(), u"总共 102 张，单次任务最多 100 张"_s);
        QVERIFY(!page->saveButton()->isEnabled());
        page->countInput()->lineEdit()->selectAll();
        QTest::keyClicks(page->countInput()->lineEdit(), u"16"_s);
        QCOMPARE(page->countRow()->hint()->text(), u"总共 96 张；后台运行，无需等待，可随时停止"_s);
        QVERIFY(page->saveButton()->isEnabled());
        // Requests are cleared right before saving, so the first recorded request is the generate
        // POST, with count 16 and all 6 prompt ids.
        s.server.clearRequests();
        page->saveButton()->click();
        QTRY_COMPARE(submitted, 1);
        QTRY_VERIFY(!pane.sheet());
        // "生成全部" ticks every prompt for the sheet, and a successful submit clears that selection
        // again.
        QVERIFY(pane.model()->selected().isEmpty());
        QCOMPARE(store.tasks().size(), 1);
        QCOMPARE(s.server.requests().first().json().toObject().value("count"_L1).toInt(), 16);
        QCOMPARE(s.server.requests().first().json().toObject().value("prompt_ids"_L1).toArray().size(), 6);

        // Reopening starts at 1 again.
        QTest::mouseClick(pane.generateButton(), Qt::LeftButton);
        auto *again = qobject_cast<PackGeneratePage *>(pane.sheet()->page());
        // The count resets to 1 each time the sheet opens; it does not keep the 16 from before.
        QCOMPARE(again->countInput()->value(), 1);
        again->cancelButton()->click();
        QTRY_VERIFY(!pane.sheet());
        // Cancelling "生成全部" unticks what it ticked.
        QVERIFY(pane.model()->selected().isEmpty());
        QCOMPARE(pane.generateButton()->text(), u"生成全部"_s);
        QVERIFY(!pane.deleteSelectedButton()->isVisible());
    }

    // However the sheet goes without sending, the selection is as it was.
    void cancelledGenerateRestoresTheSelection_data()
    {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<bool>("escape");
        QTest::newRow("none ticked, 取消") << QList<int>{} << false;
        QTest::newRow("none ticked, Esc") << QList<int>{} << true;
        QTest::newRow("two ticked, 取消") << QList<int>{1, 3} << false;
        QTest::newRow("two ticked, Esc") << QList<int>{1, 3} << true;
    }
    // The selection and the generate button text are captured before the sheet opens and must
    // match after it closes. No generate POST may be sent.
    void cancelledGenerateRestoresTheSelection()
    {
        QFETCH(QList<int>, ticked);
        QFETCH(bool, escape);
        routePrompts(5);
        PackTasksStore store;
        PackPromptsPane pane(&store);
        pane.show();
        pane.setPack(5, u"封面"_s);
        QTRY_COMPARE(pane.rows().size(), 5);
        for (const int row : ticked)
            pane.rows().at(row)->checkbox()->click();
        const QSet<qint64> before = pane.model()->selected();
        const QString title = pane.generateButton()->text();
        QTest::mouseClick(pane.generateButton(), Qt::LeftButton);
        auto *page = qobject_cast<PackGeneratePage *>(pane.sheet()->page());
        QVERIFY(page);
        // With nothing ticked, the sheet covers all 5 prompts, which is 5 chips. Otherwise it has
        // one chip per ticked row.
        QCOMPARE(page->chips().size(), ticked.isEmpty() ? 5 : ticked.size());
        if (escape) {
            // The Esc key goes to the sheet's window, so that window has to be made active first.
            QApplication::setActiveWindow(pane.sheet());
            QTest::keyClick(pane.sheet()->windowHandle(), Qt::Key_Escape);
        } else
            page->cancelButton()->click();
        QTRY_VERIFY(!pane.sheet());
        QCOMPARE(pane.model()->selected(), before);
        QCOMPARE(pane.generateButton()->text(), title);
        QCOMPARE(pane.deleteSelectedButton()->isVisible(), !ticked.isEmpty());
        QVERIFY(s.server.requestsTo(u"POST"_s, u"/api/v1/image-packs/5/generate"_s).isEmpty());
        if (!ticked.isEmpty() && !escape) {
            // Only the ticked, cancelled case is compared by look, at 900×600 under the given
            // name.
            QVERIFY(captureLooks(&pane, u"prompts-after-cancelled-generate"_s, QSize(900, 600)));
        }
    }

    // The generate answer fails with no message, so the sheet shows "创建任务失败". It stays open, the
    // submit callback never runs, and both prompts ticked by opening it stay selected.
    void failedGenerateKeepsTheSheet()
    {
        routePrompts(2);
        s.server.route(u"POST"_s, u"/api/v1/image-packs/5/generate"_s,
                       FakeServer::Response::json(QJsonObject{{"success", false}}));
        PackTasksStore store;
        PackPromptsPane pane(&store);
        int submitted = 0;
        pane.setOnSubmitted([&submitted] { ++submitted; });
        pane.show();
        pane.setPack(5, u"封面"_s);
        QTRY_COMPARE(pane.rows().size(), 2);
        pane.openGenerate();
        auto *page = qobject_cast<PackGeneratePage *>(pane.sheet()->page());
        page->saveButton()->click();
        QTRY_COMPARE(page->error(), u"创建任务失败"_s);
        QVERIFY(pane.sheet());
        QCOMPARE(submitted, 0);
        QCOMPARE(pane.model()->selected().size(), 2);
    }

    void importAndExportThroughTheButtons()
    {
        routePrompts(2);
        s.server.route(u"GET"_s, u"/api/v1/image-packs/5/prompts/export"_s,
                       FakeServer::Response::json(QJsonObject{
                           {"data", QJsonObject{{"items", QJsonArray{QJsonObject{{"title", "a"}, {"content", "b"}}}}}}}));
        s.server.route(u"POST"_s, u"/api/v1/image-packs/5/prompts/import"_s,
                       FakeServer::Response::json(QJsonObject{{"success", true}, {"message", "导入 1 条"}}));
        QTemporaryDir dir;
        PackTasksStore store;
        PackPromptsPane pane(&store);
        QString suggested;
        // Replacing the file choosers avoids real dialogs. The save chooser records the suggested
        // name, and the open chooser returns that same file, so the import reads back what the
        // export wrote.
        pane.setSaveChooser([&](QWidget *, const QString &name) {
            suggested = name;
            return dir.filePath(name);
        });
        pane.setOpenChooser([&](QWidget *) { return dir.filePath(suggested); });
        // The pack name has slashes; the suggested file name drops them, giving "a..封面-提示词.json".
        pane.setPack(5, u"a/../封面"_s);
        QTRY_VERIFY(pane.exportButton()->isEnabled());
        QTest::mouseClick(pane.exportButton(), Qt::LeftButton);
        QTRY_COMPARE(pane.statusLabel()->text(), u"已导出"_s);
        QCOMPARE(suggested, u"a..封面-提示词.json"_s);
        QTest::mouseClick(pane.importButton(), Qt::LeftButton);
        QTRY_COMPARE(pane.statusLabel()->text(), u"导入 1 条"_s);
        // The import body must equal the exported items, which shows the file round-trips
        // unchanged.
        QCOMPARE(s.server.requestsTo(u"POST"_s, u"/api/v1/image-packs/5/prompts/import"_s).first().json().toObject(),
                 (QJsonObject{{"items", QJsonArray{QJsonObject{{"title", "a"}, {"content", "b"}}}}}));
    }
};

VELMORA_TEST(GenPanesTest)
#include "tst_genpanes.moc"
