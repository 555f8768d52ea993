/*
 * Tests RefundWebhookView and RefundWebhookModel for card 5 against a fake server that reads and
 * saves the configuration on one path. A stored configuration also has test and delete routes
 * under its id. init starts a fresh fixture and accepts every PUT, and each test routes the GET
 * itself: Null for no configuration, storedHook for a stored one, or a lambda that fails until
 * told otherwise. Page tests settle the view and wait for isLoaded, while model tests await load,
 * save, test and remove directly and read the alert left behind.
 */
#include "CardsFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/Cards/RefundWebhookModel.h"
#include "UI/Cards/RefundWebhookView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCards.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSecureInput.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormTextArea.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The path for card 5, used for both the GET and the PUT of the configuration.
const auto kPath = u"/api/v1/custom-webhooks/card/5"_s;

// Headers are listed b before a so storedConfiguration can check they are shown sorted; GET and
// is_active 0 check the method and switch mapping.
QJsonObject storedHook()
{
    return QJsonObject{{"id", 31},
                       {"name", "月卡退款"},
                       {"webhook_url", "https://hooks.example.com/refund"},
                       {"http_method", "GET"},
                       {"headers", QJsonObject{{"b", "2"}, {"a", "1"}}},
                       {"secret", "s3cret"},
                       {"is_active", 0}};
}

// A Null data value means the card has no stored configuration.
FakeServer::Response hookReply(const QJsonValue &data)
{
    return FakeServer::Response::json(QJsonObject{{"success", true}, {"data", data}});
}

} // namespace

// The refund webhook page and its model against the fake server.
class TestWebhookPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardsFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<CardsFixture>();
        QVERIFY(f->start());
        f->server.route("PUT", kPath, CardsFixture::ok());
    }
    void cleanup() { f.reset(); }

    void noConfigurationShowsDefaults()
    {
        f->server.route("GET", kPath, hookReply(QJsonValue::Null));
        RefundWebhookView page(5, u"月卡"_s);
        ScreenTest::settle(&page);
        QTRY_VERIFY(page.model()->isLoaded());
        QCOMPARE(page.nameField()->text(), u"退款通知"_s);
        QCOMPARE(page.methodField()->selection().toString(), u"POST"_s);
        QCOMPARE(page.headersField()->text(), u"{}"_s);
        QVERIFY(page.activeSwitch()->isOn());
        QVERIFY(!page.actionsRow()->isVisible());
        QVERIFY(page.saveButton()->isEnabled());
        // Test and delete need a stored configuration.
        awaitTask(page.model()->test());
        awaitTask(page.model()->remove());
        QCOMPARE(f->server.requests().size(), 1);
    }

    void storedConfiguration()
    {
        f->server.route("GET", kPath, hookReply(storedHook()));
        RefundWebhookView page(5, u"月卡"_s);
        ScreenTest::settle(&page);
        QTRY_VERIFY(page.model()->isLoaded());
        QCOMPARE(page.methodField()->selection().toString(), u"POST"_s); // "GET" is not offered
        // The stored headers are shown with keys sorted and four-space indentation.
        QCOMPARE(page.headersField()->text(), u"{\n    \"a\": \"1\",\n    \"b\": \"2\"\n}"_s);
        // is_active 0 leaves the switch off.
        QVERIFY(!page.activeSwitch()->isOn());
        QVERIFY(page.actionsRow()->isVisible());
        // The communication key stays masked until revealed.
        QCOMPARE(page.secretField()->text(), u"s3cret"_s);
        QCOMPARE(page.secretField()->lineEdit()->echoMode(), QLineEdit::Password);
        page.secretField()->setRevealed(true);
        QCOMPARE(page.secretField()->lineEdit()->echoMode(), QLineEdit::Normal);
    }

    // After a failed load, Save waits until "重试" brings the stored configuration.
    void failedLoadKeepsSaveDisabled()
    {
        bool fail = true;
        f->server.route("GET", kPath, [&](const FakeServer::Request &) {
            return fail ? FakeServer::Response::json(QJsonObject{{"detail", "网关错误"}}, 502) : hookReply(storedHook());
        });
        RefundWebhookView page(5, u"月卡"_s);
        ScreenTest::settle(&page);
        QTRY_VERIFY(page.loadFailedRow()->isVisible());
        QTRY_VERIFY(!openAlerts(&page).isEmpty());
        QCOMPARE(openAlerts(&page).first()->text(), u"加载失败"_s);
        // The alerts are closed before the checks that follow.
        closeAlerts(&page);
        QVERIFY(!page.saveButton()->isEnabled());
        QVERIFY(!page.urlField()->isEnabled());
        // A save after a failed load sends no PUT.
        awaitTask(page.model()->save());
        QCOMPARE(f->server.requestsTo("PUT", kPath).size(), 0);

        fail = false;
        // Retry reloads; with fail now false the stored configuration arrives and Save is enabled.
        QTest::mouseClick(page.retryButton(), Qt::LeftButton);
        QTRY_VERIFY(page.model()->isLoaded());
        QVERIFY(!page.loadFailedRow()->isVisible());
        QVERIFY(page.saveButton()->isEnabled());
        QCOMPARE(page.urlField()->text(), u"https://hooks.example.com/refund"_s);
        // The save sends the url and secret loaded by the retry.
        awaitTask(page.model()->save());
        const QList<QJsonObject> bodies = f->bodies("PUT", kPath);
        QCOMPARE(bodies.size(), 1);
        QCOMPARE(bodies.first().value("webhook_url").toString(), u"https://hooks.example.com/refund"_s);
        QCOMPARE(bodies.first().value("secret").toString(), u"s3cret"_s);
        QCOMPARE(page.model()->alert()->title, u"已保存"_s);
        QCOMPARE(page.model()->alert()->message, u"退款通知配置已保存"_s);
    }

    void saveChecks_data()
    {
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("title");
        // Header errors are reported before the blank address.
        QTest::newRow("array headers before empty address") << u"[1]"_s << u"  "_s << u"请求头格式错误"_s;
        QTest::newRow("not json") << u"X-Token: 1"_s << u"https://a.example/refund"_s << u"请求头格式错误"_s;
        QTest::newRow("blank address") << u"{}"_s << u" \t"_s << u"请填写地址"_s;
        // Blank headers save as an empty object.
        QTest::newRow("blank headers are an empty object") << u" \n "_s << u"https://a.example/refund"_s
                                                           << u"已保存"_s;
    }
    void saveChecks()
    {
        QFETCH(QString, headers);
        QFETCH(QString, url);
        QFETCH(QString, title);
        f->server.route("GET", kPath, hookReply(QJsonValue::Null));
        RefundWebhookModel model(5, u"月卡"_s);
        awaitTask(model.load());
        API::RefundWebhook cfg = model.config();
        cfg.headers = headers;
        cfg.url = url;
        // A blank name is sent as the card name followed by 退款通知, as the check on the body below
        // shows.
        cfg.name = u"  "_s;
        model.setConfig(cfg);
        awaitTask(model.save());
        QCOMPARE(model.alert()->title, title);
        if (title == u"请求头格式错误"_s)
            QCOMPARE(model.alert()->message, u"请求头必须是 JSON 对象，例如 {\"X-Token\":\"xxx\"}"_s);
        const QList<QJsonObject> bodies = f->bodies("PUT", kPath);
        // A PUT is sent only when the save succeeds.
        QCOMPARE(bodies.size(), title == u"已保存"_s ? 1 : 0);
        if (!bodies.isEmpty()) {
            QCOMPARE(bodies.first().value("headers").toObject(), QJsonObject());
            QCOMPARE(bodies.first().value("name").toString(), u"月卡退款通知"_s);
            // With no stored configuration the body carries no id.
            QVERIFY(!bodies.first().contains("id"));
        }
    }

    void testAndDeleteWithId()
    {
        f->server.route("GET", kPath, hookReply(storedHook()));
        f->server.route("POST", "/api/v1/custom-webhooks/31/test",
                        FakeServer::Response::json(QJsonObject{{"success", true}}));
        // The delete is refused with a message that the alert must show.
        f->server.route("DELETE", "/api/v1/custom-webhooks/31", CardsFixture::refused(u"正在使用"_s));
        RefundWebhookModel model(5, u"月卡"_s);
        awaitTask(model.load());
        awaitTask(model.test());
        QCOMPARE(model.alert()->title, u"测试已发送"_s);
        QCOMPARE(model.alert()->message, u"测试已发送"_s);
        // The test request for hook 31 sends an empty JSON object.
        QCOMPARE(f->server.requestsTo("POST", "/api/v1/custom-webhooks/31/test").first().json().toObject(),
                 QJsonObject());
        awaitTask(model.remove());
        QCOMPARE(model.alert()->title, u"删除失败"_s);
        QCOMPARE(model.alert()->message, u"正在使用"_s);
        // After the refused delete the model still counts the configuration as stored.
        QVERIFY(model.isStored());
    }

    void clearTextNotes()
    {
        f->server.route("GET", kPath, hookReply(QJsonValue::Null));
        RefundWebhookView page(5, u"月卡"_s);
        ScreenTest::settle(&page);
        QTRY_VERIFY(page.model()->isLoaded());
        QVERIFY(!page.urlClearTextNote()->isVisible());
        // An http address on hooks.example.com shows the note.
        page.urlField()->lineEdit()->insert(u"http://hooks.example.com/refund"_s);
        QVERIFY(page.urlClearTextNote()->isVisible());
        page.urlField()->lineEdit()->selectAll();
        page.urlField()->lineEdit()->insert(u"http://10.0.0.8/refund"_s);
        QVERIFY(!page.urlClearTextNote()->isVisible());
    }
};

VELMORA_TEST(TestWebhookPage)
#include "tst_webhookpage.moc"
