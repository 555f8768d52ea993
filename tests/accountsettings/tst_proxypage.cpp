/*
 * Tests ProxySettingsModel and ProxySettingsView against the fixture's fake server. init() starts
 * a fresh AccountSettingsFixture for each test and routes PUT to a success reply. Each test routes
 * GET itself, through loaded() for model-only cases or just before building a view, because the
 * load runs against whatever route is set at that time. The cases cover port checks, the PUT body
 * built from the fields, refused saves that send nothing, lenient reading of the loaded data, the
 * view's handling of an unknown type, of "none" and of the password, a failed load that blocks
 * saving until a retry works, a failed save, and themed screenshots.
 */
#include "AccountSettingsFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/Accounts/ProxySettingsModel.h"
#include "UI/Form/AccountLoadFailedRow.h"
#include "UI/Accounts/ProxySettingsView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormSecureInput.h"
#include "UI/Form/FormSelect.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// GET and PUT share this path, so requestCount on it counts both.
const auto kProxypagePath = u"/api/v1/proxy/shop-1"_s;

// A full stored proxy config whose type varies by test. The port is a JSON number; the view shows
// it as the text "1080".
QJsonObject stored(const QString &type)
{
    return QJsonObject{{"proxy_type", type}, {"proxy_host", "10.0.0.8"}, {"proxy_port", 1080},
                       {"proxy_user", "shop"}, {"proxy_pass", "pw-1"}};
}

} // namespace

// The proxy page and its model against the fake server: what is loaded, the
// checks before a save, the body sent, and a failed load that must not let
// the initial values be saved over the server's settings.
class TestProxyPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<AccountSettingsFixture> f;

    // A model loaded from `data`.
    std::unique_ptr<ProxySettingsModel> loaded(const QJsonObject &data)
    {
        // The route must be in place before load(), and awaitTask waits for the load to finish so
        // the model is returned already loaded.
        f->server.route("GET", kProxypagePath, AccountSettingsFixture::envelope(data));
        auto model = std::make_unique<ProxySettingsModel>(u"shop-1"_s);
        awaitTask(model->load());
        return model;
    }

private Q_SLOTS:
    // A new fixture per test means routes and recorded bodies never carry over. QVERIFY here fails
    // the test if the server does not start.
    void init()
    {
        f = std::make_unique<AccountSettingsFixture>();
        QVERIFY(f->start());
        // Default PUT reply is success. failedSaveKeepsTheValues replaces it after its own load.
        f->server.route("PUT", kProxypagePath, FakeServer::Response::json(QJsonObject{{"success", true}}));
    }
    void cleanup() { f.reset(); }

    // A port is accepted only as exact decimal text from 1 to 65535, with an optional plus sign.
    // Blanks, a minus sign, letters and an overflowing number are all refused rather than trimmed
    // or wrapped.
    void portCheck_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << u"8080"_s << true;
        QTest::newRow("plus sign") << u"+8080"_s << true;
        QTest::newRow("highest") << u"65535"_s << true;
        QTest::newRow("lowest") << u"1"_s << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("leading blank") << u" 80"_s << false;
        QTest::newRow("trailing blank") << u"80 "_s << false;
        QTest::newRow("zero") << u"0"_s << false;
        QTest::newRow("too high") << u"65536"_s << false;
        QTest::newRow("letter") << u"8a"_s << false;
        QTest::newRow("negative") << u"-80"_s << false;
        QTest::newRow("overflow") << u"99999999999999999999"_s << false;
    }
    void portCheck()
    {
        QFETCH(QString, port);
        QFETCH(bool, accepted);
        API::ProxyConfig cfg;
        cfg.type = u"http"_s;
        cfg.host = u"127.0.0.1"_s;
        cfg.port = port;
        const std::optional<QString> hint = ProxySettingsModel::validate(cfg);
        // validate returns no value when the config is accepted, otherwise a hint. Type and host
        // are valid here, so any hint must be the port message.
        QCOMPARE(!hint, accepted);
        if (hint)
            QCOMPARE(*hint, u"请输入有效的代理端口"_s);
    }

    // Body rules: type "none" sends only proxy_type, even with the invalid port "bad". Empty user
    // and password keys are left out. The host is trimmed but the user is not. The port goes out
    // as a JSON number, so "+8080" becomes 8080.
    void saveBody_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("none sends only the type")
            << u"none"_s << u" 10.0.0.8 "_s << u"bad"_s << u"u"_s << u"p"_s << QJsonObject{{"proxy_type", "none"}};
        QTest::newRow("empty user and password left out")
            << u"http"_s << u"10.0.0.8"_s << u"3128"_s << QString() << QString()
            << QJsonObject{{"proxy_type", "http"}, {"proxy_host", "10.0.0.8"}, {"proxy_port", 3128}};
        QTest::newRow("plus sign sent as a number, host trimmed")
            << u"socks5"_s << u"\t host.example "_s << u"+8080"_s << u" me "_s << u"s3cret"_s
            << QJsonObject{{"proxy_type", "socks5"}, {"proxy_host", "host.example"}, {"proxy_port", 8080},
                           {"proxy_user", " me "}, {"proxy_pass", "s3cret"}};
    }
    void saveBody()
    {
        QFETCH(QString, type);
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, user);
        QFETCH(QString, pass);
        QFETCH(QJsonObject, body);
        // An empty load comes first because saving needs a loaded model; failedLoadThenRetry shows
        // that a save after a failed load sends nothing.
        auto model = loaded(QJsonObject{});
        model->setType(type);
        model->setHost(host);
        model->setPort(port);
        model->setUser(user);
        model->setPass(pass);
        awaitTask(model->save());
        QCOMPARE(f->bodies("PUT", kProxypagePath), QList<QJsonObject>{body});
        QCOMPARE(model->alert()->title, u"已保存"_s);
        QCOMPARE(model->alert()->message, u"代理配置已保存"_s);
        // After a successful save the model's host becomes the trimmed text.
        QCOMPARE(model->config().host, host.trimmed());
        QVERIFY(!model->isSaving());
    }

    // A blank-only host and a port with a leading blank are each refused with their own hint.
    void refusedSavesSendNothing_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("hint");
        QTest::newRow("blank host") << u" \t "_s << u"80"_s << u"请输入代理地址"_s;
        QTest::newRow("port with a blank") << u"h"_s << u" 80"_s << u"请输入有效的代理端口"_s;
    }
    void refusedSavesSendNothing()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, hint);
        auto model = loaded(stored(u"http"_s));
        model->setHost(host);
        model->setPort(port);
        awaitTask(model->save());
        // requestCount counts every method on the path, so 1 means only the GET was made.
        QCOMPARE(f->server.requestCount(kProxypagePath), 1); // the load only
        QCOMPARE(model->alert()->title, u"提示"_s);
        QCOMPARE(model->alert()->message, hint);
        // When refused, the host keeps its untrimmed text, unlike a successful save, which stores
        // it trimmed.
        QCOMPARE(model->config().host, host); // untouched when refused
        QVERIFY(!model->isSaving());
    }

    // A missing or empty type loads as "none". A port of 0 or a non-numeric port loads as empty
    // text. None of these raise an alert.
    void loadReadsTheServer_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("port");
        QTest::newRow("no type") << QJsonObject{{"proxy_port", 80}} << u"none"_s << u"80"_s;
        QTest::newRow("empty type, port 0") << QJsonObject{{"proxy_type", ""}, {"proxy_port", 0}} << u"none"_s
                                             << QString();
        QTest::newRow("port not a number") << QJsonObject{{"proxy_type", "http"}, {"proxy_port", "x"}} << u"http"_s
                                           << QString();
    }
    void loadReadsTheServer()
    {
        QFETCH(QJsonObject, data);
        QFETCH(QString, type);
        QFETCH(QString, port);
        auto model = loaded(data);
        QVERIFY(model->isLoaded());
        QVERIFY(!model->alert());
        QCOMPARE(model->config().type, type);
        QCOMPARE(model->config().port, port);
    }

    // socks4 is not an option in the select, so the field shows its placeholder. The server rows
    // stay visible, Save stays enabled, and the stored type is sent back unchanged.
    void unknownTypeShownAndSavedBack()
    {
        f->server.route("GET", kProxypagePath, AccountSettingsFixture::envelope(stored(u"socks4"_s)));
        ProxySettingsView page(u"shop-1"_s);
        page.show();
        QTRY_VERIFY(page.model()->isLoaded());
        QVERIFY(page.typeField()->showsPlaceholder());
        QCOMPARE(page.typeField()->shownText(), u"请选择"_s);
        QVERIFY(page.showsServerRows());
        QVERIFY(page.saveButton()->isEnabled());
        page.saveButton()->click();
        // The save runs after the click returns, so the check waits with QTRY for the PUT.
        QTRY_COMPARE(f->server.requestsTo("PUT", kProxypagePath).size(), 1);
        QCOMPARE(f->bodies("PUT", kProxypagePath).first().value("proxy_type").toString(), u"socks4"_s);
        QTRY_COMPARE(openAlerts(&page).size(), 1);
        QCOMPARE(openAlerts(&page).first()->text(), u"已保存"_s);
        closeAlerts(&page);
    }

    // Choosing "none" hides the host, port, user and password rows without clearing them.
    // Switching to https shows the same values again.
    void choosingNoneHidesButKeepsTheRows()
    {
        f->server.route("GET", kProxypagePath, AccountSettingsFixture::envelope(stored(u"http"_s)));
        ProxySettingsView page(u"shop-1"_s);
        page.show();
        QTRY_VERIFY(page.model()->isLoaded());
        QCOMPARE(page.hostField()->text(), u"10.0.0.8"_s);
        QCOMPARE(page.portField()->text(), u"1080"_s);
        page.model()->setType(u"none"_s);
        QVERIFY(!page.showsServerRows());
        page.model()->setType(u"https"_s);
        QVERIFY(page.showsServerRows());
        QCOMPARE(page.hostField()->text(), u"10.0.0.8"_s);
        QCOMPARE(page.passField()->text(), u"pw-1"_s);
    }

    // The password starts hidden, and the user field must not have picked up the password text.
    void passwordIsMasked()
    {
        f->server.route("GET", kProxypagePath, AccountSettingsFixture::envelope(stored(u"http"_s)));
        ProxySettingsView page(u"shop-1"_s);
        page.show();
        QTRY_VERIFY(page.model()->isLoaded());
        QVERIFY(!page.passField()->isRevealed());
        QVERIFY(page.passField()->lineEdit()->echoMode() != QLineEdit::Normal);
        QVERIFY(!page.userField()->lineEdit()->text().contains(u"pw-1"_s));
    }

    // A failed load leaves only the initial values ("none"): saving them
    // would remove the server's proxy, so Save stays off until a retry works.
    void failedLoadThenRetry()
    {
        // The refused reply carries a message. The alert shows it as informative text, and the
        // load-failed row shows it after its own prefix.
        f->server.route("GET", kProxypagePath, AccountSettingsFixture::refused(u"代理服务不可用"_s));
        ProxySettingsView page(u"shop-1"_s);
        page.show();
        QTRY_COMPARE(page.model()->loadState(), AccountSettingsPageModel::LoadState::Failed);
        QTRY_COMPARE(openAlerts(&page).size(), 1);
        QCOMPARE(openAlerts(&page).first()->text(), u"加载失败"_s);
        QCOMPARE(openAlerts(&page).first()->informativeText(), u"代理服务不可用"_s);
        closeAlerts(&page);
        QVERIFY(!page.saveButton()->isEnabled());
        QVERIFY(!page.loadFailedRow()->isHidden());
        QCOMPARE(page.loadFailedRow()->text(), u"加载失败：代理服务不可用"_s);
        QVERIFY(!page.typeField()->isEnabled());

        // Neither a direct model save nor Ctrl+S may send anything. processEvents lets any queued
        // work from the shortcut run before the PUT count is read.
        awaitTask(page.model()->save());
        QTest::keyClick(&page, Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
        QCOMPARE(f->server.requestsTo("PUT", kProxypagePath).size(), 0);

        // GET is rerouted before the retry so the second load succeeds. The row then hides, Save
        // comes back, the type shows its label "SOCKS5", and no new alert appears.
        f->server.route("GET", kProxypagePath, AccountSettingsFixture::envelope(stored(u"socks5"_s)));
        page.loadFailedRow()->retryButton()->click();
        QTRY_VERIFY(page.model()->isLoaded());
        QVERIFY(page.saveButton()->isEnabled());
        QVERIFY(page.loadFailedRow()->isHidden());
        QCOMPARE(page.typeField()->shownText(), u"SOCKS5"_s);
        QVERIFY(openAlerts(&page).isEmpty());
    }

    // PUT is rerouted only after loaded(), so the GET still succeeds.
    void failedSaveKeepsTheValues()
    {
        auto model = loaded(stored(u"http"_s));
        f->server.route("PUT", kProxypagePath, AccountSettingsFixture::refused(QString()));
        model->setHost(u"10.0.0.9"_s);
        awaitTask(model->save());
        // With an empty refusal message, the alert uses the failure title as its message too.
        QCOMPARE(model->alert()->title, u"保存失败"_s);
        QCOMPARE(model->alert()->message, u"保存失败"_s);
        QCOMPARE(model->config().host, u"10.0.0.9"_s);
        // The edited host is kept and Save stays available, so the user can try again without
        // retyping.
        QVERIFY(model->canSave());
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Each data row captures both a loaded page and a failed-load page in one theme. The failure
    // alert is closed before the second capture.
    void screenshots()
    {
        QFETCH(bool, dark);
        f->server.route("GET", kProxypagePath, AccountSettingsFixture::envelope(stored(u"http"_s)));
        ProxySettingsView page(u"shop-1"_s);
        page.setPageClose({});
        page.show();
        QTRY_VERIFY(page.model()->isLoaded());
        QVERIFY(!captureThemed(&page, u"proxy-http"_s, dark, QSize(740, 560)).isEmpty());

        f->server.route("GET", kProxypagePath, AccountSettingsFixture::refused(u"网络连接失败"_s));
        ProxySettingsView failed(u"shop-1"_s);
        failed.show();
        QTRY_COMPARE(failed.model()->loadState(), AccountSettingsPageModel::LoadState::Failed);
        closeAlerts(&failed);
        QVERIFY(!captureThemed(&failed, u"proxy-load-failed"_s, dark, QSize(740, 520)).isEmpty());
    }
};

VELMORA_TEST(TestProxyPage)
#include "tst_proxypage.moc"
