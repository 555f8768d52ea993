/*
 * Drives AgentsScreen against ManageFixture's fake server, checking row contents and layout, the
 * switch between prompt editor and settings form, deletion, creation, searching and reloading.
 * Each test gets a fresh fixture holding the three agents from init, then calls open(), which
 * builds the screen and waits for its first load. That load counts as one list request, which
 * several tests use as their baseline. FakeServerGate holds chosen replies so a test can act while
 * a request is in flight, and cleanup closes alerts and destroys the screen before the fixture.
 */
#include "ManageFixture.h"
#include "UI/Form/FormConfirmBox.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/AI/AgentsViewModel.h"
#include "UI/AI/AgentFormView.h"
#include "UI/AI/AgentRow.h"
#include "UI/AI/PromptEditorView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/FormStyle.h"
#include "UI/Manage/AgentsScreen.h"
#include "UI/Manage/ManageFrame.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Pages/PageHeader.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QLabel>
#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;

// The agent management page against the fake server.
class TestManageAgents : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManageFixture> f;
    // Held in a unique_ptr so cleanup and tasksOutlivingThePage can destroy the screen at a chosen
    // point.
    std::unique_ptr<AgentsScreen> view;

    // After open() this returns 1, and each reload or search adds one.
    int agentLists() const { return f->requests(u"GET"_s, u"/api/v1/ai-knowledge-bases"_s); }

    void open()
    {
        // Routes must already be in place, because open() waits for the screen's first load to
        // finish and that load is counted as one list request.
        view = std::make_unique<AgentsScreen>();
        // A fixed size keeps the layout checks repeatable.
        view->resize(1180, 760);
        ScreenTest::settle(view.get());
        QTRY_VERIFY(!view->viewModel()->isLoading());
    }
    AgentRow *rowOf(qint64 id) const
    {
        // Returns nullptr when no row shows that id; tests dereference the result directly, so
        // they only ask for ids the list holds.
        for (AgentRow *row : view->rows()) {
            if (row->agent().id == id)
                return row;
        }
        return nullptr;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<ManageFixture>();
        QVERIFY(f->start());
        // Agent 1 has a description, agent 2 a priority of 50, and agent 3 a time window and no
        // is_active; rowTexts depends on each of these.
        f->agents = {ManageFixture::agent(1, u"数码客服"_s, {{"description", "售前售后"}, {"is_active", true}}),
                     ManageFixture::agent(2, u"图书助手"_s, {{"is_active", true}, {"priority", 50}}),
                     ManageFixture::agent(3, u"夜间值守"_s,
                                          {{"active_time_start", "09:00"}, {"active_time_end", "18:00"}})};
        f->serveLists();
        f->serveRecords();
        // An empty mcp-servers list, the same reply serveThreeOfEach gives.
        f->server.route(u"GET"_s, u"/api/v1/mcp-servers"_s, FakeServer::Response::json(QJsonObject{{"items", QJsonArray()}}));
    }
    void cleanup()
    {
        // Alerts are closed first so no box is left open when the screen goes, and the screen is
        // destroyed before the fixture, while the fake server still exists.
        if (view)
            closeAlerts(view.get());
        view.reset();
        f.reset();
    }

    void rowTexts()
    {
        open();
        QCOMPARE(view->rows().size(), 3);
        // Agent 3 sets no priority yet shows 100, and its window appears as start and end joined
        // by one dash character; agent 2 has no window, so its text ends after the product count.
        QCOMPARE(rowOf(3)->infoText(), u"优先级 100    关联商品 0    09:00"_s + QChar(0x2013) + u"18:00"_s);
        QCOMPARE(rowOf(2)->infoText(), u"优先级 50    关联商品 0"_s);
        // Only agent 1 carries a description, so only its row shows one.
        QVERIFY(rowOf(1)->showsDescription());
        QVERIFY(!rowOf(2)->showsDescription());
        QCOMPARE(view->rowMenus().size(), 3);
    }

    // A 40-character name in the list beside the editor: every row keeps
    // its switch and its ⋯ inside the list, the long name is cut.
    void longNameKeepsSwitchAndMenu()
    {
        // Ten characters repeated four times gives a 40-character name.
        const QString longName = QString(u"超长名字的智能体客服"_s).repeated(4);
        f->agents.prepend(ManageFixture::agent(9, longName, {{"description", "售前售后"}, {"is_active", true}}));
        f->serveLists();
        open();
        QTRY_COMPARE(view->rows().size(), 4);
        // Lets pending layout run before any geometry is read.
        QCoreApplication::processEvents();
        QWidget *list = view->rows().first()->parentWidget();
        const int listWidth = list->width();
        // The list must stay narrow beside the editor; on failure the message prints the actual
        // width.
        QVERIFY2(listWidth <= 440, qPrintable(QString::number(listWidth)));
        for (AgentRow *row : view->rows()) {
            // Each row, its named switch and each row menu must sit wholly inside their parent, so
            // a long name cannot push them out.
            QVERIFY(row->geometry().right() < listWidth);
            auto *on = row->findChild<QWidget *>(u"agentRowSwitch"_s);
            QVERIFY(on && on->isVisible());
            QVERIFY(row->rect().contains(on->geometry()));
        }
        for (FormMenu *menu : view->rowMenus()) {
            QVERIFY(menu->isVisible());
            QVERIFY(menu->parentWidget()->rect().contains(menu->geometry()));
        }
        // The test takes the row's first label as the name, which must be cut with a trailing
        // ellipsis.
        auto *name = rowOf(9)->findChildren<QLabel *>().first();
        QVERIFY(name->text().endsWith(u"…"_s));
        QVERIFY(!ScreenTest::capture(view.get(), u"manage-agents-long-name"_s).isEmpty());
    }

    void listStandsOnTheListBackground()
    {
        open();
        QTRY_VERIFY(!view->rows().isEmpty());
        QWidget *list = view->rows().first()->parentWidget();
        // The list paints its own background, using the text background colour that FormStyle
        // derives from the screen's palette.
        QVERIFY(list->autoFillBackground());
        QCOMPARE(list->palette().color(QPalette::Window), FormStyle::textBackground(view->palette()));
        QVERIFY(!ScreenTest::capture(view.get(), u"manage-agents-list-background"_s).isEmpty());
    }

    // A row opens the prompt editor; "编辑设置" the settings form (a fresh
    // editor); both highlight the row; the form's "编辑提示词" and the
    // editor's "设置" switch between them.
    void rowOpensPromptEditor()
    {
        open();
        // Waits until the row is laid out at its real height so the click lands on it.
        QTRY_VERIFY(rowOf(1)->isVisible() && rowOf(1)->height() > 30);
        // A click near the row's left edge at half its height opens agent 1's prompt editor, whose
        // identity is p1.
        QTest::mouseClick(rowOf(1), Qt::LeftButton, {}, QPoint(40, rowOf(1)->height() / 2));
        QCOMPARE(view->mode(), ManageMode::prompt(1));
        QCOMPARE(view->frame()->editorIdentity(), u"p1"_s);
        // A QPointer turns null when the editor is destroyed, which is how the later mode change
        // is shown to build a fresh editor.
        QPointer<PromptEditorView> prompt = qobject_cast<PromptEditorView *>(view->frame()->editor());
        QVERIFY(prompt);
        QCOMPARE(prompt->header()->titleBar()->title(), u"数码客服 · 提示词"_s);
        QVERIFY(rowOf(1)->isSelected());
        QVERIFY(!rowOf(2)->isSelected());

        FormMenu *menu = view->rowMenus().first();
        QTest::mouseClick(menu, Qt::LeftButton);
        QTRY_VERIFY(menu->isOpen());
        QStringList titles;
        for (const FormMenuItem &item : menu->items())
            titles << (item.kind == FormMenuItem::Kind::Divider ? u"—"_s : item.title);
        // Dividers are written as "—", so the comparison covers the order of every entry,
        // separator included.
        QCOMPARE(titles, (QStringList{u"编辑设置"_s, u"编辑提示词"_s, u"—"_s, u"删除"_s}));
        // Runs the first entry directly, then closes the menu; this switches to agent 1's settings
        // form.
        menu->items().first().run();
        menu->setOpen(false);
        QCOMPARE(view->mode(), ManageMode::edit(1));
        QTRY_VERIFY(prompt.isNull());
        QVERIFY(rowOf(1)->isSelected());
        auto *form = qobject_cast<AgentFormView *>(view->frame()->editor());
        QVERIFY(form);
        QTRY_VERIFY(form->cancelButton() && form->cancelButton()->isVisible());
        // On an existing agent's form, the cancel button carries the prompt label and switches
        // back to the prompt editor.
        QCOMPARE(form->cancelButton()->text(), u"编辑提示词"_s);
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        QCOMPARE(view->mode(), ManageMode::prompt(1));
        prompt = qobject_cast<PromptEditorView *>(view->frame()->editor());
        QVERIFY(prompt && prompt->settingsButton());
        QTest::mouseClick(prompt->settingsButton(), Qt::LeftButton);
        QCOMPARE(view->mode(), ManageMode::edit(1));

        // The context menu for the second agent must list the same entries in the same order as
        // the row menu; the unique_ptr owns the returned menu.
        std::unique_ptr<QMenu> context(view->contextMenu(view->viewModel()->agents().at(1)));
        QStringList contextTitles;
        for (QAction *a : context->actions())
            contextTitles << (a->isSeparator() ? u"—"_s : a->text());
        QCOMPARE(contextTitles, titles);
    }

    // The prompt editor of an agent the list does not hold gets an empty name.
    void missingAgentHasEmptyName()
    {
        open();
        // Id 99 is not in the list, so the title holds the separator and suffix with nothing
        // before them.
        view->setMode(ManageMode::prompt(99));
        auto *prompt = qobject_cast<PromptEditorView *>(view->frame()->editor());
        QVERIFY(prompt);
        QCOMPARE(prompt->header()->titleBar()->title(), u" · 提示词"_s);
    }

    // A refused switch goes back by id, also when a load moved the row.
    void refusedSwitchRestoredById()
    {
        auto gate = std::make_shared<FakeServerGate>();
        // Holds agent 2's refusal until the gate opens, so the list can be reloaded while the PUT
        // is pending.
        f->server.route(u"PUT"_s, u"/api/v1/ai-knowledge-bases/2"_s,
                        ManageFixture::refused(u"服务繁忙"_s).heldBy(gate));
        open();
        // The switch turns the agent off at once, before any reply.
        QTest::mouseClick(rowOf(2)->activeSwitch(), Qt::LeftButton);
        QVERIFY(!rowOf(2)->agent().isActive);
        QTRY_COMPARE(f->requests(u"PUT"_s, u"/api/v1/ai-knowledge-bases/2"_s), 1);
        // A load in between puts agent 2 first.
        f->agents.move(1, 0);
        QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
        // Waits until the reload has put agent 2 at index 0; restoring by its old index 1 would
        // now reach agent 1.
        QTRY_COMPARE(view->viewModel()->agents().first().id, qint64(2));
        gate->open();
        QTRY_VERIFY(view->frame()->alertBox());
        QCOMPARE(view->frame()->alertBox()->text(), u"操作失败"_s);
        // The refusal's message appears as the alert's informative text.
        QCOMPARE(view->frame()->alertBox()->informativeText(), u"服务繁忙"_s);
        // Agent 2, now first, is active again in the model, and its switch is checked.
        QVERIFY(view->viewModel()->agents().first().isActive);
        QVERIFY(rowOf(2)->activeSwitch()->isChecked());
    }

    void deleting_data()
    {
        QTest::addColumn<qint64>("deleted");
        QTest::addColumn<QString>("state");
        // Deleting the open agent 1 clears the detail to the placeholder; deleting agent 2 while
        // agent 1 is open leaves the editor in place.
        QTest::newRow("the open agent") << qint64(1) << u"placeholder"_s;
        QTest::newRow("another agent") << qint64(2) << u"editor"_s;
    }
    void deleting()
    {
        QFETCH(qint64, deleted);
        QFETCH(QString, state);
        open();
        // Agent 1's prompt editor is open for both rows of data.
        view->setMode(ManageMode::prompt(1));
        const Agent agent = view->viewModel()->agents().at(view->viewModel()->indexOf(deleted));
        FormConfirmBox *box = view->confirmDelete(agent);
        QCOMPARE(box->text(), u"确认删除智能体？"_s);
        QCOMPARE(box->informativeText(), u"删除后无法恢复，关联商品将不再使用该智能体。"_s);
        // The destructive button names the agent inside corner brackets.
        QCOMPARE(ConfirmDialog::destructiveButton(box)->text(), u"删除「"_s + agent.name + u"」"_s);
        ConfirmDialog::destructiveButton(box)->click();
        // Waits for the model to drop the agent, then for the detail area to settle; two of the
        // three rows remain.
        QTRY_COMPARE(view->viewModel()->indexOf(deleted), -1);
        QTRY_COMPARE(view->frame()->detailState(), state);
        QCOMPARE(view->rows().size(), 2);
    }

    void newAgentSavedShowsPlaceholder()
    {
        open();
        // The add button opens an empty form whose identity is new.
        QTest::mouseClick(view->addButton(), Qt::LeftButton);
        auto *form = qobject_cast<AgentFormView *>(view->frame()->editor());
        QVERIFY(form);
        QCOMPARE(view->frame()->editorIdentity(), u"new"_s);
        // A new agent's form offers no prompt switch.
        QVERIFY(!form->cancelButton() || !form->cancelButton()->isVisible());
        QTest::keyClicks(form->nameField()->lineEdit(), u"After-sales"_s);
        const int before = agentLists();
        // Save is enabled only once a name has been typed, and may be enabled later, hence the
        // wait.
        QTRY_VERIFY(form->saveButton()->isEnabled());
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        // The POST route appends the agent with id 903, so the reload after saving shows four
        // rows.
        QTRY_COMPARE(f->requests(u"POST"_s, u"/api/v1/ai-knowledge-bases"_s), 1);
        // Saving a new agent closes the form: mode returns to none and a fresh list request is
        // made.
        QTRY_COMPARE(view->mode(), ManageMode::none());
        QVERIFY(agentLists() > before);
        QCOMPARE(view->frame()->detailState(), u"placeholder"_s);
        QCOMPARE(view->rows().size(), 4);
    }

    // Quick searches: the list shows the newest search's answer even when
    // an older one arrives last.
    void newestSearchWins()
    {
        open();
        auto gate = std::make_shared<FakeServerGate>();
        // Replaces the list route for this test; an empty keyword matches every name, since
        // contains with an empty string is true.
        f->server.route(u"GET"_s, u"/api/v1/ai-knowledge-bases"_s, [this, gate](const FakeServer::Request &r) {
            QJsonArray items;
            const QString keyword = r.queryValue(u"keyword"_s);
            for (const QJsonObject &a : std::as_const(f->agents)) {
                if (a.value("name").toString().contains(keyword))
                    items.append(a);
            }
            FakeServer::Response answer = FakeServer::Response::json(QJsonObject{{"items", items}});
            // Only the first search's reply is held, so it arrives after the second.
            if (keyword == u"数码"_s)
                answer.heldBy(gate);
            return answer;
        });
        SearchBox *search = view->frame()->searchBox();
        search->setText(u"数码"_s);
        QTest::keyClick(search->lineEdit(), Qt::Key_Return);
        search->setText(u"图书"_s);
        QTest::keyClick(search->lineEdit(), Qt::Key_Return);
        // The second search's answer shows a single row, 图书助手.
        QTRY_COMPARE(view->rows().size(), 1);
        QCOMPARE(view->rows().first()->agent().name, u"图书助手"_s);
        // settledLoads rises once the held reply has been handled, so the test waits on it instead
        // of a fixed delay, then checks that the stale answer changed nothing.
        const int settled = view->viewModel()->settledLoads();
        gate->open();
        QTRY_COMPARE(view->viewModel()->settledLoads(), settled + 1);
        QCOMPARE(view->rows().size(), 1);
        QCOMPARE(view->rows().first()->agent().name, u"图书助手"_s);
    }

    void searchTextArrivesWhole()
    {
        open();
        // &, =, +, # and space each carry meaning in a URL query, so they only survive intact if
        // the keyword is encoded.
        const QString text = u"a&b=c+d#e f"_s;
        view->frame()->searchBox()->setText(text);
        QTest::keyClick(view->frame()->searchBox()->lineEdit(), Qt::Key_Return);
        // Two requests: the first load and this search.
        QTRY_COMPARE(agentLists(), 2);
        const FakeServer::Request sent = f->server.requestsTo(u"GET"_s, u"/api/v1/ai-knowledge-bases"_s).last();
        QCOMPARE(sent.queryValue(u"keyword"_s), text);
        // No stray b item means the & was not read as a separator.
        QVERIFY(!sent.hasQueryItem(u"b"_s));
    }

    void ctrlRReloads()
    {
        open();
        // The shortcut works while a row has focus, and adds one list request to the first load.
        rowOf(1)->setFocus();
        QTest::keyClick(rowOf(1), Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(agentLists(), 2);
    }

    void tasksOutlivingThePage()
    {
        auto gate = std::make_shared<FakeServerGate>();
        // Holds the delete's reply so the screen can be destroyed while the request is in flight.
        f->server.route(u"DELETE"_s, u"/api/v1/ai-knowledge-bases/1"_s, ManageFixture::ok().heldBy(gate));
        open();
        view->setMode(ManageMode::prompt(1));
        ConfirmDialog::destructiveButton(view->confirmDelete(view->viewModel()->agents().first()))->click();
        QTRY_COMPARE(f->requests(u"DELETE"_s, u"/api/v1/ai-knowledge-bases/1"_s), 1);
        // The screen goes before the reply arrives; once it does arrive, no list reload follows,
        // so the count stays at the first load's 1.
        view.reset();
        gate->open();
        QTest::qWait(50);
        QCOMPARE(agentLists(), 1);
    }
};

VELMORA_TEST(TestManageAgents)
#include "tst_manageagents.moc"
