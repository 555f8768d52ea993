/*
 * Tests QRLoginModel and QRLoginView, the QR sign-in sheet, against the fake server. The model
 * asks the generate endpoint for a session id and a code image, then polls the status path for
 * that id and moves between phases by the status it gets back; the view shows text, code and
 * buttons for each phase. serveQR scripts those answers through a QRScript shared with the route,
 * so a test can change later answers while the sheet runs. timeScale shrinks the poll interval and
 * the close delay for the whole class. Tests that check that polling stopped wait several scaled
 * intervals for any further request.
 */
#include "SigninFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/Accounts/QRLoginModel.h"
#include "UI/Accounts/QRSaver.h"
#include "UI/Accounts/QRCodeBlock.h"
#include "UI/Accounts/QRLoginView.h"
#include "UI/Form/FormButton.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QMap>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Phase = QRLoginModel::Phase;

const auto kGenerate = u"/api/v1/qr-login/generate"_s;
const auto kStatusPrefix = u"/api/v1/qr-login/status/"_s;

// A server that walks a scripted list of status answers, one per poll; the
// last one repeats.
struct QRScript
{
    // Answers handed out in order; changing the list mid-test changes what the next poll gets.
    QList<QJsonObject> answers;
    // Number of status polls served so far, which is also the index of the next answer.
    int polls = 0;
    // The session id from each polled path, in order, so a test can tell which code a poll
    // belonged to.
    QStringList sessionsPolled;
};

// Routes generate to return sessionId and a PNG data URL, and every status path to the next
// scripted answer; calling it again re-routes both, which newCodeStopsTheOldLoop uses to switch
// ids.
void serveQR(FakeServer &server, const std::shared_ptr<QRScript> &script, const QString &sessionId = u"qr-1"_s)
{
    server.route("POST", kGenerate,
                 envelope(QJsonObject{{"session_id", sessionId}, {"qr_code_url", pngDataURL()}}));
    server.routePrefix("GET", kStatusPrefix, [script](const FakeServer::Request &r) {
        script->sessionsPolled.append(r.path.mid(kStatusPrefix.size()));
        // Clamps the index to the last answer: with four answers, poll 5 and every later poll get
        // the fourth again.
        const QJsonObject answer = script->answers.value(std::min<qsizetype>(script->polls, script->answers.size() - 1));
        ++script->polls;
        // No top-level "message": a status's own message shows.
        return FakeServer::Response::json(QJsonObject{{"success", true}, {"data", answer}});
    });
}

// A status object: the extra fields with status set over them.
QJsonObject status(const QString &s, const QJsonObject &extra = {})
{
    QJsonObject o = extra;
    o.insert("status", s);
    return o;
}

// A success status carrying account_info, whose id and is_new_account choose the success text.
QJsonObject success(const QString &accountId, bool isNew)
{
    return status(u"success"_s, {{"account_info", QJsonObject{{"account_id", accountId}, {"is_new_account", isNew}}}});
}

} // namespace

class TestQRLogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<SigninFixture> f;

private Q_SLOTS:
    void initTestCase() { QRLoginModel::timeScale = 0.02; } // polls every 40 ms, closes 30 ms after success
    // Restores real timings so later test classes run unscaled.
    void cleanupTestCase() { QRLoginModel::timeScale = 1.0; }
    void init()
    {
        f = std::make_unique<SigninFixture>();
        QVERIFY(f->start());
    }
    void cleanup() { f.reset(); }

    // ready → scanned → verification → success, each shown by the sheet, which
    // runs the success action once and closes itself.
    void wholeRoadInTheSheet()
    {
        auto script = std::make_shared<QRScript>();
        // The fourth answer, success, repeats until the sheet closes; the verification answer
        // carries a face code image.
        script->answers = {status(u"waiting"_s), status(u"scanned"_s),
                           status(u"verification_required"_s, {{"face_qr_url", pngDataURL(25, Qt::darkBlue)}}),
                           success(u"123"_s, true)};
        serveQR(f->server, script);

        int successRuns = 0;
        // Counts runs of the success action the sheet was given; it must run exactly once.
        auto onSuccess = [&successRuns]() -> QCoro::Task<void> {
            ++successRuns;
            co_return;
        };
        auto *view = new QRLoginView(onSuccess);
        // guard becomes null once WA_DeleteOnClose deletes the sheet after it closes.
        QPointer<QRLoginView> guard(view);
        view->setAttribute(Qt::WA_DeleteOnClose);
        QMap<Phase, QString> seen;
        // Keeps the last stage text seen in each phase, so each phase is checked by what the sheet
        // showed while it was in it.
        connect(view->model(), &QRLoginModel::changed, view, [&] { seen.insert(view->model()->phase(), view->stageText()); });
        QElapsedTimer sinceSuccess;
        // Starts timing at the first change into Success, to check that the sheet waited the close
        // delay before closing.
        connect(view->model(), &QRLoginModel::changed, view, [&] {
            if (view->model()->phase() == Phase::Success && !sinceSuccess.isValid())
                sinceSuccess.start();
        });
        view->show();

        QTRY_VERIFY_WITH_TIMEOUT(!guard, 10000); // it closed (and deleted itself)
        QCOMPARE(seen.value(Phase::Ready), u"请使用闲鱼 App 扫描二维码"_s);
        QCOMPARE(seen.value(Phase::Scanned), u"已扫描，请在闲鱼 App 里确认登录…"_s);
        QCOMPARE(seen.value(Phase::Verification), u"需要人脸验证"_s);
        QCOMPARE(seen.value(Phase::Success), u"新账号 123 添加成功"_s);
        QCOMPARE(successRuns, 1);
        // 5 ms of slack for timer granularity.
        QVERIFY(sinceSuccess.elapsed() >= QRLoginModel::scaled(QRLoginModel::kCloseDelayMs) - 5);
        const int polls = script->polls;
        // After closing, no request may arrive within five poll intervals, and the poll count
        // stays put.
        QSignalSpy more(&f->server, &FakeServer::requestReceived);
        QVERIFY(!more.wait(QRLoginModel::scaled(QRLoginModel::kPollIntervalMs) * 5));
        QCOMPARE(script->polls, polls);
    }

    void phasesShowTheirPieces()
    {
        auto script = std::make_shared<QRScript>();
        // processing is shown as the Scanned phase: code dimmed, save and regenerate hidden.
        script->answers = {status(u"processing"_s)};
        serveQR(f->server, script);
        QRLoginView view;
        view.show();
        QTRY_COMPARE(view.model()->phase(), Phase::Scanned);
        QVERIFY(view.codeBlock()->isVisible());
        QVERIFY(view.codeBlock()->isDimmed());
        QVERIFY(!view.saveButton()->isVisible());
        QVERIFY(!view.regenerateButton()->isVisible());

        // A verification without its code keeps the spinner and goes on polling.
        script->answers = {status(u"verification_required"_s)};
        // A verification without face_qr_url hides the code and keeps polling; at least two more
        // polls show the loop went on.
        const int before = script->polls;
        QTRY_COMPARE(view.model()->phase(), Phase::Verification);
        QTRY_VERIFY(script->polls >= before + 2);
        QVERIFY(!view.codeBlock()->isVisible());
        // Once the face code arrives it is shown with the save button, while refresh stays hidden.
        script->answers = {status(u"verification_required"_s, {{"face_qr_url", pngDataURL(21)}})};
        QTRY_VERIFY(!view.model()->faceImage().isNull());
        QVERIFY(view.codeBlock()->isVisible());
        QVERIFY(view.saveButton()->isVisible());
        QVERIFY(!view.refreshButton()->isVisible()); // no new code during the verification
    }

    void closingEarlyStopsPolling()
    {
        auto script = std::make_shared<QRScript>();
        script->answers = {status(u"waiting"_s)};
        serveQR(f->server, script);
        auto view = std::make_unique<QRLoginView>();
        view->show();
        QTRY_VERIFY(script->polls >= 1);
        // The close button hides the sheet at once and stops polling; no later request arrives.
        QTest::mouseClick(view->closeButton(), Qt::LeftButton);
        QVERIFY(!view->isVisible());
        QTRY_VERIFY(!view->model()->isPolling());
        const int polls = script->polls;
        QSignalSpy more(&f->server, &FakeServer::requestReceived);
        QVERIFY(!more.wait(QRLoginModel::scaled(QRLoginModel::kPollIntervalMs) * 5));
        QCOMPARE(script->polls, polls);
    }

    void closingWhileTheCodeIsMadeNeverPolls()
    {
        auto script = std::make_shared<QRScript>();
        script->answers = {status(u"waiting"_s)};
        serveQR(f->server, script);
        // Re-routes generate with a 100 ms delay so the sheet can be rejected before the code
        // arrives; it must never poll and stays in Loading.
        f->server.route("POST", kGenerate,
                        envelope(QJsonObject{{"session_id", "slow"}, {"qr_code_url", pngDataURL()}}).after(100));
        auto view = std::make_unique<QRLoginView>();
        view->show();
        QTRY_COMPARE(f->count(u"POST"_s, kGenerate), 1);
        view->reject();
        QSignalSpy more(&f->server, &FakeServer::requestReceived);
        QVERIFY(!more.wait(300));
        QCOMPARE(script->polls, 0);
        QCOMPARE(view->model()->phase(), Phase::Loading);
    }

    void newCodeStopsTheOldLoop()
    {
        auto script = std::make_shared<QRScript>();
        script->answers = {status(u"waiting"_s)};
        serveQR(f->server, script, u"old"_s);
        QRLoginView view;
        view.show();
        QTRY_VERIFY(script->polls >= 1);
        // Re-routes with session id "new" before asking for a fresh code.
        serveQR(f->server, script, u"new"_s);
        QTest::mouseClick(view.refreshButton(), Qt::LeftButton);
        QTRY_VERIFY(script->sessionsPolled.contains(u"new"_s));
        // From the first poll for "new" on, at least three polls must all be for "new", showing
        // the old loop stopped.
        const qsizetype firstNew = script->sessionsPolled.indexOf(u"new"_s);
        QTRY_VERIFY(script->sessionsPolled.size() >= firstNew + 3);
        QVERIFY(!script->sessionsPolled.mid(firstNew).contains(u"old"_s));
    }

    void outcomes_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("text");
        QTest::newRow("expired") << status(u"expired"_s) << int(Phase::Expired) << u"二维码已过期"_s;
        // A status's own message replaces the default failure text.
        QTest::newRow("failed with message") << status(u"failed"_s, {{"message", "风控拦截"}}) << int(Phase::Failed)
                                             << u"风控拦截"_s;
        // failed and error without a message get different default texts, but both land in Failed.
        QTest::newRow("failed without message") << status(u"failed"_s) << int(Phase::Failed) << u"扫码登录失败"_s;
        QTest::newRow("error without message") << status(u"error"_s) << int(Phase::Failed) << u"扫码状态查询失败"_s;
        // already_processed counts as a success, and the account id from account_info appears in
        // the text.
        QTest::newRow("already processed, known account")
            << status(u"already_processed"_s, {{"account_info", QJsonObject{{"account_id", "a9"}}}})
            << int(Phase::Success) << u"账号 a9 登录成功"_s;
        QTest::newRow("success without account") << status(u"success"_s) << int(Phase::Success) << u"账号登录成功"_s;
    }
    void outcomes()
    {
        QFETCH(QJsonObject, answer);
        auto script = std::make_shared<QRScript>();
        script->answers = {answer};
        serveQR(f->server, script);
        QFETCH(int, phase);
        QRLoginView view;
        view.show();
        QTRY_COMPARE(int(view.model()->phase()), phase);
        QTEST(view.stageText(), "text");
        // Every ended phase other than Success shows the regenerate button.
        const bool ended = phase != int(Phase::Success);
        QCOMPARE(view.regenerateButton()->isVisible(), ended);
        const int polls = script->polls;
        QSignalSpy more(&f->server, &FakeServer::requestReceived);
        // Four scaled intervals without a request show the loop ended.
        QVERIFY(!more.wait(QRLoginModel::scaled(QRLoginModel::kPollIntervalMs) * 4));
        QCOMPARE(script->polls, polls); // every outcome ends the loop
    }

    void regenerateAfterExpiry()
    {
        auto script = std::make_shared<QRScript>();
        // After expiry, regenerate calls generate again (count 2) and a waiting answer brings
        // Ready.
        script->answers = {status(u"expired"_s)};
        serveQR(f->server, script);
        QRLoginView view;
        view.show();
        QTRY_COMPARE(view.model()->phase(), Phase::Expired);
        script->answers = {status(u"waiting"_s)};
        QTest::mouseClick(view.regenerateButton(), Qt::LeftButton);
        QTRY_COMPARE(view.model()->phase(), Phase::Ready);
        QCOMPARE(f->count(u"POST"_s, kGenerate), 2);
    }

    void cancelledClosesWithoutAResult()
    {
        auto script = std::make_shared<QRScript>();
        // A cancelled status closes the sheet; the phase stays Ready and the dialog result is
        // Accepted.
        script->answers = {status(u"cancelled"_s)};
        serveQR(f->server, script);
        QRLoginView view;
        view.show();
        QTRY_VERIFY(!view.isVisible());
        QCOMPARE(view.model()->phase(), Phase::Ready);
        QCOMPARE(view.result(), int(QDialog::Accepted));
    }

    void failedPollsAndUnknownStatusesKeepPolling()
    {
        int polls = 0;
        f->server.route("POST", kGenerate, envelope(QJsonObject{{"session_id", "s"}, {"qr_code_url", pngDataURL()}}));
        // Poll 1 gets a 500, poll 2 a dropped connection and later polls an unknown status; none
        // of them changes the phase, and five polls show the loop survived them.
        f->server.routePrefix("GET", kStatusPrefix, [&polls](const FakeServer::Request &) {
            ++polls;
            if (polls == 1)
                return FakeServer::Response::json(QJsonObject{{"detail", "忙"}}, 500);
            if (polls == 2)
                return FakeServer::Response::dropped();
            return envelope(QJsonObject{{"status", "mystery"}});
        });
        QRLoginView view;
        view.show();
        QTRY_VERIFY(polls >= 5);
        QCOMPARE(view.model()->phase(), Phase::Ready);
        // Rejecting stops polling before the local counter that the route refers to goes out of
        // scope.
        view.reject();
    }

    void startFailures_data()
    {
        // Each reply goes out with status 200 as JSON content, so the failure comes from its body:
        // a refusal with its own message, a missing qr_code_url, a data URL that isn't a decodable
        // image, and a body that isn't JSON.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused") << QByteArray(R"({"success":false,"message":"闲鱼繁忙"})") << u"闲鱼繁忙"_s;
        QTest::newRow("no code") << QByteArray(R"({"data":{"session_id":"s"}})") << u"生成二维码失败"_s;
        QTest::newRow("code is no image") << QByteArray(R"({"data":{"session_id":"s","qr_code_url":"data:image/png;base64,AAAA"}})")
                                          << u"二维码图片解析失败"_s;
        QTest::newRow("not JSON") << QByteArray("<html>") << u"数据解析失败"_s;
    }
    void startFailures()
    {
        QFETCH(QByteArray, reply);
        f->server.route("POST", kGenerate, FakeServer::Response::text(reply, 200, "application/json"));
        QRLoginView view;
        view.show();
        QTRY_COMPARE(view.model()->phase(), Phase::Failed);
        QTEST(view.stageText(), "text");
        // No status path may have been requested once the start failed.
        const auto &sent = f->server.requests();
        QVERIFY(std::none_of(sent.cbegin(), sent.cend(),
                             [](const FakeServer::Request &r) { return r.path.startsWith(kStatusPrefix); }));
    }

    // A code given as an address is fetched from the server without the
    // session's token; a relative path lands on the configured server.
    void codeFromAnAddress()
    {
        // A 33×33 black PNG built in memory and served as a plain image.
        QImage image(QSize(33, 33), QImage::Format_RGB32);
        image.fill(Qt::black);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        f->server.route("GET", u"/static/qr/a.png"_s, FakeServer::Response::text(png, 200, "image/png"));
        // The relative path without a leading slash resolves to /static/qr/a.png on the configured
        // server.
        const QImage loaded = awaitTask(QRLoginModel::loadQRImage(u"static/qr/a.png"_s));
        QCOMPARE(loaded.size(), QSize(33, 33));
        const FakeServer::Request r = f->server.requestsTo(u"/static/qr/a.png"_s).value(0);
        // Neither the authorization nor the x-platform header goes with the image fetch.
        QVERIFY(r.header("authorization").isEmpty());
        QVERIFY(r.header("x-platform").isEmpty());
        // A path with no route yields a null image.
        QVERIFY(awaitTask(QRLoginModel::loadQRImage(u"/static/missing.png"_s)).isNull());
    }

    void savingTheCode()
    {
        QTemporaryDir dir;
        QString proposed;
        // The stub records the file name offered to the chooser and returns a path in the
        // temporary folder instead of opening a dialog.
        QRSaver::setChooser([&](QWidget *, const QString &name) {
            proposed = name;
            return dir.filePath(u"code.png"_s);
        });
        auto script = std::make_shared<QRScript>();
        script->answers = {status(u"waiting"_s)};
        serveQR(f->server, script);
        QRLoginView view;
        view.show();
        QTRY_COMPARE(view.model()->phase(), Phase::Ready);
        QTest::mouseClick(view.saveButton(), Qt::LeftButton);
        QCOMPARE(proposed, u"闲鱼登录二维码.png"_s);
        QCOMPARE(view.savedHint(), u"二维码已保存"_s);
        // The saved file has the same size as the code shown.
        QCOMPARE(QImage(dir.filePath(u"code.png"_s)).size(), view.model()->qrImage().size());
        // An empty path from the chooser means the save was cancelled.
        QRSaver::setChooser([](QWidget *, const QString &) { return QString(); });
        QTest::mouseClick(view.saveButton(), Qt::LeftButton);
        QVERIFY(view.savedHint().isEmpty()); // cancelled: the hint goes
        // Clears the stub so it doesn't reach later tests.
        QRSaver::setChooser({});
        view.reject();
    }
};

VELMORA_TEST(TestQRLogin)
#include "tst_qrlogin.moc"
