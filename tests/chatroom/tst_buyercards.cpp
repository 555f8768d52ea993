/*
 * Tests the buyer's card-key section beside a chat against two fake servers. RoomServer answers
 * the per-buyer card-status list and records sent messages. FakeCardKeySystem answers key details,
 * lists, products and generation. Each test fills `details` and the status route, then drives
 * either a BuyerCardModel directly or a whole ChatRoomView, and checks request counts, row texts,
 * the spinner flag or the clipboard. initTestCase must run first, because the store and both
 * servers live for the whole case. init then resets requests and routes, stores the fake system's
 * domain and key, and seeds the store with one account and one conversation.
 */
#include "Core/APIClient.h"
#include "Core/CardKeys/CardKeyConfig.h"
#include "Core/ChatStore.h"
#include "Core/DiskCache.h"
#include "Features/Chat/BuyerCardModel.h"
#include "Features/Chat/ChatRoomController.h"
#include "UI/CardKeys/CardKeyGenerateView.h"
#include "Features/CardKeys/CardKeyGenerateModel.h"
#include "UI/Chat/ChatCardIssue.h"
#include "UI/Chat/BuyerCardSection.h"
#include "UI/Chat/BuyerPanel.h"
#include "UI/Chat/ChatComposer.h"
#include "UI/Chat/ChatRoomView.h"
#include "UI/Form/FormInput.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Shell/CardKeyLinks.h"

#include "FakeCardKeySystem.h"
#include "RoomServer.h"
#include "ScreenTest.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QLabel>
#include <QSettings>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Local time offset from now, in the "yyyy-MM-dd HH:mm:ss" form the fake servers send; for
// example, -60 is a minute ago and 86400 * 3 is three days ahead.
QString cardsTime(qint64 secondsFromNow)
{
    return QDateTime::currentDateTime().addSecs(secondsFromNow).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// A bare item holding only a code and status "in_use", which is enough for latestCard to choose
// among codes.
CardStatusItem cardsItem(const QString &code)
{
    CardStatusItem c;
    c.code = code;
    c.status = u"in_use"_s;
    return c;
}

// The single account the store is seeded with; its id "acc1" is also the first part of the buyer
// status path and the id passed to setManualDisconnected.
ChatAccount cardsAccount()
{
    ChatAccount a;
    a.accountId = u"acc1"_s;
    a.remark = u"小店"_s;
    return a;
}

// The conversation every view test opens; otherUserName and otherUserId make up the note
// "买家：买家A（buyer1）" that the generate form is checked for.
Conversation cardsConversation()
{
    Conversation c;
    c.cid = u"c1"_s;
    c.otherUserId = u"buyer1"_s;
    c.otherUserName = u"买家A"_s;
    return c;
}

} // namespace

// The buyer's card keys beside a chat: the newest key of the panel, its
// lookups and VPN refresh, and issuing a new key into the chat.
class TestBuyerCards : public QObject
{
    Q_OBJECT

    RoomServer room;
    // Its /cards/detail route is set in init to read `details`, and tests may replace any of its
    // routes.
    FakeCardKeySystem cardKeys;
    // Created once in initTestCase and deleted in cleanupTestCase, so accounts and conversations
    // set in init replace the earlier ones on the same object.
    ChatStore *store = nullptr;
    // Detail items by code, served by the detail route; cleared before each test, so any code not
    // inserted gets the 404 answer.
    QHash<QString, QJsonObject> details;

    // Answers every GET under the buyer card-status prefix with configured data holding `orders`;
    // calling it again replaces the answer, which is how lateVPNRefreshPatchesOnly changes the
    // list partway through.
    void serverCards(const QJsonArray &orders)
    {
        room.server->routePrefix(u"GET"_s, u"/api/v1/card-status/buyer/"_s, FakeServer::Response::json(QJsonObject{
            {"success", true}, {"data", QJsonObject{{"configured", true}, {"orders", orders}}}}));
    }

private Q_SLOTS:
    // Builds the shared API client, starts both fake servers and installs the card-key links; a
    // failed start fails the whole case before any test runs.
    void initTestCase()
    {
        APIClient::shared();
        QVERIFY(room.start());
        QVERIFY(cardKeys.listen());
        store = new ChatStore;
        CardKeyLinks::install();
    }

    // Frees the shared store, then flushes the disk cache once before and once after clearing the
    // stored card-key config.
    void cleanupTestCase()
    {
        delete store;
        DiskCache::flush();
        CardKeyConfig::clear();
        DiskCache::flush();
    }

    // Runs before every test, so each test starts with no recorded requests, an empty card list
    // and the default detail route.
    void init()
    {
        details.clear();
        cardKeys.clearRequests();
        room.server->clearRequests();
        // A code found in `details` gets success with its item; any other code gets success false
        // and status 404.
        cardKeys.routeExternal("GET", "/cards/detail", [this](const FakeServer::Request &r) {
            const QString code = r.queryValue("code");
            if (!details.contains(code))
                return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "卡密不存在"}}, 404);
            return FakeServer::Response::json(QJsonObject{{"success", true}, {"item", details.value(code)}});
        });
        // An empty first page with a total of 0, so no extra keys appear unless a test replaces
        // this route.
        cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page({}, 0));
        CardKeyConfig::store(cardKeys.domain(), cardKeys.key());
        ChatStore::setManualDisconnected({u"acc1"_s});
        store->setAccounts({cardsAccount()});
        store->setConversations(u"acc1"_s, {cardsConversation()});
        // Turns on the view's info setting before any view is built; the view tests reach the card
        // section through view.panel().
        QSettings().setValue(ChatRoomView::kShowInfoKey, true);
        // Both intervals are 30000 ms, far longer than any test waits, so neither a redraw nor a
        // VPN tick is expected to fire on its own during a test.
        BuyerCardSection::redrawMs = 30000;
        BuyerCardSection::vpnMs = 30000;
    }

    // Rows: with no times, the first key is kept; a later date wins; on equal dates, the first key
    // is kept; the unparseable "later" counts as the past, so B from 2020 wins.
    void latestCard_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("times"); // "" = no entry
        QTest::addColumn<QString>("latest");
        QTest::newRow("no times: first") << QStringList{u"A"_s, u"B"_s} << QStringList{QString(), QString()} << u"A"_s;
        QTest::newRow("newest wins") << QStringList{u"A"_s, u"B"_s}
                                     << QStringList{u"2026-01-01 10:00:00"_s, u"2026-02-01 10:00:00"_s} << u"B"_s;
        QTest::newRow("equal: first") << QStringList{u"A"_s, u"B"_s}
                                      << QStringList{u"2026-01-01 10:00:00"_s, u"2026-01-01 10:00:00"_s} << u"A"_s;
        QTest::newRow("unreadable is the past") << QStringList{u"A"_s, u"B"_s}
                                                << QStringList{u"later"_s, u"2020-01-01 00:00:00"_s} << u"B"_s;
    }
    // Builds the cards in the row's order and fills `created` only for the non-empty times.
    void latestCard()
    {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, times);
        QFETCH(QString, latest);
        QList<CardStatusItem> cards;
        QHash<QString, QString> created;
        for (int i = 0; i < codes.size(); ++i) {
            cards.append(cardsItem(codes.at(i)));
            if (!times.at(i).isEmpty())
                created.insert(codes.at(i), times.at(i));
        }
        QCOMPARE(BuyerCardModel::latestCard(cards, created)->code, latest);
        // An empty card list yields no latest card, whatever `created` holds.
        QVERIFY(!BuyerCardModel::latestCard({}, created));
    }

    // Ten lookups one by one; keys after the tenth are not read; a full load
    // reads again every key whose creation time it lacks.
    void lookupsAndFullLoad()
    {
        // Twelve keys, K0 to K11, each created i seconds after one day ago, so a higher index is
        // newer; K1 has no product name and only K2 has a channel.
        QJsonArray cards;
        for (int i = 0; i < 12; ++i) {
            const QString code = u"K%1"_s.arg(i);
            cards.append(QJsonObject{{"code", code}, {"status", "unredeemed"}});
            details.insert(code, FakeCardKeySystem::card(code, "unredeemed",
                                                         {{"created_at", cardsTime(-86400 + i)},
                                                          {"product_name", i == 1 ? QString() : u"月卡"_s},
                                                          {"channel_name", i == 2 ? u"香港"_s : QString()}}));
        }
        serverCards(QJsonArray{QJsonObject{{"order_no", "O1"}, {"cards", cards}}});
        BuyerCardModel model;
        model.setBuyer(u"acc1"_s, u"buyer1"_s);
        awaitTask(model.reset());
        // Only the first ten keys are looked up, so K10 and K11 are never read even though they
        // are newest; that is why K9 is the latest.
        QCOMPARE(cardKeys.externalRequests("GET", "/cards/detail").size(), 10);
        QCOMPARE(model.latest()->code, u"K9"_s); // the newest of the ten read
        QVERIFY(model.hasProduct(u"K0"_s));
        QVERIFY(!model.hasProduct(u"K1"_s));
        QCOMPARE(model.channel(u"K2"_s), u"香港"_s);
        // The hint counts all 12 listed keys, not just the ten that were read.
        QCOMPARE(model.countHint(), u"这位买家共 12 张卡密，点「管理」查看全部"_s);
        cardKeys.clearRequests();
        awaitTask(model.load(false)); // times known: only the key without a product is read again
        QCOMPARE(cardKeys.externalRequests("GET", "/cards/detail").size(), 1);
        cardKeys.clearRequests();
        awaitTask(model.reset()); // a full load forgets the times: all ten are read again
        QCOMPARE(cardKeys.externalRequests("GET", "/cards/detail").size(), 10);
        QCOMPARE(model.latest()->code, u"K9"_s);
    }

    // A VPN refresh that finishes after a newer load only patches VPN fields.
    void lateVPNRefreshPatchesOnly()
    {
        // One order with V1 in use, expiring in a day; the first reset reads its detail with
        // vpn_state "online".
        serverCards(QJsonArray{QJsonObject{{"order_no", "O1"}, {"cards", QJsonArray{QJsonObject{
            {"code", "V1"}, {"status", "in_use"}, {"expires_at", cardsTime(86400)}}}}}});
        details.insert("V1", FakeCardKeySystem::card("V1", "in_use", {{"created_at", cardsTime(-60)}, {"vpn_state", "online"}}));
        BuyerCardModel model;
        model.setBuyer(u"acc1"_s, u"buyer1"_s);
        awaitTask(model.reset());
        // After the route swap, every detail answer says "offline", and the gate holds only the
        // first of them.
        auto gate = std::make_shared<FakeServerGate>();
        int reads = 0;
        cardKeys.routeExternal("GET", "/cards/detail", [gate, &reads](const FakeServer::Request &) {
            // The refresh's read waits; the newer load's reads answer at once.
            FakeServer::Response answer = FakeServer::Response::json(QJsonObject{
                {"success", true}, {"item", FakeCardKeySystem::card("V1", "in_use", {{"vpn_state", "offline"}})}});
            if (++reads == 1)
                answer.heldBy(gate);
            return answer;
        });
        // Started and left pending at its held detail read.
        QCoro::Task<void> refresh = model.refreshVPN();
        // Meanwhile the server lists a second order.
        serverCards(QJsonArray{
            QJsonObject{{"order_no", "O1"}, {"cards", QJsonArray{QJsonObject{{"code", "V1"}, {"status", "in_use"}, {"expires_at", cardsTime(86400)}}}}},
            QJsonObject{{"order_no", "O2"}, {"cards", QJsonArray{QJsonObject{{"code", "V2"}, {"status", "unredeemed"}}}}}});
        // Its detail reads are the second and later ones, so they answer at once and this load can
        // finish first.
        QCoro::Task<void> load = model.load(false);
        // The newer two-order list is in place while the refresh is still waiting.
        QTRY_COMPARE(model.orders().size(), 2);
        // Releasing the gate makes the refresh finish last; the list must still have two orders
        // afterwards.
        gate->open();
        awaitTask(std::move(refresh));
        awaitTask(std::move(load));
        QCOMPARE(model.orders().size(), 2); // the newer list stays
        QCOMPARE(model.orders().at(0).cards.at(0).vpnState, u"offline"_s);
        QCOMPARE(model.orders().at(1).cards.at(0).code, u"V2"_s);
    }

    // The status route holds any answer with refresh=true while the gate is closed. This keeps
    // load(true) pending while load(false) completes, and the refreshing flag must clear only once
    // the held answer arrives.
    void refreshSpinnerWaitsForTheLastRequery()
    {
        auto gate = std::make_shared<FakeServerGate>();
        room.server->routePrefix(u"GET"_s, u"/api/v1/card-status/buyer/"_s, [gate](const FakeServer::Request &r) {
            FakeServer::Response answer = FakeServer::Response::json(QJsonObject{
                {"success", true}, {"data", QJsonObject{{"configured", true}, {"orders", QJsonArray{}}}}});
            if (r.queryValue("refresh") == u"true"_s && !gate->isOpen())
                answer.heldBy(gate);
            return answer;
        });
        BuyerCardModel model;
        model.setBuyer(u"acc1"_s, u"buyer1"_s);
        QCoro::Task<void> slow = model.load(true);
        QVERIFY(model.refreshing());
        awaitTask(model.load(false));
        QVERIFY(model.refreshing()); // a plain load does not stop the re-query's spinner
        gate->open();
        awaitTask(std::move(slow));
        QVERIFY(!model.refreshing());
    }

    // The panel shows the newest key once the lookups tell it, with its
    // state, VPN, product, channel and time left; "发新卡密" is offered.
    void panelShowsTheNewestKey()
    {
        // The server lists only OLD-1, used and created five days ago. The card list adds HAND-1,
        // noted for this buyer and created a minute ago, so HAND-1 is the newest of the two keys.
        // It expires 3 days, 5 hours and 5 minutes ahead, which gives the "3天5小时" prefix.
        serverCards(QJsonArray{QJsonObject{{"order_no", "O1"}, {"cards", QJsonArray{
            QJsonObject{{"code", "OLD-1"}, {"status", "used"}, {"status_text", "已使用"}, {"expires_at", cardsTime(86400 * 10)}}}}}});
        details.insert("OLD-1", FakeCardKeySystem::card("OLD-1", "used", {{"created_at", cardsTime(-86400 * 5)}}));
        cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page(QJsonArray{FakeCardKeySystem::card(
            "HAND-1", "in_use", {{"status_text", "使用中"}, {"note", u"买家：买家A（buyer1）"_s}, {"created_at", cardsTime(-60)},
                                 {"expires_at", cardsTime(86400 * 3 + 3600 * 5 + 300)}})}, 1));
        details.insert("HAND-1", FakeCardKeySystem::card("HAND-1", "in_use", {{"status_text", "使用中"},
            {"created_at", cardsTime(-60)}, {"product_name", "月卡"}, {"channel_name", "香港线路"}, {"vpn_state", "online"},
            {"expires_at", cardsTime(86400 * 3 + 3600 * 5 + 300)}}));
        ChatRoomView view(store);
        view.resize(1100, 700);
        view.show();
        view.open(u"acc1"_s, cardsConversation());
        BuyerPanel *panel = view.panel();
        QVERIFY(panel);
        QVERIFY(panel->issueCardButton());
        BuyerCardSection *section = panel->cardSection();
        // The section stays hidden until keys are known.
        QTRY_VERIFY(section->isVisible());
        QTRY_COMPARE(section->rowText(u"卡密"_s), u"HAND-1"_s);
        QTRY_COMPARE(section->rowText(u"类型"_s), u"月卡"_s);
        QCOMPARE(section->rowText(u"通道"_s), u"香港线路"_s);
        // The state row joins the status text with the VPN state of the detail.
        QCOMPARE(section->rowText(u"状态"_s), u"使用中 在线"_s);
        QVERIFY(section->rowText(u"到期"_s).startsWith(u"3天5小时"_s));
        // The count is 2: OLD-1 from the status server plus HAND-1 from the card list.
        QCOMPARE(section->hintText(), u"这位买家共 2 张卡密，点「管理」查看全部"_s);
        QVERIFY(view.composer()->issueCardButton());
        QVERIFY(view.composer()->cardsButton());
    }

    // A long code cut in the middle on screen is still whole underneath:
    // Ctrl+C on it copies every character.
    void longCodeCopiesWhole()
    {
        // Long enough that the label in a 1100 px wide view is narrower than the text.
        const QString code = u"VPN-ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789-ZYXWVUTSRQPONMLKJIHGFEDCBA-END"_s;
        serverCards(QJsonArray{QJsonObject{{"order_no", "O1"}, {"cards", QJsonArray{
            QJsonObject{{"code", code}, {"status", "unredeemed"}, {"status_text", "未兑换"}}}}}});
        details.insert(code, FakeCardKeySystem::card(code, "unredeemed", {{"created_at", cardsTime(-60)}}));
        ChatRoomView view(store);
        view.resize(1100, 700);
        view.show();
        view.open(u"acc1"_s, cardsConversation());
        BuyerCardSection *section = view.panel()->cardSection();
        QTRY_COMPARE(section->rowText(u"卡密"_s), code);
        auto *label = section->findChild<QLabel *>(u"buyerCardCode"_s);
        QVERIFY(label);
        QCOMPARE(label->text(), code);
        // The label holds the full text while its width is smaller than the text's advance.
        QVERIFY(label->width() < label->fontMetrics().horizontalAdvance(code)); // painted cut
        // Cleared first, so the comparison can only pass through this copy.
        QGuiApplication::clipboard()->clear();
        label->setFocus();
        QTest::keySequence(label, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), code);
    }

    void noKeysNoSection()
    {
        // No orders: the section must stay hidden and its VPN loop must not start.
        serverCards(QJsonArray{});
        ChatRoomView view(store);
        view.resize(1100, 700);
        view.show();
        view.open(u"acc1"_s, cardsConversation());
        // Waits until the status request for acc1/buyer1 has reached the server.
        QTRY_VERIFY(!room.server->requestsTo(u"GET"_s, u"/api/v1/card-status/buyer/acc1/buyer1"_s).isEmpty());
        // Lets pending events run, so the answer is handled before the checks.
        QTest::qWait(0);
        QVERIFY(!view.panel()->cardSection()->isVisible());
        QVERIFY(!view.panel()->cardSection()->isVPNLoopRunning());
    }

    // "发新卡密" from the composer: the bare code goes to the buyer once, the
    // room shows it at once and reloads its latest page afterwards.
    void issuingFromTheComposer()
    {
        // One product, and a generate answer carrying a single code.
        cardKeys.routeExternal("GET", "/products", FakeServer::Response::json(QJsonObject{
            {"success", true}, {"items", QJsonArray{QJsonObject{{"id", "p1"}, {"name", "月卡"}}}}}));
        cardKeys.routeExternal("POST", "/cards/generate", FakeServer::Response::json(QJsonObject{
            {"success", true}, {"items", QJsonArray{"QVX-ISSUED-1"}}}));
        serverCards(QJsonArray{});
        ChatRoomView view(store);
        view.resize(1100, 700);
        view.show();
        view.open(u"acc1"_s, cardsConversation());
        // The first load finishes before the reconcile delay drops to 30 ms and the message-page
        // count is taken.
        QTRY_VERIFY(!view.controller()->isLoading());
        view.controller()->setReconcileDelayMs(30);
        // Message-page requests so far; a reload after the echo must raise this count.
        const int before = room.messageRequests();
        QTest::mouseClick(view.composer()->issueCardButton(), Qt::LeftButton);
        CardKeyGenerateView *sheetPage = nullptr;
        QTRY_VERIFY((sheetPage = view.findChild<CardKeyGenerateView *>()) != nullptr);
        QTRY_VERIFY(sheetPage->showsForm());
        // The note is prefilled with the buyer's name and id from the conversation.
        QCOMPARE(sheetPage->noteInput()->text(), u"买家：买家A（buyer1）"_s);
        sheetPage->model()->generate();
        // Exactly one text is sent, and it is the bare code.
        QTRY_COMPARE(room.sentTexts(), QStringList{u"QVX-ISSUED-1"_s});
        // The server has the text; the room shows it once the answer is read.
        const auto echoed = [&view] {
            for (const auto &m : view.controller()->timeline().messages())
                if (m->text == u"QVX-ISSUED-1"_s && m->isSelf)
                    return true;
            return false;
        };
        QTRY_VERIFY(echoed());
        QTRY_VERIFY(room.messageRequests() > before); // the latest page after the echo
        // The reload after the echo does not send the code a second time.
        QCOMPARE(room.sentTexts().size(), 1);
    }

    // "卡密管理" of the composer and the panel's chevron open the buyer's keys,
    // the chevron with its key preselected.
    void managerOpensForTheBuyer()
    {
        // One unredeemed key, K-1, so the section shows and the chevron has a code to preselect.
        serverCards(QJsonArray{QJsonObject{{"order_no", "O1"}, {"cards", QJsonArray{
            QJsonObject{{"code", "K-1"}, {"status", "unredeemed"}, {"status_text", "未兑换"}}}}}});
        QStringList opened;
        // Records each open as accountId|buyerId|chatId|code, with "-" when no code is given.
        ChatCardIssue::setManagerOpener([&opened](QWidget *, const QString &accountId, const QString &buyerId,
                                                  const QString &chatId, const std::optional<QString> &code) {
            opened.append(accountId + u'|' + buyerId + u'|' + chatId + u'|' + code.value_or(u"-"_s));
        });
        {
            ChatRoomView view(store);
            view.resize(1100, 700);
            view.show();
            view.open(u"acc1"_s, cardsConversation());
            QTRY_VERIFY(view.panel()->cardSection()->isVisible());
            QTest::mouseClick(view.composer()->cardsButton(), Qt::LeftButton);
            QTest::mouseClick(view.panel()->cardSection()->openKeyButton(), Qt::LeftButton);
            QTest::mouseClick(view.panel()->cardSection()->manageButton(), Qt::LeftButton);
        }
        CardKeyLinks::install();
        // In click order: the composer's button with no code, the chevron with K-1, and then the
        // manage button with no code.
        QCOMPARE(opened, (QStringList{u"acc1|buyer1|c1|-"_s, u"acc1|buyer1|c1|K-1"_s, u"acc1|buyer1|c1|-"_s}));
    }

    // The panel's "发新卡密": once the sheet is gone the keys are read afresh.
    void panelIssueReloadsWhenTheSheetCloses()
    {
        // Only products are routed, because the sheet is closed without generating anything.
        cardKeys.routeExternal("GET", "/products", FakeServer::Response::json(QJsonObject{
            {"success", true}, {"items", QJsonArray{QJsonObject{{"id", "p1"}, {"name", "月卡"}}}}}));
        serverCards(QJsonArray{});
        ChatRoomView view(store);
        view.resize(1100, 700);
        view.show();
        view.open(u"acc1"_s, cardsConversation());
        const QString path = u"/api/v1/card-status/buyer/acc1/buyer1"_s;
        // One status request from opening the room.
        QTRY_COMPARE(room.server->requestsTo(u"GET"_s, path).size(), 1);
        QTest::mouseClick(view.panel()->issueCardButton(), Qt::LeftButton);
        SheetFrame *sheet = nullptr;
        QTRY_VERIFY((sheet = view.findChild<SheetFrame *>()) != nullptr);
        auto *page = sheet->findChild<CardKeyGenerateView *>();
        QVERIFY(page);
        QTRY_VERIFY(page->showsForm());
        QCOMPARE(page->noteInput()->text(), u"买家：买家A（buyer1）"_s);
        // Closing the sheet must bring a second status request, and that one carries refresh=true.
        sheet->close();
        QTRY_COMPARE(room.server->requestsTo(u"GET"_s, path).size(), 2);
        QCOMPARE(room.server->requestsTo(u"GET"_s, path).last().queryValue(u"refresh"_s), u"true"_s);
    }
};

VELMORA_TEST(TestBuyerCards)
#include "tst_buyercards.moc"
