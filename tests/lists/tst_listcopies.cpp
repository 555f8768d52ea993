/*
 * Tests that a list screen opened while its server drops every list request shows the rows written
 * earlier to the disk cache, in a banner marked as a copy with the cache's write time and the load
 * error, and with a dash in place of each card-key chip count. Each test writes a copy, routes the
 * list path to a handler that reads serverAway on every request, and opens the screen. It then
 * clears the flag and has the same client answer one other request, so that the live page replaces
 * the copy. The shared fixture listens once for the whole class and sets the session and card-key
 * configuration around each test.
 */
#include "FakeCardKeySystem.h"
#include "ListsServers.h"
#include "ScreenTest.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/APIClient.h"
#include "Core/AuthStore.h"
#include "Core/CardKeys/CardKeyAPI.h"
#include "Core/CardKeys/CardKeyConfig.h"
#include "Core/CardKeys/CardKeyListCopy.h"
#include "Core/DiskCache.h"
#include "Core/ListLoad.h"
#include "Core/ToastCenter.h"
#include "Features/CardKeys/CardKeysViewModel.h"
#include "Features/Items/ItemsViewModel.h"
#include "Models/ShopItem.h"
#include "Platform/Appearance.h"
#include "UI/CardKeys/CardKeyChips.h"
#include "UI/CardKeys/CardKeysView.h"
#include "UI/Items/ItemsColumn.h"
#include "UI/Look/SearchBoxBase.h"
#include "UI/Pages/ListBanner.h"
#include "UI/Pages/PagedListArea.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every code gets the same status, and the stats count all of them as disabled with the other
// buckets at zero, so two codes give a total and a disabled count of 2 each, which the chip checks
// expect once the live answer lands.
QJsonObject copiesCardKeyPage(const QStringList &codes, const QString &status)
{
    QJsonArray items;
    for (const QString &code : codes)
        items.append(FakeCardKeySystem::card(code, status));
    const QJsonObject stats{{u"total"_s, codes.size()}, {u"unredeemed"_s, 0}, {u"in_use"_s, 0},
                            {u"used"_s, 0},           {u"disabled"_s, codes.size()}, {u"expired"_s, 0}};
    return QJsonObject{{u"success"_s, true}, {u"items"_s, items}, {u"total"_s, codes.size()}, {u"stats"_s, stats}};
}

// Sets drop on the response and stands for the server being away while serverAway holds.
FakeServer::Response copiesAway()
{
    FakeServer::Response dropped;
    dropped.drop = true;
    return dropped;
}

// The text of the strip over the rows, "" while it is hidden.
QString copiesBannerText(QWidget *screen)
{
    // Only a visible banner counts, and the first visible one found wins, so a hidden banner's
    // text never reaches a check.
    for (ListBanner *banner : screen->findChildren<ListBanner *>()) {
        if (banner->isVisible())
            return banner->shownText();
    }
    return {};
}

} // namespace

// A list that opens with its disk copy while its server is away: the copy
// shows marked as a copy with its time and its counts unknown, and the first
// live answer replaces it once the server is back.
class TestListCopies : public QObject
{
    Q_OBJECT

private:
    ListsServers servers;
    FakeServer &seller = servers.seller;
    FakeCardKeySystem &cardKeySystem = servers.cardKeySystem;
    // Read by the route handlers at request time through the captured this, so flipping it changes
    // what the very next request gets.
    bool serverAway = true;

private Q_SLOTS:
    void initTestCase() { QVERIFY(servers.listen()); }
    void cleanupTestCase() { ListsServers::endAll(); }
    void init()
    {
        servers.beginTest();
        // Reset so that each test's first list request goes unanswered until the test clears it.
        serverAway = true;
    }
    void cleanup() { ListsServers::endTest(); }

    // The card keys of a restart while the card-key system is down.
    void cardKeysCopyShowsMarkedUntilTheSystemAnswers()
    {
        QList<CardKey> rows;
        for (int i = 0; i < 3; ++i) {
            CardKey key;
            key.code = u"OLD-%1"_s.arg(i);
            key.status = u"in_use"_s;
            rows.append(key);
        }
        // The flush puts the copy on disk before the view exists, so the view can fall back to it
        // when its first request fails.
        CardKeyListCopy::write(CardKeyConfig::listCacheKey(CardKeyConfig::domain()), rows);
        DiskCache::flush();
        // Drops requests while serverAway holds, then answers with two disabled codes.
        cardKeySystem.routeExternal(u"GET"_s, u"/cards/list"_s, [this](const FakeServer::Request &) {
            return serverAway ? copiesAway()
                              : FakeServer::Response::json(copiesCardKeyPage({u"NEW-0"_s, u"NEW-1"_s}, u"disabled"_s));
        });

        CardKeysView view(nullptr, {}, {});
        view.resize(900, 640);
        view.show();
        // Waits until loading has ended with an error, meaning the live request failed, before
        // checking that the three copied rows stand.
        QTRY_VERIFY(!view.viewModel()->isLoading() && view.viewModel()->error());
        // The copy: its rows, marked with its time, every count unknown.
        QCOMPARE(view.viewModel()->items().size(), 3);
        const QString mark = u"离线副本 · "_s;
        QTRY_VERIFY2(copiesBannerText(&view).startsWith(mark), qPrintable(copiesBannerText(&view)));
        const std::optional<QDateTime> written =
            DiskCache::writtenAt(CardKeyConfig::listCacheKey(CardKeyConfig::domain()));
        QVERIFY(written);
        // The five characters after the mark must equal the cache's write time, in local time and
        // formatted as hours:minutes.
        QCOMPARE(copiesBannerText(&view).mid(mark.size(), 5), written->toLocalTime().toString(u"HH:mm"_s));
        QVERIFY(copiesBannerText(&view).contains(view.viewModel()->error().value_or(u"?"_s)));
        QCOMPARE(view.chips()->chipText(0), u"全部 –"_s);
        QCOMPARE(view.chips()->chipText(4), u"已冻结 –"_s);
        // Captures the copy once per palette to compare light and dark looks.
        for (const bool dark : {false, true}) {
            view.setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
            ScreenTest::captureAt(&view, dark ? u"cardkeys-copy-dark"_s : u"cardkeys-copy-light"_s, 2);
        }

        // The system answers another request: the live list replaces the copy.
        serverAway = false;
        // The fixture's retry waits are ten minutes, so only this answer on the same client can
        // bring the list back. The flag is cleared first so that the reload it triggers is
        // answered.
        servers.answerAnotherRequest(true);
        // Two live rows replace the three copied ones, which shows the copy was not merged in.
        QTRY_COMPARE(view.viewModel()->items().size(), 2);
        QCOMPARE(view.viewModel()->items().first().code, u"NEW-0"_s);
        QTRY_COMPARE(copiesBannerText(&view), QString());
        QCOMPARE(view.chips()->chipText(0), u"全部 2"_s);
        QCOMPARE(view.chips()->chipText(4), u"已冻结 2"_s);
    }

    // The items' copy the same way, on the seller server.
    void itemsCopyShowsMarkedUntilTheServerAnswers()
    {
        const std::optional<QString> key =
            ItemsViewModel::cacheKeyFor(QString(), QString(), std::nullopt, std::nullopt, std::nullopt);
        QVERIFY(key);
        QList<ShopItem> rows;
        for (int i = 0; i < 2; ++i) {
            ShopItem item;
            item.cookieId = u"acc1"_s;
            item.itemId = u"old%1"_s.arg(i);
            item.title = u"旧商品 %1"_s.arg(i);
            rows.append(item);
        }
        // The encoded rows are stored under the key of the unfiltered list, which is the query the
        // column opens with.
        DiskCache::write(*key, ShopItem::encodeCache(rows));
        DiskCache::flush();
        seller.route(u"GET"_s, u"/api/v1/items/paginated"_s, [this](const FakeServer::Request &) {
            if (serverAway)
                return copiesAway();
            const QJsonArray data{QJsonObject{{u"cookie_id"_s, u"acc1"_s}, {u"item_id"_s, u"new0"_s},
                                              {u"item_title"_s, u"新商品"_s}}};
            return FakeServer::Response::json(QJsonObject{
                {u"success"_s, true}, {u"data"_s, data}, {u"total"_s, 1}, {u"total_pages"_s, 1}});
        });

        ItemsColumn column(u"商品"_s);
        column.resize(420, 640);
        column.show();
        // The same failure gate as for card keys, checked through the items view model's own
        // loading flag.
        QTRY_VERIFY(!column.viewModel()->loading() && column.viewModel()->error());
        QCOMPARE(column.viewModel()->items().size(), 2);
        QTRY_VERIFY(copiesBannerText(&column).startsWith(u"离线副本 · "_s));

        serverAway = false;
        servers.answerAnotherRequest(false);
        QTRY_COMPARE(column.viewModel()->items().size(), 1);
        QCOMPARE(column.viewModel()->items().first().title, u"新商品"_s);
        QTRY_COMPARE(copiesBannerText(&column), QString());
    }
};

VELMORA_TEST(TestListCopies)
#include "tst_listcopies.moc"
