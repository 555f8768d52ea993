/*
 * Drives CardsScreen against ManageFixture's fake server. It checks row texts, type chips and
 * search queries, refused switches and deletions, the edit, copy and new editor modes, paging
 * after saves and deletions, and answers that arrive after the screen is gone. Each test gets a
 * fresh fixture from init(), sets f->cards, then calls open(), which builds the screen and waits
 * out its first list load. Assertions count requests by method and path to prove which actions
 * reach the server. cleanup() closes alerts while the screen still exists, then destroys the
 * screen before the fixture.
 */
#include "ManageFixture.h"
#include "UI/Form/FormConfirmBox.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/Cards/CardListModel.h"
#include "Features/Cards/CardRowText.h"
#include "Features/Cards/CardsViewModel.h"
#include "UI/Cards/CardFormView.h"
#include "UI/Cards/CardListView.h"
#include "UI/Cards/CardTypeChips.h"
#include "UI/Form/FormPage.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/SearchBox.h"
#include "UI/Manage/CardsScreen.h"
#include "UI/Manage/ManageFrame.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds `count` text cards with ids 1..count, named "卡券 N", so row r holds id r+1. The deletion
// tests rely on that name for the button text "删除「卡券 N」". A count below 1 gives an empty list.
QList<QJsonObject> manyCards(int count)
{
    QList<QJsonObject> out;
    for (int i = 1; i <= count; ++i)
        out.append(ManageFixture::card(i, u"卡券 %1"_s.arg(i), u"text"_s, {{"text_content", "内容"}, {"description", "{DELIVERY_CONTENT}"}}));
    return out;
}

} // namespace

// The delivery-card management page against the fake server.
class TestManageCards : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManageFixture> f;
    // Owned per test and replaced by each open(); cleanup() resets it before the fixture.
    std::unique_ptr<CardsScreen> view;

    // Counts list fetches. After open() it is 1, so each later reload, chip, search or refresh is
    // expected to raise it by exactly one.
    int cardLists() const { return f->requests(u"GET"_s, u"/api/v1/cards"_s); }

    // Tests fill f->cards before calling this, because the load awaited here lists what the
    // fixture holds at that moment.
    void open()
    {
        view = std::make_unique<CardsScreen>();
        // Both the list and the detail pane fit at this width, which the editor and pane-state
        // checks rely on.
        view->resize(1180, 760);
        ScreenTest::settle(view.get());
        QTRY_VERIFY(!view->viewModel()->isLoading());
    }
    // Scrolls first, because visualRect of a row outside the viewport would miss it. The click
    // lands 60 px in from the left, away from the switch and menu button at the row's right end.
    void clickRow(int row)
    {
        CardListView *list = view->list();
        list->scrollTo(view->listModel()->index(row));
        const QRect r = list->visualRect(view->listModel()->index(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
    }
    // Null when the pane holds no editor or one of another type.
    CardFormView *form() const { return qobject_cast<CardFormView *>(view->frame()->editor()); }
    // Loads pages until the list holds `rows` cards.
    void loadUntil(int rows)
    {
        // Re-checks after each wait because a load already in flight may bring enough rows. The
        // growth check stops the loop when the server has fewer cards than `rows`. A failed
        // QVERIFY here returns only from this helper.
        while (view->viewModel()->cards().size() < rows) {
            QTRY_VERIFY(!view->viewModel()->isLoading());
            if (view->viewModel()->cards().size() >= rows)
                break;
            const int before = int(view->viewModel()->cards().size());
            awaitTask(view->viewModel()->loadMore());
            QVERIFY(view->viewModel()->cards().size() > before);
        }
    }

private Q_SLOTS:
    // A failing start() fails the test before any screen is built.
    void init()
    {
        f = std::make_unique<ManageFixture>();
        QVERIFY(f->start());
        f->serveLists();
        f->serveRecords();
    }
    // Alerts are closed while the screen still exists, and the screen is destroyed before the
    // fixture and its server.
    void cleanup()
    {
        if (view)
            closeAlerts(view.get());
        view.reset();
        f.reset();
    }

    // `red` is whether the first drawn figure is alarming. For example, "A\n\nB" with
    // delivery_count 3 gives "剩余 2 条", because the blank line does not count, while
    // whitespace-only content gives 0 and red. A delay of 5 adds "延迟 5s", a delay of 0 adds
    // nothing, and the type "legacy" falls back to the unknown tag.
    void rowTexts_data()
    {
        QTest::addColumn<QJsonObject>("card");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QStringList>("figures");
        QTest::addColumn<bool>("red");
        QTest::newRow("stockless data card")
            << ManageFixture::card(1, u"会员月卡"_s, u"data"_s, {{"data_content", " \n  \n"}}) << u"批量数据"_s
            << QStringList() << QStringList{u"剩余 0 条"_s, u"已发货 0 次"_s} << true;
        QTest::newRow("data card with stock")
            << ManageFixture::card(2, u"季卡"_s, u"data"_s, {{"data_content", "A\n\nB"}, {"delivery_count", 3}})
            << u"批量数据"_s << QStringList() << QStringList{u"剩余 2 条"_s, u"已发货 3 次"_s} << false;
        QTest::newRow("text card, no stock figure, delay")
            << ManageFixture::card(3, u"说明"_s, u"text"_s,
                                   {{"is_dockable", true}, {"is_multi_spec", true}, {"delay_seconds", 5}})
            << u"固定文字"_s << QStringList{u"可对接"_s, u"多规格"_s} << QStringList{u"已发货 0 次"_s, u"延迟 5s"_s}
            << false;
        QTest::newRow("no delay at 0") << ManageFixture::card(4, u"接口"_s, u"api"_s, {{"delay_seconds", 0}})
                                       << u"API 接口"_s << QStringList() << QStringList{u"已发货 0 次"_s} << false;
        QTest::newRow("unknown type") << ManageFixture::card(5, u"旧卡"_s, u"legacy"_s) << u"未知类型"_s << QStringList()
                                      << QStringList{u"已发货 0 次"_s} << false;
    }
    // Puts a single card on the server, so every check reads row 0.
    void rowTexts()
    {
        QFETCH(QJsonObject, card);
        QFETCH(QString, tag);
        QFETCH(QStringList, flags);
        QFETCH(QStringList, figures);
        QFETCH(bool, red);
        f->cards = {card};
        open();
        const QModelIndex row = view->listModel()->index(0);
        QCOMPARE(row.data(CardListModel::TypeTagRole).toString(), tag);
        // The raw type of a kind the app does not know is kept for the tooltip.
        QCOMPARE(row.data(CardListModel::TypeToolTipRole).toString(),
                 tag == u"未知类型"_s ? u"类型："_s + card.value(u"type"_s).toString() : QString());
        QCOMPARE(row.data(CardListModel::FlagTagsRole).toStringList(), flags);
        QCOMPARE(row.data(CardListModel::FiguresRole).toStringList(), figures);
        // Recomputes the figures from the card and its remaining count instead of reading the
        // model. Every row above has at least one figure, so first() is valid.
        const QList<CardRowText::Figure> drawn =
            CardRowText::figures(view->viewModel()->cards().first(), view->viewModel()->remainingAt(0));
        QCOMPARE(drawn.first().alarming, red);
        // The row ends with its menu button after the switch.
        QVERIFY(view->list()->menuRectAt(0).left() > view->list()->switchRectAt(0).right());
    }

    // The chip says "API" where the row's tag says "API 接口"; a chip sends
    // its type ("全部" none) and moves the highlight at once; typing sends
    // nothing until Return.
    void chipsAndSearch()
    {
        // A single api card lets the chip label and the row tag be compared for the same type.
        f->cards = {ManageFixture::card(1, u"接口"_s, u"api"_s)};
        open();
        QCOMPARE(cardLists(), 1);
        // Chip order matters here: index 3 is the API chip, and index 2 (clicked below) carries
        // "data".
        const QList<std::pair<QString, QString>> types = CardTypeChips::types();
        QCOMPARE(types.at(3), (std::pair<QString, QString>(u"API"_s, u"api"_s)));
        QCOMPARE(view->listModel()->index(0).data(CardListModel::TypeTagRole).toString(), u"API 接口"_s);

        CardTypeChips *chips = view->typeChips();
        QTest::mouseClick(chips, Qt::LeftButton, {}, chips->chipRect(2).center());
        QCOMPARE(chips->value(), u"data"_s);
        // The chip click alone causes the second list fetch, with no Return needed.
        QTRY_COMPARE(cardLists(), 2);
        QCOMPARE(f->server.requestsTo(u"GET"_s, u"/api/v1/cards"_s).last().queryValue(u"type"_s), u"data"_s);
        // Chip 0 clears the value, and the next request carries no type item at all rather than an
        // empty one.
        QTest::mouseClick(chips, Qt::LeftButton, {}, chips->chipRect(0).center());
        QCOMPARE(chips->value(), QString());
        QTRY_COMPARE(cardLists(), 3);
        QVERIFY(!f->server.requestsTo(u"GET"_s, u"/api/v1/cards"_s).last().hasQueryItem(u"type"_s));

        // Typing waits 30 ms and must leave the count at 3. Only Return sends the fourth fetch,
        // carrying the search text.
        QTest::keyClicks(view->frame()->searchBox()->lineEdit(), u"vip"_s);
        QTest::qWait(30);
        QCOMPARE(cardLists(), 3);
        QTest::keyClick(view->frame()->searchBox()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(cardLists(), 4);
        QCOMPARE(f->server.requestsTo(u"GET"_s, u"/api/v1/cards"_s).last().queryValue(u"search"_s), u"vip"_s);
    }

    // A search text reaches the server as one query value, whole.
    void searchTextArrivesWhole()
    {
        open();
        // The text contains '&', '=', '+', '#' and a space. Left unencoded, each would split,
        // change or truncate the query, so the test checks that no stray "b" item and no raw '#'
        // arrive.
        const QString text = u"a&b=c+d#e f"_s;
        view->frame()->searchBox()->setText(text);
        QTest::keyClick(view->frame()->searchBox()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(cardLists(), 2);
        const FakeServer::Request sent = f->server.requestsTo(u"GET"_s, u"/api/v1/cards"_s).last();
        QCOMPARE(sent.queryValue(u"search"_s), text);
        QVERIFY(!sent.hasQueryItem(u"b"_s));
        QVERIFY(!sent.rawQuery.contains(u'#'));
    }

    // Card 2 sits in row 1, and its PUT is refused. The switch flips at once, before the server
    // answers. Once the refusal arrives, an alert shows the server's message and the row's enabled
    // value is restored.
    void refusedSwitchFlipsBack()
    {
        f->cards = manyCards(2);
        f->server.route(u"PUT"_s, u"/api/v1/cards/2"_s, ManageFixture::refused(u"该卡券正在发货"_s));
        open();
        CardListView *list = view->list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->switchRectAt(1).center());
        QVERIFY(!view->viewModel()->cards().at(1).enabled);
        QTRY_VERIFY(view->frame()->alertBox());
        QCOMPARE(view->frame()->alertBox()->text(), u"操作失败"_s);
        QCOMPARE(view->frame()->alertBox()->informativeText(), u"该卡券正在发货"_s);
        QVERIFY(view->viewModel()->cards().at(1).enabled);
    }

    // A row opens its editor and is highlighted; the same row again keeps
    // the editor and its input; the copy of it replaces the editor and
    // highlights nothing; the row menu offers the page's entries.
    void rowsModesAndEditors()
    {
        // Row 1 holds card 2, so edit mode is edit(2) and the pane identity is "e2".
        f->cards = manyCards(3);
        open();
        QCOMPARE(view->frame()->detailState(), u"placeholder"_s);
        clickRow(1);
        QCOMPARE(view->mode(), ManageMode::edit(2));
        QCOMPARE(view->frame()->editorIdentity(), u"e2"_s);
        QVERIFY(view->list()->selectionModel()->isSelected(view->listModel()->index(1)));
        // A QPointer is used so the check at the copy step can see this editor destroyed.
        QPointer<CardFormView> first = form();
        QVERIFY(first);
        QTRY_COMPARE(first->model()->loadState(), CardFormModel::LoadState::Loaded);
        QTest::keyClicks(first->nameField()->lineEdit(), u" edited"_s);
        const QString typed = first->nameField()->lineEdit()->text();
        // Clicking the open row again must keep the same editor object and the unsaved text in it.
        clickRow(1);
        QCOMPARE(form(), first.data());
        QCOMPARE(first->nameField()->lineEdit()->text(), typed);

        view->openRowMenu(1);
        FormMenu *menu = view->frame()->rowMenu();
        QTRY_VERIFY(menu->isOpen());
        QStringList titles;
        // Dividers are mapped to "—" so that the row menu and the context menu can be compared as
        // one list.
        for (const FormMenuItem &item : menu->items())
            titles << (item.kind == FormMenuItem::Kind::Divider ? u"—"_s : item.title);
        QCOMPARE(titles, (QStringList{u"编辑"_s, u"复制卡券"_s, u"关联商品"_s, u"退款通知"_s, u"—"_s, u"删除"_s}));
        QVERIFY(menu->items().last().destructive);
        menu->setOpen(false);
        // The name typed is not saved: the copy asks first.
        view->rowItems(view->viewModel()->cards().at(1)).at(1).run();
        QCOMPARE(view->mode(), ManageMode::edit(2));
        QTRY_VERIFY(view->frame()->discardQuestion() && view->frame()->discardQuestion()->isVisible());
        ConfirmDialog::destructiveButton(view->frame()->discardQuestion())->click();
        QCOMPARE(view->mode(), ManageMode::copy(2));
        QTRY_VERIFY(first.isNull());
        QCOMPARE(view->frame()->editorIdentity(), u"c2"_s);
        QVERIFY(!view->list()->selectionModel()->hasSelection());

        // contextMenu returns a raw pointer, and the unique_ptr here deletes it at the end of the
        // test.
        std::unique_ptr<QMenu> context(view->contextMenu(0));
        QStringList contextTitles;
        for (QAction *a : context->actions())
            contextTitles << (a->isSeparator() ? u"—"_s : a->text());
        QCOMPARE(contextTitles, titles);

        // The add button replaces the copy editor with the one whose identity is "new".
        QTest::mouseClick(view->addButton(), Qt::LeftButton);
        QCOMPARE(view->frame()->editorIdentity(), u"new"_s);
    }

    // Deleting the edited card brings the placeholder back; another card
    // leaves the mode alone; the source of an open copy empties the pane
    // and keeps the copy mode.
    void deleteModes_data()
    {
        // `start` holds the pane identity before the deletion, and `state` and `identity` hold
        // what the pane shows after it. An empty identity means no editor.
        QTest::addColumn<QString>("start"); // e2, c2
        QTest::addColumn<qint64>("deleted");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("identity");
        QTest::newRow("the edited card") << u"e2"_s << qint64(2) << u"placeholder"_s << QString();
        QTest::newRow("another card") << u"e2"_s << qint64(3) << u"editor"_s << u"e2"_s;
        QTest::newRow("the copy's source") << u"c2"_s << qint64(2) << u"empty"_s << QString();
    }
    void deleteModes()
    {
        QFETCH(QString, start);
        QFETCH(qint64, deleted);
        QFETCH(QString, state);
        QFETCH(QString, identity);
        f->cards = manyCards(3);
        open();
        // Both starting modes refer to card 2; only the letter chooses edit or copy.
        const ManageMode mode = start.startsWith(u'e') ? ManageMode::edit(2) : ManageMode::copy(2);
        view->setMode(mode);
        QCOMPARE(view->frame()->editorIdentity(), start);
        // Looks the row up by id, so each case deletes exactly the card it names.
        const int row = view->viewModel()->indexOf(deleted);
        FormConfirmBox *box = view->confirmDelete(view->viewModel()->cards().at(row));
        QCOMPARE(box->text(), u"确认删除卡券？"_s);
        QCOMPARE(box->informativeText(), u"删除后无法恢复，已关联商品将失去该卡券。"_s);
        QAbstractButton *destroy = ConfirmDialog::destructiveButton(box);
        QCOMPARE(destroy->text(), u"删除「卡券 %1」"_s.arg(deleted));
        destroy->click();
        // The DELETE is sent once. The test then waits for the row to leave and the reload to
        // finish, so the pane checks see the final state.
        QTRY_COMPARE(f->requests(u"DELETE"_s, u"/api/v1/cards/%1"_s.arg(deleted)), 1);
        QTRY_COMPARE(view->viewModel()->indexOf(deleted), -1);
        QTRY_VERIFY(!view->viewModel()->isLoading());
        QCOMPARE(view->frame()->detailState(), state);
        QCOMPARE(view->frame()->editorIdentity(), identity);
        // Only deleting the edited card clears the mode. Deleting another card, or a copy's
        // source, keeps it.
        QCOMPARE(view->mode(), deleted == 2 && start == u"e2"_s ? ManageMode::none() : mode);
    }

    // Card 1 is the first row, and its DELETE is refused. The alert carries the server's reason,
    // and both rows stay.
    void refusedDeleteKeepsRow()
    {
        f->cards = manyCards(2);
        f->server.route(u"DELETE"_s, u"/api/v1/cards/1"_s, ManageFixture::refused(u"已关联商品"_s));
        open();
        ConfirmDialog::destructiveButton(view->confirmDelete(view->viewModel()->cards().first()))->click();
        QTRY_VERIFY(view->frame()->alertBox());
        QCOMPARE(view->frame()->alertBox()->text(), u"删除失败"_s);
        QCOMPARE(view->frame()->alertBox()->informativeText(), u"已关联商品"_s);
        QCOMPARE(view->viewModel()->cards().size(), 2);
    }

    // A new card or a copy, once saved: the list reloads, then the
    // placeholder.
    void newAndCopySaved_data()
    {
        // Runs the save once from a blank editor and once from a copy of card 1.
        QTest::addColumn<bool>("copy");
        QTest::newRow("new") << false;
        QTest::newRow("copy") << true;
    }
    void newAndCopySaved()
    {
        QFETCH(bool, copy);
        f->cards = {ManageFixture::card(1, u"说明"_s, u"text"_s, {{"text_content", "内容"}})};
        open();
        // A copy starts from card 1's fields, so only the new card gets its content filled in
        // below.
        view->setMode(copy ? ManageMode::copy(1) : ManageMode::fresh());
        CardFormView *editor = form();
        QVERIFY(editor);
        QTest::keyClicks(editor->nameField()->lineEdit(), u"New card"_s);
        if (!copy)
            editor->textField()->setText(u"内容"_s);
        // Recording the count first lets the test require exactly one reload after the save.
        const int before = cardLists();
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(f->requests(u"POST"_s, u"/api/v1/cards"_s), 1);
        QTRY_COMPARE(view->mode(), ManageMode::none());
        QCOMPARE(cardLists(), before + 1);
        QCOMPARE(view->frame()->detailState(), u"placeholder"_s);
        // The server now holds card 1 plus the saved card.
        QCOMPARE(view->viewModel()->cards().size(), 2);
    }

    // A card reached through a later page keeps its editor after its save,
    // although the reload lists only the first page.
    void savedCardFromLaterPageKeepsEditor()
    {
        // Pages hold 20 cards, as the reload check below shows. loadUntil(25) pulls page 2, where
        // row 22 is card 23.
        f->cards = manyCards(25);
        open();
        loadUntil(25);
        clickRow(22);
        QCOMPARE(view->mode(), ManageMode::edit(23));
        QPointer<CardFormView> editor = form();
        QVERIFY(editor);
        QTRY_COMPARE(editor->model()->loadState(), CardFormModel::LoadState::Loaded);
        QTest::keyClicks(editor->nameField()->lineEdit(), u" page two"_s);
        const QString typed = editor->nameField()->lineEdit()->text();
        // Back at the top, the first page alone does not reach the list's end.
        view->list()->scrollToTop();
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(f->requests(u"PUT"_s, u"/api/v1/cards/23"_s), 1);
        // After the PUT, the list reloads to page 1 only, which lacks card 23. The mode, editor
        // object and typed text must still survive.
        QTRY_COMPARE(view->viewModel()->cards().size(), 20);
        QTRY_VERIFY(!view->viewModel()->isLoading());
        QCOMPARE(view->mode(), ManageMode::edit(23));
        QCOMPARE(form(), editor.data());
        QCOMPARE(editor->nameField()->lineEdit()->text(), typed);
        // Paging on brings the row back under the same editor.
        loadUntil(25);
        QCOMPARE(form(), editor.data());
        // A reload of the operator's keeps it too: the card is still being
        // edited although the first page does not list it.
        view->list()->scrollToTop();
        // The refresh button reload again lists only 20 rows, and the pane must still hold the
        // same editor.
        QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(view->viewModel()->cards().size(), 20);
        QTRY_VERIFY(!view->viewModel()->isLoading());
        QCOMPARE(view->frame()->detailState(), u"editor"_s);
        QCOMPARE(form(), editor.data());
    }

    // After deletions in place, paging on lists every card once.
    void noSkippedCardAfterDeletions()
    {
        // 45 cards are paged to 40 rows, and card 35 (row 34, on page 2) is kept open in the
        // editor.
        f->cards = manyCards(45);
        open();
        loadUntil(40);
        view->setMode(ManageMode::edit(35));
        // Cards 3 and 7 are on page 1. Each deletion reloads the list, and the test waits for that
        // reload before deleting the next card.
        for (qint64 id : {qint64(3), qint64(7)}) {
            const int row = view->viewModel()->indexOf(id);
            ConfirmDialog::destructiveButton(view->confirmDelete(view->viewModel()->cards().at(row)))->click();
            // The row goes once the server answered, and the reload starts then.
            QTRY_COMPARE(view->viewModel()->indexOf(id), -1);
            QTRY_VERIFY(!view->viewModel()->isLoading());
        }
        // The open editor stayed while its card was off the reloaded page.
        QCOMPARE(view->frame()->editorIdentity(), u"e35"_s);
        // 43 cards remain. The extra loadMore after reaching 43 must add nothing: 43 rows with 43
        // distinct ids prove no card was skipped or listed twice.
        loadUntil(43);
        QTRY_VERIFY(!view->viewModel()->isLoading());
        awaitTask(view->viewModel()->loadMore());
        QSet<qint64> ids;
        for (const Card &c : view->viewModel()->cards())
            ids.insert(c.id);
        QCOMPARE(view->viewModel()->cards().size(), 43);
        QCOMPARE(ids.size(), 43);
        QVERIFY(!ids.contains(3) && !ids.contains(7));
    }

    // A page fetched after the server's pages shifted lists no card twice.
    void appendsDropListedCards()
    {
        f->cards = manyCards(25);
        open();
        // Two new cards at the top move cards 19 and 20 onto page 2.
        f->cards.prepend(ManageFixture::card(101, u"新 1"_s));
        f->cards.prepend(ManageFixture::card(102, u"新 2"_s));
        // With 27 cards on the server, page 2 now holds cards 19..25. Cards 19 and 20 are already
        // listed from page 1, so they are dropped, and 20 + 5 gives 25 unique rows.
        awaitTask(view->viewModel()->loadMore());
        QSet<qint64> ids;
        for (const Card &c : view->viewModel()->cards())
            ids.insert(c.id);
        QCOMPARE(ids.size(), view->viewModel()->cards().size());
        QCOMPARE(view->viewModel()->cards().size(), 25);
    }

    // Ctrl+R with the list focused, then the refresh button, each add exactly one list fetch to
    // the initial one.
    void ctrlRReloads()
    {
        open();
        view->list()->setFocus();
        QTest::keyClick(view->list(), Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(cardLists(), 2);
        QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(cardLists(), 3);
    }

    // A deletion and a save answered after the page went away touch nothing.
    void tasksOutlivingThePage()
    {
        f->cards = manyCards(3);
        // One gate holds both card 1 answers until gate->open(), so the save and the delete are
        // still pending when the screen is destroyed.
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route(u"DELETE"_s, u"/api/v1/cards/1"_s, ManageFixture::ok().heldBy(gate));
        f->server.route(u"PUT"_s, u"/api/v1/cards/1"_s, ManageFixture::ok().heldBy(gate));
        open();
        view->setMode(ManageMode::edit(1));
        CardFormView *editor = form();
        QTRY_COMPARE(editor->model()->loadState(), CardFormModel::LoadState::Loaded);
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        ConfirmDialog::destructiveButton(view->confirmDelete(view->viewModel()->cards().first()))->click();
        // Waiting for the DELETE to reach the server makes sure it was sent before the screen
        // goes.
        QTRY_COMPARE(f->requests(u"DELETE"_s, u"/api/v1/cards/1"_s), 1);
        view.reset();
        gate->open();
        QTest::qWait(100);
        // Neither late answer starts a reload: the only list fetch is the one from open().
        QCOMPARE(cardLists(), 1);
    }
};

VELMORA_TEST(TestManageCards)
#include "tst_managecards.moc"
