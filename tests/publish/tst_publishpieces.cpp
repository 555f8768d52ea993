/*
 * Exercises the shared publishing pieces against a fake server, with a fresh PublishFixture for
 * each test. It covers how PublishAccountsVM loads accounts and MaterialPickerModel's paging,
 * ticking, searching and overlays. It also covers ServiceRight's parsing and ordering of codes,
 * MaterialRowText's tags and texts, and PublishText's character counting and trimming. Model tests
 * route a response, await the model's task, then compare its state with the requests the server
 * recorded. Small helpers turn sets and material lists into comparable lists and build numbered
 * material records.
 */
#include "EndpointHarness.h"
#include "PublishFixture.h"
#include "TestRegistry.h"

#include "Features/Publishing/MaterialPickerModel.h"
#include "Features/Publishing/MaterialRowText.h"
#include "Features/Publishing/PublishAccountsVM.h"
#include "Features/Publishing/PublishText.h"
#include "Features/Publishing/ServiceRight.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;


namespace {

// Sets have no order, so sorting makes the parsed codes comparable with a fixed list.
QStringList sortedCodes(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}

QList<qint64> idsOf(const QList<Material> &list)
{
    QList<qint64> ids;
    for (const Material &m : list)
        ids.append(m.id);
    return ids;
}

// Inclusive range: numbered(6, 30) gives 25 materials titled "素材 6" to "素材 30".
QList<QJsonObject> numbered(qint64 first, qint64 last)
{
    QList<QJsonObject> out;
    for (qint64 id = first; id <= last; ++id)
        out.append(PublishFixture::material(id, u"素材 %1"_s.arg(id)));
    return out;
}

} // namespace

// The shared publishing pieces: the account list, the material picker's
// list, the service promises, the material row's texts and the text rules.
class TestPublishPieces : public QObject
{
    Q_OBJECT

    std::unique_ptr<PublishFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<PublishFixture>();
        QVERIFY(f->start());
    }
    void cleanup() { f.reset(); }

    // PublishAccountsVM

    void accountsLoadOnceAndKeepOrder()
    {
        // Accounts come back in the order served, not sorted by id.
        f->routeAccounts(QJsonArray{PublishFixture::account(u"b"_s, false), PublishFixture::account(u"a"_s, true)});
        PublishAccountsVM vm;
        awaitTask(vm.load());
        QCOMPARE(vm.accounts().size(), 2);
        QCOMPARE(vm.accounts().at(0).id, u"b"_s);
        const auto request = f->server.requestsTo("GET", "/api/v1/cookies/details/paginated");
        QCOMPARE(request.size(), 1);
        // The whole query is exact: page 1, up to 100 per page.
        QCOMPARE(request.first().rawQuery, u"page=1&page_size=100"_s);
        // A filled list sends nothing and leaves loading alone.
        QSignalSpy loading(&vm, &PublishAccountsVM::loadingChanged);
        awaitTask(vm.load());
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/cookies/details/paginated").size(), 1);
        // The second load emits no loadingChanged.
        QCOMPARE(loading.count(), 0);
        QVERIFY(!vm.isLoading());
    }

    // A failed load leaves the list empty and sets an error with a prefixed failure text. Because
    // the list is still empty, the next load asks again and clears both.
    void failedAccountsLoadRetries()
    {
        f->server.route("GET", "/api/v1/cookies/details/paginated",
                        FakeServer::Response::json(QJsonObject{{"detail", "boom"}}, 500));
        PublishAccountsVM vm;
        awaitTask(vm.load());
        QVERIFY(vm.accounts().isEmpty());
        QVERIFY(!vm.isLoading());
        QVERIFY(vm.error().has_value());
        QVERIFY(vm.failureText().startsWith(u"加载失败"_s));
        f->routeAccounts(QJsonArray{PublishFixture::account(u"a"_s, true)});
        awaitTask(vm.load());
        QCOMPARE(vm.accounts().size(), 1);
        QVERIFY(!vm.error());
        QCOMPARE(vm.failureText(), QString());
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/cookies/details/paginated").size(), 2);
    }

    // 130 accounts are served, but only the first 100 are kept, so the last one is a99.
    void atMostOneHundredAccounts()
    {
        QJsonArray many;
        for (int i = 0; i < 130; ++i)
            many.append(PublishFixture::account(u"a%1"_s.arg(i), true));
        f->routeAccounts(many);
        PublishAccountsVM vm;
        awaitTask(vm.load());
        QCOMPARE(vm.accounts().size(), 100);
        QCOMPARE(vm.accounts().last().id, u"a99"_s);
    }

    // MaterialPickerModel

    void initialTicksOnlyWhatTheFirstPageHolds()
    {
        // 26 materials: ids 6 to 30, then id 5. Of the initial picks {5, 9}, only 9 is ticked,
        // since 5 is not on page 1, and 5 stays unticked after page 2 loads it.
        QList<QJsonObject> all = numbered(6, 30); // 9 on page 1, 5 on page 2
        all.append(PublishFixture::material(5, u"旧素材"_s));
        f->routeMaterials(all);
        MaterialPickerModel m(true, {5, 9});
        awaitTask(m.start());
        QCOMPARE(m.rowCount(), 20);
        QVERIFY(m.isPicked(9));
        QCOMPARE(m.title(), u"选择素材（1）"_s);
        // Row 3 holds id 9, because the list starts at id 6.
        const QModelIndex nine = m.index(3);
        QCOMPARE(nine.data(MaterialPickerModel::MaterialRole).value<Material>().id, qint64(9));
        QCOMPARE(nine.data(MaterialPickerModel::PickedRole).toBool(), true);
        awaitTask(m.more());
        QCOMPARE(m.rowCount(), 26);
        QCOMPARE(m.items().last().id, qint64(5));
        QVERIFY(!m.isPicked(5));
        // The result holds only the ticked material.
        QCOMPARE(idsOf(m.result()), (QList<qint64>{9}));
    }

    void searchTicksInitialAgainWhenNothingIsPicked()
    {
        f->routeMaterials(numbered(1, 12));
        // Initial pick {2}. After it is unticked, a search that finds material 2 ticks it again
        // because nothing else is picked.
        MaterialPickerModel m(true, {2});
        awaitTask(m.start());
        QVERIFY(m.isPicked(2));
        m.toggle(1); // material 2 off
        QVERIFY(m.picked().isEmpty());
        m.setSearch(u"素材 2"_s);
        awaitTask(m.submitSearch());
        QCOMPARE(m.rowCount(), 1);
        QVERIFY(m.isPicked(2));
        // The search text is sent as the title query item.
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/product-publish/materials").last().queryValue(u"title"_s),
                 u"素材 2"_s);
    }

    void resultIsLargestIdFirst()
    {
        f->routeMaterials(numbered(1, 15));
        MaterialPickerModel m(true, {});
        awaitTask(m.start());
        // Rows 2, 11 and 6 hold ids 3, 12 and 7. The result lists them from the largest id down,
        // and unticking row 11 drops 12.
        for (int row : {2, 11, 6}) // ids 3, 12, 7
            m.toggle(row);
        QCOMPARE(m.title(), u"选择素材（3）"_s);
        QCOMPARE(idsOf(m.result()), (QList<qint64>{12, 7, 3}));
        m.toggle(11);
        QCOMPARE(idsOf(m.result()), (QList<qint64>{7, 3}));
    }

    void singleModeHasNoTicks()
    {
        f->routeMaterials(numbered(1, 3));
        // Single mode: the title has no count, rows carry no PickedRole data, and neither the
        // initial pick nor toggle ticks anything.
        MaterialPickerModel m(false, {1});
        awaitTask(m.start());
        QCOMPARE(m.title(), u"选择素材"_s);
        QVERIFY(!m.index(0).data(MaterialPickerModel::PickedRole).isValid());
        m.toggle(0);
        QVERIFY(m.picked().isEmpty());
    }

    void overlays()
    {
        // No materials give the Empty overlay. A response with success false on a second start
        // gives Error with the server's message.
        f->routeMaterials({});
        MaterialPickerModel m(true, {});
        awaitTask(m.start());
        QCOMPARE(m.overlay(), MaterialPickerModel::Overlay::Empty);
        f->server.route("GET", "/api/v1/product-publish/materials",
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "素材服务不可用"}}));
        awaitTask(m.start());
        QCOMPARE(m.overlay(), MaterialPickerModel::Overlay::Error);
        QCOMPARE(m.error().value_or(QString()), u"素材服务不可用"_s);
    }

    void failedNextPageStepsBackAndRetries()
    {
        // 45 materials make three pages of 20, 20 and 5.
        f->routeMaterials(numbered(1, 45));
        MaterialPickerModel m(true, {});
        awaitTask(m.start());
        QCOMPARE(m.totalPages(), 3);
        f->server.route("GET", "/api/v1/product-publish/materials",
                        FakeServer::Response::json(QJsonObject{{"detail", "boom"}}, 500));
        // The failed page 2 steps back to page 1 and keeps its 20 rows without an overlay.
        awaitTask(m.more());
        QCOMPARE(m.page(), 1);
        QCOMPARE(m.rowCount(), 20);
        QCOMPARE(m.overlay(), MaterialPickerModel::Overlay::None); // rows on screen: silent
        f->routeMaterials(numbered(1, 45));
        // Showing the last loaded row fetches page 2 on its own.
        m.rowShown(19);
        QTRY_COMPARE(m.rowCount(), 40);
        QCOMPARE(m.page(), 2);
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/product-publish/materials").last().queryValue(u"page"_s), u"2"_s);
        // Row 10 is not the last row, so only the explicit more() below fetches page 3.
        m.rowShown(10); // not the last row
        awaitTask(m.more());
        QCOMPARE(m.rowCount(), 45);
        const int asked = int(f->server.requestsTo("GET", "/api/v1/product-publish/materials").size());
        // After page 3 nothing more is requested.
        awaitTask(m.more()); // the last page is loaded
        QCOMPARE(int(f->server.requestsTo("GET", "/api/v1/product-publish/materials").size()), asked);
    }

    // A search started while an older load is under way: only the newer
    // answer is shown.
    void newerSearchDropsOlderAnswers()
    {
        auto gate = std::make_shared<FakeServerGate>();
        const QList<QJsonObject> all = numbered(1, 5);
        f->server.route("GET", "/api/v1/product-publish/materials", [all, gate](const FakeServer::Request &r) {
            // An empty title marks the initial load, which is held at the gate; a titled search is
            // filtered and answered at once.
            const bool old = r.queryValue(u"title"_s).isEmpty();
            QJsonArray list;
            for (const QJsonObject &m : all) {
                if (old || m.value("title").toString() == r.queryValue(u"title"_s))
                    list.append(m);
            }
            FakeServer::Response answer = FakeServer::Response::json(
                QJsonObject{{"data", QJsonObject{{"list", list}, {"total_pages", 1}}}});
            if (old)
                answer.heldBy(gate);
            return answer;
        });
        EndpointHarness::TimeoutProbe finished;
        MaterialPickerModel m(true, {});
        // Not awaited, so the initial load is still held when the search starts.
        m.start();
        QTRY_COMPARE(f->server.requestsTo("GET", "/api/v1/product-publish/materials").size(), 1);
        m.setSearch(u"素材 4"_s);
        awaitTask(m.submitSearch());
        QCOMPARE(idsOf(m.items()), (QList<qint64>{4}));
        // Only the search has finished at this point.
        QCOMPARE(finished.entries().size(), 1);
        gate->open();
        QTRY_COMPARE(finished.entries().size(), 2);
        QCoreApplication::processEvents();
        // The late initial answer does not replace the search result, and loading has ended.
        QCOMPARE(idsOf(m.items()), (QList<qint64>{4}));
        QVERIFY(!m.isLoading());
    }

    // ServiceRight

    void parse_data()
    {
        // Only arrays yield codes. Within one, numbers become their text and strings are kept as
        // they are, including leading blanks. Empty strings are dropped, duplicates collapse, and
        // null, bool, nested arrays and objects are skipped.
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QStringList();
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QStringList();
        QTest::newRow("joined text") << QJsonValue(u"a,b"_s) << QStringList();
        QTest::newRow("number") << QJsonValue(3) << QStringList();
        QTest::newRow("dictionary") << QJsonValue(QJsonObject{{"code", "SKILL_PLAY_NO_MIND"}}) << QStringList();
        QTest::newRow("list of dictionaries")
            << QJsonValue(QJsonArray{QJsonObject{{"code", "SKILL_PLAY_NO_MIND"}}}) << QStringList();
        QTest::newRow("number and text") << QJsonValue(QJsonArray{1, u"X"_s}) << QStringList{u"1"_s, u"X"_s};
        QTest::newRow("empty text dropped") << QJsonValue(QJsonArray{u""_s, u"SKILL_PLAY_NO_MIND"_s})
                                            << QStringList{u"SKILL_PLAY_NO_MIND"_s};
        QTest::newRow("duplicates collapse") << QJsonValue(QJsonArray{u"A"_s, u"A"_s}) << QStringList{u"A"_s};
        QTest::newRow("blank kept") << QJsonValue(QJsonArray{u" A"_s}) << QStringList{u" A"_s};
        QTest::newRow("null, bool and list elements skipped")
            << QJsonValue(QJsonArray{QJsonValue::Null, true, QJsonArray{u"A"_s}, u"B"_s}) << QStringList{u"B"_s};
    }
    void parse()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QStringList, codes);
        QCOMPARE(sortedCodes(ServiceRight::parse(value)), codes);
    }

    // all() gives the table order. codes() emits the picked codes in that order, not in the input
    // order, drops unknown codes, and returns an empty array for none.
    void codesInTableOrder()
    {
        QStringList labels;
        for (const ServiceRight::Entry &e : ServiceRight::all())
            labels.append(e.label);
        QCOMPARE(labels, (QStringList{u"描述不符全额退"_s, u"24小时发货"_s, u"48小时发货"_s, u"10分钟极速发货"_s,
                                      u"不满意包退"_s}));
        QCOMPARE(ServiceRight::codes({u"FAST_DELIVERY_10_MIN"_s, u"FAST_DELIVERY_24_HOUR"_s}),
                 (QJsonArray{u"FAST_DELIVERY_24_HOUR"_s, u"FAST_DELIVERY_10_MIN"_s}));
        QCOMPARE(ServiceRight::codes({u"SKILL_PLAY_NO_MIND"_s, u"NONCONFORMITY_FREE_REFUND"_s, u"UNKNOWN"_s}),
                 (QJsonArray{u"NONCONFORMITY_FREE_REFUND"_s, u"SKILL_PLAY_NO_MIND"_s}));
        QCOMPARE(ServiceRight::codes({}), QJsonArray());
    }

    // MaterialRowText

    void rowTags_data()
    {
        QTest::addColumn<QJsonObject>("raw");
        QTest::addColumn<QStringList>("tags");
        using MaterialRowText::TagTone;
        // A missing or zero category id gives the red "未分类" tag whatever the name. An id given as
        // text counts as set, and then a non-empty text name gives an orange tag.
        QTest::newRow("category id missing") << QJsonObject{{"id", 1}} << QStringList{u"未分类:red"_s};
        QTest::newRow("category id 0 with a name") << QJsonObject{{"material_category_id", 0}, {"category", "热销"}}
                                                   << QStringList{u"未分类:red"_s};
        QTest::newRow("category id as text") << QJsonObject{{"material_category_id", "4"}, {"category", "热销"}}
                                             << QStringList{u"热销:orange"_s};
        QTest::newRow("named category") << QJsonObject{{"material_category_id", 4}, {"category", "热销"}}
                                        << QStringList{u"热销:orange"_s};
        QTest::newRow("category not a text") << QJsonObject{{"material_category_id", 4}, {"category", 7}}
                                             << QStringList();
        QTest::newRow("empty category") << QJsonObject{{"material_category_id", 4}, {"category", ""}} << QStringList();
        // A non-empty specifications array adds a blue tag; an empty one adds nothing.
        QTest::newRow("variants") << QJsonObject{{"material_category_id", 4}, {"specifications", QJsonArray{1}}}
                                  << QStringList{u"多规格:blue"_s};
        QTest::newRow("empty variants") << QJsonObject{{"material_category_id", 4}, {"specifications", QJsonArray{}}}
                                        << QStringList();
    }
    void rowTags()
    {
        QFETCH(QJsonObject, raw);
        QFETCH(QStringList, tags);
        QStringList got;
        for (const MaterialRowText::TagText &t : MaterialRowText::tags(Material::fromJson(raw))) {
            // Any tone other than red or orange is written as blue.
            const QString tone = t.tone == MaterialRowText::TagTone::Red      ? u"red"_s
                                 : t.tone == MaterialRowText::TagTone::Orange ? u"orange"_s
                                                                              : u"blue"_s;
            got.append(t.text + u':' + tone);
        }
        QCOMPARE(got, tags);
    }

    void rowTexts()
    {
        const Material m = Material::fromJson(QJsonObject{
            {"id", 12}, {"price", 12}, {"quantity", 5}, {"condition", "全新"},
            {"platform_category_name", "耳机"},
            {"platform_category_path", QJsonArray{QJsonObject{{"name", "数码"}}, QJsonObject{{"name", "耳机"}}}}});
        // An integer price prints without decimals.
        QCOMPARE(MaterialRowText::idText(m) + u' ' + MaterialRowText::priceText(m) + u' ' + MaterialRowText::stockText(m)
                     + u' ' + MaterialRowText::conditionText(m),
                 u"#12 ¥12 库存 5 全新"_s);
        // The path's names are joined with " > ".
        QCOMPARE(MaterialRowText::categoryLine(m), u"数码 > 耳机"_s);
        const Material named = Material::fromJson(QJsonObject{{"price", 12.5}, {"platform_category_name", "耳机"}});
        // 12.5 prints with two decimals. Without a path, the category line falls back to
        // platform_category_name, and a material with neither gives an empty line.
        QCOMPARE(MaterialRowText::priceText(named), u"¥12.50"_s);
        QCOMPARE(MaterialRowText::categoryLine(named), u"耳机"_s);
        QCOMPARE(MaterialRowText::categoryLine(Material::fromJson({})), QString());
    }

    // PublishText

    void graphemes()
    {
        const QString flag = u"🇨🇳"_s; // two code points, one character
        // The flag counts as one character, so a prefix of 2 keeps the flag and "a".
        QCOMPARE(PublishText::graphemeCount(flag + u"ab"_s), 3);
        QCOMPARE(PublishText::graphemePrefix(flag + u"ab"_s, 2), flag + u"a"_s);
        // A prefix longer than the text returns the whole text.
        QCOMPARE(PublishText::graphemePrefix(u"ab"_s, 5), u"ab"_s);
        // Trimming also strips the ideographic space and newlines.
        QCOMPARE(PublishText::trimmed(u"\u3000 a \n"_s), u"a"_s);
    }
};

VELMORA_TEST(TestPublishPieces)
#include "tst_publishpieces.moc"
