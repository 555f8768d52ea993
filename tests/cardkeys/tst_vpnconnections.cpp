/*
 * Tests VPNConnectionsViewModel against a fixture whose /vpn/sessions route init fills with four
 * sessions, A to D. Their rate, bytes and seconds are picked so that each sort gives a different
 * order with ties. The tests check loading and totals, the rate, traffic and time sorts, trimmed
 * search over note and remote IP, that a failed fetch keeps the rows, that an older fetch
 * answering late is dropped, and that start runs a single polling loop which stop ends. cleanup
 * puts the static pollIntervalMs back to 3000 because the polling test lowers it.
 */
#include "CardKeysFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/CardKeys/VPNConnectionsViewModel.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The code goes in as username, and ike_id, rate_in_bps, bytes_in and established_seconds are
// added on top of any extra fields.
QJsonObject cardKeyVpnRow(const QString &code, double rate, double bytes, qint64 seconds, QJsonObject extra = {})
{
    extra.insert("username", code);
    extra.insert("ike_id", u"ike-"_s + code);
    extra.insert("rate_in_bps", rate);
    extra.insert("bytes_in", bytes);
    extra.insert("established_seconds", seconds);
    return extra;
}

} // namespace

// The live connections' model: fetch, polling, search and the three orders.
class TestVPNConnections : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start());
        // Rates 10, 30, 10, 5; bytes 500, 100, 500, 100; seconds 0, 90, 3600, 90. Each order
        // therefore has a tie that shows whether the original order is kept.
        f->cardKeys.routeExternal(
            "GET", "/vpn/sessions",
            FakeServer::Response::json(QJsonObject{
                {"sessions", QJsonArray{cardKeyVpnRow(u"A"_s, 10, 500, 0, {{"note", "老客户 AbC"}}),
                                        cardKeyVpnRow(u"B"_s, 30, 100, 90), cardKeyVpnRow(u"C"_s, 10, 500, 3600),
                                        cardKeyVpnRow(u"D"_s, 5, 100, 90, {{"remote_ip", "10.0.0.9"}})}},
                {"total_rate_in_bps", 55},
                {"total_rate_out_bps", 7}}));
    }
    void cleanup()
    {
        f.reset();
        VPNConnectionsViewModel::pollIntervalMs = 3000;
    }

    void fetchAndViews()
    {
        VPNConnectionsViewModel vm;
        QVERIFY(!vm.isLoaded());
        awaitTask(vm.fetch());
        QVERIFY(vm.isLoaded());
        QCOMPARE(vm.rows().size(), 4);
        QCOMPARE(vm.totalIn(), 55.0);
        QCOMPARE(vm.totalOut(), 7.0);
        const auto codes = [&vm] {
            QStringList out;
            for (const VPNSession &s : vm.view())
                out.append(s.code);
            return out;
        };
        QCOMPARE(codes(), (QStringList{u"B"_s, u"A"_s, u"C"_s, u"D"_s})); // rate, ties keep the order
        vm.setSort(VPNConnectionsViewModel::Sort::traffic);
        // A and C tie at 500 bytes and keep their order, and so do B and D at 100.
        QCOMPARE(codes(), (QStringList{u"A"_s, u"C"_s, u"B"_s, u"D"_s}));
        vm.setSort(VPNConnectionsViewModel::Sort::time);
        // C has 3600 seconds, B and D tie at 90 and keep their order, and A has 0.
        QCOMPARE(codes(), (QStringList{u"C"_s, u"B"_s, u"D"_s, u"A"_s}));
        // The search is trimmed and ignores case, so it matches A's note.
        vm.setSearch(u" \tabc "_s);
        QCOMPARE(codes(), QStringList{u"A"_s});
        // The remote IP is searched as well.
        vm.setSearch(u"10.0"_s);
        QCOMPARE(codes(), QStringList{u"D"_s});
        vm.setSearch(u"   "_s);
        QCOMPARE(vm.view().size(), 4);
    }

    void sortTitles()
    {
        QCOMPARE(VPNConnectionsViewModel::title(VPNConnectionsViewModel::Sort::rate), u"实时速率"_s);
        QCOMPARE(VPNConnectionsViewModel::sortFrom(u"累计流量"_s), VPNConnectionsViewModel::Sort::traffic);
        // sortFrom gives no value for a title it does not know.
        QVERIFY(!VPNConnectionsViewModel::sortFrom(u"速率"_s));
    }

    void failureKeepsTheRows()
    {
        VPNConnectionsViewModel vm;
        awaitTask(vm.fetch());
        f->cardKeys.routeExternal("GET", "/vpn/sessions", FakeServer::Response::text("x", 502));
        awaitTask(vm.fetch());
        QCOMPARE(vm.rows().size(), 4);
        QCOMPARE(vm.totalIn(), 55.0);
        QVERIFY(vm.isLoaded());
        QCOMPARE(vm.error(), std::optional<QString>(u"卡密系统返回了无法识别的内容（HTTP 502）"_s));
        // A sessions value that is not an array yields no rows and clears the error.
        f->cardKeys.routeExternal("GET", "/vpn/sessions", FakeServer::Response::json(QJsonObject{{"sessions", 1}}));
        awaitTask(vm.fetch());
        QVERIFY(!vm.error());
        QVERIFY(vm.rows().isEmpty()); // no usable list is an empty one, not an error
    }

    // A poll still out when a row action's refresh lands: its older answer,
    // landing after, neither brings the rows from before back nor an error.
    void olderFetchLandingLateIsDropped_data()
    {
        QTest::addColumn<bool>("olderFails");
        QTest::newRow("older rows") << false;
        QTest::newRow("older failure") << true;
    }
    void olderFetchLandingLateIsDropped()
    {
        QFETCH(bool, olderFails);
        auto gate = std::make_shared<FakeServerGate>();
        int asked = 0;
        f->cardKeys.routeExternal("GET", "/vpn/sessions", [&asked, gate, olderFails](const FakeServer::Request &) {
            const QString code = ++asked == 1 ? u"OLD"_s : u"NEW"_s;
            FakeServer::Response answer = asked == 1 && olderFails
                ? FakeServer::Response::text("x", 502)
                : FakeServer::Response::json(
                      QJsonObject{{"sessions", QJsonArray{cardKeyVpnRow(code, 1, 1, 1)}}, {"total_rate_in_bps", 1}});
            // Only the first request is held, and in the failing row it is also the 502.
            if (asked == 1)
                answer.heldBy(gate);
            return answer;
        });
        VPNConnectionsViewModel vm;
        QCoro::Task<void> older = vm.fetch();
        // Waiting until the older request has reached the server makes sure the second fetch
        // really is the newer one.
        QTRY_COMPARE(asked, 1);
        awaitTask(vm.fetch());
        QCOMPARE(vm.rows().size(), 1);
        QCOMPARE(vm.rows().first().code, u"NEW"_s);
        gate->open();
        awaitTask(std::move(older));
        // The late older answer, rows or failure, is ignored.
        QCOMPARE(vm.rows().size(), 1);
        QCOMPARE(vm.rows().first().code, u"NEW"_s);
        QVERIFY(!vm.error());
    }

    void pollsAfterEachAnswerWithOneLoop()
    {
        // A 40 ms interval makes the polls come quickly.
        VPNConnectionsViewModel::pollIntervalMs = 40;
        VPNConnectionsViewModel vm;
        vm.start();
        vm.start(); // still one loop
        // At least four requests show that the single loop kept polling after each answer.
        QTRY_VERIFY(f->cardKeys.externalRequests("GET", "/vpn/sessions").size() >= 4);
        vm.stop();
        QVERIFY(!vm.isPolling());
        QTest::qWait(60); // an answer on its way may still land
        const qsizetype stopped = f->cardKeys.externalRequests("GET", "/vpn/sessions").size();
        QTest::qWait(200);
        // No request is made once stop has returned and the answer already on its way has landed.
        QCOMPARE(f->cardKeys.externalRequests("GET", "/vpn/sessions").size(), stopped);
    }
};

VELMORA_TEST(TestVPNConnections)
#include "tst_vpnconnections.moc"
