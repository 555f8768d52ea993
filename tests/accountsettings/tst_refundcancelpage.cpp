/*
 * Tests RefundCancelModel and RefundCancelView against the fake server, with a fresh fixture per
 * test and a default PUT success route. The central rule is that the enabled switch needs a
 * non-blank URL. setEnabled refuses to turn it on without one, a watcher on URL changes turns it
 * off when the URL goes blank, and save refuses an "on" with a blank URL that came from the
 * server. The other cases cover defaulting of the loaded time-out, the checks before save and the
 * body sent, a failed load with retry, the refusal as seen on screen, and screenshots.
 */
#include "AccountSettingsFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/Accounts/RefundCancelModel.h"
#include "UI/Form/AccountLoadFailedRow.h"
#include "UI/Accounts/RefundCancelView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Form/FormSwitchRow.h"
#include "Models/Lenient.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// GET and PUT share this path.
const auto kRefundcancelpagePath = u"/api/v1/refund-cancel/shop-1"_s;

} // namespace

// The refund-cancel page and its model against the fake server.
class TestRefundCancelPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<AccountSettingsFixture> f;

    // The GET route is set before the model is built; awaitTask returns only after the load
    // completes.
    std::unique_ptr<RefundCancelModel> loaded(const QJsonObject &data)
    {
        f->server.route("GET", kRefundcancelpagePath, AccountSettingsFixture::envelope(data));
        auto model = std::make_unique<RefundCancelModel>(u"shop-1"_s);
        awaitTask(model->load());
        return model;
    }

private Q_SLOTS:
    // QVERIFY here fails the test if the server does not start.
    void init()
    {
        f = std::make_unique<AccountSettingsFixture>();
        QVERIFY(f->start());
        f->server.route("PUT", kRefundcancelpagePath, FakeServer::Response::json(QJsonObject{{"success", true}}));
    }
    void cleanup() { f.reset(); }

    // A missing, zero or negative time-out loads as "1". A positive one is kept as its text.
    void loadedTimeout_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<QString>("timeout");
        QTest::newRow("missing") << QJsonObject{} << u"1"_s;
        QTest::newRow("zero") << QJsonObject{{"timeout", 0}} << u"1"_s;
        QTest::newRow("negative") << QJsonObject{{"timeout", -4}} << u"1"_s;
        QTest::newRow("given") << QJsonObject{{"timeout", 30}} << u"30"_s;
    }
    void loadedTimeout()
    {
        QFETCH(QJsonObject, data);
        QFETCH(QString, timeout);
        auto model = loaded(data);
        QVERIFY(model->isLoaded());
        QCOMPARE(model->timeout(), timeout);
    }

    // The switch may only come on with an address.
    void guardOnBlankUrl()
    {
        // " \t" is blank after trimming, so setEnabled returns false, the switch stays off and a
        // hint alert is raised.
        auto model = loaded(QJsonObject{{"url", ""}});
        model->setUrl(u" \t"_s);
        QVERIFY(!model->setEnabled(true));
        QVERIFY(!model->isEnabled());
        QCOMPARE(model->alert()->title, u"提示"_s);
        QCOMPARE(model->alert()->message, u"请先填写请求 URL，再开启"_s);
        model->setUrl(u"https://a.example/cancel"_s);
        QVERIFY(model->setEnabled(true));
        QVERIFY(model->isEnabled());
        // Clearing the address (or leaving only blanks) turns it off at once.
        model->setUrl(u"  "_s);
        QVERIFY(!model->isEnabled());
    }

    // The server may report the switch on without an address: shown so
    // (the watcher ignores the initial value), refused on save.
    void watcherIgnoresTheInitialValue()
    {
        auto model = loaded(QJsonObject{{"enabled", true}, {"url", ""}});
        QVERIFY(model->isEnabled());
        // The save check has its own message, different from the switch guard's, and no PUT is
        // sent.
        awaitTask(model->save());
        QCOMPARE(model->alert()->message, u"开启时请求 URL 不能为空"_s);
        QCOMPARE(f->server.requestsTo("PUT", kRefundcancelpagePath).size(), 0);
        // A loaded address of blanks is a change to a blank text: off.
        auto blanks = loaded(QJsonObject{{"enabled", true}, {"url", "  "}});
        QVERIFY(!blanks->isEnabled());
    }

    // An empty hint means the save is expected to succeed. The URL is checked only while the
    // switch is on: an ftp address passes when off, and an uppercase scheme with blanks around it
    // passes when on. The time-out must be a strict positive integer: a plus sign and 100000 pass,
    // while empty, a leading blank, 0 and "3s" are refused.
    void saveChecks_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("timeout");
        QTest::addColumn<QString>("hint"); // empty: saved
        QTest::newRow("off, malformed url") << false << u"ftp://x"_s << u"60"_s << QString();
        QTest::newRow("on, capitals") << true << u" HTTPS://A.example/c "_s << u"60"_s << QString();
        QTest::newRow("on, no scheme") << true << u"a.example/c"_s << u"60"_s
                                       << u"请求 URL 必须以 http:// 或 https:// 开头"_s;
        QTest::newRow("off, empty time-out") << false << QString() << QString() << u"超时时间请输入大于 0 的秒数"_s;
        QTest::newRow("leading blank time-out") << false << QString() << u" 30"_s
                                                << u"超时时间请输入大于 0 的秒数"_s;
        QTest::newRow("zero time-out") << false << QString() << u"0"_s << u"超时时间请输入大于 0 的秒数"_s;
        QTest::newRow("text time-out") << false << QString() << u"3s"_s << u"超时时间请输入大于 0 的秒数"_s;
        QTest::newRow("plus time-out") << false << QString() << u"+30"_s << QString();
        QTest::newRow("large time-out") << false << QString() << u"100000"_s << QString();
    }
    void saveChecks()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, url);
        QFETCH(QString, timeout);
        QFETCH(QString, hint);
        // The seed URL lets an "on" state load. Every URL set later in the "on" rows is non-blank,
        // so the check on the next line confirms the watcher left the switch as loaded.
        auto model = loaded(QJsonObject{{"enabled", enabled}, {"url", "https://seed.example/c"}});
        model->setUrl(url);
        QCOMPARE(model->isEnabled(), enabled);
        model->setTimeout(timeout);
        awaitTask(model->save());
        if (!hint.isEmpty()) {
            QCOMPARE(model->alert()->title, u"提示"_s);
            QCOMPARE(model->alert()->message, hint);
            QCOMPARE(f->server.requestsTo("PUT", kRefundcancelpagePath).size(), 0);
            return;
        }
        QCOMPARE(model->alert()->title, u"已保存"_s);
        QCOMPARE(model->alert()->message, u"退款订单注销配置已保存"_s);
        const QList<QJsonObject> bodies = f->bodies("PUT", kRefundcancelpagePath);
        QCOMPARE(bodies.size(), 1);
        const QJsonObject body = bodies.first();
        QCOMPARE(body.value("enabled").toBool(), enabled);
        // The expected number comes from the same strict parser, so value() relies on every saved
        // row having a time-out that parses.
        QCOMPARE(body.value("timeout").toInteger(), Lenient::parseStrictInt(timeout).value());
        // When on, the URL is sent trimmed. When off, it is sent as JSON null whatever the field
        // holds.
        if (enabled)
            QCOMPARE(body.value("url").toString(), url.trimmed());
        else
            QVERIFY(body.value("url").isNull());
        QCOMPARE(model->url(), url); // the field keeps the text as typed
    }

    void failedLoadThenRetry()
    {
        // A 500 reply with a detail body counts as a failed load.
        f->server.route("GET", kRefundcancelpagePath, FakeServer::Response::json(QJsonObject{{"detail", "boom"}}, 500));
        RefundCancelView page(u"shop-1"_s);
        page.show();
        QTRY_COMPARE(page.model()->loadState(), AccountSettingsPageModel::LoadState::Failed);
        QTRY_COMPARE(openAlerts(&page).size(), 1);
        QCOMPARE(openAlerts(&page).first()->text(), u"加载失败"_s);
        closeAlerts(&page);
        QVERIFY(!page.saveButton()->isEnabled());
        QVERIFY(!page.loadFailedRow()->isHidden());
        awaitTask(page.model()->save());
        QCOMPARE(f->server.requestsTo("PUT", kRefundcancelpagePath).size(), 0);

        // The retry route carries all three fields, so the view and the later PUT body can both be
        // checked against them. A time-out of 9 is shown as "9".
        f->server.route("GET", kRefundcancelpagePath,
                        AccountSettingsFixture::envelope({{"enabled", true}, {"url", "https://x.example/c"}, {"timeout", 9}}));
        page.loadFailedRow()->retryButton()->click();
        QTRY_VERIFY(page.model()->isLoaded());
        QVERIFY(page.saveButton()->isEnabled());
        QVERIFY(page.enabledSwitch()->isOn());
        QCOMPARE(page.timeoutField()->text(), u"9"_s);
        page.saveButton()->click();
        QTRY_COMPARE(f->server.requestsTo("PUT", kRefundcancelpagePath).size(), 1);
        QCOMPARE(f->bodies("PUT", kRefundcancelpagePath).first(),
                 (QJsonObject{{"enabled", true}, {"timeout", 9}, {"url", "https://x.example/c"}}));
        QTRY_COMPARE(openAlerts(&page).size(), 1);
        closeAlerts(&page);
    }

    void switchRefusedOnScreen()
    {
        f->server.route("GET", kRefundcancelpagePath, AccountSettingsFixture::envelope({}));
        RefundCancelView page(u"shop-1"_s);
        page.show();
        QTRY_VERIFY(page.model()->isLoaded());
        // Clicking the toggle with no URL raises the guard's hint as the alert's informative text
        // and leaves the switch off.
        page.enabledSwitch()->toggle()->click();
        QTRY_COMPARE(openAlerts(&page).size(), 1);
        QCOMPARE(openAlerts(&page).first()->informativeText(), u"请先填写请求 URL，再开启"_s);
        QVERIFY(!page.enabledSwitch()->isOn());
        closeAlerts(&page);
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Captures the loaded page, switch on with a URL and time-out, in light and dark themes.
    void screenshots()
    {
        QFETCH(bool, dark);
        f->server.route("GET", kRefundcancelpagePath, AccountSettingsFixture::envelope(
                                          {{"enabled", true}, {"url", "https://erp.example/api/refund/cancel"}, {"timeout", 15}}));
        RefundCancelView page(u"shop-1"_s);
        page.show();
        QTRY_VERIFY(page.model()->isLoaded());
        QVERIFY(!captureThemed(&page, u"refund-cancel"_s, dark, QSize(740, 500)).isEmpty());
    }
};

VELMORA_TEST(TestRefundCancelPage)
#include "tst_refundcancelpage.moc"
