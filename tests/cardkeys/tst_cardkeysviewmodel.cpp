/*
 * Drives CardKeysViewModel against a fake card-key server whose /cards/list route each test sets,
 * then checks rows, totals, pages, generations, loading and error state. init gives every slot a
 * fresh CardKeysFixture, which must start before any route is registered, and cleanup destroys it,
 * so no test inherits another's routes. Asynchronous calls finish through awaitTask.
 * FakeServerGate holds one answer back so that a newer reload or fetch can complete before the
 * older one lands. The disk-copy tests flush DiskCache and then read the file kept under
 * "cardkeys|" plus the fixture's domain.
 */
#include "CardKeysFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/CardKeys/CardKeyListCopy.h"
#include "Features/CardKeys/CardKeyListModel.h"
#include "Features/CardKeys/CardKeysViewModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The card-key list's state against the stand-in card-key system: reloads
// and their generations, pages, the VPN refresh, the disk copy and the
// changes other screens announce.
class TestCardKeysViewModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;

    // Pages of `total` keys, 30 per page, numbered from 1.
    void servePages(int total, const QString &vpnState = {})
    {
        // Each request is answered from its page query. Page p serves keys (p-1)*30+1 through
        // min(total, p*30), so a total of 45 gives K-001..K-030 on page 1 and K-031..K-045 on page
        // 2. Calling this again later changes what the same route answers, which
        // refreshVPNAppliesInOneStep uses to turn every key online.
        f->cardKeys.routeExternal("GET", "/cards/list", [total, vpnState](const FakeServer::Request &r) {
            const int page = r.queryValue("page").toInt();
            QJsonArray items;
            for (int i = (page - 1) * 30 + 1; i <= std::min(total, page * 30); ++i) {
                // arg(i, 3, 10, '0') zero-pads the number to three digits, so key 7 is coded
                // K-007.
                QJsonObject c = FakeCardKeySystem::card(QStringLiteral("K-%1").arg(i, 3, 10, QLatin1Char('0')),
                                                        u"in_use"_s);
                // With an empty vpnState the field is left out altogether, so rows carry no VPN
                // state at all.
                if (!vpnState.isEmpty())
                    c.insert("vpn_state", vpnState);
                items.append(c);
            }
            // The stats report every key as in use, which reloadAndLoadMore compares against
            // stats().inUse.
            return FakeCardKeySystem::page(items, total, QJsonObject{{"total", total}, {"in_use", total}});
        });
    }

private Q_SLOTS:
    void init()
    {
        // A fresh fixture per slot. Routes can be registered on f->cardKeys only after start()
        // succeeds.
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start());
    }
    // Destroying the fixture takes its server and routes with it before the next slot's init.
    void cleanup() { f.reset(); }

    void reloadAndLoadMore()
    {
        servePages(45);
        CardKeysViewModel vm;
        // reload fetches only page 1 and counts as generation 1.
        awaitTask(vm.reload());
        QCOMPARE(vm.items().size(), 30);
        QCOMPARE(vm.total(), 45);
        QCOMPARE(vm.stats().inUse, 45);
        QCOMPARE(vm.page(), 1);
        QCOMPARE(vm.generation(), 1);
        QVERIFY(!vm.isLoading());
        // loadMore appends page 2 without raising the generation.
        awaitTask(vm.loadMore());
        QCOMPARE(vm.items().size(), 45);
        QCOMPARE(vm.page(), 2);
        QCOMPARE(vm.generation(), 1);
        // Every row is there: nothing more is asked for.
        awaitTask(vm.loadMore());
        // Only two list requests in total: with 45 of 45 rows present, the third loadMore does not
        // reach the server.
        QCOMPARE(f->listRequests().size(), 2);
    }

    void supersededReload()
    {
        auto gate = std::make_shared<FakeServerGate>();
        int calls = 0;
        f->cardKeys.routeExternal("GET", "/cards/list", [&calls, gate](const FakeServer::Request &) {
            ++calls;
            if (calls == 1)
                return FakeCardKeySystem::page(CardKeysFixture::keys(1, 3), 3).heldBy(gate);
            return FakeCardKeySystem::page(CardKeysFixture::keys(100, 1), 1);
        });
        CardKeysViewModel vm;
        QCoro::Task<void> first = vm.reload();
        // Waiting until the first request has reached the server makes sure that the second reload
        // really is the newer one.
        QTRY_COMPARE(calls, 1);
        awaitTask(vm.reload());
        QCOMPARE(vm.items().size(), 1);
        QVERIFY(!vm.isLoading());
        gate->open();
        // Releasing the gate lets the older reload finish, and its answer must be dropped because
        // a newer reload has already been applied.
        awaitTask(std::move(first));
        QCOMPARE(vm.items().size(), 1); // the older answer changes nothing
        QCOMPARE(vm.items().at(0).code, u"K-100"_s);
        QCOMPARE(vm.total(), 1);
        QVERIFY(!vm.isLoading());
    }

    void supersededReloadKeepsLoadingForTheNewOne()
    {
        auto gate = std::make_shared<FakeServerGate>();
        int calls = 0;
        f->cardKeys.routeExternal("GET", "/cards/list", [&calls, gate](const FakeServer::Request &) {
            ++calls;
            // Here the second request is the held one, so the first reload completes normally and
            // only the second is in flight.
            if (calls == 2)
                return FakeCardKeySystem::page(CardKeysFixture::keys(1, 3), 3).heldBy(gate);
            return FakeCardKeySystem::page(CardKeysFixture::keys(100, 1), 1);
        });
        CardKeysViewModel vm;
        awaitTask(vm.reload());
        QCoro::Task<void> second = vm.reload();
        QTRY_COMPARE(calls, 2);
        // isLoading follows the reload that is still pending, not the one that already finished.
        QVERIFY(vm.isLoading());
        gate->open();
        awaitTask(std::move(second));
        QVERIFY(!vm.isLoading());
        QCOMPARE(vm.items().size(), 3);
    }

    void failedPageTwo()
    {
        int calls = 0;
        f->cardKeys.routeExternal("GET", "/cards/list", [&calls](const FakeServer::Request &r) {
            ++calls;
            // Only the second request fails, and only because it asks for page 2. The retry of
            // page 2 is the third request, so it succeeds.
            if (r.queryValue("page") == u"2" && calls == 2)
                return FakeServer::Response::json(QJsonObject{{"message", "忙"}}, 503);
            // Page 2 serves keys 31..60 and page 1 serves keys 1..30, with a total of 60.
            return FakeCardKeySystem::page(CardKeysFixture::keys(r.queryValue("page") == u"2" ? 31 : 1, 30), 60);
        });
        CardKeysViewModel vm;
        awaitTask(vm.reload());
        awaitTask(vm.loadMore());
        QCOMPARE(vm.items().size(), 30);
        // A failed loadMore leaves the page at 1 and the rows at 30, so the next loadMore asks for
        // page 2 again.
        QCOMPARE(vm.page(), 1);
        // The message field of the 503 body becomes the error text.
        QCOMPARE(vm.error(), std::optional<QString>(u"忙"_s));
        awaitTask(vm.loadMore());
        QCOMPARE(f->listRequests().constLast().queryValue("page"), u"2"_s);
        QCOMPARE(vm.items().size(), 60);
        // The successful retry clears the earlier error.
        QVERIFY(!vm.error());
    }

    void failedReloadKeepsRows()
    {
        int calls = 0;
        f->cardKeys.routeExternal("GET", "/cards/list", [&calls](const FakeServer::Request &) {
            // The first reload gets two keys; every later request gets a plain-text 502 that is
            // not JSON.
            return ++calls == 1 ? FakeCardKeySystem::page(CardKeysFixture::keys(1, 2), 2)
                                : FakeServer::Response::text("oops", 502);
        });
        CardKeysViewModel vm;
        awaitTask(vm.reload());
        awaitTask(vm.reload());
        QCOMPARE(vm.items().size(), 2);
        // The rows are this query's and stay; the failure shows beside them.
        QCOMPARE(vm.error(), std::optional<QString>(u"卡密系统返回了无法识别的内容（HTTP 502）"_s));
        QCOMPARE(vm.total(), 2);

        // A model with no rows gets the same error text, so the message does not depend on rows
        // being present.
        CardKeysViewModel empty;
        awaitTask(empty.reload());
        QCOMPARE(empty.error(), std::optional<QString>(u"卡密系统返回了无法识别的内容（HTTP 502）"_s));
    }

    void refreshVPNAppliesInOneStep()
    {
        servePages(45, u"offline"_s);
        CardKeysViewModel vm;
        CardKeyListModel model(&vm);
        awaitTask(vm.reload());
        awaitTask(vm.loadMore());
        // The same 45 keys, now online, so that the refresh has something to change.
        servePages(45, u"online"_s);
        QSignalSpy changedRows(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // Clearing the recorded requests leaves only the refresh's own requests to be counted.
        f->cardKeys.clearRequests();
        awaitTask(vm.refreshVPN());
        // refreshVPN reads again every page loaded so far, page 1 and then page 2.
        QCOMPARE(f->listRequests().size(), 2);
        QCOMPARE(f->listRequests().at(0).queryValue("page"), u"1"_s);
        QCOMPARE(f->listRequests().at(1).queryValue("page"), u"2"_s);
        // All 45 updated rows arrive in one dataChanged, and there is no modelReset.
        QCOMPARE(changedRows.size(), 1);
        QCOMPARE(reset.size(), 0);
        for (const CardKey &c : vm.items())
            QCOMPARE(c.vpnState, u"online"_s);
        QCOMPARE(vm.page(), 2);
    }

    void refreshVPNWhosePageTwoFailsChangesNothing()
    {
        servePages(45, u"offline"_s);
        CardKeysViewModel vm;
        awaitTask(vm.reload());
        awaitTask(vm.loadMore());
        const QList<CardKey> before = vm.items();
        // Page 1 now reports the first key online, but page 2 fails. Applying page 1 alone would
        // leave a half-refreshed list.
        f->cardKeys.routeExternal("GET", "/cards/list", [](const FakeServer::Request &r) {
            if (r.queryValue("page") == u"2")
                return FakeServer::Response::text("down", 500);
            QJsonArray items = CardKeysFixture::keys(1, 30, u"in_use"_s);
            QJsonObject first = items.at(0).toObject();
            first.insert("vpn_state", "online");
            items[0] = first;
            return FakeCardKeySystem::page(items, 45);
        });
        QSignalSpy changed(&vm, &CardKeysViewModel::rowsChanged);
        awaitTask(vm.refreshVPN());
        // Nothing is applied, rowsChanged does not fire, and the failed refresh does not surface
        // as an error.
        QCOMPARE(vm.items(), before);
        QCOMPARE(changed.size(), 0);
        QVERIFY(!vm.error());
    }

    void refreshVPNAsksOnlyWhenItMatters()
    {
        // Five keys without any vpn_state field.
        servePages(5);
        CardKeysViewModel vm;
        awaitTask(vm.reload());
        f->cardKeys.clearRequests();
        awaitTask(vm.refreshVPN());
        QVERIFY(f->listRequests().isEmpty()); // no filter and no row with a VPN state
        // The rows of the VPN filter: their pages are read again with it.
        awaitTask(vm.toggleVPNFilter());
        f->cardKeys.clearRequests();
        awaitTask(vm.refreshVPN());
        QCOMPARE(f->listRequests().size(), 1);
        // The refresh carries the active vpn=online filter in its query.
        QCOMPARE(f->listRequests().at(0).queryValue("vpn"), u"online"_s);
    }

    void refreshVPNNeitherAddsNorRemoves()
    {
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page(
            QJsonArray{FakeCardKeySystem::card(u"A"_s, u"in_use"_s, {{"vpn_state", "offline"}}),
                       FakeCardKeySystem::card(u"B"_s, u"in_use"_s, {{"vpn_state", "offline"}})}, 2));
        CardKeysViewModel vm;
        awaitTask(vm.reload());
        // The new answer drops A and adds NEW. Rows are matched by code, and only rows already
        // listed are updated.
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page(
            QJsonArray{FakeCardKeySystem::card(u"NEW"_s, u"in_use"_s),
                       FakeCardKeySystem::card(u"B"_s, u"used"_s, {{"vpn_state", "online"}})}, 2));
        awaitTask(vm.refreshVPN());
        QCOMPARE(vm.items().size(), 2);
        QCOMPARE(vm.items().at(0).code, u"A"_s);
        // A is missing from the answer and keeps its old VPN state.
        QCOMPARE(vm.items().at(0).vpnState, u"offline"_s);
        QCOMPARE(vm.items().at(1).status, u"used"_s); // the whole key is taken
        QCOMPARE(vm.items().at(1).vpnState, u"online"_s);
    }

    void replaceKeepsVPNFields()
    {
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page(
            QJsonArray{FakeCardKeySystem::card(u"A"_s, u"in_use"_s,
                                               {{"vpn_state", "online"}, {"vpn_connections", 2},
                                                {"vpn_online_seconds", 90}, {"vpn_remote_ip", "1.2.3.4"},
                                                {"vpn_has_rate", true}, {"vpn_rate_in_bps", 5}, {"vpn_rate_out_bps", 6},
                                                {"vpn_bytes_in", 7}, {"vpn_bytes_out", 8}, {"vpn_stale", true}})}, 1));
        CardKeysViewModel vm;
        awaitTask(vm.reload());
        const CardKey old = vm.items().at(0);

        // The replacement carries no VPN fields, so every VPN value must come over from the old
        // row.
        CardKey changed = CardKey::fromJson(FakeCardKeySystem::card(u"A"_s, u"disabled"_s, {{"note", "冻结"}}));
        vm.replace(changed);
        const CardKey now = vm.items().at(0);
        QCOMPARE(now.status, u"disabled"_s);
        QCOMPARE(now.note, u"冻结"_s);
        QCOMPARE(now.vpnState, old.vpnState);
        QCOMPARE(now.vpnConnections, 2);
        QCOMPARE(now.vpnOnlineSeconds, 90);
        QCOMPARE(now.vpnRemoteIP, u"1.2.3.4"_s);
        QVERIFY(now.vpnHasRate);
        QCOMPARE(now.vpnRateIn, 5.0);
        QCOMPARE(now.vpnRateOut, 6.0);
        QCOMPARE(now.vpnBytesIn, 7.0);
        QCOMPARE(now.vpnBytesOut, 8.0);
        QVERIFY(now.vpnStale);

        // Once the replacement states its own vpnState, its own VPN values are taken, and
        // connections fall to the replacement's 0.
        changed.vpnState = u"offline"_s;
        vm.replace(changed);
        QCOMPARE(vm.items().at(0).vpnState, u"offline"_s);
        QCOMPARE(vm.items().at(0).vpnConnections, 0);

        const QList<CardKey> before = vm.items();
        // A code that is not in the list leaves the rows unchanged.
        vm.replace(CardKey::fromJson(FakeCardKeySystem::card(u"ZZ"_s, u"used"_s)));
        QCOMPARE(vm.items(), before);
    }

    void removeLowersTotalOnce()
    {
        // Two rows share the code A, and the reported total is 2.
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page(
            QJsonArray{FakeCardKeySystem::card(u"A"_s, u"used"_s), FakeCardKeySystem::card(u"B"_s, u"used"_s),
                       FakeCardKeySystem::card(u"A"_s, u"used"_s)}, 2));
        CardKeysViewModel vm;
        awaitTask(vm.reload());
        vm.remove(u"A"_s);
        QCOMPARE(vm.items().size(), 1);
        QCOMPARE(vm.total(), 1); // once, although two rows went
        QCOMPARE(vm.rowOf(u"B"_s), 0);
        QCOMPARE(vm.rowOf(u"A"_s), -1);
        // An unmatched code still takes one off the total, from 1 to 0, while the rows stay as
        // they are.
        vm.remove(u"nothing"_s);
        QCOMPARE(vm.total(), 0);
        vm.remove(u"nothing"_s);
        QCOMPARE(vm.total(), 0); // never below 0
        QCOMPARE(vm.items().size(), 1);
    }

    void chipsAreExclusive()
    {
        servePages(3);
        CardKeysViewModel vm;
        // With no filter set, chip 0 is the active one.
        QVERIFY(vm.isFilterActive(0));
        awaitTask(vm.pickFilter(3)); // 已使用
        QCOMPARE(vm.status(), u"used"_s);
        QVERIFY(vm.isFilterActive(3));
        QVERIFY(!vm.isFilterActive(0));
        // The VPN filter clears the status chip, and the request carries vpn=online with no status
        // item.
        awaitTask(vm.toggleVPNFilter());
        QCOMPARE(vm.status(), QString());
        QCOMPARE(vm.vpn(), u"online"_s);
        QVERIFY(vm.isVPNFilterActive());
        QVERIFY(!vm.isFilterActive(0)); // "全部" is not active beside the VPN filter
        QCOMPARE(f->listRequests().constLast().queryValue("vpn"), u"online"_s);
        QVERIFY(!f->listRequests().constLast().hasQueryItem("status"));
        awaitTask(vm.toggleVPNFilter());
        QCOMPARE(vm.vpn(), QString());
        QVERIFY(vm.isFilterActive(0));
        awaitTask(vm.toggleVPNFilter());
        // Picking a status chip turns the VPN filter off.
        awaitTask(vm.pickFilter(1));
        QCOMPARE(vm.vpn(), QString());
        QCOMPARE(vm.status(), u"unredeemed"_s);
        // Each filter change is a reload: pickFilter(3), three toggles and pickFilter(1) make
        // generation 5.
        QCOMPARE(vm.generation(), 5);
    }

    void cacheKey_data()
    {
        // Only an unfiltered query gets a cache key. Spaces and tabs count as no search, but a
        // line break counts as a search term.
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("vpn");
        QTest::addColumn<bool>("hasKey");
        QTest::newRow("no filter") << QString() << QString() << QString() << true;
        QTest::newRow("spaces only") << u"  \t"_s << QString() << QString() << true;
        QTest::newRow("line break") << u"\n"_s << QString() << QString() << false;
        QTest::newRow("search") << u"a"_s << QString() << QString() << false;
        QTest::newRow("status") << QString() << u"used"_s << QString() << false;
        QTest::newRow("vpn") << QString() << QString() << u"online"_s << false;
    }
    void cacheKey()
    {
        QFETCH(QString, search);
        QFETCH(QString, status);
        QFETCH(QString, vpn);
        QFETCH(bool, hasKey);
        CardKeysViewModel vm;
        vm.setSearch(search);
        vm.setStatus(status);
        vm.setVpn(vpn);
        QCOMPARE(vm.cacheKey().has_value(), hasKey);
        if (hasKey)
            QCOMPARE(*vm.cacheKey(), u"cardkeys|"_s + f->cardKeys.domain());
    }

    void diskCopyIsSealedAndShownFirst()
    {
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page(
            QJsonArray{FakeCardKeySystem::card(u"SECRET-CODE-1"_s, u"in_use"_s,
                                               {{"channel_name", "香港"}, {"vpn_state", "online"}}),
                       FakeCardKeySystem::card(u"SECRET-CODE-2"_s, u"used"_s)}, 2));
        {
            CardKeysViewModel vm;
            // start() reloads and writes the unfiltered answer to the disk copy. The block
            // destroys the model before the file is read.
            awaitTask(vm.start());
        }
        // flush makes sure the pending cache write is on disk before the file is opened.
        DiskCache::flush();
        const QString key = u"cardkeys|"_s + f->cardKeys.domain();
        QFile file(DiskCache::file(key));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.isEmpty());
        QVERIFY(!bytes.contains("SECRET-CODE")); // sealed, no code in clear

        auto gate = std::make_shared<FakeServerGate>();
        f->cardKeys.routeExternal("GET", "/cards/list",
                                  FakeCardKeySystem::page(CardKeysFixture::keys(1, 1), 1).heldBy(gate));
        CardKeysViewModel vm;
        QCoro::Task<void> started = vm.start();
        // start puts the copy on screen at once, while the held answer is still pending.
        QCOMPARE(vm.items().size(), 2); // from the copy, before the answer
        QCOMPARE(vm.items().at(0).code, u"SECRET-CODE-1"_s);
        // The copy keeps codes but not the channel name or the VPN state, and the total stays 0
        // until the server answers.
        QVERIFY(vm.items().at(0).channelName.isEmpty());
        QVERIFY(vm.items().at(0).vpnState.isEmpty());
        QCOMPARE(vm.total(), 0);
        gate->open();
        awaitTask(std::move(started));
        // The server's answer replaces the rows taken from the copy.
        QCOMPARE(vm.items().size(), 1);
        QCOMPARE(vm.items().at(0).code, u"K-001"_s);
    }

    void filteredAnswerIsNotCopied()
    {
        servePages(2);
        CardKeysViewModel vm;
        vm.setStatus(u"used"_s);
        awaitTask(vm.start());
        DiskCache::flush();
        // A status filter means there is no cache key, so no file is written.
        QVERIFY(!QFile::exists(DiskCache::file(u"cardkeys|"_s + f->cardKeys.domain())));
    }

    void startWithRowsSkipsTheCopy()
    {
        servePages(2);
        CardKeysViewModel vm;
        awaitTask(vm.start());
        DiskCache::flush();
        // The model already has rows, so the second start must not show the disk copy before the
        // answer arrives.
        servePages(1);
        QSignalSpy reset(&vm, &CardKeysViewModel::rowsReset);
        awaitTask(vm.start());
        QCOMPARE(reset.size(), 1); // only the answer
        QCOMPARE(vm.items().size(), 1);
        // Two starts make two reloads, hence generation 2.
        QCOMPARE(vm.generation(), 2);
    }

    void anEmptyCopyAnnouncesNothing()
    {
        const QString key = u"cardkeys|"_s + f->cardKeys.domain();
        // An empty list is written under the cache key.
        CardKeyListCopy::write(key, {});
        auto gate = std::make_shared<FakeServerGate>();
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page({}, 0).heldBy(gate));
        CardKeysViewModel vm;
        QSignalSpy reset(&vm, &CardKeysViewModel::rowsReset);
        QCoro::Task<void> started = vm.start();
        // An empty copy raises no rowsReset while the answer is still held.
        QCOMPARE(reset.size(), 0);
        gate->open();
        awaitTask(std::move(started));
    }
};

VELMORA_TEST(TestCardKeysViewModel)
#include "tst_cardkeysviewmodel.moc"
