/*
 * Checks card-key batch actions at three levels: the pure `CardKeyBatch` helpers (ordering,
 * chunking, hour parsing, titles, summaries, confirmation texts), `CardKeyBatch` running against a
 * fake card-key system through a `CardKeysViewModel` and `CardKeyListModel`, and the batch bar
 * inside `CardKeysView`. The run tests build the view model, a list model over it and a batch over
 * both, put codes in the model's selection, await `run` or `retry`, then read the chunks the fake
 * received, the alert, and what is still selected. `serve` and `okBatch` set up the usual list and
 * batch routes; tests that need failures install their own batch route and count its calls.
 */
#include "CardKeyBatchProbes.h"
#include "CardKeysFixture.h"
#include "UI/Form/FormConfirmBox.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/AppRouter.h"
#include "Features/CardKeys/CardKeyBatch.h"
#include "Features/CardKeys/CardKeyListModel.h"
#include "Features/CardKeys/CardKeysViewModel.h"
#include "Models/CardKey.h"
#include "UI/CardKeys/CardKeyBatchBar.h"
#include "UI/CardKeys/CardKeysView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/ConfirmDialog.h"
#include "ScreenTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds list rows that carry only a code, which is all `CardKeyBatch::ordered` reads in these
// tests.
QList<CardKey> batchRows(const QStringList &codes)
{
    QList<CardKey> rows;
    for (const QString &code : codes) {
        CardKey k;
        k.code = code;
        rows.append(k);
    }
    return rows;
}

} // namespace

// The batch actions of the card-key list: the sending order, chunks of 500,
// summaries, select-all (with the VPN filter), the input checks and the bar.
class TestCardKeyBatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;

    // A list with `shown` rows of `total` matching keys, loaded.
    void serve(int shown, qint64 total, const QString &vpn = QString())
    {
        // Page requests get `shown` rows out of `total`; requests with `ids_only=1` get every
        // matching code instead, as select-all expects.
        f->cardKeys.routeExternal("GET", "/cards/list", [shown, total, vpn](const FakeServer::Request &r) {
            if (r.queryValue("ids_only") == u"1"_s) {
                QJsonArray codes;
                // Zero-padded to three digits, so `i = 1` gives `K-001`, matching the codes of the
                // rows shown on the page.
                for (int i = 1; i <= total; ++i)
                    codes.append(u"K-%1"_s.arg(i, 3, 10, QLatin1Char('0')));
                return FakeServer::Response::json(QJsonObject{{"success", true}, {"codes", codes}});
            }
            Q_UNUSED(vpn);
            return FakeCardKeySystem::page(CardKeysFixture::keys(1, shown), total);
        });
    }

    void okBatch()
    {
        // Every batch request succeeds through the shared `cardKeyBatchDone` answer.
        f->cardKeys.routeExternal("POST", "/cards/batch", cardKeyBatchDone);
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start());
    }
    void cleanup() { f.reset(); }

    void orderedTakesShownRowsThenTheRestSortedOnce_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("expected");
        // Selected codes that are on the page follow the page order, here C then A, even though A
        // sorts first.
        QTest::newRow("shown order") << QStringList{u"C"_s, u"A"_s, u"B"_s} << QStringList{u"A"_s, u"C"_s}
                                     << QStringList{u"C"_s, u"A"_s};
        // Codes not on the page come after the shown ones, sorted: M, then B and Z.
        QTest::newRow("off-page sorted after") << QStringList{u"M"_s} << QStringList{u"Z"_s, u"M"_s, u"B"_s}
                                               << QStringList{u"M"_s, u"B"_s, u"Z"_s};
        // A code shown on two rows is sent only once.
        QTest::newRow("a code in two rows goes once") << QStringList{u"X"_s, u"Y"_s, u"X"_s}
                                                      << QStringList{u"X"_s, u"Y"_s} << QStringList{u"X"_s, u"Y"_s};
        QTest::newRow("nothing chosen") << QStringList{u"A"_s} << QStringList{} << QStringList{};
    }
    void orderedTakesShownRowsThenTheRestSortedOnce()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, expected);
        QCOMPARE(CardKeyBatch::ordered(batchRows(rows), QSet<QString>(selected.begin(), selected.end())), expected);
    }

    void chunksOf500()
    {
        // 1001 codes split into 500, 500 and 1; an empty list gives no chunks, not one empty
        // chunk.
        const QList<QStringList> parts = CardKeyBatch::chunks(cardKeyBatchCodes(1001));
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts.at(0).size(), 500);
        QCOMPARE(parts.at(1).size(), 500);
        QCOMPARE(parts.at(2).size(), 1);
        QVERIFY(CardKeyBatch::chunks({}).isEmpty());
    }

    void customHours_data()
    {
        QTest::addColumn<QString>("typed");
        // `value_or(0)` turns a refused entry into 0, so one column covers both outcomes.
        QTest::addColumn<int>("hours"); // 0: refused
        QTest::newRow("0") << u"0"_s << 0;
        QTest::newRow("721") << u"721"_s << 0;
        // A leading blank is refused, but a leading `+` is accepted; the accepted range is 1 to
        // 720, with 0 and 721 refused.
        QTest::newRow("blank before") << u" 5"_s << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("letters") << u"abc"_s << 0;
        QTest::newRow("negative") << u"-5"_s << 0;
        QTest::newRow("plus") << u"+5"_s << 5;
        QTest::newRow("720") << u"720"_s << 720;
        QTest::newRow("1") << u"1"_s << 1;
    }
    void customHours()
    {
        QFETCH(QString, typed);
        QFETCH(int, hours);
        QCOMPARE(CardKeyBatch::customHours(typed).value_or(0), hours);
    }

    void renewTitles()
    {
        QStringList titles;
        for (int h : CardKeyBatch::renewPresets())
            titles.append(CardKeyBatch::renewTitle(h));
        // Presets of whole days are titled in days, the shorter ones in hours.
        QCOMPARE(titles, (QStringList{u"续期 1 小时"_s, u"续期 6 小时"_s, u"续期 12 小时"_s, u"续期 1 天"_s,
                                      u"续期 3 天"_s, u"续期 7 天"_s}));
    }

    void summaries_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<QString>("expected");
        QTest::newRow("clean") << 0 << u"成功 10 张"_s;
        // Failure reasons appear as `code：reason` lines after the counts; with no failures only
        // the success count remains.
        QTest::newRow("one") << 1 << u"成功 10 张，失败 1 张\n\n失败原因：\nF0：卡密不存在"_s;
        // Only the first five reasons are listed (F0–F4), followed by a tail that gives the full
        // failure count of 7.
        QTest::newRow("seven") << 7
                               << u"成功 10 张，失败 7 张\n\n失败原因：\nF0：卡密不存在\nF1：卡密不存在\nF2：卡密不存在\n"
                                  "F3：卡密不存在\nF4：卡密不存在\n…等 7 张"_s;
    }
    void summaries()
    {
        QFETCH(int, failures);
        QFETCH(QString, expected);
        QList<CardKeyBatchResult::Failure> list;
        for (int i = 0; i < failures; ++i)
            list.append({u"F%1"_s.arg(i), u"卡密不存在"_s});
        QCOMPARE(CardKeyBatch::summary(10, failures, list), expected);
    }

    void confirmationsNameTheCount()
    {
        // Delete names the count on its button, while freeze gets a plain confirm; every action's
        // message names the count.
        QCOMPARE(CardKeyBatch::confirmButton(CardKeyBatch::Action::Delete, 3), u"删除 3 张"_s);
        QCOMPARE(CardKeyBatch::confirmButton(CardKeyBatch::Action::Freeze, 3), u"确定"_s);
        for (CardKeyBatch::Action a : CardKeyBatch::actions())
            QVERIFY(CardKeyBatch::confirmMessage(a, 12).contains(u"12 张"_s));
        QCOMPARE(CardKeyBatch::info(CardKeyBatch::Action::Permanent).confirmTitle, u"把选中的卡密设为永久有效？"_s);
    }

    // 1,001 codes leave in three requests, shown rows first, the rest sorted.
    void runSendsChunksInOrder()
    {
        serve(3, 1001);
        okBatch();
        CardKeysViewModel vm;
        CardKeyListModel model(&vm);
        CardKeyBatch batch(&vm, &model);
        awaitTask(vm.reload());
        QCOMPARE(vm.items().size(), 3);
        // 998 off-page codes, plus the three shown codes added in a shuffled order.
        QStringList codes = cardKeyBatchCodes(998, u"Z-"_s);
        codes << u"K-003"_s << u"K-001"_s << u"K-002"_s;
        model.setSelecting(true);
        model.setSelected(QSet<QString>(codes.begin(), codes.end()));
        awaitTask(batch.run(u"freeze"_s));
        const QList<QStringList> sent = cardKeyBatchSent(*f);
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.at(0).size(), 500);
        QCOMPARE(sent.at(1).size(), 500);
        QCOMPARE(sent.at(2).size(), 1);
        // The three shown codes go first, in page order, then the Z codes sorted. The first chunk
        // thus holds Z-00000..Z-00496 and the second Z-00497..Z-00996, so the third starts at
        // Z-00997.
        QCOMPARE(sent.at(0).mid(0, 4), (QStringList{u"K-001"_s, u"K-002"_s, u"K-003"_s, u"Z-00000"_s}));
        QCOMPARE(sent.at(2).first(), u"Z-00997"_s);
        QVERIFY(batch.alert());
        QCOMPARE(batch.alert()->title, u"批量操作完成"_s);
        QCOMPARE(batch.alert()->message, u"成功 1001 张"_s);
        // A fully successful run clears the selection and leaves the batch idle.
        QVERIFY(model.selected().isEmpty());
        QVERIFY(!batch.isBusy());
    }

    void secondChunkFailsStopsAndKeepsSelection()
    {
        serve(1, 1);
        int calls = 0;
        // The second request fails with an HTTP 200 body marked `success` false, which still stops
        // the run, so the third chunk is never sent.
        f->cardKeys.routeExternal("POST", "/cards/batch", [&calls](const FakeServer::Request &r) {
            ++calls;
            if (calls == 2)
                return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "系统繁忙"}});
            return cardKeyBatchDone(r);
        });
        CardKeysViewModel vm;
        CardKeyListModel model(&vm);
        CardKeyBatch batch(&vm, &model);
        // 1001 codes with the default `B-` prefix, all off the page, so chunks run
        // B-00000..B-00499, B-00500..B-00999, then B-01000.
        const QStringList codes = cardKeyBatchCodes(1001);
        model.setSelecting(true);
        model.setSelected(QSet<QString>(codes.begin(), codes.end()));
        const int reloadsBefore = int(f->listRequests().size());
        awaitTask(batch.run(u"delete"_s));
        QCOMPARE(calls, 2);
        QCOMPARE(batch.alert()->title, u"批量操作中断"_s);
        // 500 succeeded, 500 failed with the second chunk, and 1 was never sent; the server's
        // message follows.
        QCOMPARE(batch.alert()->message, u"已成功 500 张，失败 500 张，未发送 1 张。系统繁忙"_s);
        // The 500 done leave the choice; the failed chunk and the unsent code stay.
        QCOMPARE(model.selected().size(), 501);
        QVERIFY(!model.selected().contains(u"B-00000"_s));
        QVERIFY(model.selected().contains(u"B-00500"_s));
        QVERIFY(model.selected().contains(u"B-01000"_s));
        // The list is reloaded after the stopped run.
        QVERIFY(f->listRequests().size() > reloadsBefore); // reloaded
        QVERIFY(!batch.isBusy());
        QVERIFY(batch.canRetry());

        // 重试 sends only the codes still to do, each once.
        awaitTask(batch.retry());
        const QList<QStringList> sent = cardKeyBatchSent(*f);
        QCOMPARE(sent.size(), 4);
        QCOMPARE(sent.at(2).size(), 500);
        QCOMPARE(sent.at(2).first(), u"B-00500"_s);
        QCOMPARE(sent.at(3), QStringList{u"B-01000"_s});
        QCOMPARE(batch.alert()->title, u"批量操作完成"_s);
        // The summary counts only the retry's own 501, not the 500 from the first run.
        QCOMPARE(batch.alert()->message, u"成功 501 张"_s);
        QVERIFY(model.selected().isEmpty());
        QVERIFY(!batch.canRetry());
    }

    // A finished chunk's refused codes stay chosen after a later chunk's
    // request fails; the codes it did go.
    void stoppedBatchKeepsRefusedCodes()
    {
        serve(1, 1);
        int calls = 0;
        f->cardKeys.routeExternal("POST", "/cards/batch", [&calls](const FakeServer::Request &r) {
            ++calls;
            if (calls == 2)
                return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "连接中断"}}, 502);
            // Within each successful chunk the first two codes are refused and the rest go
            // through.
            const QJsonArray codes = r.json().toObject().value("codes").toArray();
            QJsonArray results;
            for (qsizetype i = 0; i < codes.size(); ++i)
                results.append(QJsonObject{{"code", codes.at(i)}, {"ok", i >= 2}, {"message", "已冻结"}});
            return FakeServer::Response::json(QJsonObject{
                {"success", true}, {"succeeded", codes.size() - 2}, {"failed", 2}, {"results", results}});
        });
        CardKeysViewModel vm;
        CardKeyListModel model(&vm);
        CardKeyBatch batch(&vm, &model);
        const QStringList codes = cardKeyBatchCodes(1200);
        model.setSelecting(true);
        model.setSelected(QSet<QString>(codes.begin(), codes.end()));
        awaitTask(batch.run(u"freeze"_s));
        QCOMPARE(calls, 2);
        // 498 succeeded; 502 failed, being the 2 refused codes plus the 500 of the failed chunk;
        // the 200 codes of the third chunk were never sent.
        QVERIFY2(batch.alert()->message.startsWith(u"已成功 498 张，失败 502 张，未发送 200 张。"_s),
                 qPrintable(batch.alert()->message));
        // The refused B-00000 and B-00001 stay selected, together with the failed chunk and the
        // unsent codes; the 498 that succeeded leave.
        QCOMPARE(model.selected().size(), 2 + 500 + 200);
        QVERIFY(model.selected().contains(u"B-00000"_s));
        QVERIFY(model.selected().contains(u"B-00001"_s));
        QVERIFY(!model.selected().contains(u"B-00002"_s));
    }

    // A batch the system refuses for every key is a failure, and the choice stays.
    void batchWithoutSuccessIsAFailure()
    {
        serve(1, 1);
        f->cardKeys.routeExternal("POST", "/cards/batch", [](const FakeServer::Request &r) {
            const QJsonArray codes = r.json().toObject().value("codes").toArray();
            QJsonArray results;
            for (const QJsonValue &code : codes)
                results.append(QJsonObject{{"code", code}, {"ok", false}, {"message", "卡密不存在"}});
            return FakeServer::Response::json(
                QJsonObject{{"success", true}, {"succeeded", 0}, {"failed", codes.size()}, {"results", results}});
        });
        CardKeysViewModel vm;
        CardKeyListModel model(&vm);
        CardKeyBatch batch(&vm, &model);
        const QStringList codes = cardKeyBatchCodes(3);
        model.setSelecting(true);
        model.setSelected(QSet<QString>(codes.begin(), codes.end()));
        // Every code is refused while the request itself succeeds.
        awaitTask(batch.run(u"unfreeze"_s));
        QCOMPARE(batch.alert()->title, u"批量操作失败"_s);
        // With no successes the run counts as a failure: the failure title, the `Failed` outcome,
        // all three codes still selected, and a retry available.
        QCOMPARE(batch.alert()->outcome, ResultAlert::Outcome::Failed);
        QVERIFY(batch.alert()->message.startsWith(u"成功 0 张，失败 3 张"_s));
        QCOMPARE(model.selected().size(), 3);
        QVERIFY(batch.canRetry());
    }

    void rejectionsAreListed()
    {
        serve(1, 1);
        f->cardKeys.routeExternal("POST", "/cards/batch", [](const FakeServer::Request &r) {
            QJsonArray results;
            const QJsonArray codes = r.json().toObject().value("codes").toArray();
            for (qsizetype i = 0; i < codes.size(); ++i)
                results.append(QJsonObject{{"code", codes.at(i)}, {"ok", i >= 7}, {"message", "已冻结"}});
            return FakeServer::Response::json(QJsonObject{
                {"success", true}, {"succeeded", codes.size() - 7}, {"failed", 7}, {"results", results}});
        });
        CardKeysViewModel vm;
        CardKeyListModel model(&vm);
        CardKeyBatch batch(&vm, &model);
        const QStringList codes = cardKeyBatchCodes(9);
        model.setSelecting(true);
        model.setSelected(QSet<QString>(codes.begin(), codes.end()));
        awaitTask(batch.run(u"unfreeze"_s));
        const QString message = batch.alert()->message;
        QVERIFY2(message.startsWith(u"成功 2 张，失败 7 张\n\n失败原因：\nB-00000：已冻结"_s), qPrintable(message));
        // Only five reasons are listed even though seven codes were refused; the tail gives the
        // full count.
        QCOMPARE(message.count(u"：已冻结"_s), 5);
        QVERIFY(message.endsWith(u"\n…等 7 张"_s));
        // This run finished with some successes, and the selection empties even though seven codes
        // were refused.
        QVERIFY(model.selected().isEmpty());
    }

    void renewNoteAndCustomHoursSendTheirValues()
    {
        serve(2, 2);
        okBatch();
        CardKeysViewModel vm;
        CardKeyListModel model(&vm);
        CardKeyBatch batch(&vm, &model);
        model.setSelecting(true);
        model.setSelected({u"K-001"_s});
        // The leading blank makes the custom hours invalid: an alert is shown and nothing is sent.
        awaitTask(batch.renewCustom(u" 5"_s));
        QCOMPARE(batch.alert()->title, u"数值无效"_s);
        QCOMPARE(batch.alert()->message, u"请输入 1–720 之间的小时数"_s);
        QVERIFY(cardKeyBatchSent(*f).isEmpty());
        awaitTask(batch.renewCustom(u"+5"_s));
        // The selection is set again before each action because a successful run clears it.
        model.setSelected({u"K-001"_s});
        awaitTask(batch.setNote(u"  abc \n"_s));
        model.setSelected({u"K-001"_s});
        awaitTask(batch.setNote(QString()));
        const QList<FakeServer::Request> sent = f->cardKeys.externalRequests("POST", "/cards/batch");
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.at(0).json().toObject().value("action").toString(), u"renew"_s);
        QCOMPARE(sent.at(0).json().toObject().value("hours").toInt(), 5);
        // The note is trimmed, including its trailing line break, so `"  abc \n"` is sent as
        // `abc`.
        QCOMPARE(sent.at(1).json().toObject().value("note").toString(), u"abc"_s);
        // An empty note is still sent as the key `note` with an empty value, which clears the note
        // rather than leaving it out.
        QVERIFY(sent.at(2).json().toObject().contains("note"));
        QCOMPARE(sent.at(2).json().toObject().value("note").toString(), QString());
    }

    void selectAllTitles()
    {
        serve(30, 45);
        CardKeysViewModel vm;
        CardKeyListModel model(&vm);
        CardKeyBatch batch(&vm, &model);
        // Before any reload there are no rows, and pressing select-all selects nothing.
        QCOMPARE(batch.selectAllTitle(), u"全选"_s); // no rows
        awaitTask(batch.pressSelectAll(u"全选"_s));
        QVERIFY(model.selected().isEmpty());
        awaitTask(vm.reload());
        model.setSelecting(true);
        awaitTask(batch.pressSelectAll(batch.selectAllTitle()));
        // 30 of 45 shown: the system is asked for every matching code.
        QCOMPARE(model.selected().size(), 45);
        QCOMPARE(batch.selectAllTitle(), u"取消全选"_s);
        // Pressing again with the flipped title clears the whole selection.
        awaitTask(batch.pressSelectAll(batch.selectAllTitle()));
        QVERIFY(model.selected().isEmpty());
    }

    // With "VPN 在线" on, select-all takes the rows shown, never the keys the
    // filter hides (the system cannot filter codes by VPN state).
    void selectAllHonoursTheVPNFilter()
    {
        f->cardKeys.routeExternal("GET", "/cards/list", [](const FakeServer::Request &r) {
            if (r.queryValue("ids_only") == u"1"_s) {
                return FakeServer::Response::json(
                    QJsonObject{{"success", true}, {"codes", QJsonArray{"K-001", "K-002", "OFF-1", "OFF-2"}}});
            }
            // The page total is 3 under the online filter and 4 otherwise, while `ids_only` would
            // return all four codes, including the two offline ones.
            return FakeCardKeySystem::page(CardKeysFixture::keys(1, 2), r.queryValue("vpn") == u"online"_s ? 3 : 4);
        });
        CardKeysViewModel vm;
        CardKeyListModel model(&vm);
        CardKeyBatch batch(&vm, &model);
        awaitTask(vm.toggleVPNFilter());
        QVERIFY(vm.isVPNFilterActive());
        model.setSelecting(true);
        awaitTask(batch.pressSelectAll(batch.selectAllTitle()));
        // With the filter on, only the two shown rows are taken; the codes of the offline keys
        // never enter.
        QCOMPARE(model.selected(), (QSet<QString>{u"K-001"_s, u"K-002"_s}));
        // The single list request is the filtered reload itself; no `ids_only` request is made,
        // even though the total (3) exceeds the rows shown (2).
        QVERIFY(f->cardKeys.externalRequests("GET", "/cards/list").size() == 1); // no codes asked for
        QCOMPARE(batch.selectAllTitle(), u"取消全选"_s);
    }

    // "VPN 在线" pressed, its reload not answered yet: select-all goes by the
    // filter of the rows still shown, not by the chip.
    void selectAllDuringTheVPNReloadGoesByTheRows_data()
    {
        QTest::addColumn<bool>("rowsFiltered");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("codesAsked");
        // 2 online keys of 3 shown; the chip turned off: only those two.
        QTest::newRow("online rows, chip off") << true << 2 << false;
        // 30 of 45 keys shown; the chip turned on: every matching key.
        QTest::newRow("all rows, chip on") << false << 45 << true;
    }
    void selectAllDuringTheVPNReloadGoesByTheRows()
    {
        QFETCH(bool, rowsFiltered);
        QFETCH(int, selected);
        QFETCH(bool, codesAsked);
        auto gate = std::make_shared<FakeServerGate>();
        // Once `hold` is set, every later page reply waits at the gate, which keeps the next
        // reload pending.
        auto hold = std::make_shared<bool>(false);
        f->cardKeys.routeExternal("GET", "/cards/list", [gate, hold](const FakeServer::Request &r) {
            if (r.queryValue("ids_only") == u"1"_s) {
                QJsonArray codes;
                for (int i = 1; i <= 45; ++i)
                    codes.append(u"K-%1"_s.arg(i, 3, 10, QLatin1Char('0')));
                return FakeServer::Response::json(QJsonObject{{"success", true}, {"codes", codes}});
            }
            FakeServer::Response answer = r.queryValue("vpn") == u"online"_s
                ? FakeCardKeySystem::page(CardKeysFixture::keys(1, 2), 3)
                : FakeCardKeySystem::page(CardKeysFixture::keys(1, 30), 45);
            // Only page replies are held; `ids_only` requests return before this point, so
            // select-all can still fetch codes during the reload.
            return *hold ? answer.heldBy(gate) : answer;
        });
        CardKeysViewModel vm;
        CardKeyListModel model(&vm);
        CardKeyBatch batch(&vm, &model);
        if (rowsFiltered)
            awaitTask(vm.toggleVPNFilter());
        else
            awaitTask(vm.reload());
        QCOMPARE(vm.items().size(), rowsFiltered ? 2 : 30);
        model.setSelecting(true);

        *hold = true;
        // Not awaited, so the reload stays pending behind the gate while the test goes on with the
        // old rows.
        vm.toggleVPNFilter();
        QTRY_VERIFY(vm.isLoading());
        // The chip now shows the opposite of the filter that applies to the rows still displayed.
        QCOMPARE(vm.isVPNFilterActive(), !rowsFiltered);
        QCOMPARE(batch.selectAllTitle(), u"全选"_s);
        awaitTask(batch.pressSelectAll(batch.selectAllTitle()));
        // Select-all follows the displayed rows' filter: filtered rows give just those two keys
        // with no codes request, and unfiltered rows fetch all 45.
        QCOMPARE(model.selected().size(), selected);
        for (const CardKey &row : vm.items())
            QVERIFY(model.isChecked(row.code));
        const auto asked = f->cardKeys.externalRequests("GET", "/cards/list");
        const bool askedCodes = std::any_of(asked.cbegin(), asked.cend(), [](const FakeServer::Request &r) {
            return r.queryValue("ids_only") == u"1"_s;
        });
        QCOMPARE(askedCodes, codesAsked);
        QCOMPARE(batch.selectAllTitle(), u"取消全选"_s);

        // Releases the held reload and waits for it, so no request outlives the test.
        gate->open();
        QTRY_VERIFY(!vm.isLoading());
    }

    void selectAllFailureKeepsSelection()
    {
        f->cardKeys.routeExternal("GET", "/cards/list", [](const FakeServer::Request &r) {
            if (r.queryValue("ids_only") == u"1"_s)
                return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "太忙了"}});
            return FakeCardKeySystem::page(CardKeysFixture::keys(1, 2), 9);
        });
        CardKeysViewModel vm;
        CardKeyListModel model(&vm);
        CardKeyBatch batch(&vm, &model);
        awaitTask(vm.reload());
        model.setSelecting(true);
        model.toggle(u"K-001"_s);
        // The `ids_only` request fails, so the earlier hand-picked K-001 remains the only
        // selection and the server's message is shown in the alert.
        awaitTask(batch.selectAllMatching());
        QCOMPARE(model.selected(), QSet<QString>{u"K-001"_s});
        QCOMPARE(batch.alert()->title, u"选择失败"_s);
        QCOMPARE(batch.alert()->message, u"太忙了"_s);
    }

    void truncatedSelectAllSaysSo()
    {
        f->cardKeys.routeExternal("GET", "/cards/list", [](const FakeServer::Request &r) {
            if (r.queryValue("ids_only") == u"1"_s)
                return FakeServer::Response::json(QJsonObject{{"success", true}, {"codes", QJsonArray{"A", "B"}}, {"truncated", true}});
            return FakeCardKeySystem::page(CardKeysFixture::keys(1, 1), 5000);
        });
        CardKeysViewModel vm;
        CardKeyListModel model(&vm);
        CardKeyBatch batch(&vm, &model);
        awaitTask(vm.reload());
        awaitTask(batch.selectAllMatching());
        // A truncated reply selects exactly the codes it gave; with no `limit` in the reply, the
        // alert names that count, 2.
        QCOMPARE(model.selected().size(), 2);
        QCOMPARE(batch.alert()->title, u"已选满上限"_s);
        QCOMPARE(batch.alert()->message, u"匹配的卡密太多，一次最多选 2 张，其余请分批处理。"_s);
    }

    // The cap message names the cap the system states, else the number it gave.
    void capMessageNamesTheRealCap_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stated") << 3 << 5000 << u"匹配的卡密太多，一次最多选 5000 张，其余请分批处理。"_s;
        QTest::newRow("counted") << 3 << 0 << u"匹配的卡密太多，一次最多选 3 张，其余请分批处理。"_s;
    }
    void capMessageNamesTheRealCap()
    {
        QFETCH(int, given);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        f->cardKeys.routeExternal("GET", "/cards/list", [given, limit](const FakeServer::Request &r) {
            if (r.queryValue("ids_only") == u"1"_s) {
                QJsonArray codes;
                for (int i = 0; i < given; ++i)
                    codes.append(u"C-%1"_s.arg(i));
                QJsonObject body{{"success", true}, {"codes", codes}, {"truncated", true}};
                // `limit` is added only when positive, so the "counted" row tests a reply with no
                // stated cap.
                if (limit > 0)
                    body.insert("limit", limit);
                return FakeServer::Response::json(body);
            }
            return FakeCardKeySystem::page(CardKeysFixture::keys(1, 1), 9000);
        });
        CardKeysViewModel vm;
        CardKeyListModel model(&vm);
        CardKeyBatch batch(&vm, &model);
        awaitTask(vm.reload());
        awaitTask(batch.selectAllMatching());
        QCOMPARE(model.selected().size(), given);
        QCOMPARE(batch.alert()->message, expected);
    }

    // The bar in the list screen: shown in multi-select mode, the menu
    // disabled without a choice, the delete confirmation with its count,
    // copy in sending order.
    void barDrivesTheBatch()
    {
        serve(3, 3);
        okBatch();
        AppRouter router;
        CardKeysView view(&router, {}, {});
        view.resize(400, 600);
        ScreenTest::settle(&view);
        // The route serves three rows of three, so select-all from the bar needs no further
        // paging.
        QTRY_COMPARE(view.listModel()->rowCount(), 3);
        // The bar stays hidden until the router turns multi-select on.
        QVERIFY(!view.batchBar()->isVisible());
        router.setCardKeySelecting(true);
        QVERIFY(view.batchBar()->isVisible());
        CardKeyBatchBar *bar = view.batchBar();
        // The action menu is disabled while nothing is selected.
        QVERIFY(!bar->menuButton()->isEnabled());
        QCOMPARE(bar->countLabel()->text(), u"已选 0"_s);
        QCOMPARE(bar->selectAllButton()->text(), u"全选"_s);
        QTest::mouseClick(bar->selectAllButton(), Qt::LeftButton);
        QTRY_COMPARE(bar->countLabel()->text(), u"已选 3"_s);
        QCOMPARE(bar->selectAllButton()->text(), u"取消全选"_s);
        QVERIFY(bar->menuButton()->isEnabled());

        bar->copySelected();
        // Copy joins the selected codes with line breaks, in sending order.
        QCOMPARE(QApplication::clipboard()->text(), u"K-001\nK-002\nK-003"_s);

        QMenu *menu = bar->buildMenu();
        QStringList titles;
        for (QAction *a : menu->actions())
            titles.append(a->text());
        // The empty title stands for the separator between the editing actions and freeze,
        // unfreeze and delete.
        QCOMPARE(titles, (QStringList{u"复制卡密"_s, u"续期"_s, u"设为永久有效"_s, u"修改备注"_s, QString(), u"冻结"_s,
                                      u"解冻"_s, u"删除"_s}));
        delete menu;

        FormConfirmBox *box = bar->askConfirm(CardKeyBatch::Action::Delete);
        QVERIFY(box);
        // The delete confirmation names the three selected keys on its destructive button.
        QCOMPARE(ConfirmDialog::destructiveButton(box)->text(), u"删除 3 张"_s);
        QTest::mouseClick(ConfirmDialog::destructiveButton(box), Qt::LeftButton);
        QTRY_COMPARE(f->cardKeys.externalRequests("POST", "/cards/batch").size(), 1);
        QTRY_VERIFY(bar->shownAlert());
        QTRY_VERIFY(!view.batch()->isBusy());
        QCOMPARE(view.batch()->alert()->title, u"批量操作完成"_s);
        bar->shownAlert()->close();
        // After the successful run and the closed alert, the selection is empty again.
        QCOMPARE(bar->countLabel()->text(), u"已选 0"_s);

        // The custom-hours dialog refuses what is not 1…720.
        view.listModel()->toggle(u"K-002"_s);
        QInputDialog *prompt = bar->askCustomHours();
        QVERIFY(prompt);
        // 721 is just above the 1–720 range, so accepting the dialog gives the invalid-value alert
        // and sends no second batch request.
        prompt->setTextValue(u"721"_s);
        prompt->accept();
        QTRY_COMPARE(view.batch()->alert()->title, u"数值无效"_s);
        QCOMPARE(f->cardKeys.externalRequests("POST", "/cards/batch").size(), 1);
        router.setCardKeySelecting(false);
        QVERIFY(!view.batchBar()->isVisible());
    }

    // A batch that stops half-way on screen: the alert counts what went
    // through, what failed and what was never sent, the bar keeps the codes
    // still to do, and the alert's 重试 sends only those.
    void halfDoneBatchOnScreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void halfDoneBatchOnScreen()
    {
        QFETCH(bool, dark);
        serve(3, 1200);
        int calls = 0;
        f->cardKeys.routeExternal("POST", "/cards/batch", [&calls](const FakeServer::Request &r) {
            ++calls;
            if (calls == 2)
                return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "卡密系统繁忙"}});
            return cardKeyBatchDone(r);
        });
        AppRouter router;
        CardKeysView view(&router, {}, {});
        view.resize(420, 600);
        ScreenTest::settle(&view);
        // Selects all 1200 codes through the screen; an empty return means success, otherwise the
        // text explains what went wrong and is shown by `QVERIFY2`.
        const QString chosen = chooseEveryCardKey(router, view, 1200);
        QVERIFY2(chosen.isEmpty(), qPrintable(chosen));
        CardKeyBatchBar *bar = view.batchBar();
        FormConfirmBox *confirm = bar->askConfirm(CardKeyBatch::Action::Freeze);
        QVERIFY(confirm);
        QTest::mouseClick(ConfirmDialog::destructiveButton(confirm), Qt::LeftButton);
        QTRY_VERIFY(bar->shownAlert());
        QTRY_VERIFY(!view.batch()->isBusy());
        QMessageBox *box = bar->shownAlert();
        QCOMPARE(box->text(), u"批量操作中断"_s);
        // The first chunk of 500 succeeded, the second 500 failed, and the last 200 were never
        // sent.
        QCOMPARE(box->informativeText(), u"已成功 500 张，失败 500 张，未发送 200 张。卡密系统繁忙"_s);
        // The bar keeps the 700 codes still to do.
        QCOMPARE(bar->countLabel()->text(), u"已选 700"_s);
        // The alert's retry button is found by its object name.
        auto *again = box->findChild<QPushButton *>(u"cardKeyBatchRetry"_s);
        QVERIFY(again);
        // Captures the screen and the alert in the row's theme; the checks need only a non-empty
        // result.
        QVERIFY(!captureCardKeysThemed(&view, u"cardkeys-batch-half-done"_s, dark, QSize(420, 600)).isEmpty());
        QVERIFY(!captureCardKeyBox(box, u"cardkeys-batch-half-done-alert"_s, dark).isEmpty());

        QTest::mouseClick(again, Qt::LeftButton);
        // The retry adds two requests, 500 then 200, for a total of four.
        QTRY_COMPARE(f->cardKeys.externalRequests("POST", "/cards/batch").size(), 4);
        QTRY_VERIFY(!view.batch()->isBusy());
        const QList<QStringList> sent = cardKeyBatchSent(*f);
        QCOMPARE(sent.at(2).size() + sent.at(3).size(), 700);
        QSet<QString> first(sent.at(0).begin(), sent.at(0).end());
        // None of the codes that succeeded in the first chunk are sent again.
        for (const QString &code : sent.at(2) + sent.at(3))
            QVERIFY(!first.contains(code));
        QTRY_COMPARE(bar->countLabel()->text(), u"已选 0"_s);
    }

    void toggleRepaintsOnlyThatCode()
    {
        serve(5, 5);
        CardKeysViewModel vm;
        CardKeyListModel model(&vm);
        awaitTask(vm.reload());
        model.setSelecting(true);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // K-003 is the third row shown, at row index 2.
        model.toggle(u"K-003"_s);
        // Toggling emits a single `dataChanged` that starts and ends at that row, so the other
        // rows are not repainted.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toModelIndex().row(), 2);
        QCOMPARE(changes.at(0).at(1).toModelIndex().row(), 2);
    }
};

VELMORA_TEST(TestCardKeyBatch)
#include "tst_cardkeybatch.moc"
