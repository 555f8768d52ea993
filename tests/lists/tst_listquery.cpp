#include "FakeCardKeySystem.h"
#include "ListKinds.h"
#include "ListServe.h"
#include "ListsServers.h"
#include "ListTestBench.h"
#include "PageTestUtil.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/CardKeys/CardKeyConfig.h"
#include "Core/CardKeys/CardKeyListCopy.h"
#include "Core/ChatStore.h"
#include "Core/DiskCache.h"
#include "Features/CardKeys/CardKeyBatch.h"
#include "Features/CardKeys/CardKeyListModel.h"
#include "Features/CardKeys/CardKeysViewModel.h"
#include "Features/Cards/CardLinkedItemsModel.h"
#include "UI/CardKeys/CardKeysView.h"
#include "UI/Cards/CardLinkedItemsView.h"
#include "UI/Form/FormButton.h"

#include <QAbstractScrollArea>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

using namespace ListKinds;

// What a list asks next and selects belongs to the query of the rows on
// screen, never to a search text typed but not submitted; a failure without
// a text still says the list failed; Return in an emptied search field lists
// everything again.
class TestListQuery : public ListTestBench
{
    Q_OBJECT

private:
    // Types `text` at the end of the search field, without submitting it.
    static void type(const ListKind &k, QWidget *screen, const QString &text)
    {
        QLineEdit *edit = searchEditOf(k, screen);
        QVERIFY(edit);
        edit->setFocus();
        edit->end(false);
        QTest::keyClicks(edit, text);
        settleEvents();
    }

    // The search texts of the list's requests from `from` on.
    QStringList askedTexts(const ListKind &k, qsizetype from = 0)
    {
        QStringList out;
        for (const FakeServer::Request &r : listRequests(k).mid(from))
            out.append(r.queryValue(k.searchKey));
        return out;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(servers.listen()); }
    void init() { beginListTest(); }
    void cleanup() { endListTest(); }
    void cleanupTestCase() { ListsServers::endAll(); }

    // A search typed but not submitted, then the list scrolled to its end:
    // every further page is of the rows' own query, none of the typed text,
    // and no row of it mixes in.
    void typedSearchAsksNoPage_data() { kindRows(false, true, false); }
    void typedSearchAsksNoPage()
    {
        QFETCH(int, kind);
        const ListKind k = this->kind(Kind(kind));
        serve.total = k.pageSize * 3;
        route(k);
        std::unique_ptr<QWidget> screen = openScreen(k);
        const QString submitted = u"旧词"_s;
        ask(k, screen.get(), submitted);
        QTRY_VERIFY(!k.loading(screen.get()) && k.names(screen.get()).value(0) == submitted + u"-0"_s);
        const qsizetype before = listRequests(k).size();

        type(k, screen.get(), u"abc"_s);
        const bool allIn = QTest::qWaitFor([&] {
            QScrollBar *bar = k.list(screen.get())->verticalScrollBar();
            bar->setValue(bar->maximum());
            return k.names(screen.get()).size() >= serve.total && !k.loading(screen.get());
        });
        QVERIFY2(allIn, qPrintable(k.names(screen.get()).join(u',')));
        QCOMPARE(k.names(screen.get()).size(), serve.total);
        for (const QString &name : k.names(screen.get()))
            QVERIFY2(name.startsWith(submitted + u'-'), qPrintable(name));
        const QStringList asked = askedTexts(k, before);
        QVERIFY(!asked.isEmpty());
        for (const QString &text : asked)
            QCOMPARE(text, submitted);
    }

    // 卡密: a search shown, the box emptied with Backspace: "全选" takes the
    // codes of the search shown, not every key of the system.
    void cardKeysSelectAllTakesTheShownSearch()
    {
        const ListKind k = cardKeysKind();
        FakeServer::Handler pages = serve.handler(k.searchKey, k.pageSize, k.answer);
        route(k, [this, pages](const FakeServer::Request &r) {
            if (r.queryValue(u"ids_only"_s) != u"1"_s)
                return pages(r);
            const QStringList codes = serve.names(r.queryValue(u"keyword"_s), 1, serve.total);
            return FakeServer::Response::json(
                QJsonObject{{u"success"_s, true}, {u"codes"_s, QJsonArray::fromStringList(codes)}});
        });
        std::unique_ptr<QWidget> screen = openScreen(k);
        auto *view = static_cast<CardKeysView *>(screen.get());
        submitSearch(view, u"abc"_s);
        QTRY_VERIFY(!view->viewModel()->isLoading() && view->viewModel()->items().value(0).code == u"abc-0"_s);
        QLineEdit *edit = searchEditOf(k, view);
        edit->end(false);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(view->viewModel()->search(), QString());

        view->listModel()->setSelecting(true);
        awaitTask(view->batch()->pressSelectAll(view->batch()->selectAllTitle()));
        const QSet<QString> chosen = view->listModel()->selected();
        QCOMPARE(chosen.size(), serve.total);
        for (const QString &code : chosen)
            QVERIFY2(code.startsWith(u"abc-"_s), qPrintable(code));
        QStringList codeQueries;
        for (const FakeServer::Request &r : listRequests(k)) {
            if (r.queryValue(u"ids_only"_s) == u"1"_s)
                codeQueries.append(r.queryValue(u"keyword"_s));
        }
        QCOMPARE(codeQueries, QStringList{u"abc"_s});
    }

    // 管理关联商品: more typed after a search: "全部关联（当前列表）" links the
    // matches of the search shown.
    void linkAllTakesTheShownSearch()
    {
        const ListKind k = linkedItemsKind();
        route(k);
        seller.route(u"GET"_s, u"/api/v1/items/selectable/all"_s, [this](const FakeServer::Request &r) {
            QJsonArray list;
            for (const QString &n : serve.names(r.queryValue(u"keyword"_s), 1, 3))
                list.append(QJsonObject{{u"item_id"_s, n}, {u"item_title"_s, n}});
            return FakeServer::Response::json(QJsonObject{{u"success"_s, true}, {u"list"_s, list}});
        });
        std::unique_ptr<QWidget> screen = openScreen(k);
        auto *view = static_cast<CardLinkedItemsView *>(screen.get());
        ask(k, view, u"abc"_s);
        QTRY_VERIFY(!k.loading(view) && k.names(view).value(0) == u"abc-0"_s);
        type(k, view, u"x"_s);
        QCOMPARE(view->model()->keyword(), u"abcx"_s);

        QTest::mouseClick(view->selectAllButton(), Qt::LeftButton);
        QTRY_COMPARE(view->model()->selected(), (QStringList{u"abc-0"_s, u"abc-1"_s, u"abc-2"_s}));
        const QList<FakeServer::Request> asked = seller.requestsTo(u"GET"_s, u"/api/v1/items/selectable/all"_s);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().queryValue(u"keyword"_s), u"abc"_s);
    }

    // The card keys of a search landing after the box was emptied: kept as
    // that search's (no copy), never as the unfiltered list's disk copy.
    void cardKeysCopyIsOfTheAskedSearch()
    {
        const ListKind k = cardKeysKind();
        route(k);
        std::unique_ptr<QWidget> screen = openScreen(k);
        auto *view = static_cast<CardKeysView *>(screen.get());
        const QString key = CardKeyConfig::listCacheKey(CardKeyConfig::domain());
        DiskCache::flush();
        QCOMPARE(CardKeyListCopy::read(key).value_or(QList<CardKey>()).value(0).code, u"全部-0"_s);

        serve.gate = std::make_shared<FakeServerGate>();
        serve.heldQuery = u"abc"_s;
        const qsizetype before = listRequests(k).size();
        submitSearch(view, u"abc"_s);
        QTRY_VERIFY(listRequests(k).size() > before);
        searchEditOf(k, view)->clear();
        QCOMPARE(view->viewModel()->search(), QString());
        serve.gate->open();
        QTRY_VERIFY(!view->viewModel()->isLoading() && view->viewModel()->items().value(0).code == u"abc-0"_s);
        DiskCache::flush();
        const std::optional<QList<CardKey>> copy = CardKeyListCopy::read(key);
        QVERIFY(copy);
        QCOMPARE(copy->value(0).code, u"全部-0"_s);
    }

    // A list whose server refuses without a message: "加载失败" with "重试"
    // (before, the list stood blank, without an error).
    void failureWithoutTextSaysSo_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::newRow("商品 200") << int(Kind::Items) << 200;
        QTest::newRow("商品 500") << int(Kind::Items) << 500;
        QTest::newRow("订单 500") << int(Kind::Orders) << 500;
        QTest::newRow("账号 500") << int(Kind::Accounts) << 500;
        QTest::newRow("素材库 500") << int(Kind::Materials) << 500;
    }
    void failureWithoutTextSaysSo()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        const ListKind k = this->kind(Kind(kind));
        route(k);
        std::unique_ptr<QWidget> screen = openScreen(k);
        serve.mode = ListServe::Mode::Refuse;
        serve.refusal = QString();
        serve.refusalStatus = status;
        const qsizetype before = listRequests(k).size();
        ask(k, screen.get(), u"abc"_s);
        QTRY_VERIFY(listRequests(k).size() > before);
        QTRY_VERIFY(!k.loading(screen.get()));
        QCOMPARE(k.names(screen.get()), QStringList());
        QTRY_VERIFY2(showsError(k, screen.get(), u"加载失败"_s), qPrintable(shownErrors(k, screen.get()).join(u'|')));
        QVERIFY(offersRetry(screen.get()));
        if (QTest::currentDataTag() == QByteArray("商品 200"))
            QVERIFY(captureLooks(screen.get(), u"list-failed-without-text"_s));
    }

    // Return in an emptied search field lists everything again, on every
    // list searched by text.
    void returnInAnEmptySearchReloads_data() { kindRows(false, true, true); }
    void returnInAnEmptySearchReloads()
    {
        QFETCH(int, kind);
        const ListKind k = this->kind(Kind(kind));
        route(k);
        std::unique_ptr<QWidget> screen = openScreen(k);
        ask(k, screen.get(), u"abc"_s);
        QTRY_VERIFY(!k.loading(screen.get()) && k.names(screen.get()).value(0) == u"abc-0"_s);
        // Emptied key by key (some lists list everything at once then).
        QLineEdit *edit = searchEditOf(k, screen.get());
        edit->end(false);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(edit, Qt::Key_Backspace);
        QTRY_VERIFY(!k.loading(screen.get()));
        settleEvents();
        QTRY_VERIFY(!k.loading(screen.get()));

        const qsizetype before = listRequests(k).size();
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY(listRequests(k).size() > before);
        QCOMPARE(askedTexts(k, before).value(0), QString());
        QTRY_VERIFY(!k.loading(screen.get()) && k.names(screen.get()).value(0) == u"全部-0"_s);
    }
};

VELMORA_TEST(TestListQuery)
#include "tst_listquery.moc"
