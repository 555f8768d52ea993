/*
 * Tests CardsViewModel on its own against the fake server: query building, paging, dropping stale
 * answers, the optimistic enable switch, and removal and deletion. A CardListModel is attached
 * only where its signals or roles are checked. awaitTask runs a returned task to completion. The
 * tests start tasks, swap routes between them, and check cards(), page(), totalPages(), error()
 * and isLoading() after each step. cards() builds numbered text cards, and ids() reads the model
 * back as ids for compact comparisons.
 */
#include "CardsFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/Cards/CardListModel.h"
#include "Features/Cards/CardsViewModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QJsonArray cards(int first, int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(CardsFixture::card(first + i, u"卡 %1"_s.arg(first + i), u"text"_s));
    return out;
}

QList<qint64> ids(const CardsViewModel &vm)
{
    QList<qint64> out;
    for (const Card &c : vm.cards())
        out.append(c.id);
    return out;
}

} // namespace

// The card list model against the fake server.
class TestCardsViewModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardsFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<CardsFixture>();
        QVERIFY(f->start());
    }
    void cleanup() { f.reset(); }

    void firstPageQuery()
    {
        f->server.route("GET", "/api/v1/cards", CardsFixture::page(cards(1, 2), 3));
        CardsViewModel vm;
        // The search text contains a space and an ampersand and comes back whole from the query,
        // so it is encoded. The first request always asks for page 1 with page_size 20.
        vm.setSearch(u"月 卡&x"_s);
        vm.setType(u"data"_s);
        awaitTask(vm.reload());
        QCOMPARE(ids(vm), (QList<qint64>{1, 2}));
        QCOMPARE(vm.totalPages(), 3);
        const FakeServer::Request r = f->server.requestsTo("GET", "/api/v1/cards").constFirst();
        QCOMPARE(r.queryValue("page"), u"1"_s);
        QCOMPARE(r.queryValue("page_size"), u"20"_s);
        QCOMPARE(r.queryValue("search"), u"月 卡&x"_s);
        QCOMPARE(r.queryValue("type"), u"data"_s);
        QVERIFY(!vm.isLoading());
    }

    // An answer overtaken by a newer reload changes nothing, success or failure.
    void staleAnswersDropped_data()
    {
        QTest::addColumn<bool>("staleFails");
        QTest::newRow("stale success") << false;
        QTest::newRow("stale failure") << true;
    }
    void staleAnswersDropped()
    {
        QFETCH(bool, staleFails);
        int calls = 0;
        // The first request is answered after 300 ms and the second at once, so the newer reload
        // finishes first.
        f->server.route("GET", "/api/v1/cards", [&](const FakeServer::Request &) {
            ++calls;
            if (calls == 1)
                return (staleFails ? CardsFixture::refused(u"旧的失败"_s) : CardsFixture::page(cards(100, 3), 9))
                    .after(300);
            return CardsFixture::page(cards(1, 1), 1);
        });
        CardsViewModel vm;
        // first is left pending so its answer lands after the newer reload. Neither its cards, its
        // page count of 9, its error nor its loading state may be applied.
        auto first = vm.reload();
        QVERIFY(vm.isLoading());
        awaitTask(vm.reload());
        QCOMPARE(ids(vm), QList<qint64>{1});
        QVERIFY(!vm.isLoading());
        awaitTask(std::move(first));
        QCOMPARE(ids(vm), QList<qint64>{1});
        QCOMPARE(vm.totalPages(), 1);
        QVERIFY(!vm.error());
        QVERIFY(!vm.isLoading());
        QCOMPARE(vm.page(), 1);
    }

    void failedNextPageStepsBack()
    {
        int calls = 0;
        // Page 3 fails only on the third call, so the retry (the fourth call) succeeds. Each page
        // holds two cards numbered from page*10 and reports 3 pages.
        f->server.route("GET", "/api/v1/cards", [&](const FakeServer::Request &r) {
            ++calls;
            const int page = r.queryValue("page").toInt();
            if (page == 3 && calls == 3)
                return FakeServer::Response::json(QJsonObject{{"detail", "坏了"}}, 500);
            return CardsFixture::page(cards(page * 10, 2), 3);
        });
        CardsViewModel vm;
        awaitTask(vm.reload());
        awaitTask(vm.loadMore());
        QCOMPARE(vm.page(), 2);
        awaitTask(vm.loadMore());
        // The failed page 3 leaves page at 2 with the four cards loaded and sets the server's
        // detail as the error. The next loadMore asks for page 3 again and clears the error.
        QCOMPARE(vm.page(), 2);
        QCOMPARE(vm.cards().size(), 4);
        QCOMPARE(vm.error().value_or(QString()), u"坏了"_s);
        awaitTask(vm.loadMore());
        QCOMPARE(vm.page(), 3);
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/cards").last().queryValue("page"), u"3"_s);
        QCOMPARE(vm.cards().size(), 6);
        QVERIFY(!vm.error());
        // The last page: nothing more is asked for.
        awaitTask(vm.loadMore());
        // Page 3 of 3 is loaded, so this loadMore sends nothing and the request count stays at 4.
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/cards").size(), 4);
    }

    void failedReloadKeepsRows()
    {
        bool fail = false;
        f->server.route("GET", "/api/v1/cards", [&](const FakeServer::Request &) {
            // The failing answer is a 200 with a non-JSON body, which produces a parse error. The
            // good answer reports total_pages 0.
            return fail ? FakeServer::Response::text("oops", 200) : CardsFixture::page(cards(1, 2), 0);
        });
        CardsViewModel vm;
        awaitTask(vm.reload());
        QCOMPARE(vm.totalPages(), 1); // below 1 reads as 1
        fail = true;
        // The failed reload keeps the earlier rows and page 1, and only sets the error.
        awaitTask(vm.reload());
        QCOMPARE(ids(vm), (QList<qint64>{1, 2}));
        QCOMPARE(vm.error().value_or(QString()), u"数据解析失败"_s);
        QCOMPARE(vm.page(), 1);
    }

    void switchRefusedFlipsBack_data()
    {
        QTest::addColumn<bool>("was");
        QTest::addColumn<bool>("asked");
        // In the second row the request asks for the state the card already has. The request is
        // still sent and the refusal still restores it; the dataChanged count is checked only when
        // the value actually changes, once for the flip and once for the undo.
        QTest::newRow("switch off refused") << true << false;
        QTest::newRow("already on, refused") << true << true;
    }
    void switchRefusedFlipsBack()
    {
        QFETCH(bool, was);
        QFETCH(bool, asked);
        f->server.route("GET", "/api/v1/cards",
                        CardsFixture::page(QJsonArray{CardsFixture::card(5, u"卡"_s, u"text"_s, {{"enabled", was}})}));
        f->server.route("PUT", "/api/v1/cards/5", CardsFixture::refused(u"不允许"_s).after(100));
        CardsViewModel vm;
        CardListModel model(&vm);
        awaitTask(vm.reload());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        auto request = vm.setEnabled(5, asked);
        QCOMPARE(vm.cards().first().enabled, asked); // at once
        QCOMPARE(awaitTask(std::move(request)).value_or(QString()), u"不允许"_s);
        QCOMPARE(vm.cards().first().enabled, was);
        QCOMPARE(f->bodies("PUT", "/api/v1/cards/5"), (QList<QJsonObject>{QJsonObject{{"enabled", asked}}}));
        // A refused switch reports its message through the returned task, not through the model's
        // error().
        QVERIFY(!vm.error());
        if (was != asked)
            QCOMPARE(changed.size(), 2);
    }

    void switchUnknownIdSendsNothing()
    {
        CardsViewModel vm;
        // An id not in the list returns an empty result and sends no request.
        QVERIFY(!awaitTask(vm.setEnabled(9, true)));
        QCOMPARE(f->server.requests().size(), 0);
    }

    void switchFailingAfterReloadRemovedCard()
    {
        int calls = 0;
        f->server.route("GET", "/api/v1/cards", [&](const FakeServer::Request &) {
            return ++calls == 1 ? CardsFixture::page(cards(1, 1)) : CardsFixture::page(cards(2, 1));
        });
        f->server.route("PUT", "/api/v1/cards/1", CardsFixture::refused(u"不行"_s).after(200));
        CardsViewModel vm;
        awaitTask(vm.reload());
        // The switch on card 1 is still waiting when a reload replaces the list with card 2. The
        // late refusal finds no card 1 and leaves card 2 enabled.
        auto request = vm.setEnabled(1, false);
        awaitTask(vm.reload());
        QCOMPARE(awaitTask(std::move(request)).value_or(QString()), u"不行"_s);
        QCOMPARE(ids(vm), QList<qint64>{2});
        QVERIFY(vm.cards().first().enabled);
    }

    void removeEveryRowOfId()
    {
        QJsonArray list = cards(1, 3);
        // Id 2 appears twice. removeCards removes every row with that id and returns how many it
        // removed, and the attached model follows.
        list.append(CardsFixture::card(2, u"重复"_s, u"text"_s));
        f->server.route("GET", "/api/v1/cards", CardsFixture::page(list));
        CardsViewModel vm;
        CardListModel model(&vm);
        awaitTask(vm.reload());
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(vm.removeCards(2), 2);
        QCOMPARE(ids(vm), (QList<qint64>{1, 3}));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(1).data(CardListModel::IdRole).toLongLong(), 3);
    }

    // A card deleted at the server leaves the list at once, and the list
    // starts over from page 1 keeping its rows until the answer; a refused
    // deletion changes nothing and returns the server's text.
    void deleteCardReloadsFromFirstPage_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::newRow("deleted") << false;
        QTest::newRow("refused") << true;
    }
    void deleteCardReloadsFromFirstPage()
    {
        QFETCH(bool, refuse);
        // Two pages, of three cards and then two, giving ids 1 to 5 after loadMore.
        f->server.route("GET", "/api/v1/cards", CardsFixture::page(cards(1, 3), 2));
        f->server.route("DELETE", "/api/v1/cards/2",
                        refuse ? CardsFixture::refused(u"卡券已关联商品"_s) : CardsFixture::ok());
        CardsViewModel vm;
        awaitTask(vm.reload());
        f->server.route("GET", "/api/v1/cards", CardsFixture::page(cards(4, 2), 2));
        awaitTask(vm.loadMore());
        QCOMPARE(ids(vm), (QList<qint64>{1, 2, 3, 4, 5}));
        QCOMPARE(vm.page(), 2);
        // The server's page 1 after the deletion: 1, 3 and 4, with card 4 moved up from page 2.
        QJsonArray left = cards(1, 3);
        left.removeAt(1);
        left.append(CardsFixture::card(4, u"卡 4"_s, u"text"_s));
        f->server.route("GET", "/api/v1/cards", CardsFixture::page(left, 2));
        const std::optional<QString> failure = awaitTask(vm.deleteCard(2));
        if (refuse) {
            QCOMPARE(failure.value_or(QString()), u"卡券已关联商品"_s);
            QCOMPARE(ids(vm), (QList<qint64>{1, 2, 3, 4, 5}));
            // A refused deletion triggers no reload: only the two earlier GETs were made.
            QCOMPARE(f->server.requestsTo("GET", "/api/v1/cards").size(), 2);
            return;
        }
        QCOMPARE(failure, std::nullopt);
        // The rows stay (less the deleted one) while page 1 loads again.
        QCOMPARE(ids(vm), (QList<qint64>{1, 3, 4, 5}));
        QVERIFY(vm.isLoading());
        QTRY_VERIFY(!vm.isLoading());
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/cards").last().queryValue("page"), u"1"_s);
        // Only page 1's rows remain, so card 5 is gone until it is loaded again, and page is back
        // to 1.
        QCOMPARE(ids(vm), (QList<qint64>{1, 3, 4}));
        QCOMPARE(vm.page(), 1);
    }

    // The stock figure is counted when a card arrives, not when it is painted.
    void remainingCountedOnArrival()
    {
        // "a\n \nb\nc" has three non-blank lines, so 3 remain.
        f->server.route("GET", "/api/v1/cards",
                        CardsFixture::page(QJsonArray{CardsFixture::card(1, u"d"_s, u"data"_s,
                                                                         {{"data_content", "a\n \nb\nc"}})}));
        CardsViewModel vm;
        CardListModel model(&vm);
        awaitTask(vm.reload());
        QCOMPARE(vm.remainingAt(0), 3);
        QCOMPARE(model.index(0).data(CardListModel::FiguresRole).toStringList(),
                 (QStringList{u"剩余 3 条"_s, u"已发货 0 次"_s}));
    }
};

VELMORA_TEST(TestCardsViewModel)
#include "tst_cardsviewmodel.moc"
