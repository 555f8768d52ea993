/*
 * Tests AccountSortModel against the fixture's fake server: loading every account into an ordered
 * list, moving entries by step or by drag, and saving the order with a PUT. The helpers read state
 * back out: chatOrder lists a ChatStore's account ids in order, chatAccount builds an entry
 * carrying only an id, and sentIds takes the ids array from the last sort-order PUT. The callback
 * passed to the model constructor shows which order was handed on and what the chat store held at
 * that moment. init gives each test a new started fixture and cleanup destroys it.
 */
#include "AccountsFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/ChatStore.h"
#include "Features/Accounts/AccountSortModel.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QStringList chatOrder(const ChatStore &store)
{
    QStringList out;
    for (const ChatAccount &a : store.accounts())
        out.append(a.accountId);
    return out;
}

ChatAccount chatAccount(const QString &id)
{
    ChatAccount a;
    a.accountId = id;
    return a;
}

QStringList sentIds(const FakeServer &server)
{
    // Only the last sort-order PUT counts. With none sent, the helper returns an empty list, so a
    // comparison with an expected order fails instead of reading past the end.
    const auto saves = server.requestsTo("PUT", "/api/v1/cookies/sort-order");
    if (saves.isEmpty())
        return {};
    QStringList out;
    for (const QJsonValue &v : saves.last().json().toObject().value("ids").toArray())
        out.append(v.toString());
    return out;
}

} // namespace

class TestAccountSort : public QObject
{
    Q_OBJECT

    std::unique_ptr<AccountsFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<AccountsFixture>();
        QVERIFY(f->start());
    }

    void cleanup() { f.reset(); }

    void opensLoadingThenListsEveryAccount()
    {
        f->fill(3);
        AccountSortModel model;
        // A model that has just been constructed already reports loading, and it cannot save until
        // the list has arrived.
        QVERIFY(model.loading());
        QVERIFY(!model.canSave());
        awaitTask(model.load());
        QVERIFY(!model.loading());
        QCOMPARE(model.ids(), (QStringList{u"acc-01"_s, u"acc-02"_s, u"acc-03"_s}));
        QVERIFY(model.canSave());
        const auto sent = f->server.requestsTo("GET", "/api/v1/cookies/details/paginated");
        QCOMPARE(sent.size(), 1);
        // The load asks for page 1 with 100 per page; three accounts fit in that one request.
        QCOMPARE(sent.first().rawQuery, u"page=1&page_size=100"_s);
    }

    void stepButtonsAtTheEnds()
    {
        f->fill(3);
        AccountSortModel model;
        awaitTask(model.load());
        QVERIFY(!model.canMoveUp(0));
        QVERIFY(model.canMoveDown(0));
        QVERIFY(model.canMoveUp(2));
        QVERIFY(!model.canMoveDown(2));

        // Steps past either end and an unknown id each leave the order unchanged.
        model.move(u"acc-01"_s, -1); // already first
        model.move(u"acc-03"_s, +1); // already last
        model.move(u"nobody"_s, +1);
        QCOMPARE(model.ids(), (QStringList{u"acc-01"_s, u"acc-02"_s, u"acc-03"_s}));

        f->fill(1);
        // With one account, index 0 is both the first and the last row, so neither step is
        // offered.
        AccountSortModel single;
        awaitTask(single.load());
        QVERIFY(!single.canMoveUp(0));
        QVERIFY(!single.canMoveDown(0));
    }

    void titles()
    {
        Account a;
        a.id = u"acc-1"_s;
        // The title falls back to the id while the remark is empty and uses the remark once one is
        // set.
        QCOMPARE(AccountSortModel::title(a), u"acc-1"_s);
        a.remark = u"测试店"_s;
        QCOMPARE(AccountSortModel::title(a), u"测试店"_s);
    }

    // Steps and a drag, then the save: the body's ids in the arranged order,
    // the chat state re-sorted before the saved action runs.
    void saveSendsOrderAndResortsChat()
    {
        f->fill(4);
        ChatStore store;
        // "other" is in the chat store but not among the sortable accounts. At save time it is
        // expected after the four arranged ids.
        store.setAccounts({chatAccount(u"acc-01"_s), chatAccount(u"other"_s), chatAccount(u"acc-02"_s),
                           chatAccount(u"acc-03"_s), chatAccount(u"acc-04"_s)});
        QStringList chatAtSave;
        QStringList handed;
        // The callback copies the chat order at the moment it runs, so the later comparison proves
        // that the store was re-sorted before the callback ran.
        AccountSortModel model([&](const QStringList &ids) {
            handed = ids;
            chatAtSave = chatOrder(store);
        });
        QSignalSpy saved(&model, &AccountSortModel::saved);
        awaitTask(model.load());
        model.move(u"acc-03"_s, -1); // 1 3 2 4
        // moveRow(3, 0) takes the row at index 3 to the front: 1 3 2 4 becomes 4 1 3 2.
        model.moveRow(3, 0);         // 4 1 3 2
        model.move(u"acc-01"_s, +1); // 4 3 1 2
        const QStringList expected{u"acc-04"_s, u"acc-03"_s, u"acc-01"_s, u"acc-02"_s};
        QCOMPARE(model.ids(), expected);

        awaitTask(model.save());
        QCOMPARE(sentIds(f->server), expected);
        // The PUT body carries exactly one key, ids, and nothing else.
        QCOMPARE(QJsonDocument::fromJson(f->server.requestsTo("PUT", "/api/v1/cookies/sort-order").first().body)
                     .object()
                     .keys(),
                 QStringList{u"ids"_s});
        QCOMPARE(handed, expected);
        QCOMPARE(chatAtSave, (QStringList{u"acc-04"_s, u"acc-03"_s, u"acc-01"_s, u"acc-02"_s, u"other"_s}));
        QCOMPARE(saved.size(), 1);
        QVERIFY(!model.saving());
    }

    void refusalWithoutMessageKeepsSheet()
    {
        f->fill(2);
        ChatStore store;
        store.setAccounts({chatAccount(u"acc-01"_s), chatAccount(u"acc-02"_s)});
        int savedCalls = 0;
        AccountSortModel model([&](const QStringList &) { ++savedCalls; });
        awaitTask(model.load());
        model.move(u"acc-02"_s, -1);
        // The PUT is refused with an empty message. The model then shows its generic failure text
        // instead of the empty one.
        f->putHook = [](const FakeServer::Request &) -> std::optional<FakeServer::Response> {
            return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", ""}});
        };
        awaitTask(model.save());
        QCOMPARE(model.error(), std::optional<QString>(u"操作失败"_s));
        QVERIFY(!model.saving());
        QCOMPARE(savedCalls, 0);
        // After the refusal, the arranged order stays on the sheet, the chat store keeps its old
        // order, no saved callback fires, and saving remains possible for a retry.
        QCOMPARE(model.ids(), (QStringList{u"acc-02"_s, u"acc-01"_s})); // as arranged
        QCOMPARE(chatOrder(store), (QStringList{u"acc-01"_s, u"acc-02"_s}));
        QVERIFY(model.canSave());
    }

    void atMostTwentyPagesGathered()
    {
        // 2050 accounts at 100 per page would need 21 pages. The load stops after 20, so it holds
        // 2000 items and the last page asked for is 20.
        f->fill(2050);
        AccountSortModel model;
        // The timeout is raised to 60 s for twenty sequential requests.
        awaitTask(model.load(), 60000);
        QCOMPARE(model.items().size(), 2000);
        QCOMPARE(f->listRequests(), 20);
        QCOMPARE(f->server.requests().last().queryValue("page"), u"20"_s);
        awaitTask(model.save());
        QCOMPARE(sentIds(f->server).size(), 2000);
        // The save sends only the loaded ids, so the list ends at acc-2000, not acc-2050.
        QCOMPARE(sentIds(f->server).last(), u"acc-2000"_s);
    }

    void loadFailureShowsErrorAndNoSave()
    {
        // The list endpoint answers 503. The model ends up not loading, showing an error, with no
        // items, and it refuses to save.
        f->listHook = [](const FakeServer::Request &) -> std::optional<FakeServer::Response> {
            return FakeServer::Response::json(QJsonObject{{"detail", "down"}}, 503);
        };
        AccountSortModel model;
        awaitTask(model.load());
        QVERIFY(!model.loading());
        QVERIFY(model.error());
        QVERIFY(model.items().isEmpty());
        QVERIFY(!model.canSave());
    }

    // The sheet closed while its save runs: a success still reaches the chat
    // state and the list.
    void closedDuringSaveStillHandsOrderOn()
    {
        f->fill(2);
        ChatStore store;
        store.setAccounts({chatAccount(u"acc-01"_s), chatAccount(u"acc-02"_s)});
        QStringList handed;
        // The model is created on the heap so that it can be deleted while its save is still
        // running.
        auto *model = new AccountSortModel([&](const QStringList &ids) { handed = ids; });
        awaitTask(model->load());
        model->move(u"acc-02"_s, -1);
        f->putHook = [](const FakeServer::Request &r) -> std::optional<FakeServer::Response> {
            Q_UNUSED(r);
            // The 200 ms delay keeps the PUT unanswered until after the delete below.
            return AccountsFixture::ok().after(200);
        };
        // The save task is started before the delete and awaited after it. The handed order and
        // the re-sorted store then show that a success still takes effect without the model.
        QCoro::Task<void> saving = model->save();
        delete model;
        awaitTask(std::move(saving));
        QCOMPARE(handed, (QStringList{u"acc-02"_s, u"acc-01"_s}));
        QCOMPARE(chatOrder(store), (QStringList{u"acc-02"_s, u"acc-01"_s}));
    }
};

VELMORA_TEST(TestAccountSort)
#include "tst_accountsort.moc"
