/*
 * Drives CardLinkedItemsModel and CardLinkedItemsView against a fake server that answers three GET
 * routes: the card's linked ids, the details of those items, and a paginated item search. init
 * builds a fresh CardsFixture for each test, answers the accounts listing with nothing and accepts
 * every PUT of ids, and cleanup drops the fixture so routes never carry into the next test. Model
 * tests await the model's tasks directly and read its rows, counts and alerts. View tests settle a
 * widget and poll with QTRY. Some hold one reply behind a FakeServerGate to check what the view
 * shows before that reply lands.
 */
#include "CardsFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/Cards/CardLinkedItemsModel.h"
#include "Core/ImageStore.h"
#include "Platform/Appearance.h"
#include "PageTestUtil.h"
#include "ScreenTest.h"
#include "TestImages.h"
#include "UI/Cards/CardLinkedItemsView.h"
#include "UI/Cards/LinkedItemsDelegate.h"
#include "UI/Form/FormButton.h"

#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The three routes a start hits; the 5 in them matches the card id every test passes to the model
// or view.
const auto kIds = u"/api/v1/cards/5/items"_s;
const auto kDetails = u"/api/v1/items/by-card/5"_s;
const auto kSearch = u"/api/v1/items/paginated"_s;

// An empty title becomes "商品 " followed by the id, so the layout checks below expect texts such as
// "商品 1".
QJsonObject item(const QString &id, const QString &title = {}, const QString &price = {})
{
    return QJsonObject{{"item_id", id}, {"item_title", title.isEmpty() ? u"商品 "_s + id : title},
                       {"item_price", price}};
}

// Linked ids go under data.item_ids next to success true, the shape the model reads for the card's
// current links.
FakeServer::Response idsReply(const QStringList &ids)
{
    return FakeServer::Response::json(
        QJsonObject{{"success", true}, {"data", QJsonObject{{"item_ids", QJsonArray::fromStringList(ids)}}}});
}

// Details and select-all answers both carry their items under "list".
FakeServer::Response listReply(const QJsonArray &items)
{
    return FakeServer::Response::json(QJsonObject{{"success", true}, {"list", items}});
}

// Search answers carry items under "data" with total_pages, which defaults to one page so no
// further page is implied.
FakeServer::Response searchReply(const QJsonArray &items, int totalPages = 1)
{
    return FakeServer::Response::json(QJsonObject{{"data", items}, {"total_pages", totalPages}});
}

// Ids of the model's unlinked items in the model's own order, which the tests compare against the
// search result order.
QStringList unlinkedIds(const CardLinkedItemsModel &m)
{
    QStringList out;
    for (const API::PickItem &i : m.unlinked())
        out.append(i.id);
    return out;
}

// Every row's kind and text as the list shows it, for layout checks.
QStringList rows(const CardLinkedItemsModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out.append(m.index(r).data().toString());
    return out;
}

// Counts the paint events of a widget that cover a rectangle.
class LinkedRowPaintCounter : public QObject
{
public:
    // Installs itself as the widget's event filter; the counter must outlive the paints it is
    // meant to see.
    LinkedRowPaintCounter(QWidget *widget, const QRect &rect)
        : m_rect(rect)
    {
        widget->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Counts only paint events whose region touches the watched rectangle, and returns false
        // so the widget still paints.
        if (event->type() == QEvent::Paint && static_cast<QPaintEvent *>(event)->region().intersects(m_rect))
            ++count;
        return false;
    }

private:
    QRect m_rect;
};

} // namespace

// The linked items editor against the fake server.
class TestLinkedItems : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardsFixture> f;

    // Routes all three replies, then awaits start, so the returned model has finished its first
    // load.
    std::unique_ptr<CardLinkedItemsModel> started(const QStringList &ids, const QJsonArray &details,
                                                  const QJsonArray &results)
    {
        f->server.route("GET", kIds, idsReply(ids));
        f->server.route("GET", kDetails, listReply(details));
        f->server.route("GET", kSearch, searchReply(results));
        auto model = std::make_unique<CardLinkedItemsModel>(5, u"月卡"_s, false);
        awaitTask(model->start());
        return model;
    }

    // A view shown on its own whose linked ids wait for `gate`.
    std::unique_ptr<CardLinkedItemsView> heldView(const std::shared_ptr<FakeServerGate> &gate, const QStringList &ids)
    {
        // Only the ids reply is held; details and search answer at once, so the test sees the view
        // while the linked ids are still pending.
        f->server.route("GET", kIds, idsReply(ids).heldBy(gate));
        f->server.route("GET", kDetails, listReply({}));
        f->server.route("GET", kSearch, searchReply({}));
        auto view = std::make_unique<CardLinkedItemsView>(5, u"月卡"_s, false);
        view->resize(520, 480);
        ScreenTest::settle(view.get());
        return view;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<CardsFixture>();
        QVERIFY(f->start());
        // failedLoadRetriedAlone counts requests to this route to show that a retry does not fetch
        // it again.
        f->server.route("GET", "/api/v1/cookies/details/paginated",
                        FakeServer::Response::json(QJsonObject{{"data", QJsonArray{}}, {"total", 0}}));
        // Every save of linked ids succeeds unless a test routes otherwise.
        f->server.route("PUT", kIds, CardsFixture::ok());
    }
    void cleanup() { f.reset(); }

    void orphansWhenDetailsFail()
    {
        f->server.route("GET", kIds, idsReply({u"1"_s, u"2"_s}));
        // Details fail with a 500 while the ids arrive, so the ids must stand without titles.
        f->server.route("GET", kDetails, FakeServer::Response::json(QJsonObject{{"detail", "x"}}, 500));
        f->server.route("GET", kSearch, searchReply({}));
        CardLinkedItemsModel m(5, u"月卡"_s, false);
        awaitTask(m.start());
        // Row 0 is the linked header, so row 1 is the first linked id; it is marked orphan and
        // keeps only its id.
        QVERIFY(m.isInitialReady());
        QCOMPARE(m.selected(), (QStringList{u"1"_s, u"2"_s}));
        QVERIFY(m.rowInfo(1).orphan);
        QCOMPARE(m.rowInfo(1).item.id, u"1"_s);
        QCOMPARE(m.added(), 0);
        QCOMPARE(m.removed(), 0);
        // The save sends the ids exactly as loaded, and the success message counts both.
        awaitTask(m.save());
        QCOMPARE(f->bodies("PUT", kIds).last(), (QJsonObject{{"item_ids", QJsonArray{"1", "2"}}}));
        QCOMPARE(m.alert()->message, u"关联商品保存成功（共 2 个）"_s);
    }

    void orphanFoundInSearchStopsBeingOne()
    {
        // Details are empty, so id 1 would be an orphan, but the search also returns it and its
        // row takes the search title; only 2 stays unlinked.
        auto m = started({u"1"_s}, {}, {item(u"1"_s, u"找到了"_s), item(u"2"_s)});
        QVERIFY(!m->rowInfo(1).orphan);
        QCOMPARE(m->rowInfo(1).item.title, u"找到了"_s);
        QCOMPARE(unlinkedIds(*m), QStringList{u"2"_s});
    }

    void earlierDetailsWin()
    {
        // Both details and search carry a title for id 1; known() keeps the one from details.
        auto m = started({u"1"_s}, {item(u"1"_s, u"关联时的标题"_s)}, {item(u"1"_s, u"搜索里的标题"_s)});
        QCOMPARE(m->known().value(u"1"_s).title, u"关联时的标题"_s);
        // A toggled row stores what was clicked.
        m->toggle(API::pickItem(item(u"1"_s, u"点击的"_s)));
        QCOMPARE(m->known().value(u"1"_s).title, u"点击的"_s);
    }

    void countsAfterLinkAndUnlink()
    {
        auto m = started({u"1"_s, u"2"_s}, {item(u"1"_s), item(u"2"_s)}, {item(u"3"_s), item(u"4"_s), item(u"2"_s)});
        QCOMPARE(unlinkedIds(*m), (QStringList{u"3"_s, u"4"_s}));
        // Unlinked starts as {3, 4}; linking index 0 takes 3, and the next index 0 is then 4.
        m->toggle(m->unlinked().at(0));
        m->toggle(m->unlinked().at(0));
        m->unlinkAll(u"2"_s);
        // 2 was linked at load and is now removed, so added counts 3 and 4 and removed counts 2.
        QCOMPARE(m->selected(), (QStringList{u"1"_s, u"3"_s, u"4"_s}));
        QCOMPARE(m->added(), 2);
        QCOMPARE(m->removed(), 1);
        // The unlinked item comes back at its place in the results.
        QCOMPARE(unlinkedIds(*m), QStringList{u"2"_s});
        // Unlinking 3 again drops it from added, so added goes from 2 to 1.
        m->toggle(API::pickItem(item(u"3"_s)));
        QCOMPARE(m->added(), 1);
        // Rows follow: header, linked rows, header, unlinked rows, no state line.
        QCOMPARE(rows(*m), (QStringList{u"已关联"_s, u"商品 1"_s, u"商品 4"_s, u"未关联"_s, u"商品 3"_s,
                                        u"商品 2"_s}));
    }

    void linkThenUnlinkLeavesNoChange()
    {
        auto m = started({}, {}, {item(u"7"_s)});
        // Rows 0 and 2 are headers and row 1 is the empty-state line, so item 7 sits at row 3.
        QCOMPARE(rows(*m), (QStringList{u"已关联"_s, u"还没有关联商品，在下面点选商品即可关联"_s, u"未关联"_s,
                                        u"商品 7"_s}));
        // Activating row 3 links item 7; the linked empty line goes and the unlinked section shows
        // its all-linked line instead.
        m->activate(3);
        QCOMPARE(rows(*m), (QStringList{u"已关联"_s, u"商品 7"_s, u"未关联"_s, u"当前列表的商品都已关联"_s}));
        // Row 1 is now item 7, and activating it unlinks it, returning to the loaded state with no
        // added or removed.
        m->activate(1);
        QCOMPARE(m->added(), 0);
        QCOMPARE(m->removed(), 0);
        QCOMPARE(rows(*m).size(), 4);
        QCOMPARE(unlinkedIds(*m), QStringList{u"7"_s});
    }

    void selectAllOrder()
    {
        // Linked {b, x}; the search shows only a.
        auto m = started({u"b"_s, u"x"_s}, {}, {item(u"a"_s)});
        f->server.route("GET", "/api/v1/items/selectable/all",
                        listReply({item(u"c"_s), item(u"b"_s), item(u"a"_s), item(u"d"_s)}));
        awaitTask(m->selectAllMatching());
        // b was linked already and keeps its place; c, a and d are new and appended in the order
        // select-all returned them, so added is 3.
        QCOMPARE(m->selected(), (QStringList{u"b"_s, u"x"_s, u"c"_s, u"a"_s, u"d"_s}));
        QCOMPARE(m->added(), 3);
        // The search results are unchanged by select-all; a is now linked, so nothing is left
        // unlinked.
        QCOMPARE(m->results().size(), 1);
        QCOMPARE(unlinkedIds(*m), QStringList());
        QVERIFY(!m->isBusyAll());
    }

    void selectAllFailureKeepsSelection()
    {
        auto m = started({u"1"_s}, {}, {item(u"2"_s)});
        // A plain-text body with status 200 still counts as a failed select-all.
        f->server.route("GET", "/api/v1/items/selectable/all", FakeServer::Response::text("nope", 200));
        awaitTask(m->selectAllMatching());
        QCOMPARE(m->alert()->title, u"全选失败"_s);
        QCOMPARE(m->selected(), QStringList{u"1"_s});
    }

    void priceText_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("shown");
        // A full-width sign and spaces become one ¥; repeated ¥ at both ends are stripped; a bare
        // number gains ¥; empty stays empty.
        QTest::newRow("full-width sign and space") << u"￥ 9.9 "_s << u"¥9.9"_s;
        QTest::newRow("yen signs both ends") << u"¥¥12¥"_s << u"¥12"_s;
        QTest::newRow("plain") << u"30"_s << u"¥30"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void priceText()
    {
        QFETCH(QString, price);
        QFETCH(QString, shown);
        QCOMPARE(CardLinkedItemsModel::priceText(price), shown);
    }

    void failedLoadRetriedAlone()
    {
        bool fail = true;
        // The lambda reads fail by reference, so flipping it before the retry changes what the
        // next ids request gets.
        f->server.route("GET", kIds, [&](const FakeServer::Request &) {
            return fail ? FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "没权限"}})
                        : idsReply({u"1"_s});
        });
        f->server.route("GET", kDetails, listReply({item(u"1"_s)}));
        f->server.route("GET", kSearch, searchReply({item(u"2"_s)}));
        CardLinkedItemsView view(5, u"月卡"_s, false);
        ScreenTest::settle(&view);
        // The overlay shows the server's message after the ids load fails.
        QTRY_COMPARE(view.overlayText(), u"加载已关联商品失败：没权限"_s);
        // The search runs even though the first load failed.
        QTRY_COMPARE(f->server.requestsTo("GET", kSearch).size(), 1);
        // Save stays disabled while the linked ids are unknown.
        QVERIFY(!view.saveButton()->isEnabled());
        // Taken before the retry so the check below proves the retry did not ask for accounts
        // again.
        const int accounts = f->server.requestsTo("GET", "/api/v1/cookies/details/paginated").size();
        fail = false;
        QTest::mouseClick(view.retryButton(), Qt::LeftButton);
        QTRY_VERIFY(view.model()->isInitialReady());
        QCOMPARE(view.overlayText(), QString());
        QVERIFY(view.saveButton()->isEnabled());
        // The retry asks for the ids only; the search that already ran is not repeated.
        QCOMPARE(f->server.requestsTo("GET", kSearch).size(), 1);
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/cookies/details/paginated").size(), accounts);
        QCOMPARE(view.summary(), QStringList{u"已关联 1 个"_s});
    }

    // A search the server refuses never reads as "no matches": the list's
    // last line says the failure in red with 重试, and clicking it asks again.
    void failedSearchShowsItsErrorWithRetry()
    {
        f->server.route("GET", kIds, idsReply({}));
        f->server.route("GET", kDetails, listReply({}));
        bool refuse = true;
        f->server.route("GET", kSearch, [&refuse](const FakeServer::Request &) {
            return refuse ? FakeServer::Response::json(QJsonObject{{"detail", "服务器开小差了"}}, 500)
                          : searchReply({item(u"7"_s)});
        });
        CardLinkedItemsView view(5, u"月卡"_s, false);
        view.resize(520, 480);
        ScreenTest::settle(&view);
        CardLinkedItemsModel *m = view.model();
        // The last row is where the model puts the search state line.
        const auto lastRow = [m] { return m->rowInfo(m->rowCount() - 1); };
        QTRY_VERIFY(lastRow().kind == CardLinkedItemsModel::RowKind::Failed);
        QVERIFY2(lastRow().text.contains(u"服务器开小差了"_s), qPrintable(lastRow().text));
        QVERIFY(!rows(*m).join(u'|').contains(u"没有匹配的商品"_s));
        // Captures the failure row under the light and the dark palette.
        for (const bool dark : {false, true}) {
            view.setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
            ScreenTest::captureAt(&view, dark ? u"linked-items-failed-dark"_s : u"linked-items-failed-light"_s, 2);
        }

        // The alert that came with the failure goes first; the list answers.
        QTRY_VERIFY(view.findChild<QMessageBox *>());
        // The alerts are closed before the row is clicked below.
        for (QMessageBox *box : view.findChildren<QMessageBox *>())
            box->done(0);
        refuse = false;
        // Counted before the click so the next check proves one new search.
        const int asked = int(f->server.requestsTo("GET", kSearch).size());
        // Clicking the centre of the failed row's rectangle asks for the search again; with refuse
        // now false it brings item 7.
        const QRect failed = view.list()->visualRect(m->index(m->rowCount() - 1));
        QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, failed.center());
        QTRY_COMPARE(f->server.requestsTo("GET", kSearch).size(), asked + 1);
        QTRY_COMPARE(unlinkedIds(*m), QStringList{u"7"_s});
        QVERIFY(lastRow().kind != CardLinkedItemsModel::RowKind::Failed);
    }

    // A thumbnail that lands repaints its row at once: the gray plate does
    // not wait for the pointer to move.
    void landedThumbnailRepaintsItsRow()
    {
        // The picture is served behind a gate so the row is painted before it arrives.
        QImage green(48, 48, QImage::Format_RGB32);
        green.fill(Qt::green);
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route("GET", "/pics/linked-1.png",
                        FakeServer::Response::text(TestImages::encode(green, "PNG"), 200, "image/png").heldBy(gate));
        QJsonObject linked = item(u"1"_s);
        linked.insert("item_image", "/pics/linked-1.png");
        f->server.route("GET", kIds, idsReply({u"1"_s}));
        f->server.route("GET", kDetails, listReply({linked}));
        f->server.route("GET", kSearch, searchReply({}));
        CardLinkedItemsView view(5, u"月卡"_s, false);
        view.resize(520, 480);
        ScreenTest::settle(&view);
        QTRY_VERIFY(view.model()->isInitialReady());
        QModelIndex row;
        // Finds the linked row by its title text, since its row number depends on the headers.
        for (int r = 0; r < view.model()->rowCount() && !row.isValid(); ++r) {
            if (view.model()->index(r).data().toString().contains(u"商品 1"_s))
                row = view.model()->index(r);
        }
        QVERIFY(row.isValid());
        const QRect rowRect = view.list()->visualRect(row);
        QVERIFY(!rowRect.isEmpty());
        // The row has been painted with its plate and the picture asked for.
        QTRY_COMPARE(f->server.requestsTo("GET", "/pics/linked-1.png").size(), 1);
        LinkedRowPaintCounter paints(view.list()->viewport(), rowRect);
        QSignalSpy loaded(&ImageStore::shared(), &ImageStore::imageLoaded);
        gate->open();
        // Opening the gate lets the image arrive; imageLoaded must fire within five seconds.
        QVERIFY(loaded.wait(5000));
        // At least one paint must touch the row's rectangle after the load, with no pointer
        // movement.
        QTRY_VERIFY(paints.count > 0);
        QVERIFY(captureLooks(&view, u"linked-items-thumbnail"_s));
        // The shared store holds the thumbnail under the delegate's thumbnail URL and size.
        QVERIFY(!ImageStore::shared().cached(LinkedItemsDelegate::thumbURL(u"/pics/linked-1.png"_s),
                                             LinkedItemsDelegate::kThumbPixels).isNull());
    }

    // Until the linked ids are in, the list under the view's spinner claims
    // nothing: no "没有匹配的商品", no "还没有关联商品" for lists not yet known.
    void nothingClaimedBeforeTheLinkedIdsLand()
    {
        auto gate = std::make_shared<FakeServerGate>();
        const std::unique_ptr<CardLinkedItemsView> shown = heldView(gate, {});
        CardLinkedItemsView &view = *shown;
        // Waits until the ids are requested, so the held reply is outstanding.
        QTRY_COMPARE(f->server.requestsTo("GET", kIds).size(), 1);
        QVERIFY(view.showsOverlaySpinner());
        // Collects the state texts; a LinkedEmpty row counts only when its text is not empty.
        const auto stateTexts = [&view] {
            QStringList texts;
            for (int r = 0; r < view.model()->rowCount(); ++r) {
                const CardLinkedItemsModel::RowInfo info = view.model()->rowInfo(r);
                if (info.kind == CardLinkedItemsModel::RowKind::Empty
                    || (info.kind == CardLinkedItemsModel::RowKind::LinkedEmpty && !info.text.isEmpty()))
                    texts << info.text;
            }
            return texts;
        };
        // No state text while the ids are held.
        QVERIFY(stateTexts().isEmpty());
        gate->open();
        QTRY_VERIFY(view.model()->isInitialReady());
        // Once loaded, both the empty-linked text and the no-match text appear, since ids and
        // search are both empty.
        QTRY_COMPARE(stateTexts(), (QStringList{u"还没有关联商品，在下面点选商品即可关联"_s, u"没有匹配的商品"_s}));
    }

    // The counts read "–" until what they count is known, never a 0 guessed
    // while loading.
    void countsUnknownBeforeTheLinkedIdsLand()
    {
        auto gate = std::make_shared<FakeServerGate>();
        const std::unique_ptr<CardLinkedItemsView> shown = heldView(gate, {u"7"_s, u"8"_s});
        CardLinkedItemsView &view = *shown;
        QTRY_COMPARE(f->server.requestsTo("GET", kIds).size(), 1);
        auto *total = view.findChild<QLabel *>(u"linkedTotal"_s);
        QVERIFY(total);
        // The total shows a dash while the ids are held.
        QCOMPARE(total->text(), u"已关联 – 个"_s);
        const auto headerCounts = [&view] {
            QList<std::optional<int>> counts;
            for (int r = 0; r < view.model()->rowCount(); ++r) {
                const CardLinkedItemsModel::RowInfo info = view.model()->rowInfo(r);
                if (info.kind == CardLinkedItemsModel::RowKind::LinkedHeader
                    || info.kind == CardLinkedItemsModel::RowKind::UnlinkedHeader)
                    counts << info.count;
            }
            return counts;
        };
        // Both header counts are unset, not zero, while loading.
        QCOMPARE(headerCounts(), (QList<std::optional<int>>{std::nullopt, std::nullopt}));
        QVERIFY(captureLooks(&view, u"linked-items-loading"_s));
        gate->open();
        QTRY_VERIFY(view.model()->isInitialReady());
        // Two ids are linked; the search is empty, so the unlinked header reads 0.
        QTRY_COMPARE(headerCounts(), (QList<std::optional<int>>{2, 0}));
        QCOMPARE(total->text(), u"已关联 2 个"_s);
    }

    void staleSearchDropped()
    {
        auto m = started({}, {}, {});
        int calls = 0;
        f->server.route("GET", kSearch, [&](const FakeServer::Request &) {
            // The first search answers after 300 ms with "old"; later ones answer at once with
            // "new".
            return ++calls == 1 ? searchReply({item(u"old"_s)}).after(300) : searchReply({item(u"new"_s)});
        });
        // The first reload is kept unawaited so the second starts while it is still pending.
        auto first = m->reload();
        awaitTask(m->reload());
        awaitTask(std::move(first));
        // The slower first answer lands last but is dropped; only "new" shows and the loading flag
        // is cleared.
        QCOMPARE(unlinkedIds(*m), QStringList{u"new"_s});
        QVERIFY(!m->isLoadingList());
    }

    void failedNextPageStepsBack()
    {
        f->server.route("GET", kIds, idsReply({}));
        f->server.route("GET", kDetails, listReply({}));
        int calls = 0;
        // Each answer's item id is its page query value, with three pages; the second call fails
        // with a 504.
        f->server.route("GET", kSearch, [&](const FakeServer::Request &r) {
            ++calls;
            if (calls == 2)
                return FakeServer::Response::json(QJsonObject{{"detail", "超时"}}, 504);
            return searchReply({item(r.queryValue("page"))}, 3);
        });
        CardLinkedItemsModel m(5, u"月卡"_s, false);
        awaitTask(m.start());
        // Call 2 fails, so the page stays at 1 and the alert names the load failure.
        awaitTask(m.loadMore());
        QCOMPARE(m.page(), 1);
        QCOMPARE(m.alert()->title, u"加载商品失败"_s);
        // Call 3 succeeds for page 2, adding item 2 after item 1.
        awaitTask(m.loadMore());
        QCOMPARE(m.page(), 2);
        QCOMPARE(unlinkedIds(m), (QStringList{u"1"_s, u"2"_s}));
    }

    void saveBodyAndCount()
    {
        auto m = started({u"1"_s, u"2"_s}, {}, {item(u"3"_s)});
        // Links 3, the only search result.
        m->toggle(m->unlinked().at(0));
        QSignalSpy raised(m.get(), &CardLinkedItemsModel::alertRaised);
        awaitTask(m->save());
        // The body lists the loaded ids first, then 3, and the message counts all three.
        QCOMPARE(f->bodies("PUT", kIds).last(), (QJsonObject{{"item_ids", QJsonArray{"1", "2", "3"}}}));
        QCOMPARE(m->alert()->title, u"已保存"_s);
        QCOMPARE(m->alert()->message, u"关联商品保存成功（共 3 个）"_s);
        // After clearing, the save sends an empty id list.
        m->clearLinked();
        awaitTask(m->save());
        QCOMPARE(f->bodies("PUT", kIds).last(), (QJsonObject{{"item_ids", QJsonArray{}}}));
    }

    void readonlySearchesNothing()
    {
        // No search route is set; the final check shows none is requested.
        f->server.route("GET", kIds, idsReply({u"1"_s}));
        f->server.route("GET", kDetails, listReply({item(u"1"_s)}));
        CardLinkedItemsView view(5, u"月卡"_s, true);
        ScreenTest::settle(&view);
        QTRY_VERIFY(view.model()->isInitialReady());
        QCOMPARE(view.cancelButton()->text(), u"关闭"_s);
        QVERIFY(!view.saveButton());
        QVERIFY(!view.searchField());
        // The read-only list has only the linked section.
        QCOMPARE(rows(*view.model()), (QStringList{u"已关联"_s, u"商品 1"_s}));
        // Activating a linked row here leaves the selection unchanged.
        view.model()->activate(1);
        QCOMPARE(view.model()->selected(), QStringList{u"1"_s});
        QCOMPARE(f->server.requestsTo("GET", kSearch).size(), 0);
    }
};

VELMORA_TEST(TestLinkedItems)
#include "tst_linkeditems.moc"
