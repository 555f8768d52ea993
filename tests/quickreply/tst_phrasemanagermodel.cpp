/*
 * Drives PhraseManagerModel with no widgets against the fake phrase server that init() starts for
 * each test. Each test serves a phrase list, builds a fresh model through loadModel and waits for
 * its reload, then checks the model's lists, drafts and alerts together with the requests the
 * server recorded. Drag tests call beginDrag, then liveMove, then commitDrag or endDrag, and
 * expect nothing to be sent before the commit. The saved category order lives in QSettings under
 * PhraseCategoryOrder::kSettingsKey, and init() clears it so each test starts from the built-in
 * order.
 */
#include "PhraseServer.h"
#include "TestRegistry.h"

#include "Features/QuickReply/PhraseCategoryOrder.h"
#include "Features/QuickReply/PhraseManagerModel.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;
using PhraseServer::ids;
using PhraseServer::reorders;

namespace {

// Payment phrases 1, 3, 5 between general phrases 2 and 4.
const QStringList kMixed = {u"1:payment:付款一:扫码付款"_s, u"2:general:在的:在的亲"_s, u"3:payment:付款二:拍下改价"_s,
                            u"4:general:包邮:全国包邮"_s, u"5:payment:付款三:先付后发"_s};

// Joins the category keys in displayed order with commas, e.g.
// "general,payment,shipping,after_sales", so one string compare checks the whole order.
QString categoryKeys(const PhraseManagerModel &model)
{
    QStringList out;
    for (const QuickPhraseCategory &c : model.categories())
        out.append(c.key);
    return out.join(u',');
}

// Reads the persisted category order exactly as stored. It is empty when nothing was saved,
// because init() removes the key before every test.
QString savedOrder() { return QSettings().value(QLatin1StringView(PhraseCategoryOrder::kSettingsKey)).toString(); }

} // namespace

// The quick-phrase manager's state against the fake server.
class TestPhraseManagerModel : public QObject
{
    Q_OBJECT

private:
    // Owns the fake server. cleanup() resets it only after the model.
    std::unique_ptr<Fixture> f;
    std::unique_ptr<PhraseManagerModel> model;

    // An empty rows list skips servePhrases, so the model reads whatever the server serves by
    // default. The tests that pass {} use first() and at(1) on that list, so it needs at least two
    // phrases.
    void loadModel(const QStringList &rows = kMixed)
    {
        if (!rows.isEmpty())
            PhraseServer::servePhrases(f->server, rows);
        model = std::make_unique<PhraseManagerModel>();
        // awaitTask blocks until the reload task finishes, so loading() must already be false on
        // the next line.
        awaitTask(model->reload());
        QVERIFY(!model->loading());
    }

private Q_SLOTS:
    void init()
    {
        // Drops any order saved by an earlier test before the server starts, so category tests see
        // the built-in order and savedOrder() starts empty.
        QSettings().remove(QLatin1StringView(PhraseCategoryOrder::kSettingsKey));
        QVERIFY(PhraseServer::start(f));
    }
    void cleanup()
    {
        // The model goes first, so it never outlives the fixture whose server it talks to.
        model.reset();
        f.reset();
    }

    // Dragging one phrase over another row: down lands after it, up before
    // it; phrases hidden by the category or the search keep their slots.
    void liveMove_data()
    {
        // Expected holds the whole list, hidden phrases included. In "category down", payment
        // shows 1,3,5; dragging 1 down over 5 makes the visible order 3,5,1, which fills payment's
        // 1st, 3rd and 5th slots while 2 and 4 stay put, giving 3,2,5,4,1.
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("search");
        QTest::addColumn<qint64>("dragged");
        QTest::addColumn<QList<qint64>>("over");
        QTest::addColumn<QString>("expected");
        QTest::newRow("down") << u"all"_s << QString() << qint64(2) << QList<qint64>{4} << u"1,3,4,2,5"_s;
        QTest::newRow("up") << u"all"_s << QString() << qint64(4) << QList<qint64>{2} << u"1,4,2,3,5"_s;
        QTest::newRow("to the end") << u"all"_s << QString() << qint64(1) << QList<qint64>{5} << u"2,3,4,5,1"_s;
        QTest::newRow("to the top") << u"all"_s << QString() << qint64(5) << QList<qint64>{1} << u"5,1,2,3,4"_s;
        // Trace: 1 over 2 gives 2,1,3,4,5; over 3 gives 2,3,1,4,5; over 4 gives 2,3,4,1,5.
        QTest::newRow("step by step") << u"all"_s << QString() << qint64(1) << QList<qint64>{2, 3, 4}
                                      << u"2,3,4,1,5"_s;
        // Trace: 2 down over 4 gives 1,3,4,2,5. Then 2 up over 1 lands before it, giving
        // 2,1,3,4,5.
        QTest::newRow("down and back") << u"all"_s << QString() << qint64(2) << QList<qint64>{4, 1}
                                       << u"2,1,3,4,5"_s;
        QTest::newRow("over itself") << u"all"_s << QString() << qint64(3) << QList<qint64>{3} << u"1,2,3,4,5"_s;
        // Phrase 2 is general and not shown under payment, so the move over it leaves the list
        // unchanged.
        QTest::newRow("hidden target") << u"payment"_s << QString() << qint64(1) << QList<qint64>{2}
                                       << u"1,2,3,4,5"_s;
        QTest::newRow("category down") << u"payment"_s << QString() << qint64(1) << QList<qint64>{5}
                                       << u"3,2,5,4,1"_s;
        // 5 moves up over 3 and lands before it, so the visible order becomes 1,5,3 and fills
        // payment's slots as 1,2,5,4,3.
        QTest::newRow("category up") << u"payment"_s << QString() << qint64(5) << QList<qint64>{3}
                                     << u"1,2,5,4,3"_s;
        // The search leaves 2 and 4 ("在的", "包邮" hold no "付").
        QTest::newRow("search") << u"all"_s << u" 亲 "_s << qint64(2) << QList<qint64>{4} << u"1,4,3,2,5"_s;
    }
    void liveMove()
    {
        QFETCH(QString, category);
        QFETCH(QString, search);
        QFETCH(qint64, dragged);
        QFETCH(QList<qint64>, over);
        QFETCH(QString, expected);
        QStringList rows = kMixed;
        // Row 4's content gains the searched character, so the search shows general phrases 2 and
        // 4. The padded query " 亲 " must still match them, so surrounding spaces are expected not
        // to count. Dragging 2 over 4 gives visible 4,2 in the 2nd and 4th slots, so the list
        // becomes 1,4,3,2,5.
        rows[3] = u"4:general:包邮:全国包邮亲"_s;
        loadModel(rows);
        model->setSelected(category);
        model->setSearch(search);
        model->beginDrag(dragged);
        // draggingId reports the id from beginDrag until commitDrag or endDrag clears it.
        QCOMPARE(model->draggingId(), dragged);
        for (qint64 target : over)
            model->liveMove(target);
        QCOMPARE(ids(model->phrases()), expected);
        // Nothing is sent while dragging.
        QCOMPARE(reorders(f->server), QStringList());
    }

    void liveMoveWithoutADragDoesNothing()
    {
        loadModel();
        // No beginDrag came first, so liveMove must leave the order alone.
        model->liveMove(3);
        QCOMPARE(ids(model->phrases()), u"1,2,3,4,5"_s);
    }

    void droppedDragSendsTheFullListOnce()
    {
        loadModel();
        model->setSelected(u"payment"_s);
        // Payment shows 1,3,5. Moving 5 over 3 gives 1,2,5,4,3, then over 1 gives 5,2,1,4,3.
        model->beginDrag(5);
        model->liveMove(3);
        model->liveMove(1);
        // One commit sends the whole five-id list, hidden general phrases included, as a single
        // reorder, even after two live moves.
        awaitTask(model->commitDrag());
        QVERIFY(!model->draggingId());
        QCOMPARE(ids(model->phrases()), u"5,2,1,4,3"_s);
        QCOMPARE(reorders(f->server), QStringList({u"5,2,1,4,3"_s}));
    }

    void dropWhereItStartedSendsNothing()
    {
        loadModel();
        model->beginDrag(2);
        model->liveMove(4);
        QCOMPARE(ids(model->phrases()), u"1,3,4,2,5"_s);
        // 2 moves back up over 3 and lands before it, which restores the starting order.
        model->liveMove(3);
        QCOMPARE(ids(model->phrases()), u"1,2,3,4,5"_s);
        // The order matches the one at beginDrag, so the commit sends no request and leaves saving
        // false.
        awaitTask(model->commitDrag());
        QVERIFY(!model->draggingId());
        QVERIFY(!model->saving());
        QCOMPARE(reorders(f->server), QStringList());
    }

    void dragWithoutDropReverts()
    {
        loadModel();
        QSignalSpy changed(model.get(), &PhraseListModel::changed);
        model->beginDrag(1);
        model->liveMove(4);
        QCOMPARE(ids(model->phrases()), u"2,3,4,1,5"_s);
        // endDrag restores the order from beginDrag and emits changed, which the spy checks.
        model->endDrag();
        QVERIFY(!model->draggingId());
        QCOMPARE(ids(model->phrases()), u"1,2,3,4,5"_s);
        QVERIFY(!changed.isEmpty());
        // The next drop on the list commits nothing left over.
        awaitTask(model->commitDrag());
        QCOMPARE(reorders(f->server), QStringList());
        // After a committed drag, ending it changes nothing.
        model->beginDrag(1);
        model->liveMove(2);
        awaitTask(model->commitDrag());
        // After a commit, endDrag must not roll back the committed order.
        model->endDrag();
        QCOMPARE(ids(model->phrases()), u"2,1,3,4,5"_s);
        QCOMPARE(reorders(f->server), QStringList({u"2,1,3,4,5"_s}));
    }

    void moveToFront_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<qint64>("moved");
        QTest::addColumn<QString>("expected");
        // movePhrase(moved, first visible id) puts the moved phrase before the first visible one,
        // so 3 under all gives 3,1,2,4,5.
        QTest::newRow("third of all") << u"all"_s << qint64(3) << u"3,1,2,4,5"_s;
        QTest::newRow("last of all") << u"all"_s << qint64(5) << u"5,1,2,3,4"_s;
        // Hidden phrases 2 and 4 keep their slots.
        QTest::newRow("third payment") << u"payment"_s << qint64(5) << u"5,2,1,4,3"_s;
        // Payment shows 1,3,5. 3 goes before 1 to give 3,1,5, which fills payment's slots as
        // 3,2,1,4,5.
        QTest::newRow("second payment") << u"payment"_s << qint64(3) << u"3,2,1,4,5"_s;
    }
    void moveToFront()
    {
        QFETCH(QString, category);
        QFETCH(qint64, moved);
        QFETCH(QString, expected);
        loadModel();
        model->setSelected(category);
        // The first visible phrase cannot move to the front. Under payment that is phrase 1, even
        // though it is also first in the full list.
        QVERIFY(!model->canMovePhraseToFront(model->visible().first().id));
        QVERIFY(model->canMovePhraseToFront(moved));
        awaitTask(model->movePhrase(moved, model->visible().first().id));
        QCOMPARE(ids(model->phrases()), expected);
        QCOMPARE(reorders(f->server), QStringList({expected}));
    }

    void refusedReorderReloadsAndAlerts()
    {
        loadModel();
        // The reorder endpoint now answers success false with a message. The alert signal's first
        // argument is the title and its second is that message.
        f->server.route(u"POST"_s, PhraseServer::kReorder,
                        FakeServer::Response::json(QJsonObject{{u"success"_s, false}, {u"message"_s, u"服务忙"_s}}));
        QSignalSpy alerts(model.get(), &PhraseManagerModel::alertRaised);
        // Counting the reads beforehand lets the check below require exactly one more GET, the
        // reload after the refusal.
        const int reads = int(f->server.requestsTo(u"GET"_s, PhraseServer::kPhrases).size());
        model->beginDrag(5);
        model->liveMove(1);
        awaitTask(model->commitDrag());
        // QTRY_VERIFY runs the event loop until saving clears after the refused commit.
        QTRY_VERIFY(!model->saving());
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.at(0).at(0).toString(), u"保存顺序失败"_s);
        QCOMPARE(alerts.at(0).at(1).toString(), u"服务忙"_s);
        // The reload brings back the server's order, dropping the local 5,1,2,3,4.
        QCOMPARE(ids(model->phrases()), u"1,2,3,4,5"_s);
        QCOMPARE(f->server.requestsTo(u"GET"_s, PhraseServer::kPhrases).size(), reads + 1);
    }

    // A reorder made while another is on its way waits for it; when the
    // later one is refused, the list shows the server's order, which keeps
    // the earlier success.
    void reordersRunOneAfterAnother()
    {
        loadModel();
        // One list is shared by both routes, so a GET returns whatever order the accepted reorder
        // stored.
        auto list = std::make_shared<QJsonArray>(PhraseServer::phrases(kMixed));
        // Counts POSTs to the reorder endpoint. Only the first one is accepted; every later one is
        // refused.
        auto calls = std::make_shared<int>(0);
        f->server.route(u"GET"_s, PhraseServer::kPhrases, [list](const FakeServer::Request &) {
            return FakeServer::Response::json(QJsonObject{{u"data"_s, *list}});
        });
        f->server.route(u"POST"_s, PhraseServer::kReorder, [list, calls](const FakeServer::Request &r) {
            if (++*calls > 1)
                return FakeServer::Response::json(QJsonObject{{u"success"_s, false}, {u"message"_s, u"冲突"_s}});
            // Rebuilds the list in the order of the posted ids. A posted id that is not in the
            // list adds nothing.
            QJsonArray sorted;
            for (const QJsonValue &id : r.json().toObject().value(u"ids"_s).toArray()) {
                for (const QJsonValue &p : std::as_const(*list)) {
                    if (p.toObject().value(u"id"_s).toInteger() == id.toInteger())
                        sorted.append(p);
                }
            }
            *list = sorted;
            // The success reply is delayed by 150 ms, so the second movePhrase runs while the
            // first reorder is still in flight.
            return FakeServer::Response::json(QJsonObject{{u"success"_s, true}}).after(150);
        });
        QSignalSpy alerts(model.get(), &PhraseManagerModel::alertRaised);
        // This call is not awaited. 3 goes before 1, the model shows 3,1,2,4,5 and starts saving.
        model->movePhrase(3, 1);
        QVERIFY(model->saving());
        // 5 goes before 3, and the model shows 5,3,1,2,4 at once even though this reorder has not
        // been sent yet.
        model->movePhrase(5, 3);
        QCOMPARE(ids(model->phrases()), u"5,3,1,2,4"_s);
        QTRY_VERIFY(!model->saving());
        // Both reorders reach the server in order, the second only after the first was answered.
        QCOMPARE(reorders(f->server), QStringList({u"3,1,2,4,5"_s, u"5,3,1,2,4"_s}));
        QCOMPARE(alerts.size(), 1);
        // After the refusal, the reload returns the list the first POST stored.
        QCOMPARE(ids(model->phrases()), u"3,1,2,4,5"_s);
    }

    // Categories: built-in 通用 付款 发货 售后 stand for 1 2 3 4.
    void categoryDrops_data()
    {
        // Payloads are "pcat:" plus a category key. A dropped category lands before its target
        // whichever way it moves. "1 onto 3" moves general down above shipping, giving
        // payment,general,shipping,after_sales. "4 onto 2" moves after_sales up before payment.
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1 onto 3") << u"pcat:general"_s << u"shipping"_s << true
                                  << u"payment,general,shipping,after_sales"_s;
        QTest::newRow("4 onto 2") << u"pcat:after_sales"_s << u"payment"_s << true
                                  << u"general,after_sales,payment,shipping"_s;
        // Payment dropped onto shipping, the very next key, keeps the same order, yet the drop is
        // accepted and the order is saved.
        QTest::newRow("2 onto 3") << u"pcat:payment"_s << u"shipping"_s << true
                                  << u"general,payment,shipping,after_sales"_s;
        // The rejected drops (onto itself, "all" on either side, an unknown key, a phrase payload,
        // an empty payload) write nothing, so savedOrder() stays empty.
        QTest::newRow("onto itself") << u"pcat:shipping"_s << u"shipping"_s << false << QString();
        QTest::newRow("all dragged") << u"pcat:all"_s << u"payment"_s << false << QString();
        QTest::newRow("onto all") << u"pcat:payment"_s << u"all"_s << false << QString();
        QTest::newRow("unknown key") << u"pcat:nothing"_s << u"payment"_s << false << QString();
        QTest::newRow("a phrase") << u"phrase:2"_s << u"payment"_s << false << QString();
        QTest::newRow("empty") << QString() << u"payment"_s << false << QString();
    }
    void categoryDrops()
    {
        QFETCH(QString, payload);
        QFETCH(QString, target);
        QFETCH(bool, accepted);
        QFETCH(QString, expected);
        // The categories endpoint returns no data, so only the four built-in categories exist.
        f->server.route(u"GET"_s, PhraseServer::kCategories, FakeServer::Response::json(QJsonObject{{u"data"_s, QJsonArray()}}));
        loadModel();
        QCOMPARE(model->dropCategory(payload, target), accepted);
        QCOMPARE(savedOrder(), expected);
        if (accepted)
            QCOMPARE(categoryKeys(*model), expected);
        else
            QCOMPARE(categoryKeys(*model), u"general,payment,shipping,after_sales"_s);
    }

    void categoryToFront()
    {
        f->server.route(u"GET"_s, PhraseServer::kCategories, FakeServer::Response::json(QJsonObject{{u"data"_s, QJsonArray()}}));
        loadModel();
        // general is already first, and "all" can never move.
        QVERIFY(!model->canMoveCategoryToFront(u"general"_s));
        QVERIFY(!model->canMoveCategoryToFront(u"all"_s));
        QVERIFY(model->canMoveCategoryToFront(u"shipping"_s));
        // Nothing is awaited here, so the new order shows and is written to settings without
        // waiting on the server.
        model->moveCategoryToFront(u"shipping"_s);
        QCOMPARE(categoryKeys(*model), u"shipping,general,payment,after_sales"_s);
        QCOMPARE(savedOrder(), u"shipping,general,payment,after_sales"_s);
        QVERIFY(!model->canMoveCategoryToFront(u"shipping"_s));
    }

    void newPhraseIsAPostThatClearsTheEditor()
    {
        // The server's default phrases are used.
        loadModel({});
        model->setSelected(u"payment"_s);
        // A new draft takes the selected category, here payment.
        model->newDraft();
        QVERIFY(model->draft());
        QCOMPARE(model->draft()->category, u"payment"_s);
        QVERIFY(!model->canSave());
        model->setDraftTitle(u"  催付  "_s);
        // The content is only newlines, so it trims to empty and saving stays blocked even with a
        // title.
        model->setDraftContent(u"\n\n"_s);
        QVERIFY(!model->canSave());
        model->setDraftContent(u"\n亲，记得付款哦\n"_s);
        QVERIFY(model->canSave());
        const int before = int(model->phrases().size());
        // After a successful POST the draft closes and the list gains one phrase.
        awaitTask(model->save());
        QVERIFY(!model->draft());
        QVERIFY(!model->savingDraft());
        QCOMPARE(model->phrases().size(), before + 1);
        const QList<FakeServer::Request> posts = f->server.requestsTo(u"POST"_s, PhraseServer::kPhrases);
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = posts.first().json().toObject();
        // The padded title and the newline-wrapped content are sent trimmed.
        QCOMPARE(body.value(u"title"_s).toString(), u"催付"_s);
        QCOMPARE(body.value(u"content"_s).toString(), u"亲，记得付款哦"_s);
        QCOMPARE(body.value(u"category"_s).toString(), u"payment"_s);
        // The body carries sort_order. newDraftSortsAfterEveryPhrase checks its value.
        QVERIFY(body.contains(u"sort_order"_s));
        QCOMPARE(model->phrases().last().title, u"催付"_s);
    }

    void editIsAPutThatKeepsTheEditor()
    {
        loadModel({});
        const QuickPhrase first = model->phrases().first();
        // Opening a phrase gives the draft that phrase's id, so save issues a PUT to its path
        // instead of a POST.
        model->openPhrase(first);
        QCOMPARE(model->draft()->phraseId, first.id);
        QCOMPARE(model->draftPhrase()->id, first.id);
        model->setDraftTitle(u"改过的标题"_s);
        awaitTask(model->save());
        QVERIFY(model->draft());
        QCOMPARE(model->draft()->title, u"改过的标题"_s);
        const QString path = PhraseServer::kPhrases + u"/"_s + QString::number(first.id);
        QCOMPARE(f->server.requestsTo(u"PUT"_s, path).size(), 1);
        QCOMPARE(f->server.requestsTo(u"POST"_s, PhraseServer::kPhrases).size(), 0);
        QCOMPARE(model->phrases().first().title, u"改过的标题"_s);
    }

    void failedSaveKeepsTheDraftAndAlerts()
    {
        loadModel({});
        // The refusal carries no message.
        f->server.route(u"POST"_s, PhraseServer::kPhrases,
                        FakeServer::Response::json(QJsonObject{{u"success"_s, false}}));
        QSignalSpy alerts(model.get(), &PhraseManagerModel::alertRaised);
        model->newDraft();
        model->setDraftTitle(u"标题"_s);
        model->setDraftContent(u"内容"_s);
        awaitTask(model->save());
        QVERIFY(model->draft());
        QVERIFY(model->canSave());
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.at(0).at(0).toString(), u"保存失败"_s);
        // With no server message, the alert text repeats the title.
        QCOMPARE(alerts.at(0).at(1).toString(), u"保存失败"_s);
    }

    void newDraftSortsAfterEveryPhrase()
    {
        loadModel({});
        qint64 last = 0;
        for (const QuickPhrase &p : model->phrases())
            last = std::max(last, p.sortOrder);
        model->newDraft();
        // With no category picked, a new draft goes to general.
        QCOMPARE(model->draft()->category, u"general"_s);
        // The draft sorts one past the highest sortOrder; orders up to 5 give 6.
        QCOMPARE(model->draft()->sortOrder, last + 1);
    }

    void categoriesAreAddedRenamedAndDeleted()
    {
        loadModel({});
        // A name of spaces and a tab is blank, so it cannot be added.
        model->setNewCategory(u"  \t"_s);
        QVERIFY(!model->canAddCategory());
        model->setNewCategory(u" 会员 "_s);
        awaitTask(model->addCategory());
        // The field clears after adding, and the stored name is trimmed.
        QCOMPARE(model->newCategory(), QString());
        const QuickPhraseCategory added = model->customCategories().last();
        QCOMPARE(added.name, u"会员"_s);

        // A blank new name sends no PUT.
        awaitTask(model->renameCategory(added, u"   "_s));
        QCOMPARE(f->server.requestsTo(u"PUT"_s, PhraseServer::kCategories + u"/"_s + QString::number(added.id)).size(), 0);
        awaitTask(model->renameCategory(added, u" 老会员 "_s));
        QCOMPARE(model->customCategories().last().name, u"老会员"_s);

        model->setSelected(added.key);
        // Removing the selected category moves the selection back to "all".
        awaitTask(model->removeCategory(model->customCategories().last()));
        QCOMPARE(model->selected(), u"all"_s);
        for (const QuickPhraseCategory &c : model->customCategories())
            QVERIFY(c.id != added.id);
    }

    // A refused category or phrase edit raises its alert with the server's
    // reason, reads nothing again and leaves the model as it was.
    void refusedEditsAlert_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("title");
        QTest::newRow("add category") << u"add"_s << u"添加失败"_s;
        QTest::newRow("rename category") << u"rename"_s << u"修改失败"_s;
        QTest::newRow("delete category") << u"remove"_s << u"删除失败"_s;
        QTest::newRow("delete phrase") << u"deletePhrase"_s << u"删除失败"_s;
    }
    void refusedEditsAlert()
    {
        QFETCH(QString, operation);
        QFETCH(QString, title);
        loadModel();
        // The categories route is not overridden here, so the server's own categories apply and
        // must include at least one custom one.
        QVERIFY(!model->customCategories().isEmpty());
        const QuickPhraseCategory category = model->customCategories().last();
        const QuickPhrase phrase = model->phrases().first();
        const QString categoryPath = PhraseServer::kCategories + u"/"_s + QString::number(category.id);
        // An HTTP 503 with a "detail" field. The expected alert message is taken from it.
        const FakeServer::Response refused = FakeServer::Response::json(QJsonObject{{u"detail"_s, u"服务忙"_s}}, 503);
        f->server.route(u"POST"_s, PhraseServer::kCategories, refused);
        f->server.route(u"PUT"_s, categoryPath, refused);
        f->server.route(u"DELETE"_s, categoryPath, refused);
        f->server.route(u"DELETE"_s, PhraseServer::kPhrases + u"/"_s + QString::number(phrase.id), refused);
        // The field text, the selection and the open draft are set before the failing call, so
        // each can be checked unchanged afterwards.
        model->setNewCategory(u"会员"_s);
        model->setSelected(category.key);
        model->openPhrase(phrase);
        const qsizetype reads = f->server.requestsTo(u"GET"_s, PhraseServer::kPhrases).size();
        QSignalSpy alerts(model.get(), &PhraseManagerModel::alertRaised);

        if (operation == u"add"_s)
            awaitTask(model->addCategory());
        else if (operation == u"rename"_s)
            awaitTask(model->renameCategory(category, u"老会员"_s));
        else if (operation == u"remove"_s)
            awaitTask(model->removeCategory(category));
        else
            awaitTask(model->deletePhrase(phrase));

        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.at(0).at(0).toString(), title);
        QCOMPARE(alerts.at(0).at(1).toString(), u"服务忙"_s);
        // Unlike a refused reorder, a refused edit triggers no reload.
        QCOMPARE(f->server.requestsTo(u"GET"_s, PhraseServer::kPhrases).size(), reads);
        QCOMPARE(model->newCategory(), u"会员"_s);
        QCOMPARE(model->selected(), category.key);
        QCOMPARE(model->customCategories().last().name, category.name);
        QCOMPARE(model->phrases().first().id, phrase.id);
        QVERIFY(model->draft());
        QCOMPARE(model->draft()->phraseId, phrase.id);
    }

    void deletingTheOpenPhraseClosesTheEditor()
    {
        loadModel({});
        const QuickPhrase first = model->phrases().first();
        const QuickPhrase second = model->phrases().at(1);
        model->openPhrase(second);
        // Deleting a phrase other than the open one leaves the editor on the second phrase.
        awaitTask(model->deletePhrase(first));
        QVERIFY(model->draft());
        QCOMPARE(model->draft()->phraseId, second.id);
        // Deleting the phrase in the editor closes the draft.
        awaitTask(model->deletePhrase(second));
        QVERIFY(!model->draft());
        for (const QuickPhrase &p : model->phrases())
            QVERIFY(p.id != first.id && p.id != second.id);
    }
};

// Registers the test class. The moc include is needed because Q_OBJECT is declared inside this
// .cpp.
VELMORA_TEST(TestPhraseManagerModel)
#include "tst_phrasemanagermodel.moc"
