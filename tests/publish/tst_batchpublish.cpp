/*
 * Tests batch publishing at three levels: BatchPublishModel alone, the BatchPublishView page built
 * on it, and PublishScreen switching modes. The model tests cover the piece count, account
 * selection, submitting, and following a batch by polling its status. Each test starts a fresh
 * fixture with three accounts: a1 with a remark, a2 without one, and a3 disabled. Status answers
 * come from a queue taken one per request, with the last one repeating, so a test scripts a
 * batch's progress pass by pass. The poll interval is cut to 10 ms so following ends quickly.
 */
#include "PublishFixture.h"
#include "PageTestUtil.h"
#include "TestRegistry.h"

#include "Features/Publishing/BatchPublishModel.h"
#include "Features/Publishing/PublishAccountsVM.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCheckList.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormText.h"
#include "UI/Publishing/BatchPublishView.h"
#include "UI/Publishing/PublishScreen.h"
#include "UI/Publishing/MaterialPickerView.h"
#include "UI/Publishing/PublishLogsView.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kBatchTestPoll = std::chrono::milliseconds(10);

// Derives the rest from the counts. publishing is 1 while any piece is unaccounted for, and
// pending takes what remains after that one. So bpStatus(6, 2, 0, false) gives publishing 1 and
// pending 3. finished is passed in, not derived.
QJsonObject bpStatus(int total, int success, int failed, bool finished, QJsonArray accounts = {})
{
    return QJsonObject{{"success", true},
                       {"data", QJsonObject{{"total", total}, {"success", success}, {"failed", failed},
                                            {"publishing", total - success - failed > 0 ? 1 : 0},
                                            {"pending", std::max(0, total - success - failed - 1)},
                                            {"finished", finished}, {"account_statuses", accounts}}}};
}

// Materials parsed from the fixture's JSON, kept in the order given, each titled from its id.
QList<Material> bpMaterials(std::initializer_list<qint64> ids)
{
    QList<Material> out;
    for (qint64 id : ids)
        out.append(Material::fromJson(PublishFixture::material(id, u"素材 %1"_s.arg(id))));
    return out;
}

} // namespace

// Batch publishing: the piece count, the submit, and following the batch
// (10 ms between passes here).
class TestBatchPublish : public QObject
{
    Q_OBJECT

    std::unique_ptr<PublishFixture> f;
    std::shared_ptr<QList<QJsonObject>> answers; // status answers, the last one repeats

    void routeBatch(const QString &id = u"b-1"_s)
    {
        f->server.route("POST", "/api/v1/product-publish/publish/batch",
                        FakeServer::Response::json(QJsonObject{
                            {"success", true}, {"message", "已提交"},
                            {"data", QJsonObject{{"batch_id", id}, {"total", 6}}}}));
    }
    void routeStatus(const QString &id, QList<QJsonObject> list)
    {
        // Each call makes a new queue, and the route captures its own pointer to it, so rerouting
        // mid-test swaps the whole script at once.
        answers = std::make_shared<QList<QJsonObject>>(std::move(list));
        auto queue = answers;
        f->server.route("GET", u"/api/v1/product-publish/publish/batch/%1/status"_s.arg(id),
                        [queue](const FakeServer::Request &) {
                            // Takes the head while more than one answer is left, so the last
                            // answer serves every later pass. An entry with a fail key becomes a
                            // 500 with a detail instead of a status.
                            const QJsonObject next = queue->size() > 1 ? queue->takeFirst() : queue->first();
                            if (next.contains("fail"))
                                return FakeServer::Response::json(QJsonObject{{"detail", "busy"}}, 500);
                            return FakeServer::Response::json(next);
                        });
    }
    int statusRequests(const QString &id = u"b-1"_s) const
    {
        return int(f->server.requestsTo("GET", u"/api/v1/product-publish/publish/batch/%1/status"_s.arg(id)).size());
    }

    // Accounts loaded, a1 and a2 selected and three materials set: 2 × 3 = 6 pieces. The poll
    // interval is set before anything submits.
    std::unique_ptr<BatchPublishModel> readyModel()
    {
        auto m = std::make_unique<BatchPublishModel>();
        m->setPollInterval(kBatchTestPoll);
        awaitTask(m->accounts()->load());
        m->setSelectedAccounts({u"a1"_s, u"a2"_s});
        m->setMaterials(bpMaterials({3, 2, 1}));
        return m;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<PublishFixture>();
        QVERIFY(f->start());
        f->routeAccounts(QJsonArray{PublishFixture::account(u"a1"_s, true, u"旗舰店"_s),
                                    PublishFixture::account(u"a2"_s, true), PublishFixture::account(u"a3"_s, false)});
    }
    void cleanup() { f.reset(); }

    void pieceCount()
    {
        BatchPublishModel m;
        awaitTask(m.accounts()->load());
        // Nothing selected gives zero pieces and a disabled start.
        QCOMPARE(m.pieceCount(), 0);
        QVERIFY(m.isStartDisabled());
        QCOMPARE(m.startTitle(), u"开始批量发布（共 0 件）"_s);
        // a3 is disabled yet still counts once materials are set: 2 accounts × 3 materials = 6.
        m.setSelectedAccounts({u"a1"_s, u"a3"_s});
        QCOMPARE(m.pieceCount(), 0);
        m.setMaterials(bpMaterials({5, 4, 3}));
        QCOMPARE(m.pieceCount(), 6);
        QVERIFY(!m.isStartDisabled());
        QCOMPARE(m.startTitle(), u"开始批量发布（共 6 件）"_s);
        QCOMPARE(m.materialsHint(), u"共 6 件 = 2 个账号 × 3 条素材；任务在服务器后台执行，退出页面也不会中断"_s);
        QCOMPARE(m.selectedCountText(), u"已选 2 个"_s);
        QCOMPARE(m.pickTitle(), u"重新选择素材"_s);
        // Adding a second entry with id 4, then removing 4, takes out both entries and leaves 5
        // and 3.
        m.setMaterials(m.materials() + bpMaterials({4}));
        m.removeMaterial(4); // every entry with the id
        QCOMPARE(m.materialIds(), (QSet<qint64>{5, 3}));
    }

    void selectAll()
    {
        BatchPublishModel empty;
        // With no accounts, 0 of 0 are selected. The title then offers to clear, and toggling
        // leaves the selection empty.
        QCOMPARE(empty.selectAllTitle(), u"取消全选"_s); // 0 of 0
        empty.toggleSelectAll();
        QVERIFY(empty.selectedAccounts().isEmpty());
        BatchPublishModel m;
        awaitTask(m.accounts()->load());
        QCOMPARE(m.selectAllTitle(), u"全选"_s);
        m.toggleSelectAll();
        QCOMPARE(m.selectedAccounts(), (QSet<QString>{u"a1"_s, u"a2"_s, u"a3"_s})); // disabled ones too
        QCOMPARE(m.selectAllTitle(), u"取消全选"_s);
        m.setSelectedAccounts({u"a1"_s, u"a2"_s});
        QCOMPARE(m.selectAllTitle(), u"全选"_s);
    }

    void accountNamesAndNotes()
    {
        BatchPublishModel m;
        awaitTask(m.accounts()->load());
        QCOMPARE(m.accountName(u"a1"_s), u"旗舰店"_s);
        // The name falls back to the id when the remark is empty or the account is not listed.
        QCOMPARE(m.accountName(u"a2"_s), u"a2"_s); // empty remark
        QCOMPARE(m.accountName(u"zz"_s), u"zz"_s); // not listed
        BatchAccountProgress p;
        p.success = 2;
        p.failed = 1;
        p.pending = 3;
        // publishing was never set, so it shows 0.
        QCOMPARE(BatchPublishModel::accountLine(p), u"成功 2 · 失败 1 · 发布中 0 · 等待 3"_s);
        p.syncMessage = u"同步失败"_s;
        p.syncStatus = u"success"_s;
        // The sync message shows only when the sync status is failed. A success status hides it
        // even though a message is set.
        QCOMPARE(BatchPublishModel::syncNote(p), QString());
        p.syncStatus = u"failed"_s;
        QCOMPARE(BatchPublishModel::syncNote(p), u"同步失败"_s);
    }

    void submitSendsAndFollowsUntilFinished()
    {
        routeBatch();
        // The script: a 500 on the first pass, then 2 of 6 done, then finished with 5 succeeded
        // and 1 failed.
        routeStatus(u"b-1"_s, {QJsonObject{{"fail", true}}, bpStatus(6, 2, 0, false), bpStatus(6, 5, 1, true)});
        auto m = readyModel();
        awaitTask(m->submit());
        const QJsonObject body = f->server.requestsTo("POST", "/api/v1/product-publish/publish/batch").last().json().toObject();
        // Material ids are sent in the order they were set, not sorted.
        QCOMPARE(body.value("material_ids"), QJsonValue(QJsonArray{3, 2, 1}));
        QCOMPARE(body.value("account_ids").toArray().size(), 2);
        QCOMPARE(m->batchId(), std::optional<QString>(u"b-1"_s));
        QCOMPARE(m->message(), std::optional<QString>(u"已提交"_s));
        QVERIFY(m->isStartDisabled()); // running
        QTRY_VERIFY(m->progress().finished);
        QCOMPARE(m->progress().success, 5);
        QVERIFY(!m->isPolling());
        QVERIFY(!m->isStartDisabled());
        // Three passes: the failing pass did not stop the following, and the finished status ended
        // it.
        QCOMPARE(statusRequests(), 3); // the failed pass counted and went on
        QCOMPARE(m->selectedAccounts().size(), 2); // the choices stay
    }

    void lastPassStopsFollowing()
    {
        routeBatch();
        routeStatus(u"b-1"_s, {bpStatus(6, 1, 0, false)});
        auto m = readyModel();
        // The batch never finishes here, so the cap of three passes is what ends the following and
        // marks the model unfollowed.
        m->setMaxPasses(3);
        awaitTask(m->submit());
        QTRY_VERIFY(m->isUnfollowed());
        QCOMPARE(statusRequests(), 3);
        QVERIFY(!m->isPolling());
        QVERIFY(!m->isStartDisabled()); // the operator may start again
    }

    void hideStopsAndShowResumes()
    {
        routeBatch();
        routeStatus(u"b-1"_s, {bpStatus(6, 1, 0, false)});
        auto m = readyModel();
        awaitTask(m->submit());
        QTRY_VERIFY(statusRequests() >= 2);
        // Stopping cancels the scheduled pass. Resuming must start following again, and a finished
        // status must then end it by itself.
        m->stopPolling();
        const int asked = statusRequests();
        QVERIFY(!m->isPolling());
        QVERIFY(!m->hasNextPass());
        m->resumePolling();
        QVERIFY(m->isPolling());
        QTRY_VERIFY(statusRequests() > asked + 2);
        routeStatus(u"b-1"_s, {bpStatus(6, 6, 0, true)});
        QTRY_VERIFY(!m->isPolling());
        m->resumePolling(); // finished: nothing to follow
        QVERIFY(!m->isPolling());
    }

    void newSubmitReplacesThePoller()
    {
        routeBatch(u"b-1"_s);
        routeStatus(u"b-1"_s, {bpStatus(6, 1, 0, false)});
        auto m = readyModel();
        awaitTask(m->submit());
        QTRY_VERIFY(statusRequests(u"b-1"_s) >= 1);
        // Counts status requests for the second batch only.
        auto queue2 = std::make_shared<int>(0);
        f->server.route("GET", "/api/v1/product-publish/publish/batch/b-2/status", [queue2](const FakeServer::Request &) {
            ++*queue2;
            return FakeServer::Response::json(bpStatus(4, 0, 0, false));
        });
        routeBatch(u"b-2"_s);
        awaitTask(m->submit());
        QCOMPARE(m->batchId(), std::optional<QString>(u"b-2"_s));
        // Right after the new submit, the total comes from the submit answer (6), with the counts
        // reset.
        QCOMPARE(m->progress().total, 6); // from the new answer, counts at zero
        // After two passes of the new batch, whatever the old poller had
        // under way has come back and was dropped.
        QTRY_VERIFY(*queue2 >= 2);
        // 4 is the new batch's total, so no late answer for b-1 overwrote it.
        QCOMPARE(m->progress().total, 4);
        // Ends the following so no pass runs into the fixture's teardown.
        m->stopPolling();
    }

    // The page: a refused batch shows the server's text on the error line.
    void refusedBatchShowsItsMessage()
    {
        // Every submit is refused with a message, which the page must show on its error line.
        f->server.route("POST", "/api/v1/product-publish/publish/batch",
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "账号 a3 已禁用"}}));
        BatchPublishView page;
        page.resize(860, 760);
        ScreenTest::settle(&page);
        // Waits for the accounts to load. a3 carries the disabled tag, a1 shows its remark and a2
        // its id.
        QTRY_COMPARE(page.accountList()->options().size(), 3);
        QCOMPARE(page.accountList()->options().at(2).tag, u"已停用"_s);
        QCOMPARE(page.accountList()->options().at(0).title, u"旗舰店"_s);
        QCOMPARE(page.accountList()->options().at(1).title, u"a2"_s);
        QVERIFY(captureLooks(&page, u"batch-publish-accounts"_s));
        QVERIFY(!page.saveButton()->isEnabled());
        QCOMPARE(page.selectAllButton()->text(), u"全选"_s);
        // Select all takes in a3 too, so 3 accounts × 2 materials = 6 pieces once materials are
        // set.
        QTest::mouseClick(page.selectAllButton(), Qt::LeftButton);
        QCOMPARE(page.selectAllButton()->text(), u"取消全选"_s);
        QCOMPARE(page.selectedCount()->text(), u"已选 3 个"_s);
        QCOMPARE(page.pickButton()->text(), u"选择素材"_s);
        page.model()->setMaterials(bpMaterials({2, 1}));
        QCOMPARE(page.saveButton()->text(), u"开始批量发布（共 6 件）"_s);
        QCOMPARE(page.removeButtons().size(), 2);
        QCOMPARE(page.materialsRow()->hint()->text(),
                 u"共 6 件 = 3 个账号 × 2 条素材；任务在服务器后台执行，退出页面也不会中断"_s);
        QVERIFY(page.saveButton()->isEnabled());
        QVERIFY(!page.progressRow()->isVisible());
        QTest::mouseClick(page.saveButton(), Qt::LeftButton);
        QTRY_COMPARE(page.error(), u"账号 a3 已禁用"_s);
        QVERIFY(page.errorLine()->isVisible());
        QVERIFY(!page.progressRow()->isVisible());
        // Removing the first material leaves 3 × 1 = 3 pieces.
        QTest::mouseClick(page.removeButtons().at(0), Qt::LeftButton);
        QTRY_COMPARE(page.saveButton()->text(), u"开始批量发布（共 3 件）"_s);
    }

    void pageShowsProgressAndStopsWhenHidden()
    {
        routeBatch();
        // One repeated status. a1's sync is not failed, so its message stays hidden. a2's sync
        // failed, so its message shows.
        routeStatus(u"b-1"_s,
                    {bpStatus(6, 3, 0, false,
                              QJsonArray{QJsonObject{{"account_id", "a1"}, {"success", 3}, {"sync_status", "ok"},
                                                     {"sync_message", "不显示"}},
                                         QJsonObject{{"account_id", "a2"}, {"failed", 1}, {"sync_status", "failed"},
                                                     {"sync_message", "商品同步失败"}}})});
        BatchPublishView page;
        page.model()->setPollInterval(kBatchTestPoll);
        page.resize(860, 900);
        ScreenTest::settle(&page);
        QTRY_COMPARE(page.accountList()->options().size(), 3);
        // No materials yet: no empty bordered box (a bare line) over "选择素材".
        QVERIFY(!page.materialsBox()->isVisible());
        page.model()->setSelectedAccounts({u"a1"_s, u"a2"_s});
        page.model()->setMaterials(bpMaterials({3, 2, 1}));
        QTRY_VERIFY(page.materialsBox()->isVisible());
        QTest::mouseClick(page.saveButton(), Qt::LeftButton);
        QTRY_COMPARE(page.accountNames().size(), 2);
        QVERIFY(page.progressRow()->isVisible());
        QCOMPARE(page.messageLabel()->text(), u"已提交"_s);
        QCOMPARE(page.statValues().at(0)->text(), u"3"_s);
        QCOMPARE(page.accountNames().at(0)->text(), u"旗舰店"_s);
        QCOMPARE(page.accountNames().at(1)->text(), u"a2"_s);
        QCOMPARE(page.accountLines().at(1)->text(), u"成功 0 · 失败 1 · 发布中 0 · 等待 0"_s);
        QVERIFY(!page.syncNotes().at(0)->isVisible());
        QTRY_VERIFY(page.syncNotes().at(1)->isVisible()); // shown once its row has laid out
        QCOMPARE(page.syncNotes().at(1)->text(), u"商品同步失败"_s);
        QVERIFY(!page.finishedNotice()->isVisible());
        QVERIFY(!page.saveButton()->isEnabled());
        // Hiding the page stops following, and showing it again resumes.
        page.hide();
        QVERIFY(!page.model()->isPolling());
        page.show();
        QVERIFY(page.model()->isPolling());
        // The batch is now finished: the notice appears and start is enabled again.
        routeStatus(u"b-1"_s, {bpStatus(6, 6, 0, true)});
        QTRY_VERIFY(page.finishedNotice()->isVisible());
        QVERIFY(page.saveButton()->isEnabled());
    }

    void publishScreenShowsTheModes()
    {
        PublishScreen screen;
        // Each mode puts a page of its own type in place, checked by casting the current page.
        screen.setMode(PublishScreen::Mode::batch);
        QVERIFY(qobject_cast<BatchPublishView *>(screen.page()));
        screen.setMode(PublishScreen::Mode::logs);
        QVERIFY(qobject_cast<PublishLogsView *>(screen.page()));
    }
};

VELMORA_TEST(TestBatchPublish)
#include "tst_batchpublish.moc"
