/*
 * Drives the automatic rating page and its model against the fake server that the account settings
 * fixture starts. The view loads its config by itself when it is built, so every test routes the
 * GET answer first and then builds and shows the view. The data-driven cases pin three things: how
 * server answers map to a loaded or failed state, which enabled or source combinations a save
 * refuses before any request, and the flat body a save sends. Alerts opened by the page are closed
 * at the end of each case so that none carries over into the next row.
 */
#include "AccountSettingsFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/Accounts/AutoRateModel.h"
#include "UI/Form/AccountLoadFailedRow.h"
#include "UI/Accounts/AutoRateView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCards.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormTextArea.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The same path serves both the GET that loads the config and the PUT that saves it.
const auto kAutoratepagePath = u"/api/v1/auto-rate/shop-1"_s;

} // namespace

// The automatic rating page and its model against the fake server.
class TestAutoRatePage : public QObject
{
    Q_OBJECT

    std::unique_ptr<AccountSettingsFixture> f;

    // The GET route has to be in place before the view is built, because the view starts its load
    // without any call from the test.
    std::unique_ptr<AutoRateView> page(const QByteArray &answer)
    {
        f->server.route("GET", kAutoratepagePath, FakeServer::Response::json(answer));
        auto view = std::make_unique<AutoRateView>(u"shop-1"_s);
        view->show();
        return view;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<AccountSettingsFixture>();
        QVERIFY(f->start());
        // Every test gets a PUT that succeeds, so a save is refused only by the model's own checks
        // and never by the server.
        f->server.route("PUT", kAutoratepagePath, FakeServer::Response::json(QJsonObject{{"success", true}}));
    }
    void cleanup() { f.reset(); }

    // Missing data, non-object data and an unknown rate_type all load without an alert and fall
    // back to the text source. A refusal shows the load-failure alert, and the server's message is
    // used as its informative text when one is given.
    void load_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("alert"); // empty: loaded without one
        QTest::addColumn<QString>("type");
        QTest::newRow("no data") << QByteArray(R"({"success": true})") << QString() << u"text"_s;
        QTest::newRow("data not an object") << QByteArray(R"({"success": true, "data": [1]})") << QString()
                                            << u"text"_s;
        QTest::newRow("type image") << QByteArray(R"({"data": {"rate_type": "image", "enabled": 2}})") << QString()
                                    << u"text"_s;
        QTest::newRow("type api") << QByteArray(R"({"data": {"rate_type": "api"}})") << QString() << u"api"_s;
        // Without a message, the informative text repeats the alert title.
        QTest::newRow("refused without message") << QByteArray(R"({"success": false})") << u"加载失败"_s
                                                 << u"text"_s;
        QTest::newRow("refused with message") << QByteArray(R"({"success": false, "message": "无权限"})")
                                              << u"无权限"_s << u"text"_s;
    }
    void load()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, alert);
        QFETCH(QString, type);
        auto view = page(answer);
        // The test waits only for loading to stop, so the same check covers both the success and
        // the failure rows.
        QTRY_VERIFY(!view->model()->isLoading());
        QCOMPARE(view->model()->config().type, type);
        if (alert.isEmpty()) {
            QVERIFY(view->model()->isLoaded());
            QCOMPARE(openAlerts(view.get()).size(), 0);
            QVERIFY(view->saveButton()->isEnabled());
            QVERIFY(view->loadFailedRow()->isHidden());
            return;
        }
        // On failure there is exactly one alert, the save button is off and the retry row shows.
        // The alert is closed before returning so it cannot leak into the next data row.
        QTRY_COMPARE(openAlerts(view.get()).size(), 1);
        QCOMPARE(openAlerts(view.get()).first()->text(), u"加载失败"_s);
        QCOMPARE(openAlerts(view.get()).first()->informativeText(), alert);
        QVERIFY(!view->saveButton()->isEnabled());
        QVERIFY(!view->loadFailedRow()->isHidden());
        closeAlerts(view.get());
    }

    // Only an enabled config is validated. A text of line breaks alone counts as empty for the
    // text source, while spaces plus a tab count as empty for the API address. A lone line break
    // in the address is accepted, and 201 characters of text still save, so no length limit
    // applies here.
    void validation_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("apiUrl");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::newRow("off, empty text") << false << u"text"_s << QString() << QString() << QString();
        QTest::newRow("off, api without address") << false << u"api"_s << QString() << QString() << QString();
        QTest::newRow("on, only line breaks") << true << u"text"_s << u"\n\n"_s << QString() << u"请填写评价内容"_s;
        QTest::newRow("on, text") << true << u"text"_s << u" 好评 "_s << QString() << QString();
        QTest::newRow("on, api blanks") << true << u"api"_s << u"固定"_s << u" \t"_s << u"请填写 API 地址"_s;
        QTest::newRow("on, api line break") << true << u"api"_s << QString() << u"\n"_s << QString();
        QTest::newRow("on, api keeps the fixed text") << true << u"api"_s << u"固定文字"_s
                                                      << u"https://a.example/rate"_s << QString();
        QTest::newRow("over the counter") << true << u"text"_s << QString(201, u'赞') << QString() << QString();
    }
    void validation()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(QString, apiUrl);
        QFETCH(QString, refusal);
        // A success with no data leaves the model loaded with its defaults; the config is set only
        // after the load ends so the load cannot overwrite it.
        f->server.route("GET", kAutoratepagePath, FakeServer::Response::json(QJsonObject{{"success", true}}));
        AutoRateModel model(u"shop-1"_s);
        awaitTask(model.load());
        model.setConfig(API::AutoRateConfig{enabled, type, text, apiUrl});
        awaitTask(model.save());
        // A refused save names the source in its message and sends no PUT at all.
        if (!refusal.isEmpty()) {
            QCOMPARE(model.alert()->title, refusal);
            QCOMPARE(model.alert()->message, type == "api"_L1 ? u"API 来源需要填写接口地址"_s
                                                               : u"固定文字来源需要填写评价内容"_s);
            QCOMPARE(f->server.requestsTo("PUT", kAutoratepagePath).size(), 0);
            return;
        }
        QCOMPARE(model.alert()->title, u"已保存"_s);
        QCOMPARE(model.alert()->message, u"自动评价配置已保存"_s);
        // Flat, all four keys, nothing trimmed.
        QCOMPARE(f->bodies("PUT", kAutoratepagePath).value(0),
                 (QJsonObject{{"enabled", enabled}, {"rate_type", type}, {"text_content", text}, {"api_url", apiUrl}}));
    }

    // The source row is marked required exactly while rating is on.
    void requiredFollowsTheSwitch()
    {
        // The config starts disabled, so no row is required until the switch is clicked.
        auto view = page(R"({"data": {"enabled": false, "text_content": "好"}})");
        QTRY_VERIFY(view->model()->isLoaded());
        QVERIFY(!view->textRow()->isRequired());
        view->enabledSwitch()->toggle()->click();
        QVERIFY(view->textRow()->isRequired());
        // The second type card picks the API source, which hides the text row and shows the
        // address row.
        QTest::mouseClick(view->typeCards(), Qt::LeftButton, {}, view->typeCards()->cardRect(1).center());
        QVERIFY(view->textRow()->isHidden());
        QVERIFY(!view->apiRow()->isHidden());
        QVERIFY(view->apiRow()->isRequired());
        // Turning rating off again clears the required mark on both rows.
        view->enabledSwitch()->toggle()->click();
        QVERIFY(!view->apiRow()->isRequired());
        QVERIFY(!view->textRow()->isRequired());
    }

    void failedLoadThenRetry()
    {
        // A 502 with a body that lacks success and data makes the load fail.
        f->server.route("GET", kAutoratepagePath, FakeServer::Response::json(QJsonObject{{"detail", "boom"}}, 502));
        AutoRateView view(u"shop-1"_s);
        view.show();
        QTRY_COMPARE(view.model()->loadState(), AccountSettingsPageModel::LoadState::Failed);
        QTRY_COMPARE(openAlerts(&view).size(), 1);
        closeAlerts(&view);
        QVERIFY(!view.saveButton()->isEnabled());
        // Calling save on the model directly, bypassing the disabled button, still sends nothing
        // while the load has failed.
        awaitTask(view.model()->save());
        QCOMPARE(f->server.requestsTo("PUT", kAutoratepagePath).size(), 0);

        // The new route must be in place before the retry click, because the retry issues a fresh
        // GET.
        f->server.route("GET", kAutoratepagePath, FakeServer::Response::json(QJsonObject{
                                          {"success", true},
                                          {"data", QJsonObject{{"enabled", true}, {"rate_type", "api"},
                                                               {"api_url", "https://erp.example/rate"}}}}));
        view.loadFailedRow()->retryButton()->click();
        QTRY_VERIFY(view.model()->isLoaded());
        QVERIFY(view.saveButton()->isEnabled());
        QCOMPARE(view.apiUrlField()->text(), u"https://erp.example/rate"_s);
        view.saveButton()->click();
        QTRY_COMPARE(f->server.requestsTo("PUT", kAutoratepagePath).size(), 1);
        // The server sent no text_content, so the save sends an empty string for it, with all four
        // keys present.
        QCOMPARE(f->bodies("PUT", kAutoratepagePath).first(),
                 (QJsonObject{{"enabled", true}, {"rate_type", "api"}, {"text_content", ""},
                              {"api_url", "https://erp.example/rate"}}));
        // The success alert is closed so it does not remain open after the test.
        QTRY_COMPARE(openAlerts(&view).size(), 1);
        closeAlerts(&view);
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("failed");
        QTest::newRow("light") << false << false;
        QTest::newRow("dark") << true << false;
        QTest::newRow("load failed light") << false << true;
        QTest::newRow("load failed dark") << true << true;
    }
    void screenshots()
    {
        QFETCH(bool, dark);
        QFETCH(bool, failed);
        // The failed case uses a refusal with a message, so the retry row appears in the picture.
        auto view = page(failed ? QByteArray(R"({"success": false, "message": "账号未登录，无法读取配置"})")
                                : QByteArray(R"({"data": {"enabled": true, "text_content": "不错的买家，交易愉快！"}})"));
        QTRY_VERIFY(!view->model()->isLoading());
        // Any load alert is closed before capture so that only the page itself is photographed.
        closeAlerts(view.get());
        QVERIFY(!captureThemed(view.get(), failed ? u"auto-rate-load-failed"_s : u"auto-rate"_s, dark, QSize(740, 500))
                     .isEmpty());
    }
};

VELMORA_TEST(TestAutoRatePage)
#include "tst_autoratepage.moc"
