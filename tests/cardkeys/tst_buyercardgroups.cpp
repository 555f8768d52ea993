/*
 * Tests how a buyer's key groups are put together: the seller server's groups per order, keys the
 * card-key system's search finds by buyer id and keeps only when their note names that buyer as a
 * whole token, where that hand-issued group is placed against the first server key by creation
 * time, and the VPN reads done through /cards/detail. Each test gets a fresh fixture in init,
 * which also routes detail reads to the `details` map, so a test fills that map before it awaits
 * the task. detailReads records which codes were read, so tests check both how many reads happened
 * and which ones. The note tests call ChatCardTarget directly and use no server.
 */
#include "CardKeysFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/CardKeys/BuyerCardGroups.h"
#include "Core/CardKeys/ChatCardTarget.h"
#include "Models/CardStatus.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Local time shifted by the given seconds, in the "yyyy-MM-dd HH:mm:ss" form; negative values lie
// in the past, so -60 is one minute ago and serves as a created_at for the ordering tests.
QString groupsTime(qint64 secondsFromNow)
{
    return QDateTime::currentDateTime().addSecs(secondsFromNow).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// Expires a day (86400 s) from now, so the key counts as unexpired; status_text just repeats the
// status.
QJsonObject groupsServerCard(const QString &code, const QString &status = u"in_use"_s)
{
    return QJsonObject{{"code", code}, {"status", status}, {"status_text", status}, {"expires_at", groupsTime(86400)}};
}

// The codes of one group in card order, so a QCOMPARE checks both which keys are in the group and
// their order.
QStringList groupsCodes(const OrderCardStatus &g)
{
    QStringList out;
    for (const CardStatusItem &c : g.cards)
        out.append(c.code);
    return out;
}

} // namespace

// Which keys a buyer holds: the server's groups, the keys issued by hand
// (found by the buyer id in their note), their place and the VPN reads.
class TestBuyerCardGroups : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;
    // Filled by each test before the task runs and cleared in init; a code missing from it gets a
    // 404 from serveDetails.
    QHash<QString, QJsonObject> details; // code -> detail item

    // Every buyer path under the prefix gets the same orders; `configured` travels inside data, so
    // a test can have the server report itself unconfigured.
    void serverGroups(const QJsonArray &orders, bool configured = true)
    {
        f->seller.routePrefix("GET", "/api/v1/card-status/buyer/", FakeServer::Response::json(QJsonObject{
            {"success", true}, {"data", QJsonObject{{"configured", configured}, {"orders", orders}}}}));
    }
    // Every list request gets this one page, with the total set to the item count.
    void searchFinds(const QJsonArray &items)
    {
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page(items, items.size()));
    }
    void serveDetails()
    {
        // A success:false 404 for unknown codes is what the "detail fails" row of placement relies
        // on.
        f->cardKeys.routeExternal("GET", "/cards/detail", [this](const FakeServer::Request &r) {
            const QString code = r.queryValue("code");
            if (!details.contains(code))
                return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "卡密不存在"}}, 404);
            return FakeServer::Response::json(QJsonObject{{"success", true}, {"item", details.value(code)}});
        });
    }
    // Codes in request order; enrichReadsQualifyingCodesOnce sorts them because the order of reads
    // is not checked there.
    QStringList detailReads() const
    {
        QStringList out;
        for (const FakeServer::Request &r : f->cardKeys.externalRequests("GET", "/cards/detail"))
            out.append(r.queryValue("code"));
        return out;
    }

private Q_SLOTS:
    void init()
    {
        details.clear();
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start());
        // Must come after the fixture is made, since the route is installed on f->cardKeys.
        serveDetails();
    }
    void cleanup() { f.reset(); }

    // The note is capped at 80 graphemes and only the name is cut. With a 100-character name: 3
    // ("买家：") + 68 + 9 ("（buyer_7）") = 80. Each 👍🏽 is one grapheme of four UTF-16 units, so
    // left(73 * 4) keeps 73 whole emoji: 3 + 73 + 4 ("（b1）") = 80.
    void noteKeepsTheId_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short") << u"晚风"_s << u"b1"_s << u"买家：晚风（b1）"_s;
        const QString longName(100, u'名');
        QTest::newRow("100 characters") << longName << u"buyer_7"_s
                                        << u"买家："_s + QString(68, u'名') + u"（buyer_7）"_s;
        // Emoji with a skin tone and a flag: whole graphemes only.
        QString emoji;
        for (int i = 0; i < 80; ++i)
            emoji += u"👍🏽"_s;
        QTest::newRow("graphemes") << emoji << u"b1"_s << u"买家："_s + emoji.left(73 * 4) + u"（b1）"_s;
    }
    void noteKeepsTheId()
    {
        QFETCH(QString, name);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        ChatCardTarget t{u"acc"_s, u"cid"_s, id, name};
        QCOMPARE(t.note(), expected);
        // The id must survive truncation intact, in full-width brackets at the very end.
        QVERIFY(ChatCardTarget::graphemeCount(t.note()) <= 80);
        QVERIFY(t.note().endsWith(u"（"_s + id + u"）"_s));
    }

    // The id must stand as a whole token: "123" inside "91234" or "1234" does not count. The
    // "second occurrence" row shows that the search goes past a first hit embedded in a longer
    // number. An empty id never matches.
    void noteNamesBuyerAsAWholeToken_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("names");
        QTest::newRow("issued note") << u"买家：晚风（123）"_s << u"123"_s << true;
        QTest::newRow("longer number") << u"买家：某人（91234）"_s << u"123"_s << false;
        QTest::newRow("prefix of longer") << u"1234"_s << u"123"_s << false;
        QTest::newRow("alone") << u"123"_s << u"123"_s << true;
        QTest::newRow("second occurrence") << u"91234 和 123"_s << u"123"_s << true;
        QTest::newRow("underscore id") << u"买家：晚风（buyer_1002）"_s << u"buyer_1002"_s << true;
        QTest::newRow("longer id") << u"buyer_10021"_s << u"buyer_1002"_s << false;
        QTest::newRow("empty id") << u"x"_s << QString() << false;
    }
    void noteNamesBuyerAsAWholeToken()
    {
        QFETCH(QString, note);
        QFETCH(QString, id);
        QFETCH(bool, names);
        QCOMPARE(ChatCardTarget::noteNamesBuyer(note, id), names);
    }

    void unconfiguredMakesNoCardKeyCalls()
    {
        // start() stored a configuration; clearing it here leaves the server's groups as the only
        // source.
        CardKeyConfig::clear();
        serverGroups(QJsonArray{QJsonObject{{"order_no", "O1"}, {"cards", QJsonArray{groupsServerCard("S-1")}}}}, false);
        const API::BuyerCardGroups g = awaitTask(API::buyerCardGroups(u"acc"_s, u"123"_s, true));
        QVERIFY(!g.configured);
        QCOMPARE(g.orders.size(), 1);
        // Not even the search for hand-issued keys reaches the card-key system.
        QVERIFY(f->cardKeys.requests().isEmpty());
    }

    void handIssuedKeysAreAddedOnceByWholeId()
    {
        serverGroups(QJsonArray{QJsonObject{{"order_no", "O1"}, {"cards", QJsonArray{groupsServerCard("S-1")}}}});
        // S-1 is already in the server group and must not appear twice; OTHER's note holds 91234,
        // not the whole token 123.
        searchFinds(QJsonArray{
            FakeCardKeySystem::card("S-1", "in_use", {{"note", u"买家：x（123）"_s}}),           // known already
            FakeCardKeySystem::card("H-1", "unredeemed", {{"note", u"买家：x（123）"_s}, {"created_at", groupsTime(-60)}}),
            FakeCardKeySystem::card("OTHER", "unredeemed", {{"note", u"买家：y（91234）"_s}}), // another buyer
        });
        details.insert("S-1", FakeCardKeySystem::card("S-1", "in_use", {{"created_at", groupsTime(-3600)}}));
        const API::BuyerCardGroups g = awaitTask(API::buyerCardGroups(u"acc"_s, u"123"_s, false));
        QVERIFY(g.configured);
        QCOMPARE(g.orders.size(), 2);
        // H-1 was made 60 s ago and S-1's detail says 3600 s ago, so the hand-issued group is
        // newer and leads.
        QCOMPARE(g.orders.at(0).orderNo, u"手动发卡"_s); // newer than the first server key
        QCOMPARE(groupsCodes(g.orders.at(0)), QStringList{u"H-1"_s});
        QCOMPARE(groupsCodes(g.orders.at(1)), QStringList{u"S-1"_s});
        const FakeServer::Request search = f->cardKeys.externalRequests("GET", "/cards/list").first();
        // The search is keyed on the buyer id.
        QCOMPARE(search.queryValue("keyword"), u"123"_s);
    }

    // The hand key is always 60 s old. Server key 3600 s old: the hand key is newer and goes
    // first; 60 s: equal times do not win first place; 10 s: the server key is newer; an
    // unreadable detail also sends the hand group last.
    void placement_data()
    {
        QTest::addColumn<qint64>("serverAge");  // seconds before now the first server key was made
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("first");
        QTest::newRow("newer goes first") << qint64(3600) << true << true;
        QTest::newRow("equal second goes last") << qint64(60) << true << false;
        QTest::newRow("older goes last") << qint64(10) << true << false;
        QTest::newRow("detail fails: last") << qint64(3600) << false << false;
    }
    void placement()
    {
        QFETCH(qint64, serverAge);
        QFETCH(bool, readable);
        QFETCH(bool, first);
        const QString handTime = groupsTime(-60);
        // O1 has no cards, so the creation time comes from O2's S-1, the first key of the first
        // order that has any.
        serverGroups(QJsonArray{QJsonObject{{"order_no", "O1"}, {"cards", QJsonArray{}}},
                                QJsonObject{{"order_no", "O2"}, {"cards", QJsonArray{groupsServerCard("S-1", "unredeemed")}}}});
        searchFinds(QJsonArray{FakeCardKeySystem::card("H-1", "unredeemed", {{"note", u"123"_s}, {"created_at", handTime}})});
        if (readable) {
            details.insert("S-1", FakeCardKeySystem::card("S-1", "unredeemed",
                                                          {{"created_at", serverAge == 60 ? handTime : groupsTime(-serverAge)}}));
        }
        const API::BuyerCardGroups g = awaitTask(API::buyerCardGroups(u"acc"_s, u"123"_s, false));
        QCOMPARE(g.orders.size(), 3);
        QCOMPARE(g.orders.at(first ? 0 : 2).orderNo, u"手动发卡"_s);
        QCOMPARE(detailReads(), QStringList{u"S-1"_s}); // the first server item with keys, nothing else
    }

    void handIssuedOrderAndOnlyGroup()
    {
        // A 500 from the seller server marks serverFailed, yet the hand-issued keys still form a
        // group.
        f->seller.routePrefix("GET", "/api/v1/card-status/buyer/", FakeServer::Response::json(QJsonObject{}, 500));
        searchFinds(QJsonArray{
            FakeCardKeySystem::card("H-A", "unredeemed", {{"note", u"123"_s}, {"created_at", "bad"}}),
            FakeCardKeySystem::card("H-B", "unredeemed", {{"note", u"123"_s}}),
            FakeCardKeySystem::card("H-C", "unredeemed", {{"note", u"123"_s}, {"created_at", groupsTime(-5)}}),
        });
        const API::BuyerCardGroups g = awaitTask(API::buyerCardGroups(u"acc"_s, u"123"_s, false));
        QVERIFY(g.configured);
        QVERIFY(g.serverFailed);
        QCOMPARE(g.orders.size(), 1);
        // H-C has the only readable created_at and comes first; H-A (unparsable) and H-B (missing)
        // follow in their search order.
        QCOMPARE(groupsCodes(g.orders.first()), (QStringList{u"H-C"_s, u"H-A"_s, u"H-B"_s}));
    }

    void serverFailureWithoutKeysSaysFailed()
    {
        // With the server failing and the search empty, configured comes back false even though a
        // configuration is stored.
        f->seller.routePrefix("GET", "/api/v1/card-status/buyer/", FakeServer::Response::json(QJsonObject{}, 500));
        searchFinds(QJsonArray{});
        const API::BuyerCardGroups g = awaitTask(API::buyerCardGroups(u"acc"_s, u"123"_s, false));
        QVERIFY(!g.configured);
        QVERIFY(g.serverFailed);
        QVERIFY(g.orders.isEmpty());
    }

    // The demo card-key system holds a key issued by hand to buyer_1002,
    // newer than the codes of that buyer's orders: its group comes first.
    void demoSystemFindsTheHandIssuedKey()
    {
        f->cardKeys.installDemoAndConnect();
        serverGroups(QJsonArray{QJsonObject{{"order_no", "4010011"},
                                            {"cards", QJsonArray{groupsServerCard("DEMO-4010011", "unredeemed")}}}});
        const API::BuyerCardGroups g = awaitTask(API::buyerCardGroups(u"demo-shop-1"_s, u"buyer_1002"_s, false));
        QVERIFY(g.configured);
        QCOMPARE(g.orders.size(), 2);
        QCOMPARE(g.orders.at(0).orderNo, u"手动发卡"_s);
        QCOMPARE(groupsCodes(g.orders.at(0)), QStringList{u"VK-HAND-1002-0001"_s});
        // The VPN read fills in the hand-issued key's state as well.
        QCOMPARE(g.orders.at(0).cards.at(0).vpnState, u"online"_s);
        // Another demo buyer holds no key issued by hand.
        const API::BuyerCardGroups other = awaitTask(API::buyerCardGroups(u"demo-shop-1"_s, u"buyer_1001"_s, false));
        QCOMPARE(other.orders.size(), 1);
    }

    // Limit 6, groups a then b. Qualifying in order: S, NOEXP (an unparsable expiry is not treated
    // as expired), then U1 to U4; the S in b is the same code and is not read again. EXP is
    // expired and NEW is unredeemed, so neither is read. U5 has a detail entry but comes after the
    // six.
    void enrichReadsQualifyingCodesOnce()
    {
        OrderCardStatus a{u"O1"_s, {}};
        OrderCardStatus b{u"O2"_s, {}};
        auto item = [](const QString &code, const QString &status, const QString &expires) {
            CardStatusItem c;
            c.code = code;
            c.status = status;
            c.expiresAt = expires;
            c.vpnState = u"old"_s;
            return c;
        };
        a.cards = {item(u"S"_s, u"in_use"_s, groupsTime(3600)), item(u"EXP"_s, u"used"_s, groupsTime(-3600)),
                   item(u"NEW"_s, u"unredeemed"_s, groupsTime(3600)), item(u"NOEXP"_s, u"used"_s, u"?"_s)};
        b.cards = {item(u"S"_s, u"in_use"_s, groupsTime(3600))};
        for (int i = 1; i <= 6; ++i)
            b.cards.append(item(u"U%1"_s.arg(i), u"in_use"_s, groupsTime(3600)));
        for (const QString &code : {u"S"_s, u"NOEXP"_s, u"U1"_s, u"U2"_s, u"U3"_s, u"U4"_s, u"U5"_s})
            details.insert(code, FakeCardKeySystem::card(code, "in_use", {{"vpn_state", "online"}}));
        // Replaces the entry made in the loop, so U2's detail carries no vpn_state.
        details.insert("U2", FakeCardKeySystem::card("U2", "in_use")); // no state: cleared
        const QList<OrderCardStatus> out = awaitTask(API::enrichVPN({a, b}, std::nullopt, 6));
        QStringList reads = detailReads();
        reads.sort();
        QCOMPARE(reads, (QStringList{u"NOEXP"_s, u"S"_s, u"U1"_s, u"U2"_s, u"U3"_s, u"U4"_s}));
        QCOMPARE(out.at(0).cards.at(0).vpnState, u"online"_s);
        QCOMPARE(out.at(1).cards.at(0).vpnState, u"online"_s); // the shared code, read once
        QCOMPARE(out.at(0).cards.at(1).vpnState, u"old"_s);    // expired: not read
        QCOMPARE(out.at(0).cards.at(2).vpnState, u"old"_s);    // unredeemed: not read
        QCOMPARE(out.at(1).cards.at(2).vpnState, QString());   // U2 had none
        QCOMPARE(out.at(1).cards.at(6).vpnState, u"old"_s);    // U6: beyond the limit
    }

    // With an empty set given where enrichVPN otherwise gets std::nullopt, nothing is read and the
    // groups come back unchanged.
    void enrichWithEmptyOnlyReadsNothing()
    {
        CardStatusItem c;
        c.code = u"S"_s;
        c.status = u"in_use"_s;
        const QList<OrderCardStatus> in{OrderCardStatus{u"O"_s, {c}}};
        QCOMPARE(awaitTask(API::enrichVPN(in, QSet<QString>{}, 6)), in);
        QVERIFY(f->cardKeys.requests().isEmpty());
    }

    void limitSixReadsAtMostSix()
    {
        QList<CardStatusItem> cards;
        // Seven used keys with no expiry all qualify, so only the limit decides: C0 to C5 are kept
        // in order.
        for (int i = 0; i < 7; ++i) {
            CardStatusItem c;
            c.code = u"C%1"_s.arg(i);
            c.status = u"used"_s;
            cards.append(c);
        }
        const QStringList chosen = API::vpnCandidates({OrderCardStatus{u"O"_s, cards}}, std::nullopt, 6,
                                                      QDateTime::currentDateTime());
        QCOMPARE(chosen.size(), 6);
        QCOMPARE(chosen.last(), u"C5"_s);
    }
};

VELMORA_TEST(TestBuyerCardGroups)
#include "tst_buyercardgroups.moc"
