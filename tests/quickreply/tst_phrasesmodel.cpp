/*
 * Drives PhrasesPopoverModel against the fake phrase server from PhraseServer::start, with no
 * widgets involved. Each test starts with the saved category order cleared and a fresh server in
 * f, then builds the model through loadModel, which waits for load() to finish. After load the
 * tests check the model's chips, per-key counts, filtered visible list and footer texts. drop() is
 * checked as an immediate local reorder followed by POSTs to kReorder, which are sent one at a
 * time, dropped after a refusal, and still completed after the model is destroyed.
 */
#include "PhraseServer.h"
#include "TestRegistry.h"

#include "Features/QuickReply/PhraseCategoryOrder.h"
#include "Features/QuickReply/PhrasesPopoverModel.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;
using PhraseServer::ids;
using PhraseServer::reorders;

namespace {

// Renders each chip as id:key in the model's order, so one list comparison covers order, id and
// key; built-in chips carry negative ids.
QStringList chipKeys(const PhrasesPopoverModel &model)
{
    QStringList out;
    for (const QuickPhraseCategory &c : model.categories())
        out.append(u"%1:%2"_s.arg(c.id).arg(c.key));
    return out;
}

// Payment phrases 1, 3, 5 between general phrases 2 and 4.
const QStringList kModelMixed = {u"1:payment:付款一:扫码付款"_s, u"2:general:在的:在的亲"_s, u"3:payment:付款二:拍下改价"_s,
                            u"4:general:包邮:全国包邮"_s, u"5:payment:付款三:先付后发"_s};

} // namespace

// The quick-phrase picker's state against the demo server.
class TestPhrasesModel : public QObject
{
    Q_OBJECT

private:
    // f->server is rerouted per test and records the requests it receives; reorders() and
    // requestsTo() read them back.
    std::unique_ptr<Fixture> f;
    std::unique_ptr<PhrasesPopoverModel> model;

    // awaitTask blocks until load() has fetched both lists. A failing QVERIFY here returns from
    // this helper only, not from the calling test.
    void loadModel()
    {
        model = std::make_unique<PhrasesPopoverModel>();
        awaitTask(model->load());
        QVERIFY(!model->loading());
    }

private Q_SLOTS:
    void init()
    {
        // QSettings persists between tests, so the saved category order is removed here; chips
        // then start in built-in order unless a test writes one.
        QSettings().remove(QLatin1StringView(PhraseCategoryOrder::kSettingsKey));
        // Until a test reroutes them, the server answers with its default phrase and category
        // lists.
        QVERIFY(PhraseServer::start(f));
    }
    void cleanup()
    {
        // The model is destroyed before the fixture whose server it talks to.
        model.reset();
        f.reset();
    }

    void startsLoadingWithTheBuiltInChips()
    {
        // Saved keys come first in saved order and the rest keep built-in order: after_sales(-4),
        // payment(-2), then general(-1), shipping(-3). No load has run, so this is the state
        // before any answer.
        QSettings().setValue(QLatin1StringView(PhraseCategoryOrder::kSettingsKey), u"after_sales,payment"_s);
        PhrasesPopoverModel fresh;
        QVERIFY(fresh.loading());
        QCOMPARE(fresh.selected(), u"all"_s);
        QCOMPARE(fresh.count(u"all"_s), 0);
        QCOMPARE(fresh.emptyText(), QString());
        QVERIFY(!fresh.offersAdd());
        QCOMPARE(chipKeys(fresh), QStringList({u"-4:after_sales"_s, u"-2:payment"_s, u"-1:general"_s, u"-3:shipping"_s}));
    }

    void loadsPhrasesAndCategories()
    {
        loadModel();
        // The default server gives phrases 1 to 4, three general and one after_sales. Its custom
        // category follow_up (id 2) follows the four built-ins and has no phrases.
        QCOMPARE(ids(model->phrases()), u"1,2,3,4"_s);
        // One chip per key: the server's "general" is the built-in one.
        QCOMPARE(chipKeys(*model), QStringList({u"-1:general"_s, u"-2:payment"_s, u"-3:shipping"_s,
                                                u"-4:after_sales"_s, u"2:follow_up"_s}));
        QCOMPARE(model->count(u"all"_s), 4);
        QCOMPARE(model->count(u"general"_s), 3);
        QCOMPARE(model->count(u"after_sales"_s), 1);
        QCOMPARE(model->count(u"follow_up"_s), 0);
        QCOMPARE(model->count(u"payment"_s), 0);
        // With phrases loaded and no search, the hint includes the drag part and no empty text
        // shows.
        QCOMPARE(model->hintText(), u"点击填入输入框 · 拖动可调整顺序"_s);
        QCOMPARE(model->countText(), u"共 4 条"_s);
        QCOMPARE(model->emptyText(), QString());
        // Both lists were asked for.
        QCOMPARE(f->server.requestsTo(u"GET"_s, PhraseServer::kPhrases).size(), 1);
        QCOMPARE(f->server.requestsTo(u"GET"_s, PhraseServer::kCategories).size(), 1);
    }

    void negativeServerCategoriesAreLeftOut()
    {
        // Id -7 is dropped while id 0 is kept: only negative server ids are left out.
        f->server.route(u"GET"_s, PhraseServer::kCategories,
                        FakeServer::Response::json(QJsonObject{
                            {u"data"_s, QJsonArray{QJsonObject{{u"id"_s, -7}, {u"key"_s, u"odd"_s}, {u"name"_s, u"怪"_s}},
                                                   QJsonObject{{u"id"_s, 0}, {u"key"_s, u"vip"_s}, {u"name"_s, u"会员"_s}}}}}));
        loadModel();
        QCOMPARE(model->customCategories().size(), 1);
        QCOMPARE(model->customCategories().first().key, u"vip"_s);
        QCOMPARE(model->count(u"vip"_s), 0);
    }

    // A category is its key: the server's copies of a built-in key and a key
    // it lists twice give no second chip; a different key is a category of
    // its own (also "after_sale" beside the built-in "after_sales").
    void oneChipPerKey_data()
    {
        QTest::addColumn<QString>("savedOrder");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("no saved order")
            << QString()
            << QStringList({u"-1:general"_s, u"-2:payment"_s, u"-3:shipping"_s, u"-4:after_sales"_s, u"7:vip"_s,
                            u"9:after_sale"_s});
        // Saved keys vip,general lead; the other built-ins follow in built-in order, and
        // after_sale, not saved, stays last.
        QTest::newRow("saved order")
            << u"vip,general"_s
            << QStringList({u"7:vip"_s, u"-1:general"_s, u"-2:payment"_s, u"-3:shipping"_s, u"-4:after_sales"_s,
                            u"9:after_sale"_s});
    }
    void oneChipPerKey()
    {
        QFETCH(QString, savedOrder);
        QFETCH(QStringList, chips);
        if (!savedOrder.isEmpty())
            QSettings().setValue(QLatin1StringView(PhraseCategoryOrder::kSettingsKey), savedOrder);
        const auto category = [](int id, const QString &key, const QString &name) {
            return QJsonObject{{u"id"_s, id}, {u"key"_s, key}, {u"name"_s, name}};
        };
        // general(5) and shipping(6) merge into built-in chips -1 and -3. vip is listed twice and
        // only the first copy, id 7, survives; after_sale(9) is its own chip.
        f->server.route(u"GET"_s, PhraseServer::kCategories,
                        FakeServer::Response::json(QJsonObject{
                            {u"data"_s, QJsonArray{category(5, u"general"_s, u"通用"_s), category(7, u"vip"_s, u"会员"_s),
                                                   category(8, u"vip"_s, u"会员二"_s),
                                                   category(6, u"shipping"_s, u"发货"_s),
                                                   category(9, u"after_sale"_s, u"售后"_s)}}}));
        loadModel();
        QCOMPARE(chipKeys(*model), chips);
        // Server categories do not change phrase counts: the default phrases still give three
        // general.
        QCOMPARE(model->count(u"general"_s), 3);
    }

    void failedLoadsLeaveEmptyLists_data()
    {
        QTest::addColumn<bool>("phrasesFail");
        QTest::addColumn<bool>("categoriesFail");
        QTest::newRow("phrases") << true << false;
        QTest::newRow("categories") << false << true;
        QTest::newRow("both") << true << true;
    }
    void failedLoadsLeaveEmptyLists()
    {
        QFETCH(bool, phrasesFail);
        QFETCH(bool, categoriesFail);
        // Phrases fail with an HTTP 500 and categories with a dropped connection; each list can
        // fail alone without emptying the other.
        if (phrasesFail)
            f->server.route(u"GET"_s, PhraseServer::kPhrases, FakeServer::Response::text("oops", 500));
        if (categoriesFail)
            f->server.route(u"GET"_s, PhraseServer::kCategories, FakeServer::Response::dropped());
        loadModel();
        QCOMPARE(model->phrases().isEmpty(), phrasesFail);
        QCOMPARE(model->customCategories().isEmpty(), categoriesFail);
        // A failed load sets no error; it only leaves that list empty.
        QCOMPARE(model->error(), std::nullopt);
        // With no phrases, the empty-list text and the add offer appear and the count reads 0.
        if (phrasesFail) {
            QCOMPARE(model->emptyText(), u"还没有快捷短语"_s);
            QVERIFY(model->offersAdd());
            QCOMPARE(model->countText(), u"共 0 条"_s);
        }
    }

    void filterAndSearch_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("visible");
        QTest::addColumn<bool>("searching");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("empty");

        // Whenever searching is true, the expected hint is the plain one without the drag part.
        const QString dragHint = u"点击填入输入框 · 拖动可调整顺序"_s;
        const QString plainHint = u"点击填入输入框"_s;
        QTest::newRow("all") << u"all"_s << u""_s << u"1,2,3,4,5,6"_s << false << dragHint << u""_s;
        QTest::newRow("category keeps order") << u"payment"_s << u""_s << u"1,3,5"_s << false << dragHint << u""_s;
        // A search of only whitespace trims to empty, so searching stays false and only the
        // category filter applies: general gives 2,4,6.
        QTest::newRow("spaces and tabs only: not searching")
            << u"general"_s << u" \t "_s << u"2,4,6"_s << false << dragHint << u""_s;
        QTest::newRow("title match, trimmed") << u"all"_s << u"  包邮 "_s << u"4"_s << true << plainHint << u""_s;
        // Matching ignores case: QR finds phrase 6's content "scan the qr code".
        QTest::newRow("capital query finds lower-case content")
            << u"all"_s << u"QR"_s << u"6"_s << true << plainHint << u""_s;
        // Search runs inside the selected category: 码 matches phrase 1's content and phrase 6's
        // title, but 6 is general, so only 1 remains.
        QTest::newRow("search within the category") << u"payment"_s << u"码"_s << u"1"_s << true << plainHint
                                                    << u""_s;
        // An empty result while searching gives the no-match text; an empty category with no
        // search gives the empty-list text and offers add.
        QTest::newRow("no match") << u"all"_s << u"xyz"_s << u""_s << true << plainHint << u"没有匹配的短语"_s;
        QTest::newRow("empty category") << u"shipping"_s << u""_s << u""_s << false << dragHint
                                        << u"还没有快捷短语"_s;
    }
    void filterAndSearch()
    {
        QFETCH(QString, selected);
        QFETCH(QString, search);
        QFETCH(QString, visible);
        QFETCH(bool, searching);
        QFETCH(QString, hint);
        QFETCH(QString, empty);
        QStringList rows = kModelMixed;
        // Phrase 6 adds a general phrase with Latin content for the case test; each row reads as
        // id:category:title:content.
        rows.append(u"6:general:收款码:scan the qr code"_s);
        PhraseServer::servePhrases(f->server, rows);
        loadModel();
        // visible is the selected category's phrases in server order, then filtered by the trimmed
        // query.
        model->setSelected(selected);
        model->setSearch(search);
        QCOMPARE(ids(model->visible()), visible);
        QCOMPARE(model->searching(), searching);
        QCOMPARE(model->hintText(), hint);
        QCOMPARE(model->emptyText(), empty);
        // Add is offered only for an empty list that is not a search result.
        QCOMPARE(model->offersAdd(), !empty.isEmpty() && !searching);
        QCOMPARE(model->countText(), u"共 %1 条"_s.arg(model->visible().size()));
        // Counts ignore the selection and the search.
        QCOMPARE(model->count(u"all"_s), 6);
        QCOMPARE(model->count(u"payment"_s), 3);
    }

    void payload_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("id");
        QTest::newRow("id") << u"phrase:12"_s << qint64(12);
        QTest::newRow("zero") << u"phrase:0"_s << qint64(0);
        // Only phrase: followed by digits alone parses. An empty id, trailing letters, another
        // prefix or an upper-case prefix all give nullopt, read here as -1.
        QTest::newRow("prefix alone") << u"phrase:"_s << qint64(-1);
        QTest::newRow("letters") << u"phrase:abc"_s << qint64(-1);
        QTest::newRow("number then letters") << u"phrase:3x"_s << qint64(-1);
        QTest::newRow("quick-image payload") << u"qimg:3"_s << qint64(-1);
        QTest::newRow("no prefix") << u"3"_s << qint64(-1);
        QTest::newRow("upper-case prefix") << u"PHRASE:3"_s << qint64(-1);
    }
    void payload()
    {
        QFETCH(QString, text);
        QFETCH(qint64, id);
        const std::optional<qint64> read = PhrasesPopoverModel::phraseIdFromPayload(text);
        QCOMPARE(read.value_or(-1), id);
        // The round trip is checked only for valid ids: payload(id) must rebuild the exact text.
        if (id >= 0)
            QCOMPARE(PhrasesPopoverModel::payload(id), text);
    }

    void move_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("sent");

        // A drop removes the dragged phrase, then inserts it before the target. 1,2,3,4,5 without
        // 3 is 1,2,4,5, and 3 before 1 gives 3,1,2,4,5. Likewise, 1 onto 4 gives 2,3,4,5, then
        // 2,3,1,4,5.
        QTest::newRow("row 3 onto row 1") << u"all"_s << u"phrase:3"_s << qint64(1) << u"3,1,2,4,5"_s
                                          << u"3,1,2,4,5"_s;
        QTest::newRow("row 1 onto row 4") << u"all"_s << u"phrase:1"_s << qint64(4) << u"2,3,1,4,5"_s
                                          << u"2,3,1,4,5"_s;
        // 2 onto 3 rebuilds the same order yet is still posted; only a drop onto itself or an
        // unknown id sends nothing.
        QTest::newRow("onto the row below: same order, still sent")
            << u"all"_s << u"phrase:2"_s << qint64(3) << u"1,2,3,4,5"_s << u"1,2,3,4,5"_s;
        QTest::newRow("onto itself: nothing") << u"all"_s << u"phrase:2"_s << qint64(2) << u"1,2,3,4,5"_s << u""_s;
        QTest::newRow("unknown dragged id: nothing") << u"all"_s << u"phrase:9"_s << qint64(2) << u"1,2,3,4,5"_s
                                                     << u""_s;
        // In a category, only its slots are reordered; for payment those are positions 0, 2 and 4.
        // Target 2 is not payment, so 5 goes first: payment order 5,1,3 refills the slots to give
        // 5,2,1,4,3.
        QTest::newRow("hidden target: to the front of the category")
            << u"payment"_s << u"phrase:5"_s << qint64(2) << u"5,2,1,4,3"_s << u"5,2,1,4,3"_s;
        QTest::newRow("third payment phrase onto the first")
            << u"payment"_s << u"phrase:5"_s << qint64(1) << u"5,2,1,4,3"_s << u"5,2,1,4,3"_s;
        // General 4 onto 2 gives general order 4,2 in slots 1 and 3, so the list becomes
        // 1,4,3,2,5.
        QTest::newRow("general phrases move, payment ones keep their places")
            << u"general"_s << u"phrase:4"_s << qint64(2) << u"1,4,3,2,5"_s << u"1,4,3,2,5"_s;
        QTest::newRow("dragged phrase outside the category: nothing")
            << u"general"_s << u"phrase:1"_s << qint64(2) << u"1,2,3,4,5"_s << u""_s;
    }
    void move()
    {
        QFETCH(QString, selected);
        QFETCH(QString, payload);
        QFETCH(qint64, target);
        QFETCH(QString, shown);
        QFETCH(QString, sent);
        PhraseServer::servePhrases(f->server, kModelMixed);
        loadModel();
        model->setSelected(selected);
        // Every payload here parses, so drop returns true even for the rows where nothing moves.
        QVERIFY(model->drop(payload, target));
        // phrases() is reordered at once, before the server answers.
        QCOMPARE(ids(model->phrases()), shown);
        // Waits for the POST to finish; reorders() then lists each order the server received.
        QTRY_VERIFY(!model->saving());
        QCOMPARE(reorders(f->server), sent.isEmpty() ? QStringList() : QStringList{sent});
        QCOMPARE(model->error(), std::nullopt);
    }

    void refusedDropsChangeNothing()
    {
        loadModel();
        QSignalSpy changed(model.get(), &PhrasesPopoverModel::changed);
        // A quick-image payload and a bare prefix are refused without emitting changed.
        QVERIFY(!model->drop(u"qimg:2"_s, 1));
        QVERIFY(!model->drop(u"phrase:"_s, 1));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(ids(model->phrases()), u"1,2,3,4"_s);
    }

    void dropWhileSearchingIsAcceptedButMovesNothing()
    {
        loadModel();
        model->setSearch(u"在"_s);
        // The drop is accepted while searching but ignored, and no save starts.
        QVERIFY(model->drop(u"phrase:3"_s, 1));
        QVERIFY(!model->saving());
        QCOMPARE(ids(model->phrases()), u"1,2,3,4"_s);
        // qWait(0) runs pending events, so any queued POST would be recorded before the check.
        QTest::qWait(0);
        QVERIFY(reorders(f->server).isEmpty());
    }

    void repeatedIdsMoveTheFirstOccurrence()
    {
        // Id 1 appears twice, with titles a and c.
        PhraseServer::servePhrases(f->server, {u"1:general:a:a"_s, u"2:general:b:b"_s, u"1:general:c:c"_s});
        loadModel();
        // The first id 1 (a) moves: removing it gives b,c, and inserting it before 2 restores
        // a,b,c.
        QVERIFY(model->drop(u"phrase:1"_s, 2));
        QCOMPARE(model->phrases().at(0).title, u"a"_s);
        // Target id 1 resolves to its first occurrence, a. Removing b gives a,c, then b before a
        // gives b,a,c, posted as 2,1,1.
        QVERIFY(model->drop(u"phrase:2"_s, 1));
        QStringList titles;
        for (const QuickPhrase &p : model->phrases())
            titles.append(p.title);
        QCOMPARE(titles, QStringList({u"b"_s, u"a"_s, u"c"_s}));
        QTRY_VERIFY(!model->saving());
        QCOMPARE(reorders(f->server).last(), u"2,1,1"_s);
    }

    void reordersAreSavedOneAfterAnother()
    {
        PhraseServer::servePhrases(f->server, kModelMixed);
        loadModel();
        // The first answer is slow; the second reorder waits for it.
        auto served = std::make_shared<int>(0);
        f->server.route(u"POST"_s, PhraseServer::kReorder, [served](const FakeServer::Request &) {
            ++*served;
            return FakeServer::Response::json(QJsonObject{{u"success"_s, true}}).after(*served == 1 ? 300 : 0);
        });
        QVERIFY(model->drop(u"phrase:3"_s, 1));
        // 5 onto 3 acts on 3,1,2,4,5: without 5 it is 3,1,2,4, and 5 before 3 gives 5,3,1,2,4.
        QVERIFY(model->drop(u"phrase:5"_s, 3));
        QCOMPARE(ids(model->phrases()), u"5,3,1,2,4"_s);
        QCOMPARE(reorders(f->server).size(), 0); // nothing has arrived yet
        // The second POST is sent only after the first answer, so the first order arrives alone.
        QTRY_COMPARE(reorders(f->server).size(), 1);
        QCOMPARE(reorders(f->server).first(), u"3,1,2,4,5"_s);
        QTRY_VERIFY(!model->saving());
        QCOMPARE(reorders(f->server), QStringList({u"3,1,2,4,5"_s, u"5,3,1,2,4"_s}));
        QCOMPARE(ids(model->phrases()), u"5,3,1,2,4"_s);
    }

    void refusedReorderReloadsAndShowsTheError()
    {
        PhraseServer::servePhrases(f->server, kModelMixed);
        loadModel();
        // The server refuses the first reorder only after a later one was made.
        f->server.route(u"POST"_s, PhraseServer::kReorder,
                        FakeServer::Response::json(QJsonObject{{u"success"_s, false}, {u"message"_s, u"顺序冲突"_s}})
                            .after(200));
        // Both drops are made while the first, delayed refusal is pending.
        QVERIFY(model->drop(u"phrase:3"_s, 1));
        QVERIFY(model->drop(u"phrase:5"_s, 3));
        QTRY_VERIFY(!model->saving());
        // The later reorder was dropped; the list is the server's again.
        QCOMPARE(reorders(f->server), QStringList({u"3,1,2,4,5"_s}));
        // After a refusal, the model refetches the phrases (the second GET) and takes the server's
        // order. The error joins a fixed prefix with the server's message and replaces the hint.
        QCOMPARE(ids(model->phrases()), u"1,2,3,4,5"_s);
        QCOMPARE(model->error(), std::optional<QString>(u"保存顺序失败：顺序冲突"_s));
        QCOMPARE(model->hintText(), u"保存顺序失败：顺序冲突"_s);
        QCOMPARE(f->server.requestsTo(u"GET"_s, PhraseServer::kPhrases).size(), 2);

        // The next successful reorder clears the error.
        PhraseServer::servePhrases(f->server, kModelMixed);
        // 2 onto 1 gives 2,1,3,4,5, and the successful save clears the error.
        QVERIFY(model->drop(u"phrase:2"_s, 1));
        QTRY_VERIFY(!model->saving());
        QCOMPARE(model->error(), std::nullopt);
        QCOMPARE(ids(model->phrases()), u"2,1,3,4,5"_s);
    }

    void refusalWithoutMessageAndFailedReloadRestoresTheOrderBefore()
    {
        PhraseServer::servePhrases(f->server, kModelMixed);
        loadModel();
        f->server.route(u"POST"_s, PhraseServer::kReorder, FakeServer::Response::json(QJsonObject{{u"success"_s, false}}));
        // The reload after the refusal also fails, with a 503.
        f->server.route(u"GET"_s, PhraseServer::kPhrases, FakeServer::Response::text("down", 503));
        QVERIFY(model->drop(u"phrase:4"_s, 1));
        QTRY_VERIFY(!model->saving());
        // The drop had shown 4,1,2,3,5; with the reload failed, the order from before the drop
        // comes back.
        QCOMPARE(ids(model->phrases()), u"1,2,3,4,5"_s);
        // The refusal has no message, so a fallback text fills the slot after the prefix.
        QCOMPARE(model->error(), std::optional<QString>(u"保存顺序失败：保存顺序失败"_s));
    }

    void closingKeepsSendingTheReordersMade()
    {
        PhraseServer::servePhrases(f->server, kModelMixed);
        loadModel();
        f->server.route(u"POST"_s, PhraseServer::kReorder,
                        FakeServer::Response::json(QJsonObject{{u"success"_s, true}}).after(100));
        // 3 onto 1 gives 3,1,2,4,5; 5 onto 1 then gives 3,5,1,2,4.
        QVERIFY(model->drop(u"phrase:3"_s, 1));
        QVERIFY(model->drop(u"phrase:5"_s, 1));
        // The model is destroyed while the first POST is still delayed, yet both reorders still
        // reach the server.
        model.reset();
        QTRY_COMPARE(reorders(f->server).size(), 2);
        QCOMPARE(reorders(f->server).last(), u"3,5,1,2,4"_s);
        // Both answers have come back to the client.
        const auto answered = [this] {
            int n = 0;
            for (const TimeoutProbe::Entry &e : f->probe->entries())
                n += e.path == PhraseServer::kReorder ? 1 : 0;
            return n;
        };
        QTRY_COMPARE(answered(), 2);
    }
};

VELMORA_TEST(TestPhrasesModel)
#include "tst_phrasesmodel.moc"
