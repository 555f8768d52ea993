#include "CardKeyBatchProbes.h"
#include "CardKeysFixture.h"
#include "ScreenTest.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/AppRouter.h"
#include "Core/CardKeys/CardKeyAPI.h"
#include "Features/CardKeys/CardKeyBatch.h"
#include "Features/CardKeys/CardKeyListModel.h"
#include "Features/CardKeys/CardKeysViewModel.h"
#include "UI/CardKeys/CardKeyBatchBar.h"
#include "UI/CardKeys/CardKeysView.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormConfirmBox.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// How a chunk's request ends, for the rows of the tables.
enum class UnknownChunkEnd { Answered, Silent, Refused };

} // namespace

Q_DECLARE_METATYPE(UnknownChunkEnd)

// A batch whose chunk got no answer (the card-key system held it past the
// time-out): reported as of unknown result, never as failed; its codes stay
// chosen, the list is reloaded, and a renewal goes again only after a fresh
// question. A 重试 pressed while the list reloads runs after it.
class TestCardKeyBatchUnknown : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;
    // How the second batch request ends; later ones are answered.
    UnknownChunkEnd secondEnds = UnknownChunkEnd::Answered;

    void serveBatches()
    {
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page(CardKeysFixture::keys(1, 3), 3));
        f->cardKeys.routeExternal("POST", "/cards/batch", [this](const FakeServer::Request &r) {
            const qsizetype call = f->cardKeys.externalRequests("POST", "/cards/batch").size();
            if (call == 2 && secondEnds == UnknownChunkEnd::Silent) {
                FakeServer::Response silent = FakeServer::Response::json(QJsonObject{});
                silent.hang = true;
                return silent;
            }
            if (call == 2 && secondEnds == UnknownChunkEnd::Refused)
                return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "卡密系统繁忙"}});
            return cardKeyBatchDone(r);
        });
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start());
        secondEnds = UnknownChunkEnd::Answered;
        // A held request gives up after a twentieth of the usual time (3 s:
        // ample for every answered request on a busy machine).
        CardKeyAPI::setTimeouts(CardKeyAPI::kIdleTimeout, CardKeyAPI::kTotalTimeout / 20);
        serveBatches();
    }
    void cleanup()
    {
        f.reset();
        CardKeyAPI::setTimeouts(CardKeyAPI::kIdleTimeout, CardKeyAPI::kTotalTimeout);
    }

    // 1,200 codes in chunks of 500, 500 and 200; the second chunk's request
    // ends as the row says.
    void stoppedBatchOutcome_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<UnknownChunkEnd>("second");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("asksBeforeRetry");
        QTest::newRow("renewal held past the time-out")
            << u"renew"_s << UnknownChunkEnd::Silent
            << u"已成功 500 张，失败 0 张，结果未知 500 张，未发送 200 张。连接卡密系统失败：请求超时"_s << true;
        QTest::newRow("freeze held past the time-out")
            << u"freeze"_s << UnknownChunkEnd::Silent
            << u"已成功 500 张，失败 0 张，结果未知 500 张，未发送 200 张。连接卡密系统失败：请求超时"_s << false;
        QTest::newRow("renewal refused")
            << u"renew"_s << UnknownChunkEnd::Refused << u"已成功 500 张，失败 500 张，未发送 200 张。卡密系统繁忙"_s
            << false;
    }
    void stoppedBatchOutcome()
    {
        QFETCH(QString, action);
        QFETCH(UnknownChunkEnd, second);
        QFETCH(QString, message);
        QFETCH(bool, asksBeforeRetry);
        secondEnds = second;
        CardKeysViewModel vm;
        CardKeyListModel model(&vm);
        CardKeyBatch batch(&vm, &model);
        const QStringList codes = cardKeyBatchCodes(1200, u"U-"_s);
        model.setSelecting(true);
        model.setSelected(QSet<QString>(codes.begin(), codes.end()));
        const QJsonObject extra = action == u"renew"_s ? QJsonObject{{"hours", 24}} : QJsonObject{};
        awaitTask(batch.run(action, extra));

        QCOMPARE(cardKeyBatchRequests(*f).size(), 2); // the third chunk is not sent
        QCOMPARE(batch.alert()->title, u"批量操作中断"_s);
        QCOMPARE(batch.alert()->outcome, ResultAlert::Outcome::Failed);
        QCOMPARE(batch.alert()->message, message);
        // The first chunk's codes are done; the second chunk's and the
        // unsent ones stay chosen.
        QCOMPARE(model.selected().size(), 700);
        QVERIFY(!model.selected().contains(u"U-00000"_s));
        QVERIFY(model.selected().contains(u"U-00500"_s));
        QVERIFY(model.selected().contains(u"U-00999"_s));
        QVERIFY(model.selected().contains(u"U-01199"_s));
        // The list was read again after the batch, to show what the system holds.
        const QList<FakeServer::Request> all = f->cardKeys.requests();
        qsizetype lastBatch = -1;
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all.at(i).path.endsWith(u"/cards/batch"_s))
                lastBatch = i;
        }
        bool reloaded = false;
        for (qsizetype i = lastBatch + 1; i < all.size(); ++i)
            reloaded = reloaded || all.at(i).path.endsWith(u"/cards/list"_s);
        QVERIFY(reloaded);
        QVERIFY(!batch.isBusy());
        QVERIFY(batch.canRetry());
        QCOMPARE(batch.retryNeedsConfirmation(), asksBeforeRetry);

        QSignalSpy asked(&batch, &CardKeyBatch::retryConfirmationNeeded);
        awaitTask(batch.retry());
        if (asksBeforeRetry) {
            // Unconfirmed, 重试 asks and sends nothing.
            QCOMPARE(asked.size(), 1);
            QCOMPARE(cardKeyBatchRequests(*f).size(), 2);
            QCOMPARE(model.selected().size(), 700);
            awaitTask(batch.retry(true));
        }
        QCOMPARE(asked.size(), asksBeforeRetry ? 1 : 0);
        const QList<std::pair<QString, QStringList>> sent = cardKeyBatchRequests(*f);
        QCOMPARE(sent.size(), 4);
        QCOMPARE(sent.at(2).first, action);
        QCOMPARE(sent.at(2).second.size() + sent.at(3).second.size(), 700);
        QCOMPARE(sent.at(2).second.first(), u"U-00500"_s);
        QCOMPARE(batch.alert()->title, u"批量操作完成"_s);
        QCOMPARE(batch.alert()->message, u"成功 700 张"_s);
        QVERIFY(!batch.canRetry());
    }

    // 重试 pressed while the list reloads after a stopped batch waits for
    // the reload and then runs; it is not lost.
    void retryDuringTheReloadRunsAfterIt()
    {
        secondEnds = UnknownChunkEnd::Refused;
        auto gate = std::make_shared<FakeServerGate>();
        f->cardKeys.routeExternal("GET", "/cards/list",
                                  FakeCardKeySystem::page(CardKeysFixture::keys(1, 3), 3).heldBy(gate));
        CardKeysViewModel vm;
        CardKeyListModel model(&vm);
        CardKeyBatch batch(&vm, &model);
        const QStringList codes = cardKeyBatchCodes(1200, u"U-"_s);
        model.setSelecting(true);
        model.setSelected(QSet<QString>(codes.begin(), codes.end()));
        QCoro::Task<void> running = batch.run(u"freeze"_s);
        QTRY_VERIFY(batch.alert() && batch.canRetry());
        QTRY_VERIFY(!f->listRequests().isEmpty()); // the reload is out, held
        QVERIFY(batch.isBusy());

        awaitTask(batch.retry());
        QVERIFY(batch.isRetryQueued());
        QCOMPARE(cardKeyBatchRequests(*f).size(), 2); // nothing sent before the reload ends

        gate->open();
        awaitTask(std::move(running));
        QCOMPARE(cardKeyBatchRequests(*f).size(), 4);
        QVERIFY(!batch.isRetryQueued());
        QVERIFY(!batch.isBusy());
        QCOMPARE(batch.alert()->title, u"批量操作完成"_s);
        QCOMPARE(batch.alert()->message, u"成功 700 张"_s);
        QVERIFY(model.selected().isEmpty());
    }

    // On screen: the alert of a renewal without answer keeps the codes
    // chosen, and its 重试 asks again before anything is sent.
    void unknownRenewalOnScreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void unknownRenewalOnScreen()
    {
        QFETCH(bool, dark);
        secondEnds = UnknownChunkEnd::Silent;
        f->cardKeys.routeExternal("GET", "/cards/list", [](const FakeServer::Request &r) {
            if (r.queryValue("ids_only") == u"1"_s) {
                QJsonArray all;
                for (const QString &code : cardKeyBatchCodes(600, u"U-"_s))
                    all.append(code);
                return FakeServer::Response::json(QJsonObject{{"success", true}, {"codes", all}});
            }
            return FakeCardKeySystem::page(CardKeysFixture::keys(1, 3), 600);
        });
        AppRouter router;
        CardKeysView view(&router, {}, {});
        view.resize(420, 600);
        ScreenTest::settle(&view);
        const QString chosen = chooseEveryCardKey(router, view, 600);
        QVERIFY2(chosen.isEmpty(), qPrintable(chosen));
        CardKeyBatchBar *bar = view.batchBar();
        view.batch()->renew(24);
        QTRY_VERIFY_WITH_TIMEOUT(bar->shownAlert(), 15000); // after the held chunk's time-out
        QTRY_VERIFY(!view.batch()->isBusy());
        QMessageBox *box = bar->shownAlert();
        QCOMPARE(box->text(), u"批量操作中断"_s);
        QCOMPARE(box->informativeText(),
                 u"已成功 500 张，失败 0 张，结果未知 100 张，未发送 0 张。连接卡密系统失败：请求超时"_s);
        QCOMPARE(bar->countLabel()->text(), u"已选 100"_s);
        auto *again = box->findChild<QPushButton *>(u"cardKeyBatchRetry"_s);
        QVERIFY(again);
        QVERIFY(!captureCardKeyBox(box, u"cardkeys-batch-unknown-alert"_s, dark).isEmpty());

        QTest::mouseClick(again, Qt::LeftButton);
        QTRY_VERIFY(bar->shownConfirm());
        FormConfirmBox *confirm = bar->shownConfirm();
        QCOMPARE(confirm->text(), CardKeyBatch::kRetryConfirmTitle);
        QCOMPARE(confirm->informativeText(), CardKeyBatch::retryConfirmMessage(100, 100));
        QCOMPARE(ConfirmDialog::destructiveButton(confirm)->text(), CardKeyBatch::kRetryConfirmButton);
        QCOMPARE(f->cardKeys.externalRequests("POST", "/cards/batch").size(), 2);
        QVERIFY(!captureCardKeyBox(confirm, u"cardkeys-batch-unknown-retry"_s, dark).isEmpty());
        QTest::mouseClick(ConfirmDialog::destructiveButton(confirm), Qt::LeftButton);
        QTRY_COMPARE(f->cardKeys.externalRequests("POST", "/cards/batch").size(), 3);
        QTRY_VERIFY(!view.batch()->isBusy());
        const QList<std::pair<QString, QStringList>> sent = cardKeyBatchRequests(*f);
        QCOMPARE(sent.at(2).first, u"renew"_s);
        QCOMPARE(sent.at(2).second.size(), 100);
        QTRY_COMPARE(bar->countLabel()->text(), u"已选 0"_s);
    }
};

VELMORA_TEST(TestCardKeyBatchUnknown)
#include "tst_cardkeybatchunknown.moc"
