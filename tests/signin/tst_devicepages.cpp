/*
 * Drives the device list page and the face screenshot view against a SigninFixture server, whose
 * stored session points the app at it, and checks what the widgets show. Session rows are built
 * relative to the fixed kNow. The first test gives the page a clock returning that instant, so
 * activity texts and online states do not depend on when the test runs. Destructive actions go
 * through a confirmation box that the tests click through or cancel. A gate holds one reply so the
 * busy state can be seen before the answer lands.
 */
#include "SigninFixture.h"
#include "UI/Form/FormConfirmBox.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/ToastCenter.h"
#include "UI/Accounts/FaceVerificationView.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Settings/DeviceCard.h"
#include "UI/Settings/DevicesPage.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/PageContext.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QJsonArray>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const auto kSessions = u"/api/v1/auth/sessions"_s;
const auto kFace = u"/api/v1/face-verification/screenshot/acc1"_s;
// The fixed instant that both the rows and the injected clock use.
const QDateTime kNow = QDateTime(QDate(2025, 3, 3), QTime(12, 0), Qt::UTC);

// A negative secondsAgo leaves out last_active_at. The sid "me" gets an empty ip, and only the
// exact platform "mac" gets an app_version. The device name is a prefix plus the sid, which is
// what the confirmation text quotes.
QJsonObject session(const QString &sid, const QString &platform, qint64 secondsAgo, bool current = false)
{
    QJsonObject o{{"sid", sid}, {"platform", platform}, {"device_name", u"设备 "_s + sid}, {"is_current", current},
                  {"ip", sid == u"me"_s ? QString() : u"10.0.0.2"_s}, {"app_version", platform == u"mac"_s ? "2.3.1" : ""}};
    if (secondsAgo >= 0)
        o.insert("last_active_at", kNow.addSecs(-secondsAgo).toString(Qt::ISODate));
    return o;
}

FakeServer::Response list(const QJsonArray &rows)
{
    return FakeServer::Response::json(QJsonObject{{"success", true}, {"data", rows}});
}

// Returns null when no card has the sid, so callers check it before dereferencing.
DeviceCard *card(const DevicesPage &view, const QString &sid)
{
    for (DeviceCard *c : view.cards()) {
        if (c->session().sid == sid)
            return c;
    }
    return nullptr;
}

} // namespace

class TestDevicePages : public QObject
{
    Q_OBJECT

    std::unique_ptr<SigninFixture> f;

private Q_SLOTS:
    // start also signs in as a non-admin user, so the page's requests carry the stored tokens.
    void init()
    {
        f = std::make_unique<SigninFixture>();
        QVERIFY(f->start());
    }
    void cleanup() { f.reset(); }

    void devicesPageShowsCountsStatesAndClients()
    {
        // The ages bracket thresholds: 299 seconds shows online and 300 offline, and 89 shows the
        // just-now text while 90 shows one minute.
        f->server.route("GET", kSessions,
                        list({session(u"me"_s, u"mac"_s, -1, true), session(u"m2"_s, u"Mac"_s, 299),
                              session(u"w"_s, u"web"_s, 300), session(u"e"_s, u""_s, 89), session(u"i"_s, u"ios"_s, 90)}));
        DevicesPage view;
        view.setClock([] { return kNow; });
        view.resize(1000, 800);
        view.show();
        QTRY_COMPARE(view.cards().size(), 5);
        QCOMPARE(view.summaryFigures(), QStringList({u"5"_s, u"1"_s, u"1"_s, u"3"_s}));
        QVERIFY(view.revokeOthersButton()->isVisible());
        QVERIFY(!view.showsEmptyState());

        // "me" has no last_active_at and no ip, so both show a dash, and the current device gets
        // no revoke button.
        QCOMPARE(card(view, u"me"_s)->statusText(), u"在线"_s); // this device, never active
        QCOMPARE(card(view, u"me"_s)->info(u"最近活跃"_s), u"—"_s);
        QCOMPARE(card(view, u"me"_s)->info(u"IP 地址"_s), u"—"_s);
        QCOMPARE(card(view, u"me"_s)->clientLine(), u"Mac 客户端 v2.3.1"_s);
        QVERIFY(!card(view, u"me"_s)->revokeButton());
        QCOMPARE(card(view, u"m2"_s)->statusText(), u"在线"_s);
        // Only lowercase "mac" maps to the Mac client, and an empty platform also falls back to
        // web.
        QCOMPARE(card(view, u"m2"_s)->clientLine(), u"网页"_s); // "Mac" is not "mac"
        QCOMPARE(card(view, u"w"_s)->statusText(), u"离线"_s);
        QCOMPARE(card(view, u"e"_s)->info(u"最近活跃"_s), u"刚刚"_s);
        QCOMPARE(card(view, u"e"_s)->clientLine(), u"网页"_s);
        QCOMPARE(card(view, u"i"_s)->info(u"最近活跃"_s), u"1分钟前"_s);
        QCOMPARE(card(view, u"i"_s)->clientLine(), u"iPhone / iPad 客户端"_s);
        QCOMPARE(card(view, u"i"_s)->info(u"IP 地址"_s), u"10.0.0.2"_s);
    }

    void oneSessionOrNone()
    {
        f->server.route("GET", kSessions, list({session(u"me"_s, u"mac"_s, 0, true)}));
        DevicesPage view;
        view.show();
        QTRY_COMPARE(view.cards().size(), 1);
        // With only the current device, revoking others is hidden.
        QVERIFY(!view.revokeOthersButton()->isVisible());

        f->server.route("GET", kSessions, list({}));
        f->server.route("POST", u"/api/v1/auth/refresh"_s, FakeServer::Response::json(QJsonObject{{"detail", "no"}}, 401));
        // Reloads through the model directly. The empty list must zero every figure and switch to
        // the empty state.
        awaitTask(view.model()->load());
        QCOMPARE(view.summaryFigures(), QStringList({u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
        QVERIFY(view.showsEmptyState());
        QVERIFY(!view.revokeOthersButton()->isVisible());
    }

    void refusedRevokeThroughTheConfirmation()
    {
        f->server.route("GET", kSessions, list({session(u"me"_s, u"mac"_s, 0, true), session(u"w"_s, u"web"_s, 10)}));
        // The answer waits until the busy state has been seen.
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route("DELETE", kSessions + u"/w"_s,
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", ""}}).heldBy(gate));
        DevicesPage view;
        view.show();
        QTRY_COMPARE(view.cards().size(), 2);
        card(view, u"w"_s)->revokeButton()->click();
        FormConfirmBox *box = view.confirmation();
        QVERIFY(box);
        QCOMPARE(box->text(), u"退出「设备 w」？"_s);
        QCOMPARE(box->informativeText(), u"该设备会回到登录页，并且不再收到推送。"_s);
        ConfirmDialog::destructiveButton(box)->click();
        // Checks the card exists before dereferencing it. The held reply keeps the button disabled
        // while the request is pending.
        QTRY_VERIFY(card(view, u"w"_s) && !card(view, u"w"_s)->revokeButton()->isEnabled()); // busy
        gate->open();
        // An empty failure message falls back to a generic error, and the button is enabled again.
        QTRY_COMPARE(view.shownError().value_or(QString()), u"操作失败"_s);
        QVERIFY(card(view, u"w"_s)->revokeButton()->isEnabled());
        // Exactly one DELETE was sent, so confirming did not repeat the request.
        QCOMPARE(f->count(u"DELETE"_s, kSessions + u"/w"_s), 1);
    }

    void cancellingSendsNothing()
    {
        f->server.route("GET", kSessions, list({session(u"me"_s, u"mac"_s, 0, true), session(u"w"_s, u"web"_s, 10)}));
        DevicesPage view;
        view.show();
        QTRY_COMPARE(view.cards().size(), 2);
        QTest::mouseClick(view.revokeOthersButton(), Qt::LeftButton);
        FormConfirmBox *box = view.confirmation();
        QVERIFY(box);
        QCOMPARE(box->text(), u"退出除本机外的所有设备？"_s);
        ConfirmDialog::cancelButton(box)->click();
        QTRY_VERIFY(!view.confirmation());
        // Cancelling must send no revoke-others request at all.
        QCOMPARE(f->server.requestsTo(u"POST"_s, kSessions + u"/revoke-others"_s).size(), 0);
    }

    void faceScreenshotRoad()
    {
        // Serves a small gray PNG so the screenshot can load.
        f->server.route("GET", u"/static/face/a.png"_s, [](const FakeServer::Request &) {
            QImage image(QSize(60, 80), QImage::Format_RGB32);
            image.fill(Qt::gray);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return FakeServer::Response::text(png, 200, "image/png");
        });
        // The 100 ms delay keeps the opening state in place long enough for the synchronous checks
        // right after show().
        f->server.route("GET", kFace,
                        envelope(QJsonObject{{"screenshot", QJsonObject{{"path", "/static/face/a.png"},
                                                                        {"created_time_str", "2024-05-01 08:30:15"}}}})
                            .after(100));
        f->server.route("DELETE", kFace, envelope(QJsonObject{}));
        FaceVerificationView view(u"acc1"_s);
        bool wentBack = false;
        PageContext::setBackAction(&view, [&wentBack] { wentBack = true; });
        view.resize(600, 700);
        view.show();
        // Opening: progress, no empty state, reload disabled.
        QVERIFY(view.showsSpinner());
        QVERIFY(!view.showsEmptyState());
        QVERIFY(!view.reloadButton()->isEnabled());
        QTRY_COMPARE(view.imageState(), FaceVerificationView::ImageState::Loaded);
        // The seconds of created_time_str are dropped from the shown time.
        QCOMPARE(view.timeText(), u"创建时间：2024-05-01 08:30"_s);
        QVERIFY(view.reloadButton()->isEnabled());

        QTest::mouseClick(view.deleteButton(), Qt::LeftButton);
        FormConfirmBox *box = view.shownConfirm();
        QVERIFY(box);
        QCOMPARE(box->text(), u"确认删除验证截图？"_s);
        ConfirmDialog::destructiveButton(box)->click();
        QTRY_VERIFY(view.showsEmptyState());
        QVERIFY(!view.deleteButton()->isVisible());

        view.backButton()->click();
        QVERIFY(wentBack);
    }

    void faceReadFailureShowsAnAlert()
    {
        // A 404 with a detail shows that detail in an alert and leaves the view empty.
        f->server.route("GET", kFace, FakeServer::Response::json(QJsonObject{{"detail", "账号不存在"}}, 404));
        FaceVerificationView view(u"acc1"_s);
        view.show();
        QTRY_VERIFY(view.shownDialog());
        QCOMPARE(view.shownDialog()->text(), u"获取失败"_s);
        QCOMPARE(view.shownDialog()->informativeText(), u"账号不存在"_s);
        QVERIFY(view.showsEmptyState());
    }

    void faceImageThatCannotLoad()
    {
        // The path has no route, so the image load fails while the screenshot record itself
        // exists.
        f->server.route("GET", kFace, envelope(QJsonObject{{"screenshot", QJsonObject{{"path", "/static/none.png"}}}}));
        FaceVerificationView view(u"acc1"_s);
        view.show();
        QTRY_COMPARE(view.imageState(), FaceVerificationView::ImageState::Failed);
        QVERIFY(view.timeText().isEmpty());
        // The delete button stays visible because a screenshot record was returned even though its
        // image failed.
        QVERIFY(view.deleteButton()->isVisible());
    }
};

VELMORA_TEST(TestDevicePages)
#include "tst_devicepages.moc"
