/*
 * Drives DeviceSessionsView, the settings page listing signed-in devices, against the fake server,
 * and checks the static text helpers of DeviceSessionRow. Showing the view starts its model's
 * load, so each test sets routes first and then waits with QTRY_* until rows appear; row() finds a
 * row by sid. Revoking goes through a confirmation box: the row's button stages a pending session
 * and opens the box, and only the destructive button sends the DELETE. Delays (after) and a gate
 * (heldBy) hold replies back so that in-between states such as spinners can be seen.
 */
#include "ScreenTest.h"
#include "UI/Form/FormConfirmBox.h"
#include "SigninFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/ToastCenter.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Settings/DeviceSessionRow.h"
#include "UI/Settings/DeviceSessionsView.h"
#include "UI/Form/FormButton.h"
#include "Platform/Appearance.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QMessageBox>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const auto kPageSessions = u"/api/v1/auth/sessions"_s;
// A fixed clock, noon UTC, so detail lines and screenshots don't depend on when the tests run.
const QDateTime kPageNow = QDateTime(QDate(2025, 3, 3), QTime(12, 0), Qt::UTC);

// Same row shape as in the model tests; the "设备 " plus sid device name is what the confirmation
// and toast texts quote.
QJsonObject pageSession(const QString &sid, const QString &platform, bool current = false)
{
    return QJsonObject{{"sid", sid}, {"platform", platform}, {"device_name", u"设备 "_s + sid}, {"is_current", current}};
}

FakeServer::Response pageList(const QJsonArray &rows)
{
    return FakeServer::Response::json(QJsonObject{{"success", true}, {"data", rows}});
}

// Returns the shown row for sid, or nullptr when none matches, e.g. after that row was removed.
DeviceSessionRow *row(const DeviceSessionsView &view, const QString &sid)
{
    for (DeviceSessionRow *r : view.rows()) {
        if (r->session().sid == sid)
            return r;
    }
    return nullptr;
}

} // namespace

// The list-style devices page of the settings window against the fake
// server: sections, rows, placeholders, confirmations and failures.
class TestDeviceSessionsPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<SigninFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<SigninFixture>();
        QVERIFY(f->start());
    }
    void cleanup() { f.reset(); }

    // Only the exact "mac" and "ios" get their client label and symbol; anything else, including
    // "Mac" and "iphone", reads as web with the globe. The version is appended as " · v" plus the
    // version only when it is set, so the empty platform with "9" gives "网页 · v9".
    void platformLines_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("mac") << u"mac"_s << u"2.3.1"_s << u"Mac 客户端 · v2.3.1"_s << u"desktopcomputer"_s;
        QTest::newRow("ios") << u"ios"_s << u"1.4"_s << u"iPhone / iPad 客户端 · v1.4"_s << u"iphone"_s;
        QTest::newRow("Mac in capitals") << u"Mac"_s << QString() << u"网页"_s << u"globe"_s;
        QTest::newRow("iphone") << u"iphone"_s << QString() << u"网页"_s << u"globe"_s;
        QTest::newRow("empty") << QString() << u"9"_s << u"网页 · v9"_s << u"globe"_s;
    }

    void platformLines()
    {
        QFETCH(QString, platform);
        QFETCH(QString, version);
        DeviceSession s;
        s.platform = platform;
        s.appVersion = version;
        QTEST(DeviceSessionRow::platformLine(s), "line");
        QTEST(DeviceSessionRow::platformSymbol(platform), "symbol");
    }

    // Each row gives the expected start and end of the line; the middle, which holds the login
    // date, depends on date formatting and isn't checked. An empty start means the whole line must
    // be empty.
    void detailLines_data()
    {
        QTest::addColumn<qint64>("activeAgo"); // -1: none
        QTest::addColumn<bool>("login");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("starts");
        QTest::addColumn<QString>("ends");
        QTest::newRow("nothing known") << qint64(-1) << false << QString() << QString() << QString();
        QTest::newRow("30 s ago") << qint64(30) << false << QString() << u"最近活跃 刚刚"_s << u"刚刚"_s;
        QTest::newRow("in the future") << qint64(-600) << false << QString() << u"最近活跃 刚刚"_s << u"刚刚"_s;
        QTest::newRow("IP only") << qint64(-1) << false << u"10.0.0.2"_s << u"IP 10.0.0.2"_s << u"IP 10.0.0.2"_s;
        QTest::newRow("all three") << qint64(600) << true << u"1.2.3.4"_s << u"最近活跃 10分钟前 · 登录于 "_s
                                   << u" · IP 1.2.3.4"_s;
    }

    void detailLines()
    {
        QFETCH(qint64, activeAgo);
        QFETCH(bool, login);
        QFETCH(QString, ip);
        QFETCH(QString, starts);
        QFETCH(QString, ends);
        DeviceSession s;
        if (activeAgo != -1)
            s.lastActiveAt = kPageNow.addSecs(activeAgo == -600 ? 600 : -activeAgo);
        if (login)
            s.loginAt = kPageNow.addDays(-2);
        s.ip = ip;
        const QString line = DeviceSessionRow::detailLine(s, kPageNow);
        // The produced line is printed when the check fails.
        QVERIFY2(line.startsWith(starts) && line.endsWith(ends), qPrintable(line));
        if (starts.isEmpty())
            QVERIFY(line.isEmpty());
    }

    void firstLoadShowsOnlyTheSpinner()
    {
        // The 300 ms delay keeps the first load open long enough to see the loading state right
        // after show.
        f->server.route("GET", kPageSessions, pageList({pageSession(u"me"_s, u"mac"_s, true)}).after(300));
        DeviceSessionsView view;
        view.resize(640, 560);
        view.show();
        QVERIFY(view.model()->loading());
        // Before any rows exist the header counts 0 and only the spinner shows: no placeholder and
        // no revoke-others action.
        QCOMPARE(view.headerText(), u"正在登录的设备（0）"_s);
        QVERIFY(view.showsSpinner());
        QVERIFY(!view.placeholderText());
        QVERIFY(!view.showsRevokeOthers());
        QTRY_COMPARE(view.rows().size(), 1);
        QVERIFY(!view.showsSpinner());
        QCOMPARE(view.headerText(), u"正在登录的设备（1）"_s);
    }

    void onlyThisDevice()
    {
        f->server.route("GET", kPageSessions, pageList({pageSession(u"me"_s, u"mac"_s, true)}));
        DeviceSessionsView view;
        view.show();
        QTRY_COMPARE(view.rows().size(), 1);
        DeviceSessionRow *me = row(view, u"me"_s);
        // With only this device, its row shows the badge and has no revoke button, and the
        // revoke-others action is hidden.
        QVERIFY(me->showsBadge());
        QVERIFY(!me->revokeButton());
        QVERIFY(!view.showsRevokeOthers());
        QVERIFY(!view.shownError());
    }

    void reloadKeepsTheRowsUntilReplaced()
    {
        f->server.route("GET", kPageSessions, pageList({pageSession(u"me"_s, u"mac"_s, true), pageSession(u"w"_s, u"web"_s)}));
        DeviceSessionsView view;
        view.show();
        QTRY_COMPARE(view.rows().size(), 2);
        QTRY_VERIFY(!view.model()->loading());
        QVERIFY(view.showsRevokeOthers());
        // A slower second list holding only this device; while it loads, the old two rows stay and
        // no spinner replaces them.
        f->server.route("GET", kPageSessions, pageList({pageSession(u"me"_s, u"mac"_s, true)}).after(200));
        QCoro::Task<void> reload = view.model()->load();
        QVERIFY(view.model()->loading());
        QCOMPARE(view.rows().size(), 2);
        QVERIFY(!view.showsSpinner());
        awaitTask(std::move(reload));
        QCOMPARE(view.rows().size(), 1);
        QVERIFY(!view.showsRevokeOthers());
    }

    void emptyListAfterAFailedLoad()
    {
        // The 503's detail is the shown error; with no rows, the placeholder shows as well.
        f->server.route("GET", kPageSessions, FakeServer::Response::json(QJsonObject{{"detail", "服务器忙"}}, 503));
        DeviceSessionsView view;
        view.show();
        QTRY_VERIFY(view.shownError().has_value());
        QTRY_VERIFY(!view.model()->loading());
        QCOMPARE(view.placeholderText().value_or(QString()), u"暂无登录设备"_s);
        QCOMPARE(view.shownError().value_or(QString()), u"服务器忙"_s);
    }

    void cancelSendsNothing()
    {
        f->server.route("GET", kPageSessions, pageList({pageSession(u"me"_s, u"mac"_s, true), pageSession(u"w"_s, u"web"_s)}));
        DeviceSessionsView view;
        view.show();
        QTRY_COMPARE(view.rows().size(), 2);
        // The row button only stages the session as pending and opens a confirmation quoting its
        // device name; Cancel clears both and sends no DELETE.
        row(view, u"w"_s)->revokeButton()->click();
        QVERIFY(view.pending().has_value());
        FormConfirmBox *box = view.confirmation();
        QVERIFY(box);
        QCOMPARE(box->text(), u"退出「设备 w」？"_s);
        ConfirmDialog::cancelButton(box)->click();
        QTRY_VERIFY(!view.confirmation());
        QVERIFY(!view.pending().has_value());
        QCOMPARE(f->count(u"DELETE"_s, kPageSessions + u"/w"_s), 0);
    }

    void failedSignOutKeepsTheRow()
    {
        f->server.route("GET", kPageSessions, pageList({pageSession(u"me"_s, u"mac"_s, true), pageSession(u"w"_s, u"web"_s)}));
        // The answer waits until the row's spinner has been seen.
        auto gate = std::make_shared<FakeServerGate>();
        // The failing reply waits until gate->open(), so the row's spinner can be checked first.
        f->server.route("DELETE", kPageSessions + u"/w"_s,
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", ""}}).heldBy(gate));
        DeviceSessionsView view;
        view.show();
        QTRY_COMPARE(view.rows().size(), 2);
        row(view, u"w"_s)->revokeButton()->click();
        QVERIFY(view.confirmation());
        ConfirmDialog::destructiveButton(view.confirmation())->click();
        QTRY_VERIFY(!view.pending().has_value()); // cleared at once, without waiting for the request
        // While the DELETE is held, the row stays and shows its spinner.
        QTRY_VERIFY(row(view, u"w"_s) && row(view, u"w"_s)->showsSpinner());
        gate->open();
        // success false with an empty message shows the generic failure text, and the row gets
        // back an enabled revoke button so it can be tried again.
        QTRY_COMPARE(view.shownError().value_or(QString()), u"操作失败"_s);
        QVERIFY(row(view, u"w"_s)->revokeButton());
        QVERIFY(row(view, u"w"_s)->revokeButton()->isEnabled());
    }

    void signOutRemovesTheRow()
    {
        f->server.route("GET", kPageSessions, pageList({pageSession(u"me"_s, u"mac"_s, true), pageSession(u"w"_s, u"web"_s)}));
        f->server.route("DELETE", kPageSessions + u"/w"_s, FakeServer::Response::json(QJsonObject{{"success", true}}));
        DeviceSessionsView view;
        view.show();
        QTRY_COMPARE(view.rows().size(), 2);
        row(view, u"w"_s)->revokeButton()->click();
        QVERIFY(view.confirmation());
        ConfirmDialog::destructiveButton(view.confirmation())->click();
        // After confirmation the row goes and the toast names the device.
        QTRY_COMPARE(view.rows().size(), 1);
        QCOMPARE(ToastCenter::shared().message().value_or(QString()), u"已退出「设备 w」"_s);
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screenshots()
    {
        QFETCH(bool, dark);
        // iso gives kPageNow minus secondsAgo as an ISO string, the form in which login_at and
        // last_active_at are sent.
        const auto iso = [](qint64 secondsAgo) { return kPageNow.addSecs(-secondsAgo).toString(Qt::ISODate); };
        QJsonObject me = pageSession(u"me"_s, u"mac"_s, true);
        me.insert("device_name", u"工作室 MacBook Pro"_s);
        me.insert("app_version", "2.3.1");
        me.insert("ip", "192.168.1.20");
        me.insert("login_at", iso(86400 * 3));
        me.insert("last_active_at", iso(10));
        QJsonObject phone = pageSession(u"p"_s, u"ios"_s);
        phone.insert("device_name", u"张店长的 iPhone 15"_s);
        phone.insert("app_version", "1.4.0");
        phone.insert("ip", "117.136.8.14");
        phone.insert("last_active_at", iso(7200));
        QJsonObject web = pageSession(u"w"_s, u"web"_s);
        web.insert("device_name", u"Chrome · Windows"_s);
        // Three rows: this Mac with every field set, a phone active two hours ago, and a web
        // session with only a name.
        f->server.route("GET", kPageSessions, pageList({me, phone, web}));
        // Revoking the web row fails with a 404, so the capture is taken after a failed revoke.
        f->server.route("DELETE", kPageSessions + u"/w"_s, FakeServer::Response::json(QJsonObject{{"detail", "会话不存在"}}, 404));
        DeviceSessionsView view;
        // setClock pins the view's now to kPageNow, so relative times line up with the ISO stamps
        // above.
        view.setClock([] { return kPageNow; });
        view.setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
        view.resize(640, 620);
        view.show();
        QTRY_COMPARE(view.rows().size(), 3);
        QTRY_VERIFY(!view.model()->loading());
        awaitTask(view.model()->revoke(view.model()->sessions().at(2)));
        ScreenTest::settle(&view);
        // No row may be squeezed below its size hint.
        for (DeviceSessionRow *r : view.rows())
            QVERIFY(r->height() >= r->sizeHint().height());
        // Captures at a pixel ratio above 1 get an @2x suffix, so they are named apart from
        // normal-density ones.
        const QString scale = view.devicePixelRatioF() > 1 ? u"@2x"_s : QString();
        QVERIFY(!ScreenTest::capture(&view, u"device-sessions-"_s + (dark ? u"dark"_s : u"light"_s) + scale).isEmpty());
    }
};

VELMORA_TEST(TestDeviceSessionsPage)
#include "tst_devicesessionspage.moc"
