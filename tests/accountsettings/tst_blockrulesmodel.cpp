/*
 * Tests the delivery-block rules model without a view, using the fake server and the shared rules
 * fixture (serve, twoRulesAndAnUnknownOne, kRules, kItems). A load asks for the rule list and the
 * account's items at the same time. A failed item list is ignored, but a failed rule list blocks
 * saving until a later load succeeds. Edits go through setters that clamp numbers and link
 * auto-close to only-card, and a save checks reason lengths before sending every rule in load
 * order. savedRules reads back the rules array from the last PUT body so each test can compare
 * what was sent.
 */
#include "AccountSettingsFixture.h"
#include "BlockRulesFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/Accounts/DeliveryBlockRulesModel.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace BlockRulesFixture;

// The delivery-block rules model against the fake server: the load, the
// edits and what a save sends.
class TestBlockRulesModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<AccountSettingsFixture> f;

    // Serves the fixture's rules together with its items and waits for the load to finish, so the
    // returned model is already loaded.
    std::unique_ptr<DeliveryBlockRulesModel> loaded(const QJsonArray &rules)
    {
        serve(*f, rules);
        auto model = std::make_unique<DeliveryBlockRulesModel>(u"shop-1"_s, u"主店"_s);
        awaitTask(model->load());
        return model;
    }

    // Gives an empty array when no PUT was sent, so a missing save fails the size checks instead
    // of crashing.
    QJsonArray savedRules() const
    {
        const QList<QJsonObject> bodies = f->bodies("PUT", kRules);
        return bodies.isEmpty() ? QJsonArray() : bodies.last().value("rules").toArray();
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<AccountSettingsFixture>();
        QVERIFY(f->start());
    }
    void cleanup() { f.reset(); }

    void noticeNamesTheAccount()
    {
        DeliveryBlockRulesModel model(u"shop-1"_s, u"主店"_s);
        // The account name comes first, then an ideographic space, then the fixed rule-order text.
        QCOMPARE(model.notice(), u"账号：主店\u3000按优先级顺序执行规则，首条命中即拦截"_s);
    }

    void loadKeepsTheServersOrderAndReadsTheItems()
    {
        // The fixture's third rule has an unknown code. It is still kept, in the position the
        // server gave it.
        auto model = loaded(twoRulesAndAnUnknownOne());
        QVERIFY(model->isLoaded());
        QVERIFY(model->canSave());
        QCOMPARE(model->rules().size(), 3);
        QCOMPARE(model->rules().at(0).code, u"buyer_credit_zero"_s);
        QCOMPARE(model->rules().at(2).code, u"night_order"_s);
        QCOMPARE(model->items().size(), 3);
        // Item prices are kept as strings, so 88.5 arrives as "88.5".
        QCOMPARE(model->items().at(1).price, u"88.5"_s);
        QVERIFY(!model->alert());
        QVERIFY(!model->showsEmpty());
    }

    // Both requests leave before either answers.
    void rulesAndItemsAreAskedTogether()
    {
        serve(*f, twoRulesAndAnUnknownOne());
        // This route replaces the rules route that serve set up, adding a delay of 1500 ms to the
        // answer.
        f->server.route("GET", kRules,
                        FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonArray{}}}).after(1500));
        DeliveryBlockRulesModel model(u"shop-1"_s, u"主店"_s);
        QCoro::Task<void> task = model.load();
        // The items request is seen while the rules answer is still delayed, so the two requests
        // do not wait on each other.
        QTRY_COMPARE(f->server.requestCount(kItems), 1);
        QTRY_COMPARE(f->server.requestCount(kRules), 1);
        QVERIFY(model.isLoading());
        awaitTask(std::move(task));
        QVERIFY(model.isLoaded());
        // The delayed answer holds an empty list, so the model shows its empty state.
        QVERIFY(model.showsEmpty());
    }

    void failedItemsAreSilent()
    {
        serve(*f, twoRulesAndAnUnknownOne());
        // A refused item list leaves the rules loaded and the items empty, and raises no alert.
        f->server.route("GET", kItems, AccountSettingsFixture::refused(u"商品服务不可用"_s));
        DeliveryBlockRulesModel model(u"shop-1"_s, u"主店"_s);
        awaitTask(model.load());
        QVERIFY(model.isLoaded());
        QCOMPARE(model.rules().size(), 3);
        QVERIFY(model.items().isEmpty());
        QVERIFY(!model.alert());
    }

    // No rule list, no save: a save would send an empty list over the
    // account's rules.
    void failedLoadKeepsSaveOffUntilARetryLoads()
    {
        serve(*f, twoRulesAndAnUnknownOne());
        f->server.route("GET", kRules, AccountSettingsFixture::refused(u"规则服务忙"_s));
        DeliveryBlockRulesModel model(u"shop-1"_s, u"主店"_s);
        awaitTask(model.load());
        // A refused rule list puts the server's message into the load-failure alert.
        QCOMPARE(model.loadState(), AccountSettingsPageModel::LoadState::Failed);
        QCOMPARE(model.alert()->title, u"加载失败"_s);
        QCOMPARE(model.alert()->message, u"规则服务忙"_s);
        QVERIFY(!model.canSave());
        // This save is a no-op: the model sends nothing while canSave is false.
        awaitTask(model.save());
        QCOMPARE(f->server.requestsTo("PUT", kRules).size(), 0);

        f->server.route("GET", kRules, FakeServer::Response::json(QJsonObject{
                                           {"success", true}, {"data", twoRulesAndAnUnknownOne()}}));
        // The same model loads again after the route is fixed, and after that a save goes out.
        awaitTask(model.load());
        QVERIFY(model.canSave());
        awaitTask(model.save());
        QCOMPARE(savedRules().size(), 3);
    }

    void autoCloseOffClearsOnlyCard()
    {
        auto model = loaded(twoRulesAndAnUnknownOne());
        // Rule 0 has auto-close turned on first, so only-card can be set on it.
        model->setAutoClose(0, true);
        model->setOnlyCard(0, true);
        QVERIFY(model->rules().at(0).onlyCard);
        // Turning auto-close off clears only-card, and turning it back on does not bring only-card
        // back.
        model->setAutoClose(0, false);
        QVERIFY(!model->rules().at(0).onlyCard);
        model->setAutoClose(0, true);
        QVERIFY(!model->rules().at(0).onlyCard); // stays off when closing comes back

        // A rule that arrives with onlyCard but without closing: turning the
        // (already off) switch off still clears it, and the save sends false.
        model->setOnlyCard(2, true);
        model->setEnabled(2, true);
        awaitTask(model->save());
        // The default of true means that a missing key would also fail the check, so this proves
        // false is sent explicitly.
        QCOMPARE(savedRules().at(2).toObject().value("only_card_after_close").toBool(true), false);
        model->setAutoClose(2, false);
        QVERIFY(!model->rules().at(2).onlyCard);
    }

    // The threshold on rule 0 is held to 0..100, and the minimum count on rule 1 to 1..100. For
    // example, 150 is stored as 100 and 0 as 1.
    void settingsAreClamped_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<qint64>("typed");
        QTest::addColumn<qint64>("stored");
        QTest::newRow("threshold 150") << 0 << qint64(150) << qint64(100);
        QTest::newRow("threshold -3") << 0 << qint64(-3) << qint64(0);
        QTest::newRow("threshold 7") << 0 << qint64(7) << qint64(7);
        QTest::newRow("min count 0") << 1 << qint64(0) << qint64(1);
        QTest::newRow("min count 101") << 1 << qint64(101) << qint64(100);
    }
    void settingsAreClamped()
    {
        QFETCH(int, rule);
        QFETCH(qint64, typed);
        QFETCH(qint64, stored);
        auto model = loaded(twoRulesAndAnUnknownOne());
        if (rule == 0) {
            model->setThreshold(rule, typed);
            QCOMPARE(model->rules().at(rule).threshold(), stored);
        } else {
            model->setMinCount(rule, typed);
            QCOMPARE(model->rules().at(rule).minCount(), stored);
        }
    }

    // The reason limit counts what the user sees and applies to enabled
    // rules only; the first offending rule in list order is named.
    void reasonLimit_data()
    {
        QTest::addColumn<QList<bool>>("enabled");
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<QString>("emoji"); // what one character is
        QTest::addColumn<QString>("refused"); // the named rule; empty: saved
        const QString name0 = u"零信用买家"_s;
        const QString name1 = u"未确认收货"_s;
        QTest::newRow("500 saves") << QList<bool>{true, true, false} << QList<int>{500, 0, 0} << u"字"_s << QString();
        QTest::newRow("501 refused") << QList<bool>{true, true, false} << QList<int>{10, 501, 0} << u"字"_s << name1;
        // Both rules are over the limit, and only rule 0 is named, because it comes first.
        QTest::newRow("first offender named") << QList<bool>{true, true, false} << QList<int>{501, 900, 0}
                                              << u"字"_s << name0;
        QTest::newRow("disabled with 600 saves") << QList<bool>{false, true, false} << QList<int>{600, 3, 0}
                                                 << u"字"_s << QString();
        QTest::newRow("500 emoji are 500 characters") << QList<bool>{true, true, false} << QList<int>{500, 0, 0}
                                                      << u"👍🏽"_s << QString();
        QTest::newRow("501 emoji") << QList<bool>{true, true, false} << QList<int>{501, 0, 0} << u"👍🏽"_s << name0;
    }
    void reasonLimit()
    {
        QFETCH(QList<bool>, enabled);
        QFETCH(QList<int>, lengths);
        QFETCH(QString, emoji);
        QFETCH(QString, refused);
        auto model = loaded(twoRulesAndAnUnknownOne());
        for (int i = 0; i < 3; ++i) {
            model->setEnabled(i, enabled.at(i));
            model->setReason(i, emoji.repeated(lengths.at(i)));
        }
        awaitTask(model->save());
        if (!refused.isEmpty()) {
            QCOMPARE(model->alert()->title, u"原因过长"_s);
            QCOMPARE(model->alert()->message, u"规则「"_s + refused + u"」的禁止发货原因不能超过 500 字"_s);
            QCOMPARE(f->server.requestsTo("PUT", kRules).size(), 0);
            return;
        }
        QCOMPARE(model->alert()->title, u"已保存"_s);
        QCOMPARE(model->alert()->message, u"禁止发货规则已保存"_s);
        const QJsonArray sent = savedRules();
        QCOMPARE(sent.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QJsonValue reason = sent.at(i).toObject().value("block_reason");
            // A disabled rule, or an empty reason, is sent as null rather than as its text.
            if (!enabled.at(i) || lengths.at(i) == 0)
                QVERIFY2(reason.isNull(), qPrintable(QString::number(i)));
            else
                QCOMPARE(reason.toString(), emoji.repeated(lengths.at(i)));
        }
        // The page keeps what the operator typed; nothing is reloaded.
        QCOMPARE(model->rules().at(0).reason, emoji.repeated(lengths.at(0)));
        // Exactly two requests went to the rules path, so the save did not trigger a reload.
        QCOMPARE(f->server.requestCount(kRules), 2); // the GET and the PUT
    }

    // What a save sends: every rule in load order, the unknown one's config
    // unchanged, the default config of an empty one sent as its config.
    void saveBody()
    {
        auto model = loaded(twoRulesAndAnUnknownOne());
        // Rule 1 switches to the whole-account scope, and its excluded list is replaced by one id.
        model->setSameItemOnly(1, false);
        model->setExcluded(1, {u"661002"_s});
        awaitTask(model->save());
        const QJsonArray sent = savedRules();
        QCOMPARE(sent.size(), 3);
        // Priorities are numbered from 1 in load order, and rule 0's threshold is sent inside its
        // config object.
        QCOMPARE(sent.at(0).toObject(),
                 (QJsonObject{{"rule_code", "buyer_credit_zero"}, {"enabled", true}, {"priority", 1},
                              {"block_reason", u"您的账号暂无评价，请联系客服人工发货"_s}, {"auto_close_order", false},
                              {"only_card_after_close", false}, {"excluded_item_ids", QJsonArray{}},
                              {"config", QJsonObject{{"threshold", 0}}}}));
        QCOMPARE(sent.at(1).toObject().value("config").toObject(),
                 (QJsonObject{{"min_count", 2}, {"same_item_only", false}}));
        QCOMPARE(sent.at(1).toObject().value("excluded_item_ids").toArray(), QJsonArray{"661002"});
        // Rule 1's auto-close comes from the server unchanged, since it was not edited.
        QCOMPARE(sent.at(1).toObject().value("auto_close_order").toBool(), true);
        // The unknown rule's from and to config is passed back as loaded, and its reason is null
        // because the rule is disabled.
        QCOMPARE(sent.at(2).toObject(),
                 (QJsonObject{{"rule_code", "night_order"}, {"enabled", false}, {"priority", 3},
                              {"block_reason", QJsonValue::Null}, {"auto_close_order", false},
                              {"only_card_after_close", false}, {"excluded_item_ids", QJsonArray{}},
                              {"config", QJsonObject{{"from", "01:00"}, {"to", "06:00"}}}}));
    }

    // A non-empty server message is shown as is. An empty or absent message falls back to the
    // generic save-failure text.
    void failedSave_data()
    {
        QTest::addColumn<QJsonValue>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("server message") << QJsonValue(u"规则校验失败"_s) << u"规则校验失败"_s;
        QTest::newRow("empty message") << QJsonValue(u""_s) << u"保存失败"_s;
        QTest::newRow("no message") << QJsonValue() << u"保存失败"_s;
    }
    void failedSave()
    {
        QFETCH(QJsonValue, message);
        QFETCH(QString, shown);
        auto model = loaded(twoRulesAndAnUnknownOne());
        QJsonObject refusal{{"success", false}};
        // QJsonValue() is null, so the no-message row omits the key entirely. The empty-string row
        // still inserts it.
        if (!message.isUndefined() && !message.isNull())
            refusal.insert("message", message);
        f->server.route("PUT", kRules, FakeServer::Response::json(refusal));
        model->setReason(0, u"改过的原因"_s);
        awaitTask(model->save());
        QCOMPARE(model->alert()->title, u"保存失败"_s);
        QCOMPARE(model->alert()->message, shown);
        // After a failed save, saving has stopped, a new save is possible and the edited reason is
        // kept.
        QVERIFY(!model->isSaving());
        QVERIFY(model->canSave());
        QCOMPARE(model->rules().at(0).reason, u"改过的原因"_s);
    }

    void excludedButtonTitle_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("title");
        QTest::newRow("none") << QStringList() << u"选择商品"_s;
        // The button text includes the count of excluded ids, 2 here.
        QTest::newRow("two") << QStringList{u"1"_s, u"2"_s} << u"已选 2 个，修改"_s;
    }
    void excludedButtonTitle()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, title);
        BlockRule rule;
        rule.excluded = ids;
        QCOMPARE(DeliveryBlockRulesModel::excludedButtonTitle(rule), title);
    }

    // Only the has-order, global has-order and unconfirmed codes have scope texts. The global
    // variant refers to every account of the same user. Other codes, known or not, get empty
    // strings for all three.
    void scopeTexts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("all");
        QTest::addColumn<QString>("sameItem");
        QTest::addColumn<QString>("whole");
        QTest::newRow("has order") << u"buyer_has_order"_s << u"整个账户"_s
                                   << u"仅当买家在同一商品下有其他订单时拦截"_s << u"买家在该卖家下有任何其他订单时拦截"_s;
        QTest::newRow("has order, every account")
            << u"buyer_has_order_global"_s << u"同用户全部账号"_s
            << u"仅当买家在同用户名下任一账号的同一商品下有其他订单时拦截"_s << u"买家在同用户名下任一账号有任何其他订单时拦截"_s;
        QTest::newRow("unconfirmed") << u"buyer_unconfirmed"_s << u"整个账户"_s
                                     << u"仅当买家在同一商品下有未确认收货订单时拦截"_s
                                     << u"买家在该卖家下有任何未确认收货订单时拦截"_s;
        QTest::newRow("credit has none") << u"buyer_credit_zero"_s << QString() << QString() << QString();
        QTest::newRow("unknown has none") << u"night_order"_s << QString() << QString() << QString();
    }
    void scopeTexts()
    {
        QFETCH(QString, code);
        QFETCH(QString, all);
        QFETCH(QString, sameItem);
        QFETCH(QString, whole);
        QCOMPARE(DeliveryBlockRulesModel::scopeAllTitle(code), all);
        QCOMPARE(DeliveryBlockRulesModel::scopeHint(code, true), sameItem);
        QCOMPARE(DeliveryBlockRulesModel::scopeHint(code, false), whole);
    }
};

VELMORA_TEST(TestBlockRulesModel)
#include "tst_blockrulesmodel.moc"
