/*
 * Checks CardKeyDetailModel against the fixture's card-key server, with AppEvents and model
 * signals spied to see what each action announces. Updates post to /cards/update; a reply may
 * replace the card, remove it, or only produce an alert, and a failure keeps the card. A kick
 * posts to /vpn/kick and then refreshes VPN figures through /cards/detail before alerting; start
 * reads the full form through /cards/detail, and channels come from /products. FakeServerGate
 * holds chosen replies so tests can order replies and observe busy and loading states in between.
 * The helpers build the in-use, online key K-1 used as the starting card and wrap an item in a
 * success reply.
 */
#include "CardKeysFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/AppEvents.h"
#include "Core/CardKeys/CardKeyAPI.h"
#include "Features/CardKeys/CardFormEditModel.h"
#include "Features/CardKeys/CardKeyDetailModel.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds the reply JSON for key K-1 with online VPN figures, a note and a channel, letting the
// caller override any field. For example, {{"vpn_state", "offline"}} keeps "offline" and fills the
// other six defaults. The status defaults to "in_use" unless extra names one.
QJsonObject detailOnlineKey(QJsonObject extra = {})
{
    const QJsonObject defaults{{"vpn_state", "online"},      {"vpn_remote_ip", "203.0.113.5"},
                               {"vpn_online_seconds", 125},  {"redeemed_at", "2026-12-01 10:00:00"},
                               {"note", "老客户"},             {"channel_id", "c-hk"},
                               {"channel_name", "香港线路"}};
    // Only keys the caller left out are filled, so every value in extra wins over the defaults.
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        if (!extra.contains(it.key()))
            extra.insert(it.key(), it.value());
    }
    const QString status = extra.value("status").toString(u"in_use"_s);
    return FakeCardKeySystem::card(u"K-1"_s, status, extra);
}

// A success reply carrying the item. Its default message is the one the update tests expect as the
// alert text.
FakeServer::Response detailItem(const QJsonObject &item, const QString &message = u"好了"_s)
{
    return FakeServer::Response::json(QJsonObject{{"success", true}, {"message", message}, {"item", item}});
}

} // namespace

// The card-key detail's state against the stand-in card-key system: the
// updates, the kick, the VPN refresh, the form read and the channels.
class TestCardKeyDetail : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;

    // The model's usual starting card. Because it is parsed fresh from the same JSON, comparing
    // model.card() with it checks that the card was left unchanged.
    CardKey onlineKey() const { return CardKey::fromJson(detailOnlineKey()); }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start());
    }
    void cleanup() { f.reset(); }

    // A reply marked deleted makes the model announce the removal with the code, close itself and
    // show no alert; it emits no change. The request carries only the code and the delete action.
    void deletedPostsRemovedWithoutAlert()
    {
        f->cardKeys.routeExternal("POST", "/cards/update",
                                  FakeServer::Response::json(QJsonObject{{"success", true}, {"deleted", true},
                                                                         {"message", "已删除"}}));
        CardKeyDetailModel model(onlineKey());
        QSignalSpy removed(&AppEvents::shared(), &AppEvents::cardKeyRemoved);
        QSignalSpy changed(&AppEvents::shared(), &AppEvents::cardKeyChanged);
        QSignalSpy dismissed(&model, &CardKeyDetailModel::dismissed);
        awaitTask(model.confirmed(CardKeyDetailModel::Confirm::deletion));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(0).toString(), u"K-1"_s);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(dismissed.size(), 1);
        QVERIFY(!model.alert());
        QVERIFY(!model.busy());
        const auto sent = f->cardKeys.externalRequests("POST", "/cards/update");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).json().toObject(), (QJsonObject{{"code", "K-1"}, {"action", "delete"}}));
    }

    // A success reply without an item still shows the done alert with the server's message, but
    // the card stays as it was and no change is announced.
    void updateWithoutKeyPostsNothing()
    {
        f->cardKeys.routeExternal("POST", "/cards/update",
                                  FakeServer::Response::json(QJsonObject{{"success", true}, {"message", "已处理"}}));
        CardKeyDetailModel model(onlineKey());
        QSignalSpy changed(&AppEvents::shared(), &AppEvents::cardKeyChanged);
        awaitTask(model.renew(24));
        QCOMPARE(changed.size(), 0);
        QVERIFY(model.alert());
        QCOMPARE(model.alert()->title, u"完成"_s);
        QCOMPARE(model.alert()->message, u"已处理"_s);
        QCOMPARE(model.card(), onlineKey());
        QCOMPARE(f->cardKeys.externalRequests("POST", "/cards/update").at(0).json().toObject(),
                 (QJsonObject{{"code", "K-1"}, {"action", "renew"}, {"hours", 24}}));
    }

    // After this one freeze, cardKeyChanged carries the merged card, so the list sees the same
    // card the detail shows.
    void updateKeepsShownVPNWhenReplyHasNone()
    {
        // The reply's key has no live figures: those shown stay; the rest is the reply's.
        QJsonObject frozen = FakeCardKeySystem::card(u"K-1"_s, u"disabled"_s, {{"disabled", true}, {"note", "老客户"}});
        f->cardKeys.routeExternal("POST", "/cards/update", detailItem(frozen));
        CardKeyDetailModel model(onlineKey());
        QSignalSpy changed(&AppEvents::shared(), &AppEvents::cardKeyChanged);
        awaitTask(model.confirmed(CardKeyDetailModel::Confirm::freeze));
        QVERIFY(model.card().disabled);
        QCOMPARE(model.card().status, u"disabled"_s);
        QCOMPARE(model.card().vpnState, u"online"_s);
        QCOMPARE(model.card().vpnRemoteIP, u"203.0.113.5"_s);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).value<CardKey>(), model.card());
        QCOMPARE(model.alert()->title, u"完成"_s);
        QCOMPARE(model.alert()->message, u"好了"_s);
    }

    // A failed reply's message is shown as sent, markup and all, the card is kept, and busy
    // clears.
    void failedUpdateKeepsKey()
    {
        f->cardKeys.routeExternal("POST", "/cards/update",
                                  FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "<b>不行</b>"}}, 500));
        CardKeyDetailModel model(onlineKey());
        awaitTask(model.confirmed(CardKeyDetailModel::Confirm::permanent));
        QCOMPARE(model.alert()->title, u"操作失败"_s);
        QCOMPARE(model.alert()->message, u"<b>不行</b>"_s);
        QCOMPARE(model.card(), onlineKey());
        QVERIFY(!model.busy());
    }

    // Products and extra products share one text, and channels have their own; the model picks the
    // text by which action the server refused.
    void unsupportedActionTexts_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::newRow("channel") << u"channel"_s << u"卡密系统版本过低，还不支持在这里切换通道，请先升级卡密系统"_s;
        QTest::newRow("product") << u"product"_s << u"卡密系统版本过低，还不支持在这里设置产品，请先升级卡密系统"_s;
        QTest::newRow("extra") << u"extra_product"_s << u"卡密系统版本过低，还不支持在这里设置产品，请先升级卡密系统"_s;
    }
    // The demo server is installed and told to refuse this one action for the card code it knows.
    void unsupportedActionTexts()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        f->cardKeys.installDemoAndConnect();
        f->cardKeys.setUnsupported({action});
        CardKey card = onlineKey();
        card.code = u"VK-7F3A-21C8-0001"_s;
        CardKeyDetailModel model(card);
        if (action == u"channel")
            awaitTask(model.switchChannel(u"c-jp"_s));
        else
            awaitTask(model.picked(action == u"product" ? CardProductPickMode::main : CardProductPickMode::extra, u"p-week"_s));
        QVERIFY(model.alert());
        QCOMPARE(model.alert()->title, u"操作失败"_s);
        QCOMPARE(model.alert()->message, text);
    }

    // Each row runs one action against the demo server with its parameters and expects the done
    // alert. Three rows also check the card change the demo makes: a channel's name, a form value,
    // or the frozen flag.
    void demoAnswersEveryAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("extra");
        QTest::newRow("renew") << u"renew"_s << QJsonObject{{"hours", 6}};
        QTest::newRow("permanent") << u"permanent"_s << QJsonObject{};
        QTest::newRow("freeze") << u"freeze"_s << QJsonObject{};
        QTest::newRow("unfreeze") << u"unfreeze"_s << QJsonObject{};
        QTest::newRow("note") << u"note"_s << QJsonObject{{"note", "x"}};
        QTest::newRow("channel") << u"channel"_s << QJsonObject{{"channel_id", "c-jp"}};
        QTest::newRow("product") << u"product"_s << QJsonObject{{"product_id", "p-week"}};
        QTest::newRow("extra_product") << u"extra_product"_s << QJsonObject{{"product_id", ""}};
        QTest::newRow("variables") << u"variables"_s << QJsonObject{{"values", QJsonObject{{"email", "a@b.c"}}}};
    }
    void demoAnswersEveryAction()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, extra);
        f->cardKeys.installDemoAndConnect();
        // The card is read from the demo first, so the model starts from what the demo itself
        // holds.
        const CardKey card = awaitTask(CardKeyAPI::detail(u"VK-7F3A-21C8-0001"_s));
        CardKeyDetailModel model(card);
        awaitTask(model.run(action, extra));
        QVERIFY(model.alert());
        QCOMPARE(model.alert()->title, u"完成"_s);
        if (action == u"channel")
            QCOMPARE(model.card().channelName, u"日本线路"_s);
        if (action == u"variables")
            QCOMPARE(model.card().form.at(0).value, u"a@b.c"_s);
        if (action == u"freeze")
            QVERIFY(model.card().disabled);
    }

    // A kick is only reported once the follow-up detail read has come back. While that read is
    // held, the kick has been posted, there is no alert, and the model is still busy.
    void kickRefreshesBeforeAlert()
    {
        f->cardKeys.routeExternal("POST", "/vpn/kick",
                                  FakeServer::Response::json(QJsonObject{{"success", true}}));
        auto gate = std::make_shared<FakeServerGate>();
        QJsonObject offline = detailOnlineKey({{"vpn_state", "offline"}, {"note", "服务器上的备注"}});
        f->cardKeys.routeExternal("GET", "/cards/detail",
                                  FakeServer::Response::json(QJsonObject{{"success", true}, {"item", offline}}).heldBy(gate));
        CardKeyDetailModel model(onlineKey());
        QSignalSpy alerts(&model, &CardKeyDetailModel::alertChanged);
        model.kick();
        QVERIFY(model.busy());
        QTRY_COMPARE(f->cardKeys.externalRequests("GET", "/cards/detail").size(), 1);
        QCOMPARE(f->cardKeys.externalRequests("POST", "/vpn/kick").size(), 1);
        QVERIFY(!model.alert());
        QVERIFY(model.busy());
        gate->open();
        // The kick reply has no message, so the alert's message is empty. The refresh copies the
        // offline VPN state but not the server's different note.
        QTRY_VERIFY(model.alert().has_value());
        QCOMPARE(model.alert()->title, u"完成"_s);
        QCOMPARE(model.alert()->message, QString()); // no message in the reply
        QCOMPARE(model.card().vpnState, u"offline"_s);
        QCOMPARE(model.card().note, u"老客户"_s); // the refresh takes only the VPN figures
        QVERIFY(!model.busy());
    }

    // A failed kick takes its text from the reply's "error" field and skips the follow-up detail
    // read.
    void failedKick()
    {
        f->cardKeys.routeExternal("POST", "/vpn/kick",
                                  FakeServer::Response::json(QJsonObject{{"success", false}, {"error", "没有连接"}}));
        CardKeyDetailModel model(onlineKey());
        awaitTask(model.kick());
        QCOMPARE(model.alert()->title, u"操作失败"_s);
        QCOMPARE(model.alert()->message, u"没有连接"_s);
        QCOMPARE(f->cardKeys.externalRequests("GET", "/cards/detail").size(), 0);
    }

    // Busy counts calls in flight rather than being a flag. The first reply's alert arrives while
    // the second call is still held, so busy stays true until both have answered.
    void busyCountsCallsInFlight()
    {
        auto first = std::make_shared<FakeServerGate>();
        auto second = std::make_shared<FakeServerGate>();
        int calls = 0;
        // The handler counts calls through a captured reference, and the call number picks the
        // gate: the first call is held by first, any later one by second.
        f->cardKeys.routeExternal("POST", "/cards/update", [&calls, first, second](const FakeServer::Request &) {
            ++calls;
            return FakeServer::Response::json(QJsonObject{{"success", true}, {"message", "ok"}})
                .heldBy(calls == 1 ? first : second);
        });
        CardKeyDetailModel model(onlineKey());
        model.renew(1);
        QTRY_COMPARE(calls, 1);
        model.renew(6);
        QTRY_COMPARE(calls, 2);
        QVERIFY(model.busy());
        first->open();
        QTRY_VERIFY(model.alert().has_value());
        QVERIFY(model.busy()); // the second is still under way
        second->open();
        QTRY_VERIFY(!model.busy());
    }

    // start() begins the form read. Here its reply is held until a freeze has already completed,
    // and the late reply must not undo the frozen flag or status text that the freeze reply set.
    void lateFormReadKeepsFrozen()
    {
        // The form read goes out first and answers last, with the key as it
        // was before the freeze.
        auto gate = std::make_shared<FakeServerGate>();
        QJsonObject before = detailOnlineKey({{"form", QJsonArray{QJsonObject{{"key", "a"}, {"label", "邮箱"}, {"value", "x"}}}}});
        f->cardKeys.routeExternal("GET", "/cards/detail",
                                  FakeServer::Response::json(QJsonObject{{"success", true}, {"item", before}}).heldBy(gate));
        QJsonObject frozen = detailOnlineKey({{"disabled", true}, {"status", "disabled"}, {"status_text", "已冻结"}});
        f->cardKeys.routeExternal("POST", "/cards/update", detailItem(frozen));
        CardKeyDetailModel model(onlineKey());
        model.start();
        QVERIFY(model.loadingForm());
        QTRY_COMPARE(f->cardKeys.externalRequests("GET", "/cards/detail").size(), 1);
        awaitTask(model.confirmed(CardKeyDetailModel::Confirm::freeze));
        QVERIFY(model.card().disabled);
        gate->open();
        QTRY_VERIFY(!model.loadingForm());
        QVERIFY(model.card().disabled);
        QCOMPARE(model.card().statusText, u"已冻结"_s);
    }

    // start() copies the card's note into the draft at once, replacing the typed text. When the
    // form read returns, the draft takes the server's note and the card takes its form, yet no
    // change is announced. A failing /products read leaves the channel list empty and its menu
    // disabled, without an alert.
    void formReadReplacesKey()
    {
        QJsonObject full = detailOnlineKey({{"note", "新备注"},
                                            {"form", QJsonArray{QJsonObject{{"key", "a"}, {"label", "邮箱"}, {"value", "x"}}}}});
        f->cardKeys.routeExternal("GET", "/cards/detail", FakeServer::Response::json(QJsonObject{{"success", true}, {"item", full}}));
        f->cardKeys.routeExternal("GET", "/products", FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "x"}}));
        CardKeyDetailModel model(onlineKey());
        QSignalSpy changed(&AppEvents::shared(), &AppEvents::cardKeyChanged);
        model.setNoteDraft(u"typed"_s);
        model.start();
        QCOMPARE(model.noteDraft(), u"老客户"_s); // shown: the draft takes the note
        QTRY_VERIFY(!model.loadingForm());
        QCOMPARE(model.card().form.size(), 1);
        QCOMPARE(model.noteDraft(), u"新备注"_s);
        QCOMPARE(changed.size(), 0);
        QVERIFY(model.channels().isEmpty()); // the options failed silently
        QVERIFY(!model.channelMenuEnabled());
        QVERIFY(!model.alert());
    }

    // refreshVPN copies only the VPN figures from the read, here the remote address and connection
    // count. The note and frozen flag stay, and a change is announced. The second call shows that
    // a failed read announces and alerts nothing.
    void refreshVPNCopiesOnlyVPN()
    {
        QJsonObject fresh = detailOnlineKey({{"vpn_remote_ip", "198.51.100.1"}, {"vpn_connections", 3}, {"note", "别的"},
                                             {"disabled", true}});
        f->cardKeys.routeExternal("GET", "/cards/detail", FakeServer::Response::json(QJsonObject{{"success", true}, {"item", fresh}}));
        CardKeyDetailModel model(onlineKey());
        QSignalSpy changed(&AppEvents::shared(), &AppEvents::cardKeyChanged);
        awaitTask(model.refreshVPN());
        QCOMPARE(model.card().vpnRemoteIP, u"198.51.100.1"_s);
        QCOMPARE(model.card().vpnConnections, qint64(3));
        QCOMPARE(model.card().note, u"老客户"_s);
        QVERIFY(!model.card().disabled);
        QCOMPARE(changed.size(), 1);
        // A failed refresh changes and shows nothing.
        f->cardKeys.routeExternal("GET", "/cards/detail", FakeServer::Response::json(QJsonObject{{"success", false}}, 500));
        awaitTask(model.refreshVPN());
        QCOMPARE(changed.size(), 1);
        QVERIFY(!model.alert());
    }

    // canSaveNote compares the untrimmed draft with the note, while saving sends it trimmed. In
    // the first row the note changes and the draft becomes the saved text, so saving turns off. In
    // the second row, " 老客户 " trims back to the old note, so the draft keeps its blanks and saving
    // stays on.
    void noteSave_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("draftAfter");
        QTest::addColumn<bool>("enabledAfter");
        QTest::newRow("new text") << u"  新的备注 \n"_s << u"新的备注"_s << u"新的备注"_s << false;
        QTest::newRow("blanks only") << u" 老客户 "_s << u"老客户"_s << u" 老客户 "_s << true;
    }
    void noteSave()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, draftAfter);
        QFETCH(bool, enabledAfter);
        // The reply echoes the posted note in its item, so the card's note shows exactly what was
        // sent.
        f->cardKeys.routeExternal("POST", "/cards/update", [](const FakeServer::Request &r) {
            return detailItem(detailOnlineKey({{"note", r.json().toObject().value("note")}}));
        });
        CardKeyDetailModel model(onlineKey());
        QVERIFY(!model.canSaveNote());
        model.setNoteDraft(typed);
        QVERIFY(model.canSaveNote()); // untrimmed comparison
        awaitTask(model.saveNote());
        QCOMPARE(f->cardKeys.externalRequests("POST", "/cards/update").at(0).json().toObject().value("note").toString(),
                 stored);
        QCOMPARE(model.card().note, stored);
        QCOMPARE(model.noteDraft(), draftAfter);
        QCOMPARE(model.canSaveNote(), enabledAfter);
    }

    // Choosing the card's current channel is refused and leaves nothing pending. Choosing another
    // marks it pending until confirmed, and confirming posts the channel action and clears it. The
    // channel list is fetched only once per model.
    void channelChoice()
    {
        f->cardKeys.routeExternal("GET", "/products",
                                  FakeServer::Response::json(QJsonObject{
                                      {"success", true},
                                      {"channels", QJsonArray{QJsonObject{{"id", "c-hk"}, {"name", "香港线路"}},
                                                              QJsonObject{{"id", "c-jp"}, {"name", "日本线路"}}}}}));
        CardKeyDetailModel model(onlineKey());
        awaitTask(model.loadChannels());
        QCOMPARE(model.channels().size(), 2);
        QVERIFY(model.channelMenuEnabled());
        QVERIFY(!model.chooseChannel(model.channels().at(0))); // the current one
        QVERIFY(!model.pendingChannel());
        QVERIFY(model.chooseChannel(model.channels().at(1)));
        QCOMPARE(model.pendingChannel()->id, u"c-jp"_s);
        f->cardKeys.routeExternal("POST", "/cards/update", detailItem(detailOnlineKey({{"channel_id", "c-jp"}})));
        awaitTask(model.confirmChannel());
        QVERIFY(!model.pendingChannel());
        QCOMPARE(f->cardKeys.externalRequests("POST", "/cards/update").at(0).json().toObject(),
                 (QJsonObject{{"code", "K-1"}, {"action", "channel"}, {"channel_id", "c-jp"}}));
        QCOMPARE(f->cardKeys.externalRequests("GET", "/products").size(), 1);
        awaitTask(model.loadChannels()); // loaded once
        QCOMPARE(f->cardKeys.externalRequests("GET", "/products").size(), 1);
    }

    // The extra-product action is offline while the card has a product change pending.
    void extraProductOffWhilePending()
    {
        CardKey card = onlineKey();
        QVERIFY(CardKeyDetailModel(card).extraProductEnabled());
        card.productPending = true;
        QVERIFY(!CardKeyDetailModel(card).extraProductEnabled());
    }

    // Accepted: plain digits, optionally with a leading "+" or leading zeros, from 1 to 720
    // inclusive, so "024" gives 24. Refused: a leading blank, a fraction, 0, 721, a negative,
    // empty text, a unit, and a number too large to parse.
    void customRenew_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("hours"); // 0: refused
        QTest::newRow("024") << u"024"_s << 24;
        QTest::newRow("+24") << u"+24"_s << 24;
        QTest::newRow("1") << u"1"_s << 1;
        QTest::newRow("720") << u"720"_s << 720;
        QTest::newRow("blank first") << u" 24"_s << 0;
        QTest::newRow("fraction") << u"1.5"_s << 0;
        QTest::newRow("zero") << u"0"_s << 0;
        QTest::newRow("721") << u"721"_s << 0;
        QTest::newRow("negative") << u"-5"_s << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("unit") << u"24h"_s << 0;
        QTest::newRow("huge") << u"99999999999999999999999"_s << 0;
    }
    void customRenew()
    {
        QFETCH(QString, typed);
        QFETCH(int, hours);
        f->cardKeys.routeExternal("POST", "/cards/update", FakeServer::Response::json(QJsonObject{{"success", true}}));
        CardKeyDetailModel model(onlineKey());
        // renewCustom reports at once whether it sent anything; the request itself is
        // asynchronous, which is why the accepted branch waits with QTRY.
        const bool sent = model.renewCustom(typed);
        QCOMPARE(sent, hours != 0);
        if (hours == 0) {
            QCOMPARE(model.alert()->title, u"数值无效"_s);
            QCOMPARE(model.alert()->message, u"请输入 1–720 之间的小时数"_s);
            QCOMPARE(f->cardKeys.externalRequests("POST", "/cards/update").size(), 0);
        } else {
            QTRY_COMPARE(f->cardKeys.externalRequests("POST", "/cards/update").size(), 1);
            QCOMPARE(f->cardKeys.externalRequests("POST", "/cards/update").at(0).json().toObject().value("hours").toInt(),
                     hours);
            QTRY_VERIFY(!model.busy());
        }
    }

    void formSaveOutlivesItsSheetAndAnnounces()
    {
        QJsonObject withForm = detailOnlineKey(
            {{"form", QJsonArray{QJsonObject{{"key", "email"}, {"label", "邮箱"}, {"value", "a@b.c"}, {"required", true}}}}});
        auto gate = std::make_shared<FakeServerGate>();
        QJsonObject saved = withForm;
        saved.insert("form", QJsonArray{QJsonObject{{"key", "email"}, {"label", "邮箱"}, {"value", "new@b.c"}}});
        f->cardKeys.routeExternal("POST", "/cards/update", detailItem(saved).heldBy(gate));
        CardKeyDetailModel model(CardKey::fromJson(withForm));
        QSignalSpy changed(&AppEvents::shared(), &AppEvents::cardKeyChanged);
        QPointer<CardFormEditModel> editor = model.editForm();
        editor->setValue(u"email"_s, u" new@b.c "_s);
        editor->save();
        QTRY_COMPARE(f->cardKeys.externalRequests("POST", "/cards/update").size(), 1);
        editor->release(); // the sheet closed during the save
        // Processing deferred deletions now shows the editor was not scheduled for deletion while
        // its save is still held.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(editor);
        gate->open();
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(model.card().form.at(0).value, u"new@b.c"_s);
        QTRY_VERIFY(!editor);
        QCOMPARE(f->cardKeys.externalRequests("POST", "/cards/update").at(0).json().toObject(),
                 (QJsonObject{{"code", "K-1"}, {"action", "variables"}, {"values", QJsonObject{{"email", "new@b.c"}}}}));
    }
};

VELMORA_TEST(TestCardKeyDetail)
#include "tst_cardkeydetail.moc"
