/*
 * Drives DeviceSessionsModel against a fake server that SigninFixture starts fresh for each test.
 * The tests check when a load renews the token, which list and error survive each outcome, how
 * revoking one or all other sessions changes the rows and the toast, and the static helpers for
 * online state, platform counts and relative times. Routes are set on f->server before the model
 * call, and each coroutine runs to its end through awaitTask. f->count tallies requests by method
 * and path, so tests can assert how many reads and renewals happened.
 */
#include "SigninFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/ToastCenter.h"
#include "Features/Settings/DeviceSessionsModel.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds one session row as the server sends it; device_name is "设备 " plus the sid, so the toast
// text in the revoke tests follows from the sid.
QJsonObject sessionRecord(const QString &sid, bool current, const QString &platform = u"web"_s)
{
    return QJsonObject{{"sid", sid}, {"platform", platform}, {"device_name", u"设备 "_s + sid}, {"is_current", current}};
}

// Wraps rows in the success envelope that the list endpoint answers with.
FakeServer::Response sessionList(const QJsonArray &rows)
{
    return FakeServer::Response::json(QJsonObject{{"success", true}, {"data", rows}});
}

// Joins the model's sids in order with commas, e.g. rows a then b give "a,b", so one comparison
// checks both content and order.
QString sids(const DeviceSessionsModel &model)
{
    QStringList out;
    for (const DeviceSession &s : model.sessions())
        out.append(s.sid);
    return out.join(u',');
}

const auto kSessionsPath = u"/api/v1/auth/sessions"_s;
const auto kRefresh = u"/api/v1/auth/refresh"_s;

// A successful renewal handing out token t2; the unauthorised test accepts only requests that
// carry that token.
FakeServer::Response refreshed()
{
    return FakeServer::Response::json(QJsonObject{{"success", true}, {"token", "t2"}, {"refresh_token", "r2"}});
}

} // namespace

// The sessions model against the fake server: when it renews the sign-in,
// what it shows after each outcome, and signing out.
class TestDeviceSessions : public QObject
{
    Q_OBJECT

    std::unique_ptr<SigninFixture> f;

private Q_SLOTS:
    // Each test gets its own fixture and server, and cleanup drops them, so routes don't carry
    // over between tests.
    void init()
    {
        f = std::make_unique<SigninFixture>();
        QVERIFY(f->start());
    }
    void cleanup() { f.reset(); }

    // A list that contains the current session is taken as it is: one read, no renewal, and
    // loading and error both cleared afterwards.
    void currentSessionNeedsNoRefresh()
    {
        f->server.route("GET", kSessionsPath, sessionList({sessionRecord(u"a"_s, false), sessionRecord(u"b"_s, true)}));
        DeviceSessionsModel model;
        awaitTask(model.load());
        QCOMPARE(sids(model), u"a,b"_s);
        QCOMPARE(f->count(u"GET"_s, kSessionsPath), 1);
        QCOMPARE(f->count(u"POST"_s, kRefresh), 0);
        QVERIFY(!model.loading());
        QVERIFY(!model.error());
    }

    // is_current sent as the number 1 instead of a boolean still marks the row current, so no
    // renewal is triggered.
    void currentAsNumberOne()
    {
        f->server.route("GET", kSessionsPath,
                        FakeServer::Response::json(QByteArray(R"({"data":[{"sid":"x","is_current":1}]})")));
        DeviceSessionsModel model;
        awaitTask(model.load());
        QCOMPARE(f->count(u"POST"_s, kRefresh), 0);
        QVERIFY(model.sessions().value(0).isCurrent);
    }

    // No current session: one refresh, one more read; the outcomes of each step.
    void refreshRoad_data()
    {
        // refreshOk and secondOk steer the fake routes; shown, error and reads are the expected
        // sids, error text and number of list reads in the second load.
        QTest::addColumn<bool>("refreshOk");
        QTest::addColumn<bool>("secondOk");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("reads");
        QTest::newRow("second read marks this device") << true << true << u"s1,me"_s << QString() << 2;
        // With the renewal refused there is no second read, so the list from the single read is
        // shown and no error is set.
        QTest::newRow("refresh fails: the first list stays") << false << true << u"s1"_s << QString() << 1;
        // The 503's detail becomes the model's error, and the list kept is the one from the
        // earlier load, not the first read of this load.
        QTest::newRow("second read fails: the earlier list stays")
            << true << false << u"old"_s << u"服务器忙"_s << 2;
    }
    void refreshRoad()
    {
        QFETCH(bool, refreshOk);
        QFETCH(bool, secondOk);
        int reads = 0;
        // A list held from before this load ("old").
        f->server.route("GET", kSessionsPath, sessionList({sessionRecord(u"old"_s, true)}));
        DeviceSessionsModel model;
        awaitTask(model.load());
        // Forgets the first load's requests so the renewal count below covers only the load under
        // test.
        f->server.clearRequests();

        // reads counts calls to this route: call 1 returns a list without a current row, which
        // makes the model renew and read again; call 2 succeeds or fails as secondOk says.
        f->server.route("GET", kSessionsPath, [&](const FakeServer::Request &) {
            ++reads;
            if (reads == 1)
                return sessionList({sessionRecord(u"s1"_s, false)});
            if (!secondOk)
                return FakeServer::Response::json(QJsonObject{{"detail", "服务器忙"}}, 503);
            return sessionList({sessionRecord(u"s1"_s, false), sessionRecord(u"me"_s, true, u"mac"_s)});
        });
        f->server.route("POST", kRefresh,
                        refreshOk ? refreshed()
                                  : FakeServer::Response::json(QJsonObject{{"detail", "Invalid refresh token"}}, 401));
        awaitTask(model.load());
        QTEST(sids(model), "shown");
        QTEST(model.error().value_or(QString()), "error");
        QTEST(reads, "reads");
        // Exactly one renewal, whatever the outcome.
        QCOMPARE(f->count(u"POST"_s, kRefresh), 1);
        QVERIFY(!model.loading());
        QVERIFY(AuthStore::shared().isLoggedIn()); // a failed refresh never signs out
    }

    void emptyListRefreshesOnceWithoutLoop()
    {
        // An empty list has no current session either, so it triggers one renewal and one repeat
        // read; the second empty answer must not start another round.
        f->server.route("GET", kSessionsPath, sessionList({}));
        f->server.route("POST", kRefresh, refreshed());
        DeviceSessionsModel model;
        awaitTask(model.load());
        QVERIFY(model.sessions().isEmpty());
        QCOMPARE(f->count(u"GET"_s, kSessionsPath), 2);
        QCOMPARE(f->count(u"POST"_s, kRefresh), 1);
        // The renewal's token was stored.
        QCOMPARE(AuthStore::shared().token().value_or(QString()), u"t2"_s);
    }

    // A 401 on the list is an expired token like anywhere else: the client
    // renews it once and repeats the read with the new one; a renewal the
    // server refuses ends the sign-in with the session-expired text.
    void unauthorisedListRefreshesTheToken_data()
    {
        QTest::addColumn<bool>("refreshOk");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("reads");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("renewed, read again") << true << u"me"_s << QString() << 2 << true;
        QTest::newRow("renewal refused") << false << QString() << u"登录已过期，请重新登录"_s << 1 << false;
    }

    void unauthorisedListRefreshesTheToken()
    {
        QFETCH(bool, refreshOk);
        int reads = 0;
        // Only requests carrying the renewed token t2 get the list and anything else gets a 401,
        // so reads is 2 when the renewal succeeds and 1 when it is refused.
        f->server.route("GET", kSessionsPath, [&](const FakeServer::Request &r) {
            ++reads;
            if (r.header("authorization") != "Bearer t2")
                return FakeServer::Response::json(QJsonObject{{"detail", "令牌无效"}}, 401);
            return sessionList({sessionRecord(u"me"_s, true, u"mac"_s)});
        });
        f->server.route("POST", kRefresh,
                        refreshOk ? refreshed()
                                  : FakeServer::Response::json(QJsonObject{{"detail", "Invalid refresh token"}}, 401));
        DeviceSessionsModel model;
        awaitTask(model.load());
        QTEST(sids(model), "shown");
        QTEST(model.error().value_or(QString()), "error");
        QTEST(reads, "reads");
        QCOMPARE(f->count(u"POST"_s, kRefresh), 1);
        QTEST(AuthStore::shared().isLoggedIn(), "signedIn");
        QVERIFY(!model.loading());
    }

    // A revoke answered with success false and an empty message falls back to the generic failure
    // text, keeps both rows and leaves no sid busy.
    void refusedRevokeShowsOperationFailed()
    {
        f->server.route("GET", kSessionsPath, sessionList({sessionRecord(u"me"_s, true), sessionRecord(u"x"_s, false)}));
        f->server.route("DELETE", kSessionsPath + u"/x"_s,
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", ""}}));
        DeviceSessionsModel model;
        awaitTask(model.load());
        const DeviceSession x = model.sessions().at(1);
        // Starting the coroutine without awaiting it runs it up to its request, so the row is
        // already marked busy here.
        QCoro::Task<void> task = model.revoke(x);
        QVERIFY(model.isBusy(u"x"_s));
        awaitTask(std::move(task));
        QCOMPARE(model.error().value_or(QString()), u"操作失败"_s);
        QCOMPARE(sids(model), u"me,x"_s);
        QVERIFY(model.busy().isEmpty());
    }

    // A successful revoke drops the row locally and toasts with the device name, without reading
    // the list again.
    void revokeRemovesTheRowAndToasts()
    {
        f->server.route("GET", kSessionsPath, sessionList({sessionRecord(u"me"_s, true), sessionRecord(u"x"_s, false)}));
        f->server.route("DELETE", kSessionsPath + u"/x"_s, FakeServer::Response::json(QJsonObject{{"success", true}}));
        DeviceSessionsModel model;
        awaitTask(model.load());
        awaitTask(model.revoke(model.sessions().at(1)));
        QCOMPARE(sids(model), u"me"_s);
        QCOMPARE(ToastCenter::shared().message().value_or(QString()), u"已退出「设备 x」"_s);
        QCOMPARE(f->count(u"GET"_s, kSessionsPath), 1); // no reload
    }

    // The model was never loaded, so the single GET is the reload that follows revokeOthers.
    void revokeOthersToastsThenReloads()
    {
        f->server.route("GET", kSessionsPath, sessionList({sessionRecord(u"me"_s, true)}));
        f->server.route("POST", kSessionsPath + u"/revoke-others"_s,
                        FakeServer::Response::json(QJsonObject{{"success", true}, {"message", ""}}));
        DeviceSessionsModel model;
        awaitTask(model.revokeOthers());
        // value_or would give "none" if no toast were set, so this shows that a toast was set,
        // with the server's empty message as its text.
        QCOMPARE(ToastCenter::shared().message().value_or(u"none"_s), QString());
        QCOMPARE(f->count(u"GET"_s, kSessionsPath), 1);
        QCOMPARE(sids(model), u"me"_s);
    }

    void aModelGoneMidLoadIsLeftAlone()
    {
        // The list answer is delayed 150 ms so the model can be deleted while its load is
        // suspended; the task must still finish.
        f->server.route("GET", kSessionsPath, sessionList({sessionRecord(u"me"_s, true)}).after(150));
        auto *model = new DeviceSessionsModel;
        QCoro::Task<void> task = model->load();
        delete model;
        awaitTask(std::move(task)); // ends without touching the deleted model
    }

    // Activity under 300 seconds ago counts as online and 300 or more doesn't; a time in the
    // future counts as online, and no activity is offline unless the row is this device.
    void onlineBoundary_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<int>("secondsAgo"); // -1: no last activity
        QTest::addColumn<bool>("online");
        QTest::newRow("299 s") << false << 299 << true;
        QTest::newRow("300 s") << false << 300 << false;
        QTest::newRow("future") << false << -60 << true;
        QTest::newRow("never active") << false << INT_MIN << false;
        QTest::newRow("this device, never active") << true << INT_MIN << true;
    }
    void onlineBoundary()
    {
        QFETCH(bool, current);
        QFETCH(int, secondsAgo);
        // The same now goes to isOnline, so the boundary rows don't drift with the clock.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        DeviceSession s;
        s.isCurrent = current;
        // INT_MIN leaves lastActiveAt unset; otherwise it is set secondsAgo before now, so -60
        // puts it one minute ahead.
        if (secondsAgo != INT_MIN)
            s.lastActiveAt = now.addSecs(-secondsAgo);
        QTEST(DeviceSessionsModel::isOnline(s, now), "online");
    }

    void platformCounts()
    {
        QList<DeviceSession> sessions;
        // Only the exact lowercase "mac" and "ios" match: "Mac" and the empty platform land in web
        // alongside "web", giving 2, 1 and 3 out of 6.
        for (const QString &p : {u"mac"_s, u"Mac"_s, u"web"_s, u""_s, u"ios"_s, u"mac"_s}) {
            DeviceSession s;
            s.platform = p;
            sessions.append(s);
        }
        const DeviceSessionsModel::PlatformCounts c = DeviceSessionsModel::counts(sessions);
        QCOMPARE(c.total, 6);
        QCOMPARE(c.mac, 2);
        QCOMPARE(c.ios, 1);
        QCOMPARE(c.web, 3); // "Mac", "web" and ""
    }

    // The rows fix the thresholds: under 90 s, or in the future, reads as just now; 90 s already
    // reads as one minute; 15 days reads as two weeks, 125 days as four months and 400 days as one
    // year.
    void relativeTexts_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("89 s") << qint64(89) << u"刚刚"_s;
        QTest::newRow("future") << qint64(-500) << u"刚刚"_s;
        QTest::newRow("90 s") << qint64(90) << u"1分钟前"_s;
        QTest::newRow("5 min") << qint64(300) << u"5分钟前"_s;
        QTest::newRow("3 h") << qint64(3 * 3600 + 5) << u"3小时前"_s;
        QTest::newRow("2 days") << qint64(2 * 86400) << u"2天前"_s;
        QTest::newRow("2 weeks") << qint64(15 * 86400) << u"2周前"_s;
        QTest::newRow("4 months") << qint64(125 * 86400) << u"4个月前"_s;
        QTest::newRow("1 year") << qint64(400 * 86400) << u"1年前"_s;
    }
    void relativeTexts()
    {
        QFETCH(qint64, secondsAgo);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QTEST(DeviceSessionsModel::relativeText(now.addSecs(-secondsAgo), now), "text");
    }
};

VELMORA_TEST(TestDeviceSessions)
#include "tst_devicesessions.moc"
