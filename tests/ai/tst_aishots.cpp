/*
 * Renders the AI screens against a fake server in the light and the dark appearance and writes
 * screenshots through aiCapture, checking first that each screen has loaded. init starts a fresh
 * AIFixture and routes the channel list, two agents, agent 1's detail, an empty MCP server list,
 * and shop-1's reply settings and delivery rules. Each test slot then builds widgets that fetch
 * from those routes, and cleanup drops the fixture so the next row gets a new server. Both test
 * slots run twice through their _data tables, once per appearance.
 */
#include "AIFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/AI/AgentFormModel.h"
#include "Features/AI/AIChannelsViewModel.h"
#include "Features/Accounts/AISettingsModel.h"
#include "UI/AI/AIChannelEditView.h"
#include "UI/AI/AIChannelsView.h"
#include "UI/AI/AgentFormView.h"
#include "UI/AI/AgentsPage.h"
#include "UI/AI/AgentRow.h"
#include "UI/AI/PromptEditorController.h"
#include "UI/AI/PromptEditorView.h"
#include "UI/Accounts/AISettingsView.h"
#include "UI/Look/FilterPill.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QAbstractButton>
#include <QLabel>
#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;

// Screenshots of the AI screens for looking at them, light and dark (run
// with QT_SCALE_FACTOR=2 for the doubled scale).
class TestAIShots : public QObject
{
    Q_OBJECT

    std::unique_ptr<AIFixture> f;

private Q_SLOTS:
    void init()
    {
        // A new fixture for every test function and data row, so a route one test adds, such as
        // longAgentName's agent list, starts over in the next.
        f = std::make_unique<AIFixture>();
        QVERIFY(f->start());
        // Three channels cover the card states: a default chat channel with two accounts, a
        // default material channel with none, and a disabled one. shots waits for exactly these
        // three cards.
        f->routeChannels(QJsonArray{
            AIFixture::channel(1, u"通义千问"_s, {{"is_default_chat", true}, {"account_count", 2},
                                               {"default_vision_model_name", "qwen-vl-plus"}}),
            AIFixture::channel(2, u"素材生成"_s, {{"is_default_material", true}, {"provider_type", "gemini"},
                                               {"base_url", "https://generativelanguage.googleapis.com"},
                                               {"image_generation_model_name", "imagen-3"}, {"account_count", 0}}),
            AIFixture::channel(3, u"Claude 备用"_s, {{"enabled", false}, {"provider_type", "anthropic"},
                                                  {"base_url", "https://api.anthropic.com"},
                                                  {"default_model_name", "claude-sonnet-4-20250514"}})});
        // Two of the three links share item id 1 and its title but differ in cookie id. They
        // become the linked_items of agent 1's detail below.
        const QJsonArray links{QJsonObject{{"cookie_id", "shop-a"}, {"item_id", "1"}, {"item_title", "键盘"}},
                               QJsonObject{{"cookie_id", "shop-a"}, {"item_id", "2"}, {"item_title", "耳机"}},
                               QJsonObject{{"cookie_id", "shop-b"}, {"item_id", "1"}, {"item_title", "键盘"}}};
        // Two agents for the list. The first has an active window from 22:00 to 06:00, which
        // crosses midnight, and the second is inactive with priority 50. AgentsPage builds its
        // rows from this route, so shots waits for two rows.
        f->server.route("GET", u"/api/v1/ai-knowledge-bases"_s,
                        AIFixture::ok({{"items", QJsonArray{AIFixture::agent(1, u"数码客服"_s,
                                                                             {{"description", "回答数码产品的售前售后问题"},
                                                                              {"active_time_start", "22:00"},
                                                                              {"active_time_end", "06:00"},
                                                                              {"item_count", 3}}),
                                                            AIFixture::agent(2, u"图书助手"_s,
                                                                             {{"is_active", false}, {"priority", 50}})}}}));
        // Detail for agent 1, fetched by AgentFormView(1) and PromptEditorView(1).
        // pre_sale_content holds a heading, a bullet, bold text, inline code, a numbered line and
        // plain text, so the second prompt stage shows every highlight.
        f->server.route("GET", u"/api/v1/ai-knowledge-bases/1"_s,
                        FakeServer::Response::json(AIFixture::agent(
                            1, u"数码客服"_s,
                            {{"description", "回答数码产品的售前售后问题"},
                             {"active_time_start", "22:00"},
                             {"active_time_end", "06:00"},
                             {"risk_skip_keywords_enabled", true},
                             {"risk_keywords", QJsonArray{"投诉", "举报"}},
                             {"linked_items", links},
                             {"mcp_server_ids", QJsonArray{1}},
                             {"content", "# 角色\n你是耐心的卖家。"},
                             {"pre_sale_content", "## 售前规则\n- 先介绍**成色**\n- 报价用 `price` 变量\n1. 不议价\n普通说明"}})));
        f->server.route("GET", u"/api/v1/mcp-servers"_s, AIFixture::ok({{"items", QJsonArray{}}}));
        // Reply settings and delivery rules for shop-1, which AISettingsView(u"shop-1") fetches
        // before its model reports isLoaded.
        f->server.route("GET", u"/api/v1/ai-reply-settings/shop-1"_s,
                        AIFixture::ok({{"ai_enabled", true}, {"ai_channel_id", 1}, {"model_name", "qwen-max"}}));
        f->server.route("GET", u"/api/v1/cookies/shop-1/delivery-block-rules"_s, AIFixture::ok({{"data", QJsonArray{}}}));
    }
    void cleanup() { f.reset(); }

    // A 40-character agent name in a 420 px list: the name is cut to what
    // the row leaves, the switch and the menu button stay inside the row.
    void longAgentName_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void longAgentName()
    {
        QFETCH(bool, dark);
        // Ten characters repeated four times. Each one is a single UTF-16 unit, so the size check
        // below gives 40.
        const QString longName = QString(u"超长名字的智能体客服"_s).repeated(4);
        QCOMPARE(longName.size(), 40);
        // Replaces init's agent list for this test only. The long name comes first, so
        // rows().first() is the row checked for eliding.
        f->server.route("GET", u"/api/v1/ai-knowledge-bases"_s,
                        AIFixture::ok({{"items", QJsonArray{AIFixture::agent(1, longName, {{"description", "售前售后"}}),
                                                            AIFixture::agent(2, u"图书助手"_s, {})}}}));
        AgentsPage agents;
        agents.resize(420, 420);
        agents.show();
        QTRY_COMPARE(agents.rows().size(), 2);
        // Runs pending layout work after the rows appear, so the geometries read below are final.
        QCoreApplication::processEvents();
        for (AgentRow *row : agents.rows()) {
            const QRect inside = row->rect();
            // The switch is looked up by object name and every button in the row is added to it. A
            // missing switch gives a null entry, which fails the QVERIFY below.
            QList<QWidget *> ends{row->findChild<QWidget *>(u"agentRowSwitch"_s)};
            for (QAbstractButton *button : row->findChildren<QAbstractButton *>())
                ends.append(button);
            for (QWidget *end : ends) {
                QVERIFY(end);
                QVERIFY(end->isVisible());
                // geometry() and rect() are both in the row's coordinates, so containment means
                // nothing sticks out past the row's edges. The object name labels a failure.
                QVERIFY2(inside.contains(end->geometry()), qPrintable(end->objectName()));
            }
            QVERIFY(row->width() <= agents.width());
        }
        // The first QLabel found in the first row is taken as the name label. It must end in an
        // ellipsis and be shorter than the 40 characters it was given.
        auto *name = agents.rows().first()->findChildren<QLabel *>().first();
        QVERIFY(name->text().endsWith(u"…"_s));
        QVERIFY(name->text().size() < longName.size());
        QVERIFY(!aiCapture(&agents, u"ai-agents-long-name"_s, dark, QSize(420, 420)).isEmpty());
    }

    void shots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void shots()
    {
        QFETCH(bool, dark);
        {
            // Each screen lives in its own block, so it is destroyed before the next one is built.
            AIChannelsView channels;
            channels.resize(900, 640);
            channels.show();
            QTRY_COMPARE(channels.cards().size(), 3);
            QVERIFY(!aiCapture(&channels, u"ai-channels"_s, dark, QSize(900, 640)).isEmpty());
        }
        {
            // The editor gets a channel built in memory rather than fetched, so it is captured
            // without waiting for the server.
            API::AIChannel c = AIChannelsViewModel::newChannel();
            c.id = 1;
            c.name = u"通义千问"_s;
            c.apiKey = u"sk-secret"_s;
            c.imageModel = u"wanx-v1"_s;
            AIChannelEditView editor(c, {});
            QVERIFY(!aiCapture(&editor, u"ai-channel-editor"_s, dark, QSize(560, 860)).isEmpty());
        }
        {
            AgentsPage agents;
            agents.resize(760, 420);
            agents.show();
            QTRY_COMPARE(agents.rows().size(), 2);
            QVERIFY(!aiCapture(&agents, u"ai-agents"_s, dark, QSize(760, 420)).isEmpty());
            // The test owns the menu rowMenu returns, and the unique_ptr deletes it at the end of
            // the block. ScreenTest::capture takes no dark flag, so the palette is set by hand.
            std::unique_ptr<QMenu> menu(agents.rowMenu(agents.rows().first()->agent()));
            menu->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
            QVERIFY(!ScreenTest::capture(menu.get(), u"ai-agents-menu-"_s + (dark ? u"dark"_s : u"light"_s)).isEmpty());
        }
        {
            AgentFormView form(qint64(1), {});
            form.resize(780, 1400);
            form.show();
            // The form has nothing to show until agent 1's detail arrives from the route in init.
            QTRY_VERIFY(form.model()->isLoaded());
            QVERIFY(!aiCapture(&form, u"ai-agent-form"_s, dark, QSize(780, 1400)).isEmpty());
        }
        {
            PromptEditorView prompt(1, u"数码客服"_s);
            prompt.resize(620, 520);
            prompt.show();
            // The editor stays read-only until the prompt loads, so a writable view marks the load
            // as done. select(1) then shows the second stage, the pre-sale text with every
            // highlight.
            QTRY_VERIFY(!prompt.editor()->textView()->isReadOnly());
            prompt.editor()->select(1);
            QVERIFY(!aiCapture(&prompt, u"ai-prompt-editor"_s, dark, QSize(620, 520)).isEmpty());
        }
        {
            AISettingsView settings(u"shop-1"_s);
            settings.resize(780, 640);
            settings.show();
            QTRY_VERIFY(settings.model()->isLoaded());
            // setTab is followed by emitting tabChanged by hand, so listeners on the signal run as
            // if the user had switched tabs before the capture.
            settings.setTab(1);
            Q_EMIT settings.tabChanged(1);
            QVERIFY(!aiCapture(&settings, u"ai-settings-model"_s, dark, QSize(780, 640)).isEmpty());
        }
    }
};

VELMORA_TEST(TestAIShots)
#include "tst_aishots.moc"
