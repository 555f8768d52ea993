/*
 * Widget and model tests for the agent list page, its view model and the agent form, each slot on
 * a fresh AIFixture. Before every slot, init() routes the agent list (two agents, the second
 * inactive) and the tool server list. cleanup() drops the fixture, so routes and the request log
 * never carry over between slots. Slots show a page or build a model, wait for the asynchronous
 * loads with QTRY_* or awaitTask, and then check widgets, alert boxes and the request counts and
 * JSON bodies the fake server logged. FakeServerGate holds chosen replies so the order of
 * overlapping loads can be forced.
 */
#include "AIFixture.h"
#include "UI/Form/FormConfirmBox.h"
#include "TestRegistry.h"
#include "PageTestUtil.h"
#include "TestUtil.h"

#include "Features/AI/AgentFormModel.h"
#include "Features/AI/AgentsViewModel.h"
#include "UI/AI/AgentFormView.h"
#include "UI/AI/AgentPickerDialog.h"
#include "UI/AI/AgentRow.h"
#include "UI/AI/AgentsPage.h"
#include "UI/Form/AccountLoadFailedRow.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormLinkLabel.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/SearchBox.h"
#include "UI/Pages/SheetFrame.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The single-agent, item-link and tool-link paths are built from this base as /1, /1/items and
// /1/mcps.
const auto kAgentsPath = u"/api/v1/ai-knowledge-bases"_s;

// Passed to the form constructors as the after-save callable; it only counts calls, so a slot can
// check whether a save ran to the end.
QCoro::Task<void> agentsTestCount(int *calls)
{
    ++*calls;
    co_return;
}

} // namespace

// The agent list and the agent form against the fake server.
class TestAgents : public QObject
{
    Q_OBJECT

    std::unique_ptr<AIFixture> f;

    // Tests read this before and after an action to tell whether the list was fetched again.
    int listLoads() const { return f->count("GET", kAgentsPath); }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<AIFixture>();
        QVERIFY(f->start());
        // Agent 1 has a description, an overnight window and an item count, so its row shows every
        // info part. Agent 2 only overrides is_active.
        f->server.route("GET", kAgentsPath,
                        AIFixture::ok({{"items", QJsonArray{AIFixture::agent(1, u"数码客服"_s,
                                                                             {{"description", "售前售后"},
                                                                              {"active_time_start", "22:00"},
                                                                              {"active_time_end", "06:00"},
                                                                              {"item_count", 3}}),
                                                            AIFixture::agent(2, u"图书助手"_s, {{"is_active", false}})}}}));
        // Two tool servers, the second inactive, for the form's tool picker.
        f->server.route("GET", u"/api/v1/mcp-servers"_s,
                        AIFixture::ok({{"items", QJsonArray{QJsonObject{{"id", 1}, {"name", "订单查询"}},
                                                            QJsonObject{{"id", 2}, {"name", "物流"}, {"is_active", false}}}}}));
    }
    void cleanup() { f.reset(); }

    void listShowsRows()
    {
        AgentsPage view;
        view.resize(760, 600);
        view.show();
        QTRY_COMPARE(view.rows().size(), 2);
        // Priority, linked count and window are joined by four spaces, with the window in the same
        // en-dash form rowInfo gives.
        QCOMPARE(view.rows()[0]->infoText(), u"优先级 100    关联商品 3    22:00\u201306:00"_s);
        QVERIFY(view.rows()[0]->showsDescription());
        QVERIFY(!view.rows()[1]->showsDescription());
        QVERIFY(!view.rows()[1]->activeSwitch()->isChecked());
        QCOMPARE(view.overlayText(), QString());
    }

    // The narrow page marks the agent whose editor is open, as the wide
    // screen does, and keeps the mark through a reload.
    void openedAgentIsHighlighted()
    {
        AgentsPage view;
        view.resize(600, 500);
        view.show();
        QTRY_COMPARE(view.rows().size(), 2);
        QVERIFY(!view.rows()[0]->isSelected() && !view.rows()[1]->isSelected());
        // The click at (30, 12) lands inside the second row and opens its editor sheet.
        QTest::mouseClick(view.rows()[1], Qt::LeftButton, {}, QPoint(30, 12));
        QTRY_VERIFY(view.shownSheet());
        QVERIFY(view.rows()[1]->isSelected());
        QVERIFY(!view.rows()[0]->isSelected());
        QVERIFY(captureLooks(&view, u"agents-page-opened"_s));
        view.shownSheet()->close();
        // The load count is taken before the refresh, so the new GET can be told from the first
        // one. Waiting for isLoading to clear makes sure the rows were rebuilt before the mark is
        // checked again.
        const int loads = listLoads();
        QTest::mouseClick(view.refreshButton(), Qt::LeftButton);
        QTRY_VERIFY(listLoads() > loads);
        QTRY_VERIFY(!view.viewModel()->isLoading());
        QVERIFY(view.rows()[1]->isSelected());
        // Opening another agent moves the mark, so only one row is selected at a time.
        view.openPrompt(view.rows()[0]->agent());
        QVERIFY(view.rows()[0]->isSelected());
        QVERIFY(!view.rows()[1]->isSelected());
    }

    void firstLoadFailsThenRetry()
    {
        // On a 503, the page shows the reply's detail field as the overlay text and makes retry
        // visible.
        f->server.route("GET", kAgentsPath, FakeServer::Response::json(QJsonObject{{"detail", "服务不可用"}}, 503));
        AgentsPage view;
        view.resize(760, 600);
        view.show();
        QTRY_COMPARE(view.overlayText(), u"服务不可用"_s);
        QVERIFY(view.retryButton()->isVisibleTo(&view));
        // The route is replaced before the click, so the retry receives an empty list and the
        // empty-state text shows.
        f->server.route("GET", kAgentsPath, AIFixture::ok({{"items", QJsonArray{}}}));
        QTest::mouseClick(view.retryButton(), Qt::LeftButton);
        QTRY_COMPARE(view.overlayText(), u"暂无智能体"_s);
    }

    void searchOnReturnAndClearing()
    {
        AgentsPage view;
        view.show();
        QTRY_COMPARE(listLoads(), 1);
        QLineEdit *edit = view.searchBox()->findChild<QLineEdit *>();
        QVERIFY(edit);
        // The keyword keeps its two leading spaces; the query sent on Return carries it untrimmed.
        aiType(edit, u"  数码"_s);
        QCoreApplication::processEvents();
        QCOMPARE(listLoads(), 1); // typing loads nothing
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(listLoads(), 2);
        QCOMPARE(f->server.requestsTo("GET", kAgentsPath).last().queryValue(u"keyword"_s), u"  数码"_s);
        // Clearing the box reloads without Return, and that request has no keyword item at all.
        // The >= 3 allows for more than one reload from the clear.
        edit->clear();
        QTRY_VERIFY(listLoads() >= 3);
        QVERIFY(!f->server.requestsTo("GET", kAgentsPath).last().hasQueryItem(u"keyword"_s));
    }

    void failedSwitchFlipsBack()
    {
        // Only the PUT for agent 1 is refused; the list GET keeps its init() answer.
        f->server.route("PUT", kAgentsPath + u"/1"_s, AIFixture::refused(u"智能体已锁定"_s));
        AgentsPage view;
        view.show();
        QTRY_COMPARE(view.rows().size(), 2);
        QTest::mouseClick(view.rows()[0]->activeSwitch(), Qt::LeftButton);
        // The view model flips the flag before the PUT returns, so the switch moves at once.
        QVERIFY(!view.viewModel()->agents()[0].isActive); // moves at once
        QTRY_VERIFY(view.alertBox());
        QCOMPARE(view.alertBox()->text(), u"操作失败"_s);
        QCOMPARE(view.alertBox()->informativeText(), u"智能体已锁定"_s);
        // After the refusal, the flag and the switch are on again. The PUT body held only
        // is_active false, and the list was not fetched again.
        QVERIFY(view.viewModel()->agents()[0].isActive);
        QVERIFY(view.rows()[0]->activeSwitch()->isChecked());
        QCOMPARE(f->bodies("PUT", kAgentsPath + u"/1"_s).value(0), (QJsonObject{{"is_active", false}}));
        QCOMPARE(listLoads(), 1);
        aiCloseAlerts(&view);
    }

    void onlyTheNewestLoadApplies()
    {
        // The first list reply is held by the gate; later ones are answered at once. One load is
        // started without waiting, the server is seen to receive it, and a second load is awaited.
        // Opening the gate then delivers the older reply last. settledLoads reaching 2 means both
        // loads ended, and the list must still be the newer one.
        auto gate = std::make_shared<FakeServerGate>();
        int calls = 0;
        f->server.route("GET", kAgentsPath, [&calls, gate](const FakeServer::Request &) {
            ++calls;
            if (calls == 1)
                return AIFixture::ok({{"items", QJsonArray{AIFixture::agent(9, u"旧"_s)}}}).heldBy(gate);
            return AIFixture::ok({{"items", QJsonArray{AIFixture::agent(1, u"新"_s)}}});
        });
        AgentsViewModel vm;
        vm.load();
        QTRY_COMPARE(calls, 1);
        awaitTask(vm.load());
        gate->open();
        QTRY_COMPARE(vm.settledLoads(), 2);
        QCOMPARE(vm.agents().size(), 1);
        QCOMPARE(vm.agents().first().name, u"新"_s);
    }

    void deleteAsksThenRemoves()
    {
        // The delete of agent 2 answers 200 with an empty body.
        f->server.route("DELETE", kAgentsPath + u"/2"_s, FakeServer::Response::empty(200));
        AgentsPage view;
        view.show();
        QTRY_COMPARE(view.rows().size(), 2);
        // The Delete key needs focus on the row, and it opens a confirm box instead of deleting at
        // once.
        view.rows()[1]->setFocus();
        QTest::keyClick(view.rows()[1], Qt::Key_Delete);
        FormConfirmBox *box = nullptr;
        QTRY_VERIFY((box = view.findChild<FormConfirmBox *>()));
        QCOMPARE(box->text(), u"确认删除智能体？"_s);
        // The destructive button names the agent being deleted.
        QCOMPARE(ConfirmDialog::destructiveButton(box)->text(), u"删除「图书助手」"_s);
        ConfirmDialog::destructiveButton(box)->click();
        // The row leaves the local list after the DELETE, and the GET count stays at one, so no
        // reload follows.
        QTRY_COMPARE(view.rows().size(), 1);
        QCOMPARE(listLoads(), 1);
    }

    void contextMenu()
    {
        AgentsPage view;
        view.show();
        QTRY_COMPARE(view.rows().size(), 2);
        // The menu is held in a unique_ptr so it is deleted when the slot ends. Separators are
        // skipped so only the action titles are compared.
        std::unique_ptr<QMenu> menu(view.rowMenu(view.viewModel()->agents()[0]));
        QStringList titles;
        for (QAction *a : menu->actions()) {
            if (!a->isSeparator())
                titles.append(a->text());
        }
        QCOMPARE(titles, (QStringList{u"编辑提示词"_s, u"编辑设置"_s, u"删除"_s}));
    }

    void linkSaveFailureStopsTheUpdate()
    {
        // The agent loads and its PUT succeeds, but the items PUT answers success false. The form
        // must show the link error, send no tools PUT, not call the after-save callable and stay
        // open.
        f->server.route("GET", kAgentsPath + u"/1"_s, FakeServer::Response::json(AIFixture::agent(1, u"数码客服"_s)));
        f->server.route("PUT", kAgentsPath + u"/1"_s, AIFixture::ok());
        f->server.route("PUT", kAgentsPath + u"/1/items"_s,
                        FakeServer::Response::json(QJsonObject{{"success", false}}));
        int saved = 0;
        AgentFormView form(qint64(1), [&saved] { return agentsTestCount(&saved); });
        form.show();
        QTRY_VERIFY(form.model()->isLoaded());
        QTest::mouseClick(form.saveButton(), Qt::LeftButton);
        QTRY_COMPARE(form.error(), u"关联商品保存失败"_s);
        QCOMPARE(f->count("PUT", kAgentsPath + u"/1/mcps"_s), 0);
        QCOMPARE(saved, 0);
        QVERIFY(form.isVisible());
    }

    void failedLoadKeepsSaveOff()
    {
        // A 404 on the agent GET shows the load-failed row and keeps save disabled.
        f->server.route("GET", kAgentsPath + u"/1"_s, FakeServer::Response::json(QJsonObject{{"detail", "找不到"}}, 404));
        AgentFormView form(qint64(1), {});
        form.show();
        QTRY_VERIFY(form.loadFailedRow() && form.loadFailedRow()->isVisibleTo(&form));
        QVERIFY(!form.saveButton()->isEnabled());
        // Even with an agent set straight on the model, save() sends no PUT after a failed load,
        // so the model itself refuses, not only the button.
        form.model()->setAgent([] {
            Agent a;
            a.name = u"默认值"_s;
            return a;
        }());
        awaitTask(form.model()->save());
        QCOMPARE(f->count("PUT", kAgentsPath + u"/1"_s), 0);
    }

    void secondSaveOfANewFormUpdates()
    {
        // Creating answers id 42 under data; the follow-up routes for 42 all answer ok.
        f->server.route("POST", kAgentsPath, AIFixture::ok({{"data", QJsonObject{{"id", 42}}}}));
        f->server.route("PUT", kAgentsPath + u"/42"_s, AIFixture::ok());
        f->server.route("PUT", kAgentsPath + u"/42/items"_s, AIFixture::ok());
        f->server.route("PUT", kAgentsPath + u"/42/mcps"_s, AIFixture::ok());
        AgentFormModel model(std::nullopt, {});
        Agent a;
        // An ideographic space and a tab surround the name, and the keywords use a full-width
        // comma and end in a line feed. The POST body checks below show both cleaned.
        a.name = u"\u3000 新客服\t"_s;
        model.setAgent(a);
        model.setKeywordsText(u"投诉，举报\n"_s);
        // The overnight window 22:00 to 06:00 goes out as two HH:mm strings.
        model.setWindowOn(true);
        model.setStart(QTime(22, 0));
        model.setEnd(QTime(6, 0));
        awaitTask(model.save());
        const QJsonObject created = f->bodies("POST", kAgentsPath).value(0);
        QCOMPARE(created.value("name").toString(), u"新客服"_s);
        QCOMPARE(created.value("risk_keywords").toArray(), (QJsonArray{"投诉", "举报"}));
        QCOMPARE(created.value("active_time_start").toString(), u"22:00"_s);
        QCOMPARE(created.value("active_time_end").toString(), u"06:00"_s);
        // A new agent's POST carries content as an empty string.
        QCOMPARE(created.value("content").toString(), QString());
        // Save keeps the returned id, so the second save sends one PUT to /42 instead of a second
        // POST, and that PUT leaves content out.
        QCOMPARE(model.agentId(), std::optional<qint64>(42));
        awaitTask(model.save());
        QCOMPARE(f->count("POST", kAgentsPath), 1);
        QCOMPARE(f->count("PUT", kAgentsPath + u"/42"_s), 1);
        QVERIFY(!f->bodies("PUT", kAgentsPath + u"/42"_s).value(0).contains("content"));
    }

    void blankNameSendsNothing()
    {
        // A new form whose name is one ideographic space: save shows the name error and sends
        // nothing. On a new form the prompt notice shows in place of the prompt link.
        AgentFormView form(std::nullopt, {});
        form.show();
        form.model()->setAgent([] {
            Agent a;
            a.name = u"\u3000"_s;
            return a;
        }());
        QTest::mouseClick(form.saveButton(), Qt::LeftButton);
        QTRY_COMPARE(form.error(), u"请填写智能体名称"_s);
        QCOMPARE(f->count("POST", kAgentsPath), 0);
        QVERIFY(form.promptNotice()->isVisibleTo(&form));
        QVERIFY(!form.promptLink()->isVisibleTo(&form));
    }

    void pickersEditTheForm()
    {
        // Agent 1 is bound to tool ids 1 and 5, while only servers 1 and 2 are routed as tools.
        f->server.route("GET", kAgentsPath + u"/1"_s,
                        FakeServer::Response::json(AIFixture::agent(1, u"数码客服"_s, {{"mcp_server_ids", QJsonArray{1, 5}}})));
        f->server.route("GET", u"/api/v1/cookies/details/paginated"_s,
                        FakeServer::Response::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", "shop-a"}, {"remark", "主店"}}}}}));
        f->server.route("GET", u"/api/v1/items/cookie/shop-a"_s,
                        FakeServer::Response::json(QJsonArray{QJsonObject{{"item_id", "9"}, {"title", "键盘"}, {"price", "99"}},
                                                              QJsonObject{{"item_id", "10"}, {"title", "耳机"}}}));
        AgentFormView form(qint64(1), {});
        form.show();
        QTRY_VERIFY(form.model()->isLoaded());
        QTRY_COMPARE(form.model()->tools().size(), 2);
        QCOMPARE(form.toolsLink()->text(), u"已绑定 2 个工具"_s);
        QPointer<SheetFrame> sheet = form.openTools();
        auto *picker = qobject_cast<AgentPickerDialog *>(sheet->page());
        QVERIFY(picker);
        QCOMPARE(picker->title(), u"MCP 工具"_s);
        QCOMPARE(picker->rows().size(), 2);
        // Row 0 is server 1, which is bound, so the click unbinds it. Id 5 has no row and stays
        // bound.
        picker->rows()[0]->click();
        QCOMPARE(form.model()->agent().mcpIds, QList<qint64>{5});
        sheet->close();

        sheet = form.openLinkedItems();
        picker = qobject_cast<AgentPickerDialog *>(sheet->page());
        QCOMPARE(picker->emptyText(), u"还没有关联商品"_s);
        // Add lists the one routed account; picking it lists that account's two items, and
        // clicking both links them.
        picker->addButton()->click();
        QTRY_COMPARE(picker->rows().size(), 1);
        picker->rows()[0]->click();
        QTRY_COMPARE(picker->rows().size(), 2);
        picker->rows()[0]->click();
        picker->rows()[1]->click();
        QCOMPARE(form.model()->agent().linked.size(), 2);
        // Done returns to the linked-items page, which now lists both items. The first remove
        // button unlinks one, and the form's link text follows.
        picker->doneButton()->click();
        QCOMPARE(picker->page(), AgentPickerDialog::Page::LinkedItems);
        QCOMPARE(picker->rows().size(), 2);
        picker->removeButtons()[0]->click();
        QCOMPARE(form.model()->agent().linked.size(), 1);
        QCOMPARE(form.linkedLink()->text(), u"已关联 1 个商品"_s);
        sheet->close();
    }
};

VELMORA_TEST(TestAgents)
#include "tst_agents.moc"
