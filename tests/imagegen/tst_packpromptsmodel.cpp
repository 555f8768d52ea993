/*
 * Drives PackPromptsModel against the fake server through the rules it keeps: the number filter
 * and the keyword query that applies only on demand, paging and the page-number row, selection per
 * page, loading, deleting, saving with its length cut, and preparing and submitting a generation,
 * alone and with a PackTasksStore. Tests that need rows first load a pack with setPack and await
 * it, since the rules act on the loaded prompts. promptRows, modelIds and pageRow turn fixtures
 * and results into short comparable text.
 */
#include "GenFixture.h"
#include "TestRegistry.h"

#include "Features/ImagePacks/PackPromptsModel.h"
#include "Features/ImagePacks/PackTasksStore.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

namespace {

// Builds n prompts with consecutive ids from firstId, titles and contents numbered the same way.
QList<QJsonObject> promptRows(int n, int firstId = 1)
{
    QList<QJsonObject> out;
    for (int i = 0; i < n; ++i)
        out.append(GenFixture::prompt(firstId + i, u"标题 %1"_s.arg(firstId + i), u"内容 %1"_s.arg(firstId + i)));
    return out;
}

QString modelIds(const QList<PackPrompt> &prompts)
{
    QStringList out;
    for (const PackPrompt &p : prompts)
        out.append(QString::number(p.id));
    return out.join(u',');
}

// pageNumbers is zero-based with negative entries for gaps, so {0, -1, 3, 4, 5, -1, 9} reads "1 …
// 4 5 6 … 10".
QString pageRow(const QList<int> &pages)
{
    QStringList out;
    for (int p : pages)
        out.append(p < 0 ? u"…"_s : QString::number(p + 1));
    return out.join(u' ');
}

} // namespace


// The prompt table's rules: filters, paging, selection, deleting, saving and
// the generation request.
class PackPromptsModelTest : public QObject
{
    Q_OBJECT

private:
    Server s;

    // Routes the listing for one pack, pack 5 unless given.
    void routePrompts(const QList<QJsonObject> &rows, qint64 packId = 5)
    {
        s.server.route(u"GET"_s, GenFixture::promptsPath(packId), GenFixture::list(rows));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(s.ok()); }
    void init() { s.reset(); }

    void numberFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("ids");
        QTest::newRow("12") << u"12"_s << u"12"_s;
        QTest::newRow("#12") << u"#12"_s << u"12"_s;
        QTest::newRow("blanks around") << u" 12 "_s << u"12"_s;
        QTest::newRow("tab and #") << u"\t#12"_s << u"12"_s;
        // The filter matches the whole id written plainly: a leading zero, an inner blank, or 12
        // against 112 and 120 all miss, while a # and surrounding blanks are dropped.
        QTest::newRow("leading zero") << u"012"_s << QString();
        QTest::newRow("split by a blank") << u"1 2"_s << QString();
        QTest::newRow("empty") << QString() << u"1,2,12,112,120"_s;
    }
    void numberFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, ids);
        routePrompts({GenFixture::prompt(1, {}, u"a"_s), GenFixture::prompt(2, {}, u"b"_s),
                      GenFixture::prompt(12, {}, u"c"_s), GenFixture::prompt(112, {}, u"d"_s),
                      GenFixture::prompt(120, {}, u"e"_s)});
        PackPromptsModel m;
        awaitTask(m.setPack(5, u"封面"_s));
        // A page set before filtering must go back to 0 once the filter changes.
        m.setPage(3);
        m.setNoQuery(filter);
        QCOMPARE(m.page(), 0);
        QCOMPARE(modelIds(m.filtered()), ids);
    }

    void keywordAppliesOnlyAfterQuery()
    {
        routePrompts({GenFixture::prompt(1, u"Blue Cover"_s, u"x"_s), GenFixture::prompt(2, u"红"_s, u"a BLUE sky"_s),
                      GenFixture::prompt(3, u"绿"_s, u"grass"_s)});
        PackPromptsModel m;
        awaitTask(m.setPack(5, u"封面"_s));
        // The draft alone filters nothing; applyQuery takes it, trimmed, and matches it without
        // regard to case in title or content: 1 by title, 2 by content.
        m.setDraftQuery(u"  blue "_s);
        QCOMPARE(modelIds(m.filtered()), u"1,2,3"_s);
        m.applyQuery();
        QCOMPARE(modelIds(m.filtered()), u"1,2"_s);
        // A new draft leaves the applied query in force until the next applyQuery.
        m.setDraftQuery(u"GRASS"_s);
        QCOMPARE(modelIds(m.filtered()), u"1,2"_s);
        m.resetQuery();
        QCOMPARE(modelIds(m.filtered()), u"1,2,3"_s);
        QVERIFY(m.draftQuery().isEmpty());
    }

    void pageNumbers_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("row");
        // More than seven pages show the first, the last and the current page with one neighbour
        // each side, ellipses filling gaps: index 4 puts 4 5 6 in the middle.
        QTest::newRow("10 pages at 4") << 10 << 4 << u"1 … 4 5 6 … 10"_s;
        QTest::newRow("10 pages at 0") << 10 << 0 << u"1 2 … 10"_s;
        QTest::newRow("10 pages at 9") << 10 << 9 << u"1 … 9 10"_s;
        // No ellipsis stands between adjacent pages: at index 2 of 8 the window 2 3 4 touches page
        // 1.
        QTest::newRow("8 pages at 2") << 8 << 2 << u"1 2 3 4 … 8"_s;
        QTest::newRow("8 pages at 5") << 8 << 5 << u"1 … 5 6 7 8"_s;
        // Seven pages or fewer are all listed, with no ellipsis.
        QTest::newRow("7 pages") << 7 << 3 << u"1 2 3 4 5 6 7"_s;
        QTest::newRow("1 page") << 1 << 0 << u"1"_s;
    }
    void pageNumbers()
    {
        QFETCH(int, pages);
        QFETCH(int, current);
        QFETCH(QString, row);
        QCOMPARE(pageRow(PackPromptsModel::pageNumbers(pages, current)), row);
    }

    void twentyThreeAtTen()
    {
        routePrompts(promptRows(23));
        PackPromptsModel m;
        awaitTask(m.setPack(5, u"封面"_s));
        QCOMPARE(m.filtered().size(), 23);
        // Ten rows a page by default: 23 rows make 3 pages.
        QCOMPARE(m.pageCount(), 3);
        QCOMPARE(pageRow(m.pageNumbers()), u"1 2 3"_s);
        m.setPage(2);
        QCOMPARE(modelIds(m.paged()), u"21,22,23"_s);
        QVERIFY(!m.canGoNext());
        m.setNoQuery(u"999"_s);
        QCOMPARE(m.filtered().size(), 0);
        // An empty result still counts as one page.
        QCOMPARE(m.pageCount(), 1);
        QCOMPARE(pageRow(m.pageNumbers()), u"1"_s);
        m.setNoQuery({});
        m.setPage(2);
        // Changing the page size sends the view back to the first page.
        m.setPageSize(50);
        QCOMPARE(m.page(), 0);
        QCOMPARE(m.paged().size(), 23);
    }

    void previousStepsFromTheShownPage()
    {
        routePrompts(promptRows(15));
        PackPromptsModel m;
        awaitTask(m.setPack(5, u"封面"_s));
        // The stored page stays 4 while shownPage clamps it to index 1; previousPage steps from
        // that shown page to 0, and nextPage stops at the last page.
        m.setPage(4); // page 5, but there are only 2
        QCOMPARE(m.shownPage(), 1);
        QVERIFY(m.canGoPrevious());
        QVERIFY(!m.canGoNext());
        m.previousPage();
        QCOMPARE(m.page(), 0);
        QCOMPARE(m.shownPage(), 0);
        QVERIFY(!m.canGoPrevious());
        m.nextPage();
        QCOMPARE(m.page(), 1);
        m.nextPage();
        QCOMPARE(m.page(), 1);
    }

    void jump_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("page");
        // 50 rows make pages 0 to 4, each row starts on page 1, and the text is a 1-based page
        // number: letters, 0, negatives, a leading blank and empty text leave the page alone, 99
        // clamps to the last page, and +3 is read as page 3.
        QTest::newRow("letters") << u"abc"_s << 1;
        QTest::newRow("zero") << u"0"_s << 1;
        QTest::newRow("negative") << u"-3"_s << 1;
        QTest::newRow("blank inside") << u" 3"_s << 1;
        QTest::newRow("empty") << QString() << 1;
        QTest::newRow("99 of 5") << u"99"_s << 4;
        QTest::newRow("plus sign") << u"+3"_s << 2;
        QTest::newRow("first") << u"1"_s << 0;
    }
    void jump()
    {
        QFETCH(QString, text);
        QFETCH(int, page);
        routePrompts(promptRows(50));
        PackPromptsModel m;
        awaitTask(m.setPack(5, u"封面"_s));
        m.setPage(1);
        m.jump(text);
        QCOMPARE(m.page(), page);
    }

    void headerBoxPerPage()
    {
        routePrompts(promptRows(25));
        PackPromptsModel m;
        awaitTask(m.setPack(5, u"封面"_s));
        m.setPage(1);
        QVERIFY(!m.pageFullySelected());
        // Page 1 holds prompts 11 to 20, and ticking it selects just those ten, counted in the
        // button title.
        m.setPageSelected(true);
        QCOMPARE(m.selected().size(), 10);
        QVERIFY(m.pageFullySelected());
        QVERIFY(m.isSelected(11) && m.isSelected(20) && !m.isSelected(21));
        QCOMPARE(m.generateTitle(), u"生成所选（10）"_s);
        m.setPage(0);
        QVERIFY(!m.pageFullySelected());
        m.setSelected(1, true);
        m.setPage(1);
        // Unticking page 1 clears only its rows; prompt 1 on page 0 stays selected.
        m.setPageSelected(false);
        QCOMPARE(m.selected().size(), 1);
        QCOMPARE(m.generateTitle(), u"生成所选（1）"_s);
        m.clearSelection();
        // With nothing selected the button title switches to its fixed text with no count.
        QCOMPARE(m.generateTitle(), u"生成全部"_s);
        m.setNoQuery(u"nothing"_s);
        QVERIFY(!m.pageFullySelected()); // an empty page is never ticked
    }

    void loadKeepsOnlyExistingSelection()
    {
        auto rows = std::make_shared<QList<QJsonObject>>(promptRows(3));
        // The route reads the shared list on each request, so removing a row changes the next
        // load.
        s.server.route(u"GET"_s, GenFixture::promptsPath(5),
                       [rows](const FakeServer::Request &) { return GenFixture::list(*rows); });
        PackPromptsModel m;
        awaitTask(m.setPack(5, u"封面"_s));
        m.setSelected(2, true);
        m.setSelected(3, true);
        rows->removeLast();
        awaitTask(m.loadPrompts());
        // Prompt 3 is gone after the reload, so its selection is dropped while 2 stays.
        QCOMPARE(m.selected(), (QSet<qint64>{2}));
    }

    void failedLoadKeepsRows()
    {
        auto fail = std::make_shared<bool>(false);
        s.server.route(u"GET"_s, GenFixture::promptsPath(5), [fail](const FakeServer::Request &) {
            // Once failing, the listing answers with success false.
            return *fail ? FakeServer::Response::json(QJsonObject{{"success", false}}) : GenFixture::list(promptRows(2));
        });
        PackPromptsModel m;
        awaitTask(m.setPack(5, u"封面"_s));
        *fail = true;
        awaitTask(m.loadPrompts());
        // The rows from the earlier load stay, and no error text is set.
        QCOMPARE(m.prompts().size(), 2);
        QVERIFY(!m.errorText());
    }

    void deleteSelectedCountsWhatWasDeleted()
    {
        auto rows = std::make_shared<QList<QJsonObject>>(promptRows(4));
        s.server.route(u"GET"_s, GenFixture::promptsPath(5),
                       [rows](const FakeServer::Request &) { return GenFixture::list(*rows); });
        // Deletes by the last path segment, refuses prompt 2, and removes the others from the
        // listing.
        s.server.routePrefix(u"DELETE"_s, u"/api/v1/image-packs/prompts/"_s, [rows](const FakeServer::Request &r) {
            const qint64 id = r.path.section(u'/', -1).toLongLong();
            if (id == 2)
                return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "被任务使用"}});
            rows->removeIf([id](const QJsonObject &o) { return o.value("id"_L1).toInteger() == id; });
            return FakeServer::Response::json(QJsonObject{{"success", true}});
        });
        PackPromptsModel m;
        awaitTask(m.setPack(5, u"封面"_s));
        m.setSelected(1, true);
        m.setSelected(2, true);
        m.setSelected(3, true);
        awaitTask(m.deleteSelected());
        // Three tries give two deleted and one refused; the selection is cleared, the refused one
        // included, and the reload leaves 2 and 4.
        QCOMPARE(m.notice().value_or(QString()), u"已删除 2 条，1 条失败"_s);
        QVERIFY(m.selected().isEmpty());
        QCOMPARE(modelIds(m.prompts()), u"2,4"_s);
        // The refused prompt was asked for once, with no retry.
        QCOMPARE(s.server.requestsTo(u"DELETE"_s, u"/api/v1/image-packs/prompts/2"_s).size(), 1);

        m.setSelected(4, true);
        awaitTask(m.deleteSelected());
        // With no failures the notice drops its failure part.
        QCOMPARE(m.notice().value_or(QString()), u"已删除 1 条"_s);
    }

    void removeOne()
    {
        routePrompts(promptRows(2));
        s.server.route(u"DELETE"_s, u"/api/v1/image-packs/prompts/1"_s,
                       FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "不能删除"}}));
        PackPromptsModel m;
        awaitTask(m.setPack(5, u"封面"_s));
        m.setNotice(u"之前"_s);
        awaitTask(m.remove(m.prompts().first()));
        // The server's message replaces the earlier notice as the status and is flagged as an
        // error.
        QCOMPARE(m.statusText(), u"不能删除"_s);
        QVERIFY(m.statusIsError());
    }

    void storedPrompt()
    {
        // 2500 user-perceived characters: letters, emoji with a skin tone,
        // flags and letters with combining marks.
        const QString units[] = {u"a"_s, u"👍🏽"_s, u"🇨🇳"_s, u"é"_s, u"中"_s};
        QString text;
        QString expected;
        for (int i = 0; i < 2500; ++i) {
            // Cycles the five units so that the first 2000 appended also go to expected.
            text += units[i % 5];
            if (i < 2000)
                expected += units[i % 5];
        }
        // The cut keeps 2000 user-perceived characters, so no emoji, flag or accented letter is
        // split, and shorter text, blanks included, comes back unchanged.
        QCOMPARE(PackPromptsModel::storedPrompt(text), expected);
        QCOMPARE(PackPromptsModel::storedPrompt(u"  short  "_s), u"  short  "_s);
        QCOMPARE(PackPromptsModel::storedPrompt(expected), expected);
    }

    void saveRules()
    {
        // Only text with some non-blank character can be saved.
        QVERIFY(!PackPromptsModel::canSave(u"  \n\t "_s));
        QVERIFY(PackPromptsModel::canSave(u" \nx\n "_s));
        QCOMPARE(PackPromptsModel::editorTitle(std::nullopt), u"添加提示词"_s);
        QCOMPARE(PackPromptsModel::editorTitle(42), u"编辑提示词 #42"_s);
        QCOMPARE(PackPromptsModel::chipText(7, u"封面图"_s), u"#7 封面图"_s);
        QCOMPARE(PackPromptsModel::chipText(7, QString()), u"#7"_s);
    }

    void saveSendsTheCutTextAndReloads()
    {
        routePrompts(promptRows(1));
        s.server.route(u"POST"_s, GenFixture::promptsPath(5), FakeServer::Response::json(QJsonObject{{"success", true}}));
        PackPromptsModel m;
        awaitTask(m.setPack(5, u"封面"_s));
        s.server.clearRequests();
        const QString title(100, u'题');
        // No id means a new prompt, sent as a POST, and an empty result means success; the
        // 2103-character content is cut to 2000 with its leading blanks kept.
        const std::optional<QString> result = awaitTask(m.save(std::nullopt, title, u" x "_s + QString(2100, u'y')));
        QVERIFY(!result);
        QCOMPARE(s.server.requests().size(), 2);
        const QJsonObject body = s.server.requests().first().json().toObject();
        QCOMPARE(body.value("title"_L1).toString(), title); // whole, though past its counter
        QCOMPARE(body.value("content"_L1).toString().size(), 2000);
        QVERIFY(body.value("content"_L1).toString().startsWith(u" x "_s));
        QCOMPARE(s.server.requests().at(1).method, u"GET"_s); // reloaded before the sheet closes

        s.server.route(u"PUT"_s, u"/api/v1/image-packs/prompts/1"_s,
                       FakeServer::Response::json(QJsonObject{{"success", false}}));
        // Updating id 1 uses PUT; a refusal with no message falls back to a fixed failure text.
        QCOMPARE(awaitTask(m.save(1, {}, u"x"_s)).value_or(QString()), u"保存失败"_s);
    }

    void generateAllSelectsFilteredToo()
    {
        routePrompts(promptRows(23));
        PackPromptsModel m;
        awaitTask(m.setPack(5, u"封面"_s));
        // The filter narrows the table, yet with no selection prepareGenerate selects all 23
        // loaded prompts and sets the count back to 1.
        m.setNoQuery(u"3"_s);
        m.setCount(7);
        QCOMPARE(m.generateTitle(), u"生成全部"_s);
        m.prepareGenerate();
        QCOMPARE(m.selected().size(), 23);
        QCOMPARE(m.count(), 1);
        QCOMPARE(m.generationPrompts().size(), 23);
        // A selection is kept as it is.
        m.clearSelection();
        m.setSelected(9, true);
        m.setSelected(4, true);
        m.setSelected(999, true); // not loaded: skipped
        m.setCount(5);
        m.prepareGenerate();
        // The count is reset again, and generationPrompts gives the loaded selected prompts in
        // list order, 4 before 9.
        QCOMPARE(m.count(), 1);
        QCOMPARE(modelIds(m.generationPrompts()), u"4,9"_s);
    }

    void totals_data()
    {
        QTest::addColumn<int>("prompts");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("hint");
        // The total is prompts times count, allowed from 1 to 100: 5 × 20 = 100 passes, 6 × 17 =
        // 102 gets the limit hint, and 0 keeps the usual hint but is refused.
        QTest::newRow("5 x 20") << 5 << qint64(20) << true << u"总共 100 张；后台运行，无需等待，可随时停止"_s;
        QTest::newRow("6 x 17") << 6 << qint64(17) << false << u"总共 102 张，单次任务最多 100 张"_s;
        QTest::newRow("1 x 1") << 1 << qint64(1) << true << u"总共 1 张；后台运行，无需等待，可随时停止"_s;
        QTest::newRow("none") << 0 << qint64(1) << false << u"总共 0 张；后台运行，无需等待，可随时停止"_s;
    }
    void totals()
    {
        QFETCH(int, prompts);
        QFETCH(qint64, count);
        QFETCH(bool, allowed);
        QFETCH(QString, hint);
        QCOMPARE(PackPromptsModel::canGenerate(prompts, count), allowed);
        QCOMPARE(PackPromptsModel::totalHint(prompts, count), hint);
    }

    void submitReloadsTheStoreBeforeHandingOver()
    {
        using GenFixture::task;
        routePrompts(promptRows(3));
        s.server.route(u"POST"_s, u"/api/v1/image-packs/5/generate"_s,
                       FakeServer::Response::json(QJsonObject{{"success", true}}));
        s.server.route(u"GET"_s, GenFixture::tasksPath(5), GenFixture::list({task(31, u"queued"_s, 0)}));
        PackTasksStore store;
        // A 30 second interval, longer than anything this test waits for.
        store.setPollInterval(std::chrono::seconds(30));
        PackPromptsModel m;
        m.setStore(&store);
        awaitTask(m.setPack(5, u"封面"_s));
        awaitTask(store.bind(5));
        // An old error that a successful submit must clear.
        m.setErrorText(u"旧错误"_s);
        m.prepareGenerate();
        m.setCount(3);
        QStringList seen;
        auto closing = [&] {
            seen.append(u"closed selected=%1"_s.arg(m.selected().size()));
        };
        auto handover = [&] {
            seen.append(u"tasks=%1 selected=%2 submitting=%3"_s.arg(store.tasks().size())
                            .arg(m.selected().size())
                            .arg(m.isSubmitting()));
        };
        s.server.clearRequests();
        // The order is closing first with the selection intact, then a store reload, then handover
        // once the selection is cleared while submitting is still set.
        const std::optional<QString> result = awaitTask(m.submit(m.generationPrompts(), closing, handover));
        QVERIFY(!result);
        QCOMPARE(seen, (QStringList{u"closed selected=3"_s, u"tasks=1 selected=0 submitting=1"_s}));
        QVERIFY(!m.isSubmitting());
        QVERIFY(!m.errorText());
        // The body holds the prompt ids in list order and the count.
        QCOMPARE(s.server.requests().first().json().toObject(),
                 (QJsonObject{{"prompt_ids", QJsonArray{1, 2, 3}}, {"count", 3}}));
        // The reloaded store holds a queued task and is polling.
        QVERIFY(store.isPolling());
    }

    void failedSubmitKeepsEverything()
    {
        routePrompts(promptRows(3));
        s.server.route(u"POST"_s, u"/api/v1/image-packs/5/generate"_s,
                       FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "额度不足"}}));
        PackPromptsModel m;
        awaitTask(m.setPack(5, u"封面"_s));
        m.prepareGenerate();
        m.setCount(2);
        bool handed = false;
        // Both callbacks set one flag, so it shows whether either ran.
        const std::optional<QString> result = awaitTask(m.submit(m.generationPrompts(), [&] { handed = true; }, [&] { handed = true; }));
        // The server's message is returned, no callback runs, and selection and count are kept.
        QCOMPARE(result.value_or(QString()), u"额度不足"_s);
        QVERIFY(!handed);
        QCOMPARE(m.selected().size(), 3);
        QCOMPARE(m.count(), 2);
        QVERIFY(!m.isSubmitting());
    }

    void newFolderResetsButKeepsPageSize()
    {
        routePrompts(promptRows(30), 5);
        routePrompts(promptRows(2, 100), 6);
        PackPromptsModel m;
        awaitTask(m.setPack(5, u"封面"_s));
        m.setPageSize(20);
        m.setPage(1);
        m.setNoQuery(u"3"_s);
        m.setDraftQuery(u"x"_s);
        m.applyQuery();
        m.setSelected(3, true);
        // Switching pack resets page, filters, draft and selection but keeps the page size.
        awaitTask(m.setPack(6, u"背景"_s));
        QCOMPARE(m.pageSize(), 20);
        QCOMPARE(m.page(), 0);
        QVERIFY(m.noQuery().isEmpty() && m.query().isEmpty() && m.draftQuery().isEmpty());
        QVERIFY(m.selected().isEmpty());
        QCOMPARE(modelIds(m.prompts()), u"100,101"_s);
    }

    void oldFolderAnswerIsDropped()
    {
        auto gate = std::make_shared<FakeServerGate>();
        // The pack 5 answer is held back until the gate opens.
        s.server.route(u"GET"_s, GenFixture::promptsPath(5), GenFixture::list(promptRows(3)).heldBy(gate));
        routePrompts(promptRows(1, 50), 6);
        PackPromptsModel m;
        QCoro::Task<void> first = m.setPack(5, u"a"_s);
        // Waits until the first request has reached the server before switching.
        QTRY_COMPARE(s.server.requests().size(), 1);
        awaitTask(m.setPack(6, u"b"_s));
        gate->open();
        // The late pack 5 answer arrives after pack 6 has loaded and is discarded.
        awaitTask(std::move(first));
        QCOMPARE(modelIds(m.prompts()), u"50"_s);
    }
};

VELMORA_TEST(PackPromptsModelTest)
#include "tst_packpromptsmodel.moc"
