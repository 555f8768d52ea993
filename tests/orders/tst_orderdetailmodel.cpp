/*
 * Tests OrderDetailModel against the fixture's fake HTTP server. Each test routes replies and
 * builds a model for an order number. It then drives load, ask plus confirmPending, perform or
 * openChatWithBuyer, waiting on each task with awaitTask, and checks the model's state together
 * with the requests the server recorded. Several tests route the same method and path a second
 * time to change the reply between loads; they rely on the later route being the one that answers.
 * The fixture is rebuilt for every test, and the shared ToastCenter's hide delay is stretched in
 * init and restored in cleanup.
 */
#include "OrderServer.h"
#include "TestRegistry.h"

#include "Core/ToastCenter.h"
#include "Features/Orders/OrderDetailModel.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;
using Action = OrderDetailText::Action;

namespace {

// Builds a reply with success false and the given message. The status defaults to 200, so a
// refusal can arrive under an OK HTTP status as well as under the 404, 500 and 504 used below.
FakeServer::Response refused(const QString &message, int status = 200)
{
    return FakeServer::Response::json(QJsonObject{{u"success"_s, false}, {u"message"_s, message}}, status);
}

} // namespace

// The order pane's state against the fake server: loading, the account
// name, card-key states, actions and their reloads, opening the chat.
class TestOrderDetailModel : public QObject
{
    Q_OBJECT

private:
    // Replaced in every init; it owns the fake server and the timeout probe that the tests read
    // through f->probe.
    std::unique_ptr<Fixture> f;
    // Built by make in each test; cleanup resets it before the fixture, so the model is gone
    // before the server it talks to.
    std::unique_ptr<OrderDetailModel> model;

    // Only constructs the model. Every route in this file is keyed on the default number 4001 (for
    // example kDetail + "4001"). A fresh model already reports loading() before any load has been
    // awaited.
    void make(const QString &number = u"4001"_s)
    {
        model = std::make_unique<OrderDetailModel>(number);
    }
    // Starts a load and blocks until its task ends. The refresh flag reaches the server as the
    // refresh query value, "false" or "true".
    void loadNow(bool refresh = false) { awaitTask(model->load(refresh)); }
    // Counts the recorded requests with exactly this method and path; the tests use it to prove
    // that a request was sent once, again, or never.
    qsizetype count(const QString &method, const QString &path) const
    {
        return f->server.requestsTo(method, path).size();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startFixture(f));
        // Keeps toasts from hiding while a test runs, so ToastCenter::shared().message() can still
        // be read after awaited work.
        ToastCenter::shared().setHideDelayMs(60000);
    }
    void cleanup()
    {
        model.reset();
        f.reset();
        // ToastCenter is shared across tests, so the stretched delay has to be put back for
        // whatever runs next.
        ToastCenter::shared().setHideDelayMs(ToastCenter::kHideDelayMs);
    }

    void loadsOrderNameAndCardStates()
    {
        OrderServer::serve(f->server);
        make();
        QVERIFY(model->loading()); // the first frame shows the spinner
        loadNow();
        QVERIFY(!model->loading());
        QVERIFY(model->order());
        QCOMPARE(model->order()->orderId, u"4001"_s);
        QCOMPARE(model->accountName(), u"主号"_s);
        QCOMPARE(model->cardStatus().size(), 3);
        QVERIFY(!model->cardStatusLoading());
        QVERIFY(!model->alert());
        // On the first plain load, the detail request carries refresh=false.
        const auto detail = f->server.requestsTo(u"GET"_s, OrderServer::kDetail + u"4001"_s);
        QCOMPARE(detail.first().queryValue(u"refresh"_s), u"false"_s);
        // The account lookup is filtered by the order's account id, acc1.
        QCOMPARE(f->server.requestsTo(u"GET"_s, OrderServer::kAccounts).first().queryValue(u"account_id"_s),
                 u"acc1"_s);
        // Found once, the name is not asked for again; the refresh flag goes out.
        loadNow(true);
        QCOMPARE(count(u"GET"_s, OrderServer::kAccounts), 1);
        QCOMPARE(f->server.requestsTo(u"GET"_s, OrderServer::kDetail + u"4001"_s).last().queryValue(u"refresh"_s),
                 u"true"_s);
    }

    void orderNumberIsOneSegment()
    {
        // Answers any GET under /api/v1/, so whatever path the model builds is served and
        // recorded.
        f->server.routePrefix(u"GET"_s, u"/api/v1/"_s, FakeServer::Response::json(QJsonObject{{u"success"_s, true}}));
        make(u"40/01?x#y"_s);
        loadNow();
        // The slash, question mark and hash come out as %2F, %3F and %23. The number therefore
        // stays a single path segment and cannot split the path or start a query or fragment.
        QCOMPARE(f->server.requests().first().rawPath, u"/api/v1/orders/40%2F01%3Fx%23y"_s);
    }

    void failedFirstLoadAlertsAndShowsNoOrder()
    {
        // The first load is refused with 404 and a message.
        f->server.route(u"GET"_s, OrderServer::kDetail + u"4001"_s, refused(u"订单不存在"_s, 404));
        make();
        loadNow();
        // With no earlier order, nothing is left to show; the failure surfaces only as the alert.
        QVERIFY(!model->order());
        QVERIFY(!model->loading());
        QVERIFY(model->alert());
        QCOMPARE(model->alert()->title, u"加载失败"_s);
        QVERIFY(!model->alert()->message.isEmpty());
    }

    void failedRefreshKeepsTheOrder()
    {
        OrderServer::serve(f->server);
        make();
        loadNow();
        // Only the refresh is dropped; the first load succeeded.
        f->server.route(u"GET"_s, OrderServer::kDetail + u"4001"_s, FakeServer::Response::dropped());
        loadNow(true);
        // Title, account name and card states all come from the first load, while the alert still
        // reports the failed refresh.
        QVERIFY(model->order());
        QCOMPARE(model->order()->itemTitle, u"AirPods Pro 二代 全新未拆"_s);
        QCOMPARE(model->accountName(), u"主号"_s);
        QCOMPARE(model->cardStatus().size(), 3);
        QCOMPARE(model->alert()->title, u"加载失败"_s);
    }

    void answerWithoutOrderIsNoAlert()
    {
        // success true but no order in the reply: the model treats this as "no order", not as a
        // failure.
        f->server.route(u"GET"_s, OrderServer::kDetail + u"4001"_s,
                        FakeServer::Response::json(QJsonObject{{u"success"_s, true}}));
        make();
        loadNow();
        QVERIFY(!model->order());
        QVERIFY(!model->alert());
        QVERIFY(!model->loading());
        // Without an order, no card-state query is made.
        QCOMPARE(count(u"GET"_s, OrderServer::kOrderCards + u"4001"_s), 0);
    }

    void emptyAccountIdIsNotLookedUp()
    {
        // Serves the default order with cookie_id emptied. An empty account id means no accounts
        // request is made and the name stays empty.
        OrderServer::serve(f->server, with(OrderServer::order(), u"cookie_id"_s, QString()));
        make();
        loadNow();
        QVERIFY(model->order());
        QCOMPARE(count(u"GET"_s, OrderServer::kAccounts), 0);
        QCOMPARE(model->accountName(), QString());
    }

    // Each row gives the lookup reply, the expected name and the lookup count after two loads. A
    // count of 1 means a found name is kept. A count of 2 means an empty result or a failure is
    // asked again on the next load. The acc10 row shows that acc1 must match exactly, not as a
    // prefix.
    void accountName_data()
    {
        QTest::addColumn<FakeServer::Response>("reply");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lookupsAfterTwoLoads");
        QTest::newRow("remark") << OrderServer::account(u"acc1"_s, u"主号"_s) << u"主号"_s << 1;
        QTest::newRow("empty remark: the id") << OrderServer::account(u"acc1"_s, QString()) << u"acc1"_s << 1;
        QTest::newRow("another account only: none, asked again")
            << OrderServer::account(u"acc10"_s, u"别的号"_s) << QString() << 2;
        QTest::newRow("failed lookup: silent, asked again") << refused(u"服务忙"_s, 500) << QString() << 2;
    }
    void accountName()
    {
        QFETCH(FakeServer::Response, reply);
        QFETCH(QString, name);
        QFETCH(int, lookupsAfterTwoLoads);
        OrderServer::serve(f->server);
        // Replaces the accounts reply set up by serve with this row's reply.
        f->server.route(u"GET"_s, OrderServer::kAccounts, reply);
        make();
        loadNow();
        QCOMPARE(model->accountName(), name);
        // Whatever the lookup answers, it never raises an alert.
        QVERIFY(!model->alert());
        loadNow();
        QCOMPARE(count(u"GET"_s, OrderServer::kAccounts), lookupsAfterTwoLoads);
    }

    // Both rows, an empty delivery content and the no-logistics text, must skip the card-state
    // query.
    void cardQuerySkips_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("no content") << QString();
        QTest::newRow("no logistics") << u"无物流发货"_s;
    }
    void cardQuerySkips()
    {
        QFETCH(QString, content);
        OrderServer::serve(f->server, with(OrderServer::order(), u"delivery_content"_s, content));
        make();
        loadNow();
        QCOMPARE(count(u"GET"_s, OrderServer::kOrderCards + u"4001"_s), 0);
        QVERIFY(model->cardStatus().isEmpty());
        QVERIFY(!model->cardStatusLoading());
    }

    void cardStatesJoinEntriesAndKeepOnFailure()
    {
        OrderServer::serve(f->server);
        // Two entries: 4001 holds card A, and an entry keyed "other" holds B and C.
        const QJsonArray two{QJsonObject{{u"order_no"_s, u"4001"_s},
                                         {u"cards"_s, QJsonArray{OrderServer::card(u"A"_s, u"used"_s, u"已使用"_s)}}},
                             QJsonObject{{u"order_no"_s, u"other"_s},
                                         {u"cards"_s, QJsonArray{OrderServer::card(u"B"_s, u"in_use"_s, u"使用中"_s),
                                                                 OrderServer::card(u"C"_s, u"x"_s, QString())}}}};
        f->server.route(u"GET"_s, OrderServer::kOrderCards + u"4001"_s, OrderServer::cards(two));
        make();
        loadNow();
        QStringList codes;
        for (const CardStatusItem &c : model->cardStatus())
            codes.append(c.code);
        // All three codes come back in reply order, so the entries are joined whatever their
        // order_no.
        QCOMPARE(codes, QStringList({u"A"_s, u"B"_s, u"C"_s}));
        // Not configured, or failed: what is shown stays.
        f->server.route(u"GET"_s, OrderServer::kOrderCards + u"4001"_s, OrderServer::cards({}, false));
        // The second argument false stands for the "not configured" reply described in the comment
        // above.
        loadNow();
        QCOMPARE(model->cardStatus().size(), 3);
        // A 500 refusal also keeps the list and raises no alert.
        f->server.route(u"GET"_s, OrderServer::kOrderCards + u"4001"_s, refused(u"x"_s, 500));
        loadNow();
        QCOMPARE(model->cardStatus().size(), 3);
        QVERIFY(!model->alert());
        // Configured with no entries empties the list.
        f->server.route(u"GET"_s, OrderServer::kOrderCards + u"4001"_s, OrderServer::cards({}));
        // A configured reply with no entries is the only case shown that clears a filled list.
        loadNow();
        QVERIFY(model->cardStatus().isEmpty());
    }

    // "Not configured" shows nothing on a fresh pane even though the reply carries three cards.
    void notConfiguredOnAFreshPaneShowsNothing()
    {
        OrderServer::serve(f->server);
        f->server.route(u"GET"_s, OrderServer::kOrderCards + u"4001"_s,
                        OrderServer::cards(OrderServer::threeCards(), false));
        make();
        loadNow();
        QVERIFY(model->cardStatus().isEmpty());
    }

    // For each action, a row gives the order status served, the endpoint, the exact JSON body, the
    // request timeout the probe sees and whether the confirmation is destructive. Resend shares
    // the manual-delivery endpoint and adds resend_card true. No-logistics alone gets 600000 ms,
    // against 120000 ms for the others.
    void actions_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<bool>("destructive");
        QTest::newRow("manual delivery") << u"paid"_s << Action::ManualDelivery << u"/api/v1/orders/manual-delivery"_s
                                         << QByteArray(R"({"order_no":"4001"})") << 120000 << false;
        QTest::newRow("no logistics") << u"paid"_s << Action::NoLogisticsDelivery
                                      << u"/api/v1/orders/no-logistics-delivery"_s
                                      << QByteArray(R"({"order_no":"4001"})") << 600000 << false;
        QTest::newRow("resend on a finished order") << u"completed"_s << Action::ResendCard
                                                    << u"/api/v1/orders/manual-delivery"_s
                                                    << QByteArray(R"({"order_no":"4001","resend_card":true})")
                                                    << 120000 << false;
        QTest::newRow("cancel") << u"pending_payment"_s << Action::Cancel << u"/api/v1/orders/cancel"_s
                                << QByteArray(R"({"order_no":"4001"})") << 120000 << true;
    }
    void actions()
    {
        QFETCH(QString, status);
        QFETCH(Action, action);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, timeout);
        QFETCH(bool, destructive);
        OrderServer::serve(f->server, with(OrderServer::order(), u"status"_s, status));
        f->server.route(u"POST"_s, path, OrderServer::ok({{u"message"_s, u"已处理"_s}}));
        make();
        loadNow();
        // Taken after the first load, so the check at the end can prove exactly one reload.
        const qsizetype loadsBefore = count(u"GET"_s, OrderServer::kDetail + u"4001"_s);
        // ask only opens a confirmation; the POST waits for confirmPending.
        model->ask(action);
        QVERIFY(model->confirm());
        QCOMPARE(model->confirm()->destructive, destructive);
        QCOMPARE(model->confirm()->title, OrderDetailText::actionTitle(action));
        QCOMPARE(model->confirm()->orderNo, u"4001"_s);
        QCOMPARE(count(u"POST"_s, path), 0); // nothing sent before the confirmation
        awaitTask(model->confirmPending());
        QVERIFY(!model->confirm());
        const auto posts = f->server.requestsTo(u"POST"_s, path);
        QCOMPARE(posts.size(), 1);
        // Bodies are compared as parsed JSON, so key order and spacing do not matter.
        QCOMPARE(parseJson(posts.first().body), parseJson(body));
        // The last probe entry for the path wins. If none matches, -1 stays and the comparison
        // fails.
        int seen = -1;
        for (const TimeoutProbe::Entry &e : f->probe->entries()) {
            if (e.path == path)
                seen = e.timeoutMs;
        }
        QCOMPARE(seen, timeout);
        QCOMPARE(model->alert()->title, u"操作成功"_s);
        QCOMPARE(model->alert()->message, u"已处理"_s);
        QCOMPARE(count(u"GET"_s, OrderServer::kDetail + u"4001"_s), loadsBefore + 1); // reloaded
        QVERIFY(!model->busy());
    }

    // A dismissed confirmation makes confirmPending send nothing and leaves no alert.
    void dismissedConfirmationSendsNothing()
    {
        OrderServer::serve(f->server);
        make();
        loadNow();
        model->ask(Action::Cancel);
        model->dismissConfirm();
        awaitTask(model->confirmPending());
        QCOMPARE(f->server.requestsTo(u"POST"_s, u"/api/v1/orders/cancel"_s).size(), 0);
        QVERIFY(!model->alert());
    }

    void refusedActionStillReloads()
    {
        OrderServer::serve(f->server);
        f->server.route(u"POST"_s, u"/api/v1/orders/cancel"_s, FakeServer::Response::json(QJsonObject{{u"success"_s, false}}));
        make();
        loadNow();
        // perform is called directly, skipping ask and the confirmation step.
        awaitTask(model->perform({QUuid::createUuid(), Action::Cancel, u"4001"_s, u"取消订单"_s, QString(), true}));
        // The refusal carries no message, so the alert's title and message are both the failure
        // title.
        QCOMPARE(model->alert()->title, u"操作失败"_s);
        QCOMPARE(model->alert()->message, u"操作失败"_s);
        // Two detail GETs, the first load and the reload after the action: a refusal still
        // reloads.
        QCOMPARE(count(u"GET"_s, OrderServer::kDetail + u"4001"_s), 2);
    }

    // One row has the action succeed and one has it refused. In both, the reload fails afterwards.
    void failedReloadKeepsTheOutcomeAndToasts_data()
    {
        QTest::addColumn<FakeServer::Response>("actionReply");
        QTest::addColumn<QString>("title");
        QTest::newRow("success") << OrderServer::ok({{u"message"_s, u"发货成功"_s}}) << u"操作成功"_s;
        QTest::newRow("refusal") << refused(u"库存不足"_s) << u"操作失败"_s;
    }
    void failedReloadKeepsTheOutcomeAndToasts()
    {
        QFETCH(FakeServer::Response, actionReply);
        QFETCH(QString, title);
        OrderServer::serve(f->server);
        f->server.route(u"POST"_s, u"/api/v1/orders/manual-delivery"_s, actionReply);
        make();
        loadNow();
        // Set after the first load, so only the reload after the action is refused, with 504.
        f->server.route(u"GET"_s, OrderServer::kDetail + u"4001"_s, refused(u"网关超时"_s, 504));
        model->ask(Action::ManualDelivery);
        awaitTask(model->confirmPending());
        QVERIFY(model->alert());
        QCOMPARE(model->alert()->title, title); // the outcome is not replaced by "加载失败"
        // The reload's failure goes to the toast, prefixed by the refresh-failed text.
        QVERIFY(ToastCenter::shared().message());
        QVERIFY2(ToastCenter::shared().message()->startsWith(u"订单刷新失败："_s),
                 qPrintable(*ToastCenter::shared().message()));
        QVERIFY(model->order()); // the order shown before stays
        QVERIFY(!model->busy());
    }

    void slowRefreshOvertakenByAnActionsReload()
    {
        OrderServer::serve(f->server);
        f->server.route(u"POST"_s, u"/api/v1/orders/manual-delivery"_s, OrderServer::ok({{u"message"_s, u"ok"_s}}));
        make();
        loadNow();
        const QString path = OrderServer::kDetail + u"4001"_s;
        // The refresh is answered late with the old state …
        FakeServer::Response slow = OrderServer::detail(OrderServer::order());
        slow.after(1500);
        f->server.route(u"GET"_s, path, slow);
        model->load(true);
        // Waits until the slow request has reached the server before the route changes.
        QTRY_COMPARE(count(u"GET"_s, path), 2);
        // … while the action's reload answers at once with the shipped order.
        f->server.route(u"GET"_s, path, OrderServer::detail(with(OrderServer::order(), u"status"_s, u"shipped"_s)));
        awaitTask(model->perform({QUuid::createUuid(), Action::ManualDelivery, u"4001"_s, u"手动发货"_s, {}, false}));
        QCOMPARE(model->order()->status, u"shipped"_s);
        QVERIFY(!model->loading());
        // The late answer arrives and is dropped.
        auto finished = [this, path] {
            int n = 0;
            for (const TimeoutProbe::Entry &e : f->probe->entries())
                n += e.path == path ? 1 : 0;
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(finished(), 3, 10000);
        // Lets the late reply be delivered to the model before the checks that it changed nothing.
        QCoreApplication::processEvents();
        QCOMPARE(model->order()->status, u"shipped"_s);
        QVERIFY(!model->loading());
        // The action's success alert may or may not still be up; any other alert fails.
        QVERIFY(!model->alert() || model->alert()->title == u"操作成功"_s);
    }

    // Each row gives the order's chat id, the reply to the chat POST, the opener's arguments
    // joined with |, the expected POST count, and the alert as title|message. The present-id row
    // routes a refusal to show that the POST is never made.
    void openChat_data()
    {
        QTest::addColumn<QString>("chatId");
        QTest::addColumn<FakeServer::Response>("reply");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("alert");
        QTest::newRow("chat id present: no request") << u"c55"_s << refused(u"x"_s) << u"acc1|c55|b77|小明"_s << 0
                                                     << QString();
        QTest::newRow("absent: asked")
            << QString() << OrderServer::ok({{u"data"_s, QJsonObject{{u"chat_id"_s, u"c99@goofish"_s}}}})
            << u"acc1|c99@goofish|b77|小明"_s << 1 << QString();
        QTest::newRow("refusal") << QString() << refused(u"买家已注销"_s) << QString() << 1 << u"无法打开对话|买家已注销"_s;
        QTest::newRow("refusal without message")
            << QString() << FakeServer::Response::json(QJsonObject{{u"success"_s, false}}) << QString() << 1
            << u"无法打开对话|无法获取会话"_s;
    }
    void openChat()
    {
        QFETCH(QString, chatId);
        QFETCH(FakeServer::Response, reply);
        QFETCH(QString, opened);
        QFETCH(int, requests);
        QFETCH(QString, alert);
        OrderServer::serve(f->server, with(OrderServer::order(), u"chat_id"_s, chatId));
        f->server.route(u"POST"_s, u"/api/v1/orders/4001/chat"_s, reply);
        make();
        QString seen;
        // Set before the load. An empty seen afterwards means the opener was never called.
        model->setChatOpener([&seen](const QString &a, const QString &c, const QString &b, const QString &n) {
            seen = QStringList{a, c, b, n}.join(u'|');
        });
        loadNow();
        awaitTask(model->openChatWithBuyer());
        QCOMPARE(seen, opened);
        QCOMPARE(count(u"POST"_s, u"/api/v1/orders/4001/chat"_s), requests);
        // Flattens the alert to title|message, or an empty string when there is none, so one
        // column covers both cases.
        QCOMPARE(model->alert() ? model->alert()->title + u'|' + model->alert()->message : QString(), alert);
        // The opening flag is cleared on every path, including refusals.
        QVERIFY(!model->openingChat());
    }

    void cardManagerTakesTheCardTab()
    {
        make();
        int calls = 0;
        QSignalSpy changed(model.get(), &OrderDetailModel::changed);
        // Without a card manager, tab 2 is simply taken.
        model->setTab(2);
        QCOMPARE(model->tab(), 2);
        model->setCardManager([&calls] { ++calls; });
        // With a card manager set, tab 3 calls it once and the model falls back to tab 0, not to
        // the earlier 2.
        model->setTab(3);
        QCOMPARE(calls, 1);
        QCOMPARE(model->tab(), 0);
        // Clearing the manager with an empty function makes tab 3 selectable again.
        model->setCardManager({});
        model->setTab(3);
        QCOMPARE(model->tab(), 3);
        model->setTab(7); // out of range: ignored
        QCOMPARE(model->tab(), 3);
    }
};

VELMORA_TEST(TestOrderDetailModel)
#include "tst_orderdetailmodel.moc"
