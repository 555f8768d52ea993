/*
 * Tests that ConversationListModel follows a ChatStore change by change, with no reset. A pushed
 * message moves one row, a filter change inserts or removes rows, and a longer reload appends
 * rows. Changes to an account that is not shown emit nothing. The helpers build connected
 * accounts, conversations and text messages, and rows() flattens the model into "account:cid"
 * keys. expected() rebuilds that list from the store with ChatListRules, so the randomized test
 * can check the model against a fresh result after every step. Each test fills the store, then
 * builds the model and picks its account, merged mode and filter before spying on signals.
 */
#include "Core/ChatStore.h"
#include "Features/Chat/ChatListRules.h"
#include "Features/Chat/ConversationListModel.h"

#include "TestRegistry.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

ChatAccount modelAccount(const QString &id)
{
    ChatAccount a;
    a.accountId = id;
    a.connected = true;
    return a;
}

Conversation modelConv(const QString &cid, qint64 time, qint64 unread = 0, const QString &name = {})
{
    Conversation c;
    c.cid = cid;
    // The buyer id and default name come from the cid, so cid "3" gives "u-3" and "buyer 3" unless
    // a name is passed.
    c.otherUserId = u"u-"_s + cid;
    c.otherUserName = name.isEmpty() ? u"buyer "_s + cid : name;
    c.lastMessageTime = time;
    c.unreadCount = unread;
    return c;
}

ChatMessage text(qint64 time, const QString &body = u"你好"_s)
{
    ChatMessage m;
    m.text = body;
    m.time = time;
    return m;
}

// Keys pair account and cid, for example "a:3", so equal cids in different accounts stay apart.
QStringList rows(const ConversationListModel &model)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out << model.accountId(i) + u':' + model.cid(i);
    return out;
}

// What the model must show, computed from scratch from the store.
QStringList expected(const ChatStore &store, const QStringList &accounts, bool merged, bool onlyUnread,
                     const QString &search)
{
    struct Item
    {
        QString key;
        qint64 time;
    };
    QList<Item> items;
    // The search text becomes a query once, and each conversation is then kept or dropped by
    // ChatListRules::passes.
    const QString query = ChatListRules::searchQuery(search);
    for (const QString &a : accounts)
        for (const Conversation &c : store.conversations(a))
            if (ChatListRules::passes(c, onlyUnread, query))
                items.append({a + u':' + c.cid, chatTimeMs(c.lastMessageTime)});
    // Unmerged keeps the store's order. Merged sorts newest first, and the stable sort keeps equal
    // times in account order, then store order.
    if (merged)
        std::stable_sort(items.begin(), items.end(), [](const Item &x, const Item &y) { return x.time > y.time; });
    QStringList out;
    for (const Item &i : items)
        out << i.key;
    return out;
}

} // namespace

class TestConversationModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pushedMessageMovesOneRow()
    {
        ChatStore store;
        // The conversations are given newest first, and the model shows them in that order.
        store.setAccounts({modelAccount(u"a"_s)});
        store.setConversations(u"a"_s, {modelConv(u"1"_s, 5000), modelConv(u"2"_s, 4000), modelConv(u"3"_s, 3000),
                                         modelConv(u"4"_s, 2000)});
        ConversationListModel model(&store);
        model.setAccount(u"a"_s);
        QCOMPARE(rows(model), (QStringList{u"a:1"_s, u"a:2"_s, u"a:3"_s, u"a:4"_s}));

        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Conversation 3 gets time 9000, the newest. It must arrive by one rowsMoved and one
        // dataChanged, with no reset, and its summary and unread count 0 to 1 come from the pushed
        // message.
        store.handle(u"a"_s, u"3"_s, text(9000, u"在吗"_s));
        QCOMPARE(rows(model), (QStringList{u"a:3"_s, u"a:1"_s, u"a:2"_s, u"a:4"_s}));
        QCOMPARE(moved.size(), 1);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.conversation(0).lastMessageSummary, u"在吗"_s);
        QCOMPARE(model.conversation(0).unreadCount, 1);

        // The top row again: no move, one row redrawn.
        store.handle(u"a"_s, u"3"_s, text(9500));
        // Row 0 is already on top, so the second push only redraws it: moved stays 1, changed
        // reaches 2 and unread reaches 2.
        QCOMPARE(moved.size(), 1);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(model.conversation(0).unreadCount, 2);
    }

    void mergedTiesFollowAccountOrder()
    {
        ChatStore store;
        store.setAccounts({modelAccount(u"a"_s), modelAccount(u"b"_s)});
        // b is filled before a, but ties follow the account order set just above, not the order of
        // filling.
        store.setConversations(u"b"_s, {modelConv(u"b1"_s, 7000), modelConv(u"b2"_s, 5000)});
        store.setConversations(u"a"_s, {modelConv(u"a1"_s, 5000), modelConv(u"a2"_s, 5000), modelConv(u"a3"_s, 1000)});
        ConversationListModel model(&store);
        model.setMerged(true);
        // b1 at 7000 leads; a1, a2 and b2 all sit at 5000 in account order a then b; a3 at 1000 is
        // last.
        QCOMPARE(rows(model),
                 (QStringList{u"b:b1"_s, u"a:a1"_s, u"a:a2"_s, u"b:b2"_s, u"a:a3"_s}));
        // Reordering the accounts reorders the ties.
        store.applyAccountOrder({u"b"_s, u"a"_s});
        // With b before a, b2 now comes ahead of a1 and a2 in the 5000 tie.
        QCOMPARE(rows(model),
                 (QStringList{u"b:b1"_s, u"b:b2"_s, u"a:a1"_s, u"a:a2"_s, u"a:a3"_s}));
        // A pushed message takes its row to the top.
        store.handle(u"a"_s, u"a3"_s, text(9000));
        QCOMPARE(rows(model).first(), u"a:a3"_s);
        QCOMPARE(rows(model), expected(store, {u"b"_s, u"a"_s}, true, false, {}));
    }

    void filteredRowsComeAndGo()
    {
        ChatStore store;
        store.setAccounts({modelAccount(u"a"_s)});
        // Only conversation 1 has an unread count, so the unread filter shows it alone.
        store.setConversations(u"a"_s, {modelConv(u"1"_s, 5000, 1), modelConv(u"2"_s, 4000), modelConv(u"3"_s, 3000)});
        ConversationListModel model(&store);
        model.setAccount(u"a"_s);
        model.setFilter(true, {});
        QCOMPARE(rows(model), (QStringList{u"a:1"_s}));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        // The push makes 3 unread and newest, so it enters at the top through one rowsInserted.
        store.handle(u"a"_s, u"3"_s, text(9000));
        QCOMPARE(rows(model), (QStringList{u"a:3"_s, u"a:1"_s}));
        QCOMPARE(inserted.size(), 1);
        // Marking 1 read drops it from the unread filter through one rowsRemoved.
        store.markRead(u"a"_s, u"1"_s);
        QCOMPARE(rows(model), (QStringList{u"a:3"_s}));
        QCOMPARE(removed.size(), 1);
    }

    void nextPageAppendsRows()
    {
        ChatStore store;
        store.setAccounts({modelAccount(u"a"_s)});
        store.setConversations(u"a"_s, {modelConv(u"1"_s, 5000), modelConv(u"2"_s, 4000)});
        ConversationListModel model(&store);
        model.setAccount(u"a"_s);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // The same two conversations plus two older ones count as a next page: rows are appended,
        // not reset.
        store.setConversations(u"a"_s, {modelConv(u"1"_s, 5000), modelConv(u"2"_s, 4000), modelConv(u"3"_s, 3000),
                                         modelConv(u"4"_s, 2000)});
        QCOMPARE(rows(model), (QStringList{u"a:1"_s, u"a:2"_s, u"a:3"_s, u"a:4"_s}));
        QCOMPARE(inserted.size(), 1);
        // Argument 1 of rowsInserted is the first inserted row, so the new rows start at row 2,
        // after the kept two.
        QCOMPARE(inserted.first().at(1).toInt(), 2);
        QCOMPARE(reset.size(), 0);
    }

    void otherAccountsAreIgnored()
    {
        ChatStore store;
        store.setAccounts({modelAccount(u"a"_s), modelAccount(u"b"_s)});
        store.setConversations(u"a"_s, {modelConv(u"1"_s, 5000)});
        store.setConversations(u"b"_s, {modelConv(u"9"_s, 5000), modelConv(u"8"_s, 4000)});
        ConversationListModel model(&store);
        model.setAccount(u"a"_s);
        // Only dataChanged is spied; a push and a reload on b must leave the list for a as it was.
        QSignalSpy any(&model, &QAbstractItemModel::dataChanged);
        store.handle(u"b"_s, u"8"_s, text(9000));
        store.setConversations(u"b"_s, {});
        QCOMPARE(any.size(), 0);
        QCOMPARE(rows(model), (QStringList{u"a:1"_s}));
    }

    // Random pushes, read marks, reloads and pages: after every step the
    // incremental rows equal rows computed afresh from the store.
    void followsTheStoreThroughRandomChanges_data()
    {
        QTest::addColumn<bool>("merged");
        QTest::addColumn<bool>("onlyUnread");
        QTest::addColumn<QString>("search");
        QTest::newRow("one account") << false << false << u""_s;
        QTest::newRow("one account, unread") << false << true << u""_s;
        QTest::newRow("merged") << true << false << u""_s;
        // Search "1" matches some of the generated cids and names, so the filter keeps only part
        // of the rows.
        QTest::newRow("merged, unread, search") << true << true << u"1"_s;
    }
    void followsTheStoreThroughRandomChanges()
    {
        QFETCH(bool, merged);
        QFETCH(bool, onlyUnread);
        QFETCH(QString, search);
        // A fixed seed makes each run take the same 400 steps.
        QRandomGenerator rng(7);
        ChatStore store;
        const QStringList ids{u"a"_s, u"b"_s, u"c"_s};
        store.setAccounts({modelAccount(u"a"_s), modelAccount(u"b"_s), modelAccount(u"c"_s)});
        auto fill = [&](const QString &id, int count) {
            QList<Conversation> list;
            for (int i = 0; i < count; ++i)
                list << modelConv(id + QString::number(i), 10'000 - i * 10 - rng.bounded(3), rng.bounded(2));
            store.setConversations(id, list);
        };
        for (const QString &id : ids)
            fill(id, 30);
        ConversationListModel model(&store);
        model.setAccount(u"b"_s);
        model.setMerged(merged);
        model.setFilter(onlyUnread, search);
        // Merged scope lists the accounts in the same order as setAccounts, which expected() needs
        // to break ties the same way.
        const QStringList scope = merged ? ids : QStringList{u"b"_s};
        // The clock starts above every filled time (at most 10000), so each push lifts its
        // conversation above the rest.
        qint64 clock = 20'000;
        for (int step = 0; step < 400; ++step) {
            const QString id = ids.at(rng.bounded(3));
            const QList<Conversation> &list = store.conversations(id);
            // Ops 0 to 6 push, 7 and 8 mark read, and 9 reloads with 20 to 39 conversations; an
            // empty list would also fall through to a reload.
            const int op = rng.bounded(10);
            if (op < 7 && !list.isEmpty()) {
                // Equal times now and then, so ties are exercised.
                clock += rng.bounded(2);
                store.handle(id, list.at(rng.bounded(int(list.size()))).cid, text(clock));
            } else if (op < 9 && !list.isEmpty()) {
                store.markRead(id, list.at(rng.bounded(int(list.size()))).cid);
            } else {
                fill(id, 20 + rng.bounded(20));
            }
            QCOMPARE(rows(model), expected(store, scope, merged, onlyUnread, search));
        }
    }
};

VELMORA_TEST(TestConversationModel)
#include "tst_conversationmodel.moc"
