/*
 * Captures the cards, agents and materials management screens against a fake server, in light and
 * dark and at scale 1 and 2. init gives each data row a new ManageFixture and fills its card,
 * agent and material tables. It then has the fixture serve lists and records, and answers the MCP
 * servers request with an empty list. shots opens each screen in turn, waits until its view model
 * holds the expected rows, sets a mode or selection, and writes two images. cleanup drops the
 * fixture so no routes or data carry into the next row.
 */
#include "ManageFixture.h"
#include "TestRegistry.h"

#include "Features/AI/AgentsViewModel.h"
#include "Features/Cards/CardsViewModel.h"
#include "Features/Publishing/MaterialsViewModel.h"
#include "UI/Manage/AgentsScreen.h"
#include "UI/Manage/CardsScreen.h"
#include "UI/Manage/MaterialsScreen.h"
#include "UI/Manage/ManageFrame.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Screenshots of the management pages for looking at them, light and dark,
// at scale 1 and 2.
class TestManageShots : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManageFixture> f;
    // Every screen is resized to this size, and captureThemed gets the same size, so both tones
    // render one layout.
    static constexpr QSize kSize{1180, 760};

private Q_SLOTS:
    void init()
    {
        // start must succeed before any table or route of the fixture is used.
        f = std::make_unique<ManageFixture>();
        QVERIFY(f->start());
        // Cards 1 to 5 each differ in kind or flags: empty data with deliveries, a dockable
        // multi-spec text card, a three-line data card, a disabled API card and an image card.
        // Card 2 is the one opened for editing in shots.
        f->cards = {
            ManageFixture::card(1, u"季卡（已发完）"_s, u"data"_s, {{"data_content", ""}, {"delivery_count", 200}}),
            ManageFixture::card(2, u"蓝牙耳机 · 白色款说明"_s, u"text"_s,
                                {{"is_dockable", true}, {"is_multi_spec", true}, {"delay_seconds", 5},
                                 {"delivery_count", 41}, {"text_content", "白色款配对说明：长按耳机 3 秒进入配对。"},
                                 {"spec_name", "颜色"}, {"spec_value", "白色"}}),
            ManageFixture::card(3, u"会员月卡"_s, u"data"_s, {{"data_content", "VIP-1\nVIP-2\nVIP-3"}}),
            ManageFixture::card(4, u"激活码接口"_s, u"api"_s, {{"enabled", false}}),
            ManageFixture::card(5, u"安装教程截图"_s, u"image"_s, {{"delivery_count", 6}}),
        };
        // Adds cards 6 to 25, text for odd i and data for even i, so the fixture holds 25 cards
        // while shots waits for the view model to hold 20.
        for (int i = 6; i <= 25; ++i)
            f->cards.append(ManageFixture::card(i, u"兑换码 %1 号"_s.arg(i), i % 2 ? u"text"_s : u"data"_s,
                                                {{"data_content", "A\nB"}, {"delivery_count", i}}));
        // Agent 1 is active with a prompt and is the one shown in prompt mode. Agent 2 is inactive
        // with a priority, and agent 3 has an active time window.
        f->agents = {ManageFixture::agent(1, u"数码客服"_s,
                                          {{"description", "回答数码产品的售前售后问题"}, {"is_active", true},
                                           {"item_count", 1}, {"content", "你是一名耐心的二手数码卖家。"}}),
                     ManageFixture::agent(2, u"图书助手"_s, {{"description", "二手书问答"}, {"is_active", false},
                                                             {"priority", 50}}),
                     ManageFixture::agent(3, u"夜间值守"_s, {{"active_time_start", "09:00"},
                                                             {"active_time_end", "18:00"}, {"priority", 80}})};
        // Titles cycle by i % 5: material 1 takes the second title, material 5 the first, and
        // material 7 the third plus " · 7", priced 26.9.
        const QStringList titles = {u"蓝牙耳机 Pro 降噪版"_s, u"机械键盘 青轴 87 键"_s, u"Kindle 电子书阅读器"_s,
                                    u"小米充电宝 20000mAh"_s, u"罗技 MX Master 3 鼠标"_s};
        for (int i = 1; i <= 20; ++i)
            f->materials.append(ManageFixture::material(
                i, titles.at(i % titles.size()) + u" · "_s + QString::number(i),
                {{"price", 19.9 + i}, {"quantity", i}, {"condition", "99新"}, {"material_category_name", "热销"}}));
        f->serveLists();
        f->serveRecords();
        // The MCP servers request is answered with an items array that is empty.
        f->server.route(u"GET"_s, u"/api/v1/mcp-servers"_s, FakeServer::Response::json(QJsonObject{{"items", QJsonArray()}}));
    }
    // The next row's init builds a new fixture, so nothing from this row is reused.
    void cleanup() { f.reset(); }

    // Each row writes its own files, with the tone in their names.
    void shots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void shots()
    {
        QFETCH(bool, dark);
        // Only the @2x file names use this text; captureThemed takes the dark flag itself.
        const QString tone = dark ? u"dark"_s : u"light"_s;
        {
            CardsScreen cards;
            cards.resize(kSize);
            ScreenTest::settle(&cards);
            // Retries until the list has loaded; 20 rows are expected out of the 25 cards.
            QTRY_COMPARE(cards.viewModel()->cards().size(), 20);
            // Opens card 2's editor beside the list, so the shot shows both.
            cards.setMode(ManageMode::edit(2));
            // Gives the mode change 150 ms of event processing before the capture.
            QTest::qWait(150);
            QVERIFY(!captureThemed(&cards, u"manage-cards"_s, dark, kSize).isEmpty());
            // Renders at device pixel ratio 2 into a name such as "manage-cards-dark@2x"; an empty
            // return fails the row.
            QVERIFY(!ScreenTest::captureAt(&cards, u"manage-cards-"_s + tone + u"@2x"_s, 2).isEmpty());
        }
        {
            AgentsScreen agents;
            agents.resize(kSize);
            ScreenTest::settle(&agents);
            QTRY_COMPARE(agents.viewModel()->agents().size(), 3);
            agents.setMode(ManageMode::prompt(1));
            QTest::qWait(150);
            QVERIFY(!captureThemed(&agents, u"manage-agents"_s, dark, kSize).isEmpty());
            QVERIFY(!ScreenTest::captureAt(&agents, u"manage-agents-"_s + tone + u"@2x"_s, 2).isEmpty());
        }
        {
            MaterialsScreen materials;
            materials.resize(kSize);
            ScreenTest::settle(&materials);
            QTRY_COMPARE(materials.viewModel()->items().size(), 20);
            // The category list loads separately from the items, so both are awaited before the
            // shot.
            QTRY_VERIFY(!materials.viewModel()->categories().isEmpty());
            // With selecting on, rows 0, 2 and 3 are pressed, so the shot holds three chosen
            // materials.
            materials.viewModel()->setSelecting(true);
            materials.press(0);
            materials.press(2);
            materials.press(3);
            QTest::qWait(50);
            QVERIFY(!captureThemed(&materials, u"manage-materials"_s, dark, kSize).isEmpty());
            QVERIFY(!ScreenTest::captureAt(&materials, u"manage-materials-"_s + tone + u"@2x"_s, 2).isEmpty());
        }
    }
};

VELMORA_TEST(TestManageShots)
#include "tst_manageshots.moc"
