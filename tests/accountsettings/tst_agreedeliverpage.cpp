/*
 * Drives the deliver-after-agreement settings, both AgreeDeliverModel directly and
 * AgreeDeliverView with its widgets, against a fresh fake server per test. init accepts every PUT
 * and serves a default pickup-URL suggestion. Each test routes the settings GET itself, usually
 * through loaded when it only needs the model. The tests pin how saving validates and trims, when
 * the suggestion row and its warning show, that a failed suggestion stays silent, and that a
 * failed load blocks Save until a retry.
 */
#include "AccountSettingsFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/Accounts/AgreeDeliverModel.h"
#include "UI/Form/AccountLoadFailedRow.h"
#include "UI/Accounts/AgreeDeliverView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormText.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const auto kPath = u"/api/v1/agree-deliver/shop-1"_s;
const auto kSuggestion = u"/api/v1/agree-deliver/pickup-url/suggestion"_s;

} // namespace

// The deliver-after-agreement page and its model against the fake server.
class TestAgreeDeliverPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<AccountSettingsFixture> f;

    // The GET is routed before the model exists because the model reads it during load. The model
    // is returned only after that load has finished.
    std::unique_ptr<AgreeDeliverModel> loaded(const QJsonObject &data)
    {
        f->server.route("GET", kPath, AccountSettingsFixture::envelope(data));
        auto model = std::make_unique<AgreeDeliverModel>(u"shop-1"_s);
        awaitTask(model->load());
        return model;
    }

private Q_SLOTS:
    void init()
    {
        // Each test gets a new fixture, so routes and logged requests from one test never reach
        // the next.
        f = std::make_unique<AccountSettingsFixture>();
        QVERIFY(f->start());
        f->server.route("PUT", kPath, FakeServer::Response::json(QJsonObject{{"success", true}}));
        f->server.route("GET", kSuggestion,
                        AccountSettingsFixture::envelope({{"pickup_url", "http://10.0.0.2:8000/pickup"},
                                                          {"warning", u"仅局域网可访问"_s}}));
    }
    void cleanup() { f.reset(); }

    void save_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("hint"); // empty: saved
        QTest::addColumn<QJsonObject>("body");
        // Whitespace-only texts are sent as JSON null, not as empty strings.
        QTest::newRow("off, blanks sent as null")
            << false << u" \n \n"_s << u" \t"_s << QString()
            << QJsonObject{{"enabled", false}, {"notify_message", QJsonValue::Null}, {"pickup_url", QJsonValue::Null}};
        QTest::newRow("on, trimmed")
            << true << u"\n 点同意领取 \n"_s << u" HTTP://a.example/p\t"_s << QString()
            << QJsonObject{{"enabled", true}, {"notify_message", u"点同意领取"_s}, {"pickup_url", "HTTP://a.example/p"}};
        // The scheme check runs whether or not the feature is on. An empty address is refused only
        // when the feature is on.
        QTest::newRow("prefix checked also when off")
            << false << QString() << u"ftp://a.example"_s << u"提货 URL 必须以 http:// 或 https:// 开头"_s
            << QJsonObject{};
        QTest::newRow("on without an address") << true << u"hi"_s << u"  "_s << u"开启时提货 URL 不能为空"_s
                                               << QJsonObject{};
    }
    void save()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, message);
        QFETCH(QString, url);
        QFETCH(QString, hint);
        QFETCH(QJsonObject, body);
        auto model = loaded(QJsonObject{});
        model->setEnabled(enabled);
        model->setMessage(message);
        model->setUrl(url);
        awaitTask(model->save());
        // A rejected save shows the hint and sends no PUT at all.
        if (!hint.isEmpty()) {
            QCOMPARE(model->alert()->title, u"提示"_s);
            QCOMPARE(model->alert()->message, hint);
            QCOMPARE(f->server.requestsTo("PUT", kPath).size(), 0);
            return;
        }
        QCOMPARE(model->alert()->title, u"已保存"_s);
        QCOMPARE(model->alert()->message, u"同意后发货配置已保存"_s);
        // Exactly one PUT reached the server, and it carried only these three keys.
        QCOMPARE(f->bodies("PUT", kPath), QList<QJsonObject>{body});
        QCOMPARE(model->url(), url); // the field keeps the text as typed
        QCOMPARE(model->message(), message);
    }

    void suggestionRules_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("warned");
        QTest::newRow("address and warning") << u"http://h/p"_s << u"注意"_s << true << true;
        QTest::newRow("address only") << u"http://h/p"_s << QString() << true << false;
        // A warning shows only next to an offered address. Without an address, neither the button,
        // the text nor the warning appears.
        QTest::newRow("warning without address") << QString() << u"注意"_s << false << false;
    }
    void suggestionRules()
    {
        QFETCH(QString, url);
        QFETCH(QString, warning);
        QFETCH(bool, offered);
        QFETCH(bool, warned);
        f->server.route("GET", kSuggestion, AccountSettingsFixture::envelope({{"pickup_url", url}, {"warning", warning}}));
        f->server.route("GET", kPath, AccountSettingsFixture::envelope({}));
        AgreeDeliverView page(u"shop-1"_s);
        page.show();
        // The view asks for the suggestion after show, so the test waits for the answer before
        // checking what is visible.
        QTRY_VERIFY(page.model()->suggestion().has_value());
        QCOMPARE(!page.suggestionButton()->isHidden(), offered);
        QCOMPARE(!page.suggestionText()->isHidden(), offered);
        QCOMPARE(!page.suggestionWarning()->isHidden(), warned);
        if (offered) {
            // Taking the suggestion only fills the URL field; nothing is saved until Save.
            page.suggestionButton()->click();
            QCOMPARE(page.urlField()->text(), url);
            QCOMPARE(f->server.requestsTo("PUT", kPath).size(), 0);
        }
    }

    // A refused suggestion leaves no suggestion and raises no alert, and it does not stop the
    // settings from loading.
    void failedSuggestionIsSilent()
    {
        f->server.route("GET", kSuggestion, AccountSettingsFixture::refused(u"无"_s));
        auto model = loaded({{"enabled", true}, {"pickup_url", "https://a/p"}});
        QVERIFY(model->isLoaded());
        QVERIFY(!model->suggestion());
        QVERIFY(!model->alert());
    }

    void requiredMarkFollowsTheSwitch()
    {
        f->server.route("GET", kPath, AccountSettingsFixture::envelope({}));
        AgreeDeliverView page(u"shop-1"_s);
        page.show();
        QTRY_VERIFY(page.model()->isLoaded());
        QVERIFY(!page.urlRow()->isRequired());
        // Clicking the switch turns the feature on, and the URL row becomes marked required. This
        // matches the save rule that needs an address only when the feature is on.
        page.enabledSwitch()->toggle()->click();
        QVERIFY(page.model()->isEnabled());
        QVERIFY(page.urlRow()->isRequired());
    }

    // A failed load still asks for the suggestion; Save stays off until a
    // retry loads the settings.
    void failedLoadThenRetry()
    {
        f->server.route("GET", kPath, AccountSettingsFixture::refused(u"服务忙"_s));
        AgreeDeliverView page(u"shop-1"_s);
        page.show();
        QTRY_COMPARE(page.model()->loadState(), AccountSettingsPageModel::LoadState::Failed);
        QTRY_VERIFY(page.model()->suggestion().has_value());
        QTRY_COMPARE(openAlerts(&page).size(), 1);
        QCOMPARE(openAlerts(&page).first()->text(), u"加载失败"_s);
        closeAlerts(&page);
        // Save is disabled, and calling save on the model directly also sends nothing while the
        // settings are not loaded.
        QVERIFY(!page.saveButton()->isEnabled());
        awaitTask(page.model()->save());
        QCOMPARE(f->server.requestsTo("PUT", kPath).size(), 0);

        f->server.route("GET", kPath, AccountSettingsFixture::envelope({{"enabled", true}, {"notify_message", "hi"},
                                                                        {"pickup_url", "https://a/p"}}));
        page.loadFailedRow()->retryButton()->click();
        QTRY_VERIFY(page.model()->isLoaded());
        QVERIFY(page.saveButton()->isEnabled());
        QCOMPARE(page.urlField()->text(), u"https://a/p"_s);
        // The retry reloads only the settings; the suggestion is not fetched again, so one request
        // was made in total.
        QCOMPARE(f->server.requestCount(kSuggestion), 1);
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
        f->server.route("GET", kPath, AccountSettingsFixture::envelope(
                                          {{"enabled", true}, {"notify_message", u"亲，点击链接并点「同意」即可领取"_s}}));
        AgreeDeliverView page(u"shop-1"_s);
        page.show();
        // Waiting for the suggestion puts it in the captured image. Each row captures the page in
        // the light or dark theme at 740 by 620.
        QTRY_VERIFY(page.model()->suggestion().has_value());
        QVERIFY(!captureThemed(&page, u"agree-deliver"_s, dark, QSize(740, 620)).isEmpty());
    }
};

VELMORA_TEST(TestAgreeDeliverPage)
#include "tst_agreedeliverpage.moc"
