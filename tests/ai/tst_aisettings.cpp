/*
 * Tests the AI reply settings model and view against a fake server. Init routes two channels, an
 * empty delivery-block rule list, the settings PUT and the reply-test POST; each test then adds
 * the settings GET it needs. The static checks of AISettingsModel (missingItems, promptsProblem,
 * prepareForSave and creditHint) are table-driven and make no server call. Model tests load
 * through loaded() and then inspect the settings or the PUT bodies the fixture recorded. View
 * tests show an AISettingsView, wait for isLoaded, drive buttons and keys, and count requests to
 * prove what was sent and in which order.
 */
#include "AIFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/Accounts/AISettingsModel.h"
#include "UI/Accounts/AISettingsView.h"
#include "UI/Form/AccountLoadFailedRow.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInfoRow.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormPathBox.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSecureInput.h"
#include "UI/Form/FormSelect.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Form/FormToggleRow.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Both paths are for account shop-1, the id that every model and view here is made with.
const auto kAISettingsPath = u"/api/v1/ai-reply-settings/shop-1"_s;
const auto kAIRulesPath = u"/api/v1/cookies/shop-1/delivery-block-rules"_s;

// Address, key and model are filled here, so only the prompts and the time window vary between the
// prepareForSave rows.
API::AISettings aiComplete()
{
    API::AISettings st;
    st.baseUrl = u"https://a.example/v1"_s;
    st.apiKey = u"sk-1"_s;
    st.modelName = u"qwen-plus"_s;
    return st;
}

} // namespace

// The AI reply settings page and its rules.
class TestAISettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<AIFixture> f;

    void routeSettings(const QJsonObject &settings)
    {
        // Adds success: true to the given fields. Routing again after a failing route makes the
        // next load succeed, which failedLoadKeepsBothButtonsOff relies on.
        QJsonObject o = settings;
        o.insert("success", true);
        f->server.route("GET", kAISettingsPath, FakeServer::Response::json(o));
    }

    std::unique_ptr<AISettingsModel> loaded(const QJsonObject &settings)
    {
        // Waits for the load, so callers get a model that is already loaded against the channels
        // and rules routed in init.
        routeSettings(settings);
        auto model = std::make_unique<AISettingsModel>(u"shop-1"_s);
        awaitTask(model->load());
        return model;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<AIFixture>();
        QVERIFY(f->start());
        // Channel 1 is the default chat channel and has its own key. Channel 2 has an empty
        // default model name, and the channel round-trip test relies on that.
        f->routeChannels(QJsonArray{
            AIFixture::channel(1, u"主通道"_s, {{"is_default_chat", true}, {"api_key", "sk-channel"}}),
            AIFixture::channel(2, u"空模型"_s, {{"default_model_name", ""}})});
        // Tests that need a credit rule route their own list before loading.
        f->server.route("GET", kAIRulesPath, AIFixture::ok({{"data", QJsonArray{}}}));
        f->server.route("PUT", kAISettingsPath, AIFixture::ok());
        f->server.route("POST", u"/api/v1/ai-reply-test/shop-1"_s, AIFixture::ok({{"message", "一切正常"}}));
    }
    void cleanup() { f.reset(); }

    void missingItems_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("complete") << u"openai_compatible"_s << u"https://a"_s << u"k"_s << u"m"_s << QStringList{};
        // A space, a tab and an ideographic space all count as blank, so all three items are
        // reported, in the order address, key, model.
        QTest::newRow("all blank") << u"openai_compatible"_s << u" "_s << u"\t"_s << u"\u3000"_s
                                   << QStringList{u"API地址"_s, u"API Key"_s, u"模型名称"_s};
        QTest::newRow("key only") << u"gemini"_s << u"https://a"_s << QString() << u"m"_s << QStringList{u"API Key"_s};
        // For dashscope_app no model is required, but an address that still holds {app_id}, or
        // that lacks /apps/, is reported under the app-address item. An empty address is reported
        // under the plain address item instead.
        QTest::newRow("app with placeholder, no model")
            << u"dashscope_app"_s << u"https://d/api/v1/apps/{app_id}/completion"_s << u"k"_s << QString()
            << QStringList{u"DashScope应用地址"_s};
        QTest::newRow("app without /apps/") << u"dashscope_app"_s << u"https://d/api/v1/x"_s << u"k"_s << u"m"_s
                                            << QStringList{u"DashScope应用地址"_s};
        QTest::newRow("app address finished") << u"dashscope_app"_s << u"https://d/api/v1/apps/abc/completion"_s
                                              << u"k"_s << QString() << QStringList{};
        QTest::newRow("app with empty address") << u"dashscope_app"_s << QString() << u"k"_s << QString()
                                                << QStringList{u"API地址"_s};
    }
    void missingItems()
    {
        QFETCH(QString, provider);
        QFETCH(QString, address);
        QFETCH(QString, key);
        QFETCH(QString, model);
        QFETCH(QStringList, missing);
        API::AISettings st;
        st.providerType = provider;
        st.baseUrl = address;
        st.apiKey = key;
        st.modelName = model;
        QCOMPARE(AISettingsModel::missingItems(st), missing);
    }

    void prepareForSave_data()
    {
        QTest::addColumn<QString>("prompts");
        QTest::addColumn<bool>("limit");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("sentPrompts");
        QTest::addColumn<QString>("sentStart");
        QTest::addColumn<QString>("sentEnd");
        // Error texts are compared whole, so any change of wording fails these rows.
        const QString jsonError = u"自定义提示词必须是 JSON 对象，例如 {\"default\": \"...\"}；不需要请清空"_s;
        // Valid JSON that is not an object is refused with the object message rather than a
        // position.
        QTest::newRow("an array is refused") << u"[1,2]"_s << false << u"09:00"_s << u"18:00"_s << jsonError
                                             << QString() << QString() << QString();
        QTest::newRow("not JSON") << u"{default: 1}"_s << false << u"09:00"_s << u"18:00"_s
                                  << u"自定义提示词第 1 行第 2 列：这里应是用英文双引号括起来的键，或对象结尾的 }。不需要请清空"_s
                                  << QString() << QString() << QString();
        QTest::newRow("blanks become empty") << u" \n\t "_s << false << u"09:00"_s << u"18:00"_s << QString()
                                             << QString() << QString() << QString();
        QTest::newRow("an object is trimmed") << u"\n {\"a\": 1} \n"_s << false << u"09:00"_s << u"18:00"_s
                                              << QString() << u"{\"a\": 1}"_s << QString() << QString();
        // With the window on, equal start and end times are refused, while 22:00 to 06:00 is kept
        // because it runs over midnight.
        QTest::newRow("equal ends refused") << QString() << true << u"08:00"_s << u"08:00"_s
                                            << u"启用时间段的开始和结束不能相同"_s << QString() << QString()
                                            << QString();
        QTest::newRow("across midnight kept") << QString() << true << u"22:00"_s << u"06:00"_s << QString()
                                              << QString() << u"22:00"_s << u"06:00"_s;
        // With the window off, the times are sent empty, even equal ones that would be refused
        // when on.
        QTest::newRow("window off sends empty times") << QString() << false << u"08:00"_s << u"08:00"_s << QString()
                                                      << QString() << QString() << QString();
    }
    // The custom prompts are checked as typed: where the JSON goes wrong,
    // as the line and column of the text in the field.
    void promptsProblemSaysWhere_data()
    {
        QTest::addColumn<QString>("prompts");
        QTest::addColumn<QString>("where");
        QTest::newRow("empty is fine") << u"  "_s << QString();
        QTest::newRow("an object is fine") << u"{\"default\": \"你好\"}"_s << QString();
        // The missing colon follows "price" on the third line of the text.
        QTest::newRow("missing colon on line 3")
            << u"{\n  \"classify\": \"分类\",\n  \"price\" \"议价\"\n}"_s << u"第 3 行"_s;
        QTest::newRow("leading blank lines count") << u"\n\n{\"a\": 1,}"_s << u"第 3 行"_s;
        QTest::newRow("unterminated text") << u"{\"a\": \"没有结尾}"_s << u"第 1 行"_s;
        QTest::newRow("an array") << u"[1]"_s << u"JSON 对象"_s;
    }
    void promptsProblemSaysWhere()
    {
        QFETCH(QString, prompts);
        QFETCH(QString, where);
        const std::optional<QString> problem = AISettingsModel::promptsProblem(prompts);
        // A problem is expected exactly when a location text is given, and the message only needs
        // to contain it.
        QCOMPARE(problem.has_value(), !where.isEmpty());
        if (problem)
            QVERIFY2(problem->contains(where), qPrintable(*problem));
    }

    void prepareForSave()
    {
        QFETCH(QString, prompts);
        QFETCH(bool, limit);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, error);
        QFETCH(QString, sentPrompts);
        QFETCH(QString, sentStart);
        QFETCH(QString, sentEnd);
        API::AISettings st = aiComplete();
        st.customPrompts = prompts;
        // timeStart is preset to 01:00 so that each row shows it replaced by the chosen start or
        // cleared.
        st.timeStart = u"01:00"_s;
        const AISettingsModel::Prepared p = AISettingsModel::prepareForSave(
            st, limit, QTime::fromString(start, u"HH:mm"_s), QTime::fromString(end, u"HH:mm"_s));
        // No error compares as an empty string. When an error is expected, the sent fields are not
        // checked.
        QCOMPARE(p.error.value_or(QString()), error);
        if (!error.isEmpty())
            return;
        QCOMPARE(p.settings.customPrompts, sentPrompts);
        QCOMPARE(p.settings.timeStart, sentStart);
        QCOMPARE(p.settings.timeEnd, sentEnd);
    }

    void prepareRefusesMissingOnlyWhenOn()
    {
        // Default settings with no key may be saved while switched off. Once enabled, the save is
        // refused and the message names the missing address and key, joined by "、".
        API::AISettings st;
        st.apiKey.clear();
        QVERIFY(!AISettingsModel::prepareForSave(st, false, QTime(9, 0), QTime(18, 0)).error);
        st.enabled = true;
        QCOMPARE(AISettingsModel::prepareForSave(st, false, QTime(9, 0), QTime(18, 0)).error.value_or(QString()),
                 u"请先补全：API地址、API Key"_s);
    }

    void creditHint_data()
    {
        QTest::addColumn<bool>("check");
        QTest::addColumn<int>("rule"); // -1 unknown, 0 off, 1 on
        QTest::addColumn<bool>("warning");
        // The warning starts with ⚠️ and appears only when the check is on and the account's rule
        // is known to be off. An unknown rule gives no warning.
        QTest::newRow("on, rule off") << true << 0 << true;
        QTest::newRow("on, rule on") << true << 1 << false;
        QTest::newRow("on, rule unknown") << true << -1 << false;
        QTest::newRow("off, rule off") << false << 0 << false;
    }
    void creditHint()
    {
        QFETCH(bool, check);
        QFETCH(int, rule);
        QFETCH(bool, warning);
        // Maps -1 to nullopt, and 0 or 1 to false or true.
        const std::optional<bool> enabled = rule < 0 ? std::nullopt : std::optional<bool>(rule == 1);
        QCOMPARE(AISettingsModel::creditHint(check, enabled).startsWith(u"⚠️"_s), warning);
    }

    void creditRuleFromTheAccount()
    {
        // Serves the buyer_credit_zero rule with enabled set to 0, which the model must report as
        // a known false.
        f->server.route("GET", kAIRulesPath,
                        AIFixture::ok({{"data", QJsonArray{QJsonObject{{"rule_code", "buyer_credit_zero"},
                                                                       {"enabled", 0}}}}}));
        auto model = loaded({{"credit_check_enabled", true}});
        QCOMPARE(model->creditRuleEnabled(), std::optional<bool>(false));
    }

    void accountWithoutOwnConnectionGetsTheDefaultChannel()
    {
        // Settings with only a model name and no channel or address: loading picks default channel
        // 1 and its key, but keeps the saved model name.
        auto model = loaded({{"model_name", "my-model"}});
        QCOMPARE(model->settings().channelId, std::optional<qint64>(1));
        QCOMPARE(model->settings().apiKey, u"sk-channel"_s);
        QCOMPARE(model->settings().modelName, u"my-model"_s);
        QVERIFY(model->usingChannel());
    }

    void ownAddressAndKeySurviveOpeningAndChannelRoundTrip()
    {
        // An own address and key mean that no channel is chosen on load.
        auto model = loaded({{"base_url", "https://own.example/v1"}, {"api_key", "sk-own"}, {"model_name", "own-m"}});
        QVERIFY(!model->settings().channelId);
        QVERIFY(!model->usingChannel());
        // The expected model and key after choosing channel 2 come from that channel as the
        // fixture builds it, because its own default model is empty.
        model->selectChannel(2);
        QCOMPARE(model->settings().modelName, u"qwen-plus"_s); // a channel without default model
        QCOMPARE(model->settings().apiKey, u"sk-test"_s);
        // Selecting 0 leaves the channel, and the account's own address, key and model come back
        // unchanged.
        model->selectChannel(0);
        QVERIFY(!model->settings().channelId);
        QCOMPARE(model->settings().baseUrl, u"https://own.example/v1"_s);
        QCOMPARE(model->settings().apiKey, u"sk-own"_s);
        QCOMPARE(model->settings().modelName, u"own-m"_s);
        awaitTask(model->save());
        // The first recorded PUT body has a null channel id, the own key and 14 fields in all.
        const QJsonObject body = f->bodies("PUT", kAISettingsPath).value(0);
        QVERIFY(body.value("ai_channel_id").isNull());
        QCOMPARE(body.value("api_key").toString(), u"sk-own"_s);
        QCOMPARE(body.size(), 14);
    }

    void switchingOnWithMissingItemsIsRefused()
    {
        auto model = loaded({{"base_url", "https://own.example/v1"}});
        // Switching on with the key missing is refused: enabled stays false and an alert names the
        // item to fill in.
        model->setEnabled(true);
        QVERIFY(!model->settings().enabled);
        QCOMPARE(model->alert()->title, u"AI 配置未填写完整"_s);
        QCOMPARE(model->alert()->message, u"请先补全：API Key"_s);
    }

    void providerChangeKeepsTypedAddress()
    {
        auto model = loaded({{"base_url", "https://own.example/v1"}, {"api_key", "k"}});
        // A typed address survives a provider change. An address equal to another provider's
        // default (anthropic here) is replaced by the new provider's default.
        model->changeProvider(u"gemini"_s);
        QCOMPARE(model->settings().baseUrl, u"https://own.example/v1"_s);
        API::AISettings st = model->settings();
        st.baseUrl = API::aiProviderDefaultURLs().value(u"anthropic"_s);
        model->setSettings(st);
        model->changeProvider(u"gemini"_s);
        QCOMPARE(model->settings().baseUrl, API::aiProviderDefaultURLs().value(u"gemini"_s));
    }

    void failedLoadKeepsBothButtonsOff()
    {
        // A 500 response makes the view show its load-failed row and leave save and test disabled.
        f->server.route("GET", kAISettingsPath, FakeServer::Response::json(QJsonObject{{"detail", "停机"}}, 500));
        AISettingsView view(u"shop-1"_s);
        view.show();
        QTRY_VERIFY(view.loadFailedRow() && view.loadFailedRow()->isVisibleTo(&view));
        QVERIFY(!view.saveButton()->isEnabled());
        QVERIFY(!view.testButton()->isEnabled());
        // Neither a click on the disabled test button nor Ctrl+S may send a PUT.
        QTest::mouseClick(view.testButton(), Qt::LeftButton);
        QTest::keyClick(&view, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f->count("PUT", kAISettingsPath), 0);
        // After a successful reload, both buttons are enabled again.
        routeSettings({{"base_url", "https://own.example/v1"}, {"api_key", "sk-own"}});
        awaitTask(view.model()->load());
        QVERIFY(view.saveButton()->isEnabled());
        QVERIFY(view.testButton()->isEnabled());
    }

    void promptsProblemShowsAsTyped()
    {
        routeSettings({{"base_url", "https://own.example/v1"}, {"api_key", "sk-own"}});
        AISettingsView view(u"shop-1"_s);
        view.show();
        QTRY_VERIFY(view.model()->isLoaded());
        QVERIFY(view.promptsProblem()->isHidden());
        view.promptsField()->setText(u"{\n  \"price\": \"议价\",\n}"_s);
        QVERIFY(!view.promptsProblem()->isHidden());
        QVERIFY2(view.promptsProblem()->text().startsWith(u"自定义提示词第 3 行"_s),
                 qPrintable(view.promptsProblem()->text()));
        view.promptsField()->setText(u"{\"price\": \"议价\"}"_s);
        QVERIFY(view.promptsProblem()->isHidden());
        QCOMPARE(f->count("PUT", kAISettingsPath), 0); // checked before any save
    }

    void escapeNeverSaves()
    {
        routeSettings({{"base_url", "https://own.example/v1"}, {"api_key", "sk-own"}});
        AISettingsView view(u"shop-1"_s);
        view.show();
        QTRY_VERIFY(view.model()->isLoaded());
        // The cancel and test buttons must be distinct widgets. Escape, pressed in a field and
        // then on the view, must send neither a PUT nor a test POST.
        QVERIFY(view.cancelButton() != static_cast<QWidget *>(view.testButton()));
        QTest::keyClick(view.modelField()->lineEdit(), Qt::Key_Escape);
        QTest::keyClick(&view, Qt::Key_Escape);
        // Lets any queued reaction to the keys run before the counts are read.
        QCoreApplication::processEvents();
        QCOMPARE(f->count("PUT", kAISettingsPath), 0);
        QCOMPARE(f->count("POST", u"/api/v1/ai-reply-test/shop-1"_s), 0);
    }

    void saveAndTestSavesThenTests()
    {
        routeSettings({{"base_url", "https://own.example/v1"}, {"api_key", "sk-own"}, {"ai_enabled", false}});
        AISettingsView view(u"shop-1"_s);
        view.show();
        QTRY_VERIFY(view.model()->isLoaded());
        QTest::mouseClick(view.testButton(), Qt::LeftButton);
        QTRY_COMPARE(f->count("POST", u"/api/v1/ai-reply-test/shop-1"_s), 1);
        QCOMPARE(f->count("PUT", kAISettingsPath), 1);
        // Save first, then the test.
        const QList<FakeServer::Request> &log = f->server.requests();
        // These hold the indices of the last matching PUT and test request in the log, and the PUT
        // must come before the test.
        qsizetype put = -1, test = -1;
        for (qsizetype i = 0; i < log.size(); ++i) {
            if (log[i].method == u"PUT"_s && log[i].path == kAISettingsPath)
                put = i;
            if (log[i].method == u"POST"_s && log[i].path.startsWith(u"/api/v1/ai-reply-test/"_s))
                test = i;
        }
        QVERIFY(put >= 0 && put < test);
        // The success alert carries the server's message and the view stays open. The alerts are
        // closed at the end.
        QTRY_VERIFY(view.model()->alert());
        QCOMPARE(view.model()->alert()->title, u"测试成功"_s);
        QCOMPARE(view.model()->alert()->message, u"一切正常"_s);
        QVERIFY(view.isVisible());
        aiCloseAlerts(&view);
    }

    // While 保存并测试连接 runs, 保存 stays disabled and neither the button,
    // Ctrl+S nor the model starts a second save of the record.
    void saveWaitsWhileATestRuns()
    {
        routeSettings({{"base_url", "https://own.example/v1"}, {"api_key", "sk-own"}, {"ai_enabled", false}});
        // The gate holds back the test response, so the test keeps running until gate->open().
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route("POST", u"/api/v1/ai-reply-test/shop-1"_s,
                        AIFixture::ok({{"message", "一切正常"}}).heldBy(gate));
        AISettingsView view(u"shop-1"_s);
        view.show();
        QTRY_VERIFY(view.model()->isLoaded());
        QVERIFY(view.saveButton()->isEnabled());
        QTest::mouseClick(view.testButton(), Qt::LeftButton);
        QTRY_COMPARE(f->count("POST", u"/api/v1/ai-reply-test/shop-1"_s), 1);
        QVERIFY(view.model()->isTesting());
        QVERIFY(!view.saveButton()->isEnabled());
        // While the response is held, the save button, Ctrl+S and a direct save() call all leave
        // the PUT count at 1.
        QTest::mouseClick(view.saveButton(), Qt::LeftButton);
        QTest::keyClick(&view, Qt::Key_S, Qt::ControlModifier);
        awaitTask(view.model()->save());
        QCOMPARE(f->count("PUT", kAISettingsPath), 1); // the test's own save only
        // Releasing the gate ends the test, and save becomes enabled again.
        gate->open();
        QTRY_VERIFY(!view.model()->isTesting());
        QTRY_VERIFY(view.saveButton()->isEnabled());
        aiCloseAlerts(&view);
    }

    void tabsShowTheirRows()
    {
        // The record has channel 1 set. On tab 1, the channel's provider row shows and the key
        // field is hidden.
        routeSettings({{"ai_channel_id", 1}});
        AISettingsView view(u"shop-1"_s);
        view.show();
        QTRY_VERIFY(view.model()->isLoaded());
        view.setTab(1);
        // tabChanged is emitted by hand after setTab, and the rows of tab 1 are expected to show
        // after that.
        Q_EMIT view.tabChanged(1);
        QVERIFY(view.channelProviderRow()->isVisibleTo(&view));
        QVERIFY(!view.keyField()->isVisibleTo(&view));
        QCOMPARE(view.channelProviderRow()->box()->path(), u"OpenAI兼容"_s);
        // The default channel is labelled with （默认） after its name, and the hidden key field still
        // masks its text.
        QCOMPARE(view.channelSelect()->shownText(), u"主通道（默认）"_s);
        QCOMPARE(view.keyField()->lineEdit()->echoMode(), QLineEdit::Password);
    }
};

VELMORA_TEST(TestAISettings)
#include "tst_aisettings.moc"
