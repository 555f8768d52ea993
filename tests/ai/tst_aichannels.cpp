/*
 * Tests for the AI channel list, its view model and the channel editor, each slot on a fresh
 * AIFixture. init() routes three channels: a default chat channel with two accounts, a default
 * material channel with an image model, and a disabled channel of an unknown type with four
 * accounts and no chat model. Totals and provider labels are checked as static data tables. The
 * other slots show views or build models, await coroutines with awaitTask or poll with QTRY_*, and
 * check cards, alerts and the request bodies the fake server logged. FakeServerGate holds chosen
 * replies so overlapping requests run in a set order.
 */
#include "AIFixture.h"
#include "TestRegistry.h"
#include "ScreenTest.h"
#include "TestUtil.h"

#include "Features/AI/AIChannelEditModel.h"
#include "Features/AI/AIChannelsViewModel.h"
#include "UI/AI/AIChannelCard.h"
#include "UI/AI/AIChannelEditView.h"
#include "UI/AI/AIChannelsView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormSecureInput.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Look/Spinner.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/FormSection.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Sets only the id, a name built from it (c1 for id 1), the enabled flag and the account count,
// which is all the count functions need.
API::AIChannel aiTestChannel(qint64 id, bool enabled, qint64 accounts)
{
    API::AIChannel c;
    c.id = id;
    c.name = u"c"_s + QString::number(id);
    c.enabled = enabled;
    c.accountCount = accounts;
    return c;
}

// Passed as the after-save callable of AIChannelEditModel; it counts calls, so a slot can tell
// whether a save or delete ran to the end.
QCoro::Task<void> aiTestCount(int *calls)
{
    ++*calls;
    co_return;
}

} // namespace

// The AI channel list and the channel editor against the fake server.
class TestAIChannels : public QObject
{
    Q_OBJECT

    std::unique_ptr<AIFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<AIFixture>();
        QVERIFY(f->start());
        f->routeChannels(QJsonArray{
            AIFixture::channel(1, u"通义千问"_s, {{"is_default_chat", true}, {"account_count", 2}}),
            AIFixture::channel(2, u"素材"_s, {{"is_default_material", true}, {"image_generation_model_name", "dall-e-3"}}),
            AIFixture::channel(3, u"备用"_s, {{"enabled", false}, {"provider_type", "x-custom"}, {"account_count", 4},
                                            {"default_model_name", ""}})});
    }
    void cleanup() { f.reset(); }

    void totals_data()
    {
        QTest::addColumn<QList<API::AIChannel>>("channels");
        QTest::addColumn<qint64>("enabled");
        QTest::addColumn<qint64>("accounts");
        QTest::newRow("none") << QList<API::AIChannel>{} << qint64(0) << qint64(0);
        // Only the first channel counts as enabled, while accounts are summed over both: 2 + 5
        // gives 7.
        QTest::newRow("a disabled channel counts in 全部 and 关联账号 only")
            << QList<API::AIChannel>{aiTestChannel(1, true, 2), aiTestChannel(2, false, 5)} << qint64(1) << qint64(7);
        QTest::newRow("all off") << QList<API::AIChannel>{aiTestChannel(1, false, 0), aiTestChannel(2, false, 1)}
                                 << qint64(0) << qint64(1);
    }
    void totals()
    {
        QFETCH(QList<API::AIChannel>, channels);
        QFETCH(qint64, enabled);
        QFETCH(qint64, accounts);
        QCOMPARE(AIChannelsViewModel::enabledCount(channels), enabled);
        QCOMPARE(AIChannelsViewModel::accountCount(channels), accounts);
    }

    void providerLabel_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("label");
        QTest::newRow("openai") << u"openai_compatible"_s << u"OpenAI兼容"_s;
        QTest::newRow("anthropic") << u"anthropic"_s << u"Anthropic Claude"_s;
        QTest::newRow("gemini") << u"gemini"_s << u"Google Gemini"_s;
        QTest::newRow("dashscope") << u"dashscope_app"_s << u"DashScope应用"_s;
        QTest::newRow("unknown") << u"my_proxy"_s << u"my_proxy"_s;
        // Labels match by exact type, so a type with different case or an unknown type comes back
        // unchanged, and empty stays empty.
        QTest::newRow("case differs") << u"Gemini"_s << u"Gemini"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void providerLabel()
    {
        QFETCH(QString, type);
        QFETCH(QString, label);
        QCOMPARE(AIChannelsView::providerLabel(type), label);
    }

    void listShowsCards()
    {
        AIChannelsView view;
        view.resize(900, 700);
        view.show();
        QTRY_COMPARE(view.cards().size(), 3);
        // The three totals are channel count, enabled count and account sum: 3 channels, 2
        // enabled, and 2 + 1 + 4 = 7 accounts.
        QCOMPARE(view.totals(), (QStringList{u"3"_s, u"2"_s, u"7"_s}));
        const QList<AIChannelCard *> cards = view.cards();
        QCOMPARE(cards[0]->tagTexts(), QStringList{u"默认对话"_s});
        QCOMPARE(cards[1]->tagTexts(), QStringList{u"默认素材"_s});
        // The third card, disabled and not a default, shows only the disabled tag.
        QCOMPARE(cards[2]->tagTexts(), QStringList{u"已停用"_s});
        QCOMPARE(cards[0]->addressText(), u"OpenAI兼容 · https://dashscope.aliyuncs.com/compatible-mode/v1"_s);
        // An unknown provider type is shown as it stands before the separator, the same as
        // providerLabel returns it.
        QCOMPARE(cards[2]->addressText().left(11), u"x-custom · "_s);
        QCOMPARE(cards[1]->modelTexts(), (QStringList{u"对话 qwen-plus"_s, u"生图 dall-e-3"_s}));
        // An empty chat model name shows as a dash, and no image entry appears without an image
        // model name.
        QCOMPARE(cards[2]->modelTexts(), QStringList{u"对话 —"_s});
        QCOMPARE(cards[2]->accountsText(), u"关联 4 个账号"_s);
        QVERIFY(!cards[2]->enableSwitch()->isChecked());
        QCOMPARE(view.stateText(), QString());
    }

    void emptyAndFailedLoads()
    {
        // A 503 puts the reply's detail in the state text, shows retry and leaves all three totals
        // at zero.
        f->server.route("GET", "/api/v1/ai-channels", FakeServer::Response::json(QJsonObject{{"detail", "维护中"}}, 503));
        AIChannelsView view;
        view.show();
        QTRY_COMPARE(view.stateText(), u"维护中"_s);
        QVERIFY(view.retryButton()->isVisible());
        QCOMPARE(view.totals(), (QStringList{u"0"_s, u"0"_s, u"0"_s}));
        f->routeChannels(QJsonArray{});
        // The button has just been shown: it is clicked where it is laid out.
        ScreenTest::settle(&view);
        QTest::mouseClick(view.retryButton(), Qt::LeftButton);
        QTRY_COMPARE(view.stateText(), u"还没有 AI 通道"_s);
        // After the empty load settles, the spinner is hidden.
        QVERIFY(!view.showsSpinner());
    }

    void reloadFailureKeepsCards()
    {
        AIChannelsView view;
        view.show();
        QTRY_COMPARE(view.cards().size(), 3);
        // A failed reload after a good one keeps the three cards and shows no state text.
        f->server.route("GET", "/api/v1/ai-channels", FakeServer::Response::json(QJsonObject{{"detail", "坏了"}}, 500));
        awaitTask(view.viewModel()->load());
        QCOMPARE(view.cards().size(), 3);
        QCOMPARE(view.stateText(), QString());
    }

    void onlyTheNewestLoadApplies()
    {
        // The first reply is held, so the second load is awaited and applied first. Opening the
        // gate then delivers the old reply, and once loading ends the newer list must still stand.
        auto gate = std::make_shared<FakeServerGate>();
        int calls = 0;
        f->server.route("GET", "/api/v1/ai-channels", [&calls, gate](const FakeServer::Request &) {
            ++calls;
            if (calls == 1)
                return AIFixture::ok({{"data", QJsonArray{AIFixture::channel(9, u"旧"_s)}}}).heldBy(gate);
            return AIFixture::ok({{"data", QJsonArray{AIFixture::channel(1, u"新"_s)}}});
        });
        AIChannelsViewModel vm;
        vm.load();
        QTRY_COMPARE(calls, 1);
        awaitTask(vm.load());
        QCOMPARE(vm.channels().size(), 1);
        QCOMPARE(vm.channels().first().name, u"新"_s);
        gate->open();
        QTRY_VERIFY(!vm.isLoading());
        QCOMPARE(vm.channels().first().name, u"新"_s);
    }

    void failedSwitchKeepsLoadedValue()
    {
        // The PUT is refused. The switch never leaves checked because it mirrors the loaded list.
        // The alert carries the failed action and the server's message, and the list is not
        // fetched again.
        f->server.route("PUT", "/api/v1/ai-channels/1", AIFixture::refused(u"通道被占用"_s));
        AIChannelsView view;
        view.show();
        QTRY_COMPARE(view.cards().size(), 3);
        FormSwitch *sw = view.cards().first()->enableSwitch();
        QVERIFY(sw->isChecked());
        QTest::mouseClick(sw, Qt::LeftButton);
        QVERIFY(sw->isChecked()); // the switch follows the list, not the click
        QTRY_VERIFY(view.alertBox());
        QCOMPARE(view.alertBox()->text(), u"停用失败"_s);
        QCOMPARE(view.alertBox()->informativeText(), u"通道被占用"_s);
        QVERIFY(view.cards().first()->enableSwitch()->isChecked());
        QCOMPARE(f->count("GET", "/api/v1/ai-channels"), 1);
        // The whole record went, with only the flag changed.
        const QJsonObject body = f->bodies("PUT", "/api/v1/ai-channels/1").value(0);
        // Beyond the flag, the body still holds the stored key and has exactly 11 keys.
        QCOMPARE(body.value("enabled"), QJsonValue(false));
        QCOMPARE(body.value("api_key").toString(), u"sk-test"_s);
        QCOMPARE(body.size(), 11);
        aiCloseAlerts(&view);
    }

    void switchSavesThenReloads()
    {
        // On success, the card's spinner shows while the PUT runs, then a second list GET follows
        // and busyId clears.
        f->server.route("PUT", "/api/v1/ai-channels/3", AIFixture::ok());
        AIChannelsView view;
        view.show();
        QTRY_COMPARE(view.cards().size(), 3);
        ScreenTest::settle(&view); // the new cards laid out before the click
        QTest::mouseClick(view.cards()[2]->enableSwitch(), Qt::LeftButton);
        QVERIFY(view.cards()[2]->spinner()->isVisibleTo(view.cards()[2]));
        QTRY_COMPARE(f->count("GET", "/api/v1/ai-channels"), 2);
        QTRY_VERIFY(!view.viewModel()->busyId());
        QCOMPARE(f->bodies("PUT", "/api/v1/ai-channels/3").value(0).value("enabled"), QJsonValue(true));
    }

    void editorBodyIsTrimmedFieldIsNot_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("sentName");
        QTest::addColumn<QString>("sentAddress");
        // Spaces, tabs, ideographic and no-break spaces are trimmed from the sent name and
        // address, but a trailing line feed survives in both.
        QTest::newRow("blanks and tabs") << u" \t渠道 A\u3000"_s << u"  https://x.example/v1 "_s << u"渠道 A"_s
                                         << u"https://x.example/v1"_s;
        QTest::newRow("line break kept") << u"渠道\n"_s << u"https://x.example\n"_s << u"渠道\n"_s
                                         << u"https://x.example\n"_s;
        QTest::newRow("no-break space") << u"\u00A0渠道"_s << u"h"_s << u"渠道"_s << u"h"_s;
    }
    void editorBodyIsTrimmedFieldIsNot()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, sentName);
        QFETCH(QString, sentAddress);
        f->server.route("POST", "/api/v1/ai-channels", AIFixture::ok());
        API::AIChannel c = AIChannelsViewModel::newChannel();
        c.name = name;
        c.baseUrl = address;
        // The API key is sent with its blanks untouched.
        c.apiKey = u" sk-key "_s;
        int saved = 0;
        AIChannelEditModel model(c, [&saved] { return aiTestCount(&saved); });
        awaitTask(model.save());
        const QJsonObject body = f->bodies("POST", "/api/v1/ai-channels").value(0);
        QCOMPARE(body.value("name").toString(), sentName);
        QCOMPARE(body.value("base_url").toString(), sentAddress);
        QCOMPARE(body.value("api_key").toString(), u" sk-key "_s);
        // A new channel's POST body has 11 keys and no id.
        QCOMPARE(body.size(), 11);
        QVERIFY(!body.contains("id"));
        QCOMPARE(model.channel().name, name); // the field keeps what was typed
        // The after-save callable runs once after a successful create.
        QCOMPARE(saved, 1);
    }

    void blankNameOrAddressKeepsSaveOff_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("enabled");
        // A name or address made only of blanks, the ideographic space included, keeps save
        // disabled. Calling save() on the model then sends no POST either.
        QTest::newRow("name of spaces") << u"   "_s << u"https://a"_s << false;
        QTest::newRow("name of an ideographic space") << u"\u3000"_s << u"https://a"_s << false;
        QTest::newRow("address of spaces") << u"a"_s << u" \t"_s << false;
        QTest::newRow("both given") << u"a"_s << u"https://a"_s << true;
    }
    void blankNameOrAddressKeepsSaveOff()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(bool, enabled);
        API::AIChannel c = AIChannelsViewModel::newChannel();
        c.name = name;
        c.baseUrl = address;
        AIChannelEditView view(c, {});
        QCOMPARE(view.saveButton()->isEnabled(), enabled);
        awaitTask(view.model()->save());
        QCOMPARE(f->count("POST", "/api/v1/ai-channels"), enabled ? 1 : 0);
    }

    void dashScopeAddressMustBeFinished()
    {
        API::AIChannel c = AIChannelsViewModel::newChannel();
        c.name = u"百炼应用"_s;
        AIChannelEditModel model(c, {});
        // Switching to the app type fills an address template containing {app_id} and a default
        // model. Saving while the placeholder remains raises the unfinished-address alert, sends
        // nothing and leaves isSaving false.
        model.changeProvider(u"dashscope_app"_s);
        QVERIFY(model.channel().baseUrl.contains(u"{app_id}"_s));
        QCOMPARE(model.channel().defaultModel, u"qwen-plus"_s);
        awaitTask(model.save());
        QCOMPARE(model.alert()->title, u"地址还没改完"_s);
        QCOMPARE(f->count("POST", "/api/v1/ai-channels"), 0);
        QVERIFY(!model.isSaving());
        // The same address under another type saves.
        API::AIChannel other = model.channel();
        // The placeholder check applies only to the app type, so the same address saves under
        // another type.
        other.providerType = u"openai_compatible"_s;
        model.setChannel(other);
        f->server.route("POST", "/api/v1/ai-channels", AIFixture::ok());
        awaitTask(model.save());
        QCOMPARE(f->count("POST", "/api/v1/ai-channels"), 1);
    }

    void providerChangeAndModels()
    {
        // The reply lists the same id twice; the fetched list keeps both, and the fetch button
        // counts 2.
        f->server.route("POST", "/api/v1/ai-reply-settings/models",
                        AIFixture::ok({{"data", QJsonObject{{"models", QJsonArray{QJsonObject{{"id", "m1"}},
                                                                                  QJsonObject{{"id", "m1"}}}}}}}));
        API::AIChannel c = AIChannelsViewModel::newChannel();
        c.id = 5;
        c.name = u"n"_s;
        c.apiKey = u"k"_s;
        c.visionModel = u"v"_s;
        c.baseUrl = u"https://mine.example"_s;
        AIChannelEditView view(c, {});
        QCOMPARE(view.fetchButton()->text(), u"在线获取模型列表"_s);
        awaitTask(view.model()->fetchModels());
        QCOMPARE(view.model()->models(), (QStringList{u"m1"_s, u"m1"_s}));
        QCOMPARE(view.fetchButton()->text(), u"重新获取（共 2 个）"_s);
        QVERIFY(view.modelMenu(0)->isVisibleTo(&view));
        // A provider change replaces the address and chat model with that provider's defaults. It
        // keeps the vision model and the key, and empties the fetched models so the model menu
        // hides.
        view.model()->changeProvider(u"anthropic"_s);
        QCOMPARE(view.model()->channel().baseUrl, API::aiProviderDefaultURLs().value(u"anthropic"_s));
        QCOMPARE(view.model()->channel().defaultModel, u"claude-sonnet-4-20250514"_s);
        QCOMPARE(view.model()->channel().visionModel, u"v"_s);
        QCOMPARE(view.model()->channel().apiKey, u"k"_s);
        QVERIFY(view.model()->models().isEmpty());
        QVERIFY(!view.modelMenu(0)->isVisibleTo(&view));
        // A failed fetch after a good one keeps the list; an empty one says so.
        f->server.route("POST", "/api/v1/ai-reply-settings/models",
                        AIFixture::ok({{"data", QJsonObject{{"models", QJsonArray{QJsonObject{{"id", "x"}}}}}}}));
        awaitTask(view.model()->fetchModels());
        // The refusal leaves the last good list in place and raises the fetch-failed alert.
        // clearAlert empties the alert before the next case.
        f->server.route("POST", "/api/v1/ai-reply-settings/models", AIFixture::refused(u"密钥无效"_s));
        awaitTask(view.model()->fetchModels());
        QCOMPARE(view.model()->models(), QStringList{u"x"_s});
        QCOMPARE(view.model()->alert()->title, u"获取模型失败"_s);
        view.model()->clearAlert();
        // data without models counts as an empty fetch: the list is cleared and the no-models
        // alert is raised.
        f->server.route("POST", "/api/v1/ai-reply-settings/models", AIFixture::ok({{"data", QJsonObject{}}}));
        awaitTask(view.model()->fetchModels());
        QVERIFY(view.model()->models().isEmpty());
        QCOMPARE(view.model()->alert()->title, u"没有获取到模型"_s);
        aiCloseAlerts(&view);
    }

    void keyStaysMasked()
    {
        API::AIChannel c = AIChannelsViewModel::newChannel();
        c.apiKey = u"sk-secret"_s;
        AIChannelEditView view(c, {});
        // For a new channel, the key field echoes as a password, the saved-info section is hidden
        // and the title names a new channel.
        QCOMPARE(view.keyField()->lineEdit()->echoMode(), QLineEdit::Password);
        QVERIFY(!view.savedSection()->isVisibleTo(&view));
        QCOMPARE(view.titleBar()->title(), u"新建通道"_s);
    }

    void cancellingARunningSaveStillReloads()
    {
        auto gate = std::make_shared<FakeServerGate>();
        // The PUT reply is held while the editor, titled as an edit with its saved section shown,
        // is cancelled. After the sheet closes and the gate opens, the list is still fetched a
        // second time.
        f->server.route("PUT", "/api/v1/ai-channels/1", AIFixture::ok().heldBy(gate));
        AIChannelsView view;
        view.show();
        QTRY_COMPARE(view.cards().size(), 3);
        QPointer<SheetFrame> sheet = view.openEditor(view.cards().first()->channel());
        auto *editor = qobject_cast<AIChannelEditView *>(sheet->page());
        QVERIFY(editor);
        QCOMPARE(editor->titleBar()->title(), u"编辑通道"_s);
        QVERIFY(editor->savedSection()->isVisibleTo(editor));
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(f->count("PUT", "/api/v1/ai-channels/1"), 1);
        QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!sheet || !sheet->isVisible());
        gate->open();
        QTRY_COMPARE(f->count("GET", "/api/v1/ai-channels"), 2);
    }

    void testAndDelete()
    {
        // A successful test shows the server's message in the alert. A refused delete raises an
        // alert without calling the after-save callable. After rerouting to 200, delete calls it
        // once and emits closeRequested once.
        f->server.route("POST", "/api/v1/ai-channels/1/test", AIFixture::ok({{"message", "连接正常"}}));
        f->server.route("DELETE", "/api/v1/ai-channels/1", AIFixture::refused(u"仍有账号在用"_s));
        API::AIChannel c = AIChannelsViewModel::newChannel();
        c.id = 1;
        c.name = u"n"_s;
        int saved = 0;
        AIChannelEditModel model(c, [&saved] { return aiTestCount(&saved); });
        awaitTask(model.test());
        QCOMPARE(model.alert()->title, u"测试成功"_s);
        QCOMPARE(model.alert()->message, u"连接正常"_s);
        awaitTask(model.remove());
        QCOMPARE(model.alert()->title, u"删除失败"_s);
        QCOMPARE(saved, 0);
        f->server.route("DELETE", "/api/v1/ai-channels/1", FakeServer::Response::empty(200));
        QSignalSpy closed(&model, &AIChannelEditModel::closeRequested);
        awaitTask(model.remove());
        QCOMPARE(saved, 1);
        QCOMPARE(closed.size(), 1);
    }
};

VELMORA_TEST(TestAIChannels)
#include "tst_aichannels.moc"
