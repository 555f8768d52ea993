/*
 * Tests the material category edit model, its editor sheet and the multi-pick sheet against the
 * fake server. Before each test, init builds a fresh fixture and routes the three choice lists:
 * folders, agents from the knowledge-base endpoint, and paged cards. cleanup drops the fixture.
 * The tests cover the summary texts, filling the form, card paging, failed choice loads, the saved
 * body and method, save failures, awaiting onSaved before closing, closing while loading, and how
 * the pickers write ticks back into the editor.
 */
#include "EndpointHarness.h"
#include "ImagePacksFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/ImagePacks/MaterialCategoryEditModel.h"
#include "Features/ImagePacks/MultiPickSelection.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCheckList.h"
#include "UI/Form/FormPage.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormLinkLabel.h"
#include "UI/ImagePacks/MaterialCategoryEditor.h"
#include "UI/ImagePacks/MultiPickSheet.h"
#include "UI/Pages/SheetFrame.h"

#include <QCoroSignal>
#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A category whose links include ids the routes never offer: agent 500 and card 3. This shows that
// such links stay counted and are still saved. The description keeps its spaces to show it is not
// trimmed.
MaterialCategory editorCategory(qint64 id)
{
    MaterialCategory c;
    c.id = id;
    c.name = u"教育优惠"_s;
    c.description = u" 学生 "_s;
    c.imagePackIds = {1, 2};
    c.agentIds = {1, 500};
    c.cardIds = {3};
    c.materialCount = 4;
    return c;
}

// The editor's saved action for tests: counts its runs, and waits for the
// gate when one is given.
QCoro::Task<void> editorSaved(std::shared_ptr<int> runs, std::shared_ptr<FakeServerGate> gate)
{
    // The run is counted before any wait, so a test can see onSaved has started while the gate
    // still holds it.
    ++*runs;
    // Without a gate, or with one already open, the action finishes at once.
    if (gate && !gate->isOpen())
        co_await qCoro(gate.get(), &FakeServerGate::opened);
}

// Each page holds three cards with ids page*10+i. The middle card is of type api and the third is
// disabled. For example, page 1 gives 10 (text), 11 (api) and 12 (disabled), which is why each
// page adds two offered cards.
QJsonObject editorCardPage(int page, int pages)
{
    QJsonArray list;
    for (int i = 0; i < 3; ++i) {
        const qint64 id = page * 10 + i;
        list.append(QJsonObject{{"id", id}, {"name", u"卡%1"_s.arg(id)}, {"type", i == 1 ? u"api"_s : u"text"_s},
                                {"enabled", i != 2}});
    }
    return QJsonObject{{"list", list}, {"total_pages", pages}};
}

} // namespace

// The material category editor and the multi-pick sheet against the fake
// server: the form, the choices, the save and its failures.
class TestCategoryEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<ImagePacksFixture> f;

    // Every card answer reports the given total page count, whatever page was asked for.
    void routeChoices(int cardPages = 1)
    {
        f->routePacks(QJsonArray{ImagePacksFixture::pack(1, u"封面"_s, 12), ImagePacksFixture::pack(2, u"详情"_s, 3)});
        f->server.route("GET", "/api/v1/ai-knowledge-bases",
                        FakeServer::Response::json(QJsonObject{
                            {"items", QJsonArray{QJsonObject{{"id", 1}, {"name", u"客服"_s}, {"description", u"售前"_s}},
                                                 QJsonObject{{"id", 2}, {"name", u"售后"_s}, {"description", QString()}}}}}));
        f->server.route("GET", "/api/v1/cards", [cardPages](const FakeServer::Request &r) {
            return FakeServer::Response::json(editorCardPage(r.queryValue(u"page"_s).toInt(), cardPages));
        });
    }

    // The page numbers of the card requests, in the order they were sent.
    static QList<int> cardPagesAsked(const FakeServer &server)
    {
        QList<int> out;
        for (const FakeServer::Request &r : server.requestsTo("GET", "/api/v1/cards"))
            out.append(r.queryValue(u"page"_s).toInt());
        return out;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<ImagePacksFixture>();
        QVERIFY(f->start());
        routeChoices();
    }
    void cleanup() { f.reset(); }

    // Ids 1 to known get names a, b, c and so on. Up to three names follow the count, and a fourth
    // adds a trailing "etc." marker. Ids with no name are counted but not named: in "one of two
    // known", ids 9 and 1 give a count of 2 and only "a".
    void summary_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<int>("known");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QList<qint64>{} << 0 << u"未关联，点击选择"_s;
        QTest::newRow("names unknown") << QList<qint64>{1, 2, 3} << 0 << u"已选 3 个"_s;
        QTest::newRow("three") << QList<qint64>{1, 2, 3} << 3 << u"已选 3 个：a、b、c"_s;
        QTest::newRow("five") << QList<qint64>{1, 2, 3, 4, 5} << 5 << u"已选 5 个：a、b、c 等"_s;
        QTest::newRow("one of two known") << QList<qint64>{9, 1} << 1 << u"已选 2 个：a"_s;
    }
    void summary()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(int, known);
        QFETCH(QString, text);
        QHash<qint64, QString> names;
        for (int i = 0; i < known; ++i)
            names.insert(i + 1, QString(QChar(u'a' + i)));
        QCOMPARE(MaterialCategoryEditModel::summary(ids, names, u"未关联，点击选择"_s), text);
    }

    // The form filled from the category; the choices: folders and agents,
    // the enabled cards with their type labels; linked ids not offered stay.
    void choicesAndForm()
    {
        // Showing the editor starts its loads. The wait for two cards means page 1's enabled cards
        // have arrived.
        MaterialCategoryEditor editor(editorCategory(7), {});
        editor.show();
        QCOMPARE(editor.title(), u"编辑分类"_s);
        QTRY_COMPARE(editor.model()->cards().size(), 2);
        QCOMPARE(editor.nameInput()->text(), u"教育优惠"_s);
        QCOMPARE(editor.descInput()->text(), u" 学生 "_s);
        QCOMPARE(editor.model()->packs().size(), 2);
        QCOMPARE(editor.model()->agents().size(), 2);
        QCOMPARE(editor.link(MaterialCategoryEditor::Pick::Packs)->text(), u"已选 2 个：封面、详情"_s);
        // Agent 1 has a name but 500 does not, so the count is 2 with one name.
        QCOMPARE(editor.link(MaterialCategoryEditor::Pick::Agents)->text(), u"已选 2 个：客服"_s);
        // Card 3 is not among the offered cards 10 and 11, so only the count is shown.
        QCOMPARE(editor.link(MaterialCategoryEditor::Pick::Cards)->text(), u"已选 1 个"_s);
        const QList<MultiPickSelection::Option> agents = editor.model()->options(MaterialCategoryEditor::Pick::Agents);
        QCOMPARE(agents.size(), 2);
        QCOMPARE(agents.at(0).detail, u"售前"_s);
        const QList<MultiPickSelection::Option> packs = editor.model()->options(MaterialCategoryEditor::Pick::Packs);
        // A folder's detail is its image count, taken from image_count 12.
        QCOMPARE(packs.at(0).detail, u"12 张"_s);
        const QList<MultiPickSelection::Option> cards = editor.model()->options(MaterialCategoryEditor::Pick::Cards);
        QCOMPARE(cards.at(0).title, u"卡10"_s);
        QCOMPARE(cards.at(0).detail, u"固定文字"_s);
        QCOMPARE(cards.at(1).detail, u"API 接口"_s);
        // Agent 500 was never offered, yet it stays in the body.
        QCOMPARE(editor.model()->body().value("agent_ids").toArray(), (QJsonArray{1, 500}));
    }

    // Known card types get labels, and any other type is shown as it is.
    void cardTypeLabels_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("label");
        QTest::newRow("text") << u"text"_s << u"固定文字"_s;
        QTest::newRow("data") << u"data"_s << u"批量数据"_s;
        QTest::newRow("api") << u"api"_s << u"API 接口"_s;
        QTest::newRow("image") << u"image"_s << u"图片"_s;
        QTest::newRow("other") << u"video"_s << u"video"_s;
    }
    void cardTypeLabels()
    {
        QFETCH(QString, type);
        QFETCH(QString, label);
        QCOMPARE(MaterialCategoryEditModel::cardTypeLabel(type), label);
    }

    // Cards are gathered page by page: after page 5 of 12, after page 1 of 1.
    void cardPaging_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<int>>("asked");
        // With 12 pages reported, the model stops after page 5, so at most 500 cards are gathered
        // at 100 per page.
        QTest::newRow("12 pages") << 12 << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("1 page") << 1 << QList<int>{1};
        QTest::newRow("3 pages") << 3 << QList<int>{1, 2, 3};
    }
    void cardPaging()
    {
        QFETCH(int, pages);
        QFETCH(QList<int>, asked);
        routeChoices(pages);
        MaterialCategoryEditModel model(std::nullopt, {});
        awaitTask(model.loadAll());
        QCOMPARE(cardPagesAsked(f->server), asked);
        // Two of the three cards on each page are enabled, so the card count is twice the number
        // of pages asked.
        QCOMPARE(model.cards().size(), asked.size() * 2);
        for (const FakeServer::Request &r : f->server.requestsTo("GET", "/api/v1/cards"))
            QCOMPARE(r.queryValue(u"page_size"_s), u"100"_s);
    }

    // A failed page keeps the cards gathered so far; failed folders or agents
    // leave their picker empty; nothing is reported.
    void failedChoices()
    {
        // Page 2 of 4 fails. Gathering stops there and keeps page 1's two cards. The folder list
        // answers success false, so the folder picker stays empty, while agents still load and no
        // error is set.
        f->server.route("GET", "/api/v1/cards", [](const FakeServer::Request &r) {
            const int page = r.queryValue(u"page"_s).toInt();
            if (page == 2)
                return FakeServer::Response::json(QJsonObject{{"detail", "坏了"}}, 500);
            return FakeServer::Response::json(editorCardPage(page, 4));
        });
        f->server.route("GET", "/api/v1/image-packs", FakeServer::Response::json(QJsonObject{{"success", false}}));
        MaterialCategoryEditModel model(std::nullopt, {});
        awaitTask(model.loadAll());
        QCOMPARE(cardPagesAsked(f->server), (QList<int>{1, 2}));
        QCOMPARE(model.cards().size(), 2);
        QVERIFY(model.packs().isEmpty());
        QCOMPARE(model.agents().size(), 2);
        QVERIFY(!model.error());
    }

    // The body: the name trimmed of spaces and tabs only, the description as
    // typed, all five keys; PUT to the category's path, POST for a new one.
    void saving_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<FakeServer::Response>("answer");
        QTest::newRow("edit") << true << ImagePacksFixture::done();
        QTest::newRow("new") << false << ImagePacksFixture::done();
        // A save that needs nothing back: an empty 2xx is done, and the sheet
        // closes (a second 保存 would make a second category).
        QTest::newRow("edit, empty 200") << true << FakeServer::Response::empty(200);
        QTest::newRow("new, empty 200") << false << FakeServer::Response::empty(200);
        QTest::newRow("new, empty 204") << false << FakeServer::Response::empty(204);
        QTest::newRow("new, blank 201") << false << FakeServer::Response::text(" \n", 201, "application/json");
    }
    void saving()
    {
        QFETCH(bool, existing);
        QFETCH(FakeServer::Response, answer);
        f->server.route("PUT", "/api/v1/material-categories/7", answer);
        f->server.route("POST", "/api/v1/material-categories", answer);
        auto runs = std::make_shared<int>(0);
        QWidget host;
        host.show();
        SheetFrame *frame = MaterialCategoryEditor::present(
            &host, existing ? std::optional<MaterialCategory>(editorCategory(7)) : std::nullopt,
            [runs] { return editorSaved(runs, nullptr); });
        // The guard becomes null once the frame is deleted, which is how the test sees the sheet
        // close.
        QPointer<SheetFrame> guard(frame);
        auto *editor = qobject_cast<MaterialCategoryEditor *>(frame->page());
        QTRY_VERIFY(editor->model()->isLoaded());
        QCOMPARE(editor->title(), existing ? u"编辑分类"_s : u"新建分类"_s);
        // Only spaces and tabs are trimmed from the ends, so the inner newline survives and "新\n名"
        // is sent.
        editor->nameInput()->setText(u" \t新\n名 \t"_s);
        editor->saveButton()->click();
        QTRY_VERIFY(!guard);
        QCOMPARE(*runs, 1);
        const QList<FakeServer::Request> sent = existing
                                                    ? f->server.requestsTo("PUT", "/api/v1/material-categories/7")
                                                    : f->server.requestsTo("POST", "/api/v1/material-categories");
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().json().toObject();
        // QJsonObject keeps its keys sorted, so this list is the five keys in alphabetical order.
        QCOMPARE(body.keys(), (QStringList{u"agent_ids"_s, u"card_ids"_s, u"description"_s, u"image_pack_ids"_s,
                                           u"name"_s}));
        QCOMPARE(body.value("name").toString(), u"新\n名"_s);
        // A new category has an empty description and empty link lists, while an edit sends the
        // category's values unchanged.
        QCOMPARE(body.value("description").toString(), existing ? u" 学生 "_s : QString());
        QCOMPARE(body.value("image_pack_ids").toArray(), existing ? (QJsonArray{1, 2}) : QJsonArray());
        QCOMPARE(body.value("agent_ids").toArray(), existing ? (QJsonArray{1, 500}) : QJsonArray());
    }

    // A refused or odd answer stays in the error line with the input kept.
    void saveFailures_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused, no message") << QByteArray(R"({"success":false,"message":""})") << u"保存失败"_s;
        QTest::newRow("refused") << QByteArray(R"({"success":false,"message":"<b>重名</b>"})") << u"<b>重名</b>"_s;
        QTest::newRow("array") << QByteArray("[1,2]") << u"数据解析失败"_s;
    }
    void saveFailures()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);
        f->server.route("POST", "/api/v1/material-categories",
                        FakeServer::Response::text(answer, 200, "application/json"));
        auto runs = std::make_shared<int>(0);
        QWidget host;
        host.show();
        SheetFrame *frame = MaterialCategoryEditor::present(&host, std::nullopt, [runs] { return editorSaved(runs, nullptr); });
        QPointer<SheetFrame> guard(frame);
        auto *editor = qobject_cast<MaterialCategoryEditor *>(frame->page());
        editor->nameInput()->setText(u"名字"_s);
        // Awaiting save directly means the failure has settled before the checks run.
        awaitTask(editor->save());
        QVERIFY(guard);
        QCOMPARE(editor->error(), error);
        QVERIFY(!editor->isSaving());
        QCOMPARE(editor->nameInput()->text(), u"名字"_s);
        QCOMPARE(*runs, 0);
        frame->close();
    }

    // onSaved is awaited before the editor closes.
    void closesAfterOnSaved()
    {
        f->server.route("POST", "/api/v1/material-categories", ImagePacksFixture::done());
        auto runs = std::make_shared<int>(0);
        auto gate = std::make_shared<FakeServerGate>();
        QWidget host;
        host.show();
        SheetFrame *frame = MaterialCategoryEditor::present(&host, std::nullopt, [runs, gate] { return editorSaved(runs, gate); });
        QPointer<SheetFrame> guard(frame);
        auto *editor = qobject_cast<MaterialCategoryEditor *>(frame->page());
        editor->saveButton()->click();
        QTRY_COMPARE(*runs, 1);
        QVERIFY(guard);
        QVERIFY(editor->isSaving());
        gate->open();
        QTRY_VERIFY(!guard);
    }

    // The editor closed while its lists load: the late answers leave it alone.
    void closedWhileLoading()
    {
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route("GET", "/api/v1/ai-knowledge-bases",
                        FakeServer::Response::json(QJsonObject{{"items", QJsonArray{}}}).heldBy(gate));
        auto model = std::make_unique<MaterialCategoryEditModel>(editorCategory(7), MaterialCategoryEditModel::OnSaved{});
        QCoro::Task<void> loading = model->loadAll();
        QTRY_COMPARE(f->server.requestsTo("GET", "/api/v1/ai-knowledge-bases").size(), 1);
        model.reset();
        gate->open();
        awaitTask(std::move(loading));
        QVERIFY(f->server.requestsTo("GET", "/api/v1/cards").isEmpty());
    }

    // A link opens its picker, which edits the editor's list directly; the
    // ticks stand when it closes and reopening shows them.
    void pickerWritesThrough()
    {
        QWidget host;
        host.show();
        auto *editor = new MaterialCategoryEditor(editorCategory(7), {}, &host);
        editor->show();
        QTRY_COMPARE(editor->model()->cards().size(), 2);
        editor->link(MaterialCategoryEditor::Pick::Packs)->click();
        QVERIFY(editor->shownPick());
        auto *sheet = qobject_cast<MultiPickSheet *>(editor->shownPick()->page());
        QCOMPARE(sheet->title(), u"图片库文件夹"_s);
        // The folder's title and its "12 images" detail are joined by an ideographic space.
        QCOMPARE(sheet->checkList()->options().at(0).title, u"封面\u300012 张"_s);
        QTest::mouseClick(sheet->checkList(), Qt::LeftButton, {}, sheet->checkList()->rowRect(0).center());
        QCOMPARE(editor->model()->ids(MaterialCategoryEditor::Pick::Packs), QList<qint64>{2});
        QCOMPARE(editor->link(MaterialCategoryEditor::Pick::Packs)->text(), u"已选 1 个：详情"_s);
        sheet->doneButton()->click();
        QTRY_VERIFY(!editor->shownPick());
        editor->link(MaterialCategoryEditor::Pick::Packs)->click();
        sheet = qobject_cast<MultiPickSheet *>(editor->shownPick()->page());
        QCOMPARE(sheet->selected(), QList<qint64>{2});
        editor->shownPick()->close();
    }

    // A picker opened before its list arrived fills as the list lands; what
    // was ticked meanwhile stays.
    void pickerFillsAsItsListArrives()
    {
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route("GET", "/api/v1/ai-knowledge-bases",
                        FakeServer::Response::json(QJsonObject{
                                                       {"items", QJsonArray{QJsonObject{{"id", 1}, {"name", u"客服"_s}},
                                                                            QJsonObject{{"id", 2}, {"name", u"售后"_s}}}}})
                            .heldBy(gate));
        QWidget host;
        host.show();
        auto *editor = new MaterialCategoryEditor(std::nullopt, {}, &host);
        editor->show();
        QTRY_COMPARE(f->server.requestsTo("GET", "/api/v1/ai-knowledge-bases").size(), 1);
        editor->link(MaterialCategoryEditor::Pick::Agents)->click();
        QVERIFY(editor->shownPick());
        auto *sheet = qobject_cast<MultiPickSheet *>(editor->shownPick()->page());
        QVERIFY(sheet->checkList()->options().isEmpty());
        QVERIFY(sheet->emptyNote());
        QCOMPARE(sheet->emptyNote()->text(), u"暂无可选项"_s);

        gate->open();
        QTRY_COMPARE(sheet->checkList()->options().size(), 2);
        QVERIFY(!sheet->emptyNote());
        QCOMPARE(sheet->checkList()->options().at(1).title, u"售后"_s);
        QTRY_VERIFY(sheet->checkList()->isVisible());
        QTest::mouseClick(sheet->checkList(), Qt::LeftButton, {}, sheet->checkList()->rowRect(1).center());
        QCOMPARE(editor->model()->ids(MaterialCategoryEditor::Pick::Agents), QList<qint64>{2});
        QCOMPARE(sheet->countLabel()->text(), u"已选 1 个"_s);
        editor->shownPick()->close();
    }

    // The multi-pick rules: tick order kept, an untick keeps the rest, ids of
    // no option stay and count.
    void multiPickWriting_data()
    {
        QTest::addColumn<QList<qint64>>("start");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QList<qint64>>("result");
        QTest::addColumn<QString>("count");
        QTest::newRow("7 then 2") << QList<qint64>{} << QList<int>{3, 0} << QList<qint64>{7, 2} << u"已选 2 个"_s;
        QTest::newRow("4 9 1 minus 9") << QList<qint64>{4, 9, 1} << QList<int>{2} << QList<qint64>{4, 1}
                                       << u"已选 2 个"_s;
        QTest::newRow("foreign kept") << QList<qint64>{55} << QList<int>{1, 1, 0} << QList<qint64>{55, 2}
                                      << u"已选 2 个"_s;
    }
    void multiPickWriting()
    {
        QFETCH(QList<qint64>, start);
        QFETCH(QList<int>, clicks);
        QFETCH(QList<qint64>, result);
        QFETCH(QString, count);
        const QList<MultiPickSheet::Option> options{{2, u"二"_s, QString()},
                                                    {4, u"四"_s, u"详"_s},
                                                    {9, u"九"_s, QString()},
                                                    {7, u"七"_s, QString()},
                                                    {1, u"一"_s, QString()}};
        QList<QList<qint64>> written;
        // The callback receives the whole selection once per click, so the number of writes equals
        // the number of clicks.
        MultiPickSheet sheet(u"卡券"_s, options, start, [&written](const QList<qint64> &ids) { written.append(ids); });
        sheet.show();
        QCOMPARE(sheet.size(), MultiPickSheet::kSize);
        QCOMPARE(sheet.countLabel()->text(), MultiPickSelection::countText(start));
        for (int row : clicks)
            QTest::mouseClick(sheet.checkList(), Qt::LeftButton, {}, sheet.checkList()->rowRect(row).center());
        QCOMPARE(written.size(), clicks.size());
        QCOMPARE(written.last(), result);
        QCOMPARE(sheet.selected(), result);
        QCOMPARE(sheet.countLabel()->text(), count);
        QCOMPARE(sheet.checkList()->options().at(0).title, u"二"_s); // no U+3000 without a detail
        QCOMPARE(sheet.checkList()->options().at(1).title, u"四\u3000详"_s);
    }

    // With no options, the empty note is shown while the starting id 3 is still counted. The two
    // written calls show that id 3 is kept only when "3" appears in the second list.
    void multiPickWithoutOptions()
    {
        MultiPickSheet sheet(u"智能体"_s, {}, {3}, {});
        sheet.show();
        QVERIFY(sheet.emptyNote());
        QCOMPARE(sheet.emptyNote()->text(), u"暂无可选项"_s);
        QVERIFY(sheet.emptyNote()->isVisible());
        QCOMPARE(sheet.countLabel()->text(), u"已选 1 个"_s);
        QCOMPARE(MultiPickSelection::written({3}, {}), QList<qint64>{});
        QCOMPARE(MultiPickSelection::written({3}, {u"x"_s, u"3"_s}), QList<qint64>{3});
    }
};

VELMORA_TEST(TestCategoryEditor)
#include "tst_categoryeditor.moc"
