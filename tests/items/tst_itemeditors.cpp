/*
 * Each test starts a fresh fixture, routes the GET, PUT or DELETE it needs under kEditorsBase,
 * builds a model from editorsItem with a callback that records what it is told, awaits load and
 * save, then checks the requests the fake server recorded. Several tests hold a PUT behind a
 * FakeServerGate so they can change the model while its save is out and show that the sent body
 * and the results come from the state taken when the save began. The money checks are data-driven:
 * MoneyInputs supplies rows of typed text, expected cents and expected error, shared by the seller
 * price, seller original price and local price tests. The seller and local models are also driven
 * through an ItemEditHandle, whose save, reload and error the tests check.
 */
#include "ItemsServer.h"
#include "MoneyInputs.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/Items/ItemAIPromptModel.h"
#include "Features/Items/ItemEditHandle.h"
#include "Features/Items/ItemReplyModel.h"
#include "Features/Items/ItemRowText.h"
#include "Features/Items/LocalItemEditModel.h"
#include "Features/Items/SellerItemEditModel.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// The seller item every test edits; its price "8" and description "旧描述" are what
// localRestoreKeepsTheError expects back after a reload.
ShopItem editorsItem()
{
    ShopItem item;
    item.cookieId = u"acc1"_s;
    item.itemId = u"555"_s;
    item.title = u"旧标题"_s;
    item.price = u"8"_s;
    item.quantity = u"4"_s;
    item.detail = u"旧描述"_s;
    item.image = u"/old.jpg"_s;
    item.isSellerItem = true;
    return item;
}

// Routes under this path only answer the editors while it stays in step with editorsItem's
// cookieId and itemId.
const QString kEditorsBase = u"/api/v1/items/acc1/555"_s;

// A listing form as the marketplace sends it, with numbers where the form
// holds texts and some keys missing.
QJsonObject editorsForm()
{
    // The images hold a number, an empty string and a null; sellerPayloadFromTheForm expects two
    // images to remain, with 42 turned into "42". Price 12.5 loads as "12.50", original_price 0 as
    // empty and quantity -3 as "0".
    return QJsonObject{{u"images"_s, QJsonArray{u"https://img/a.jpg"_s, 42, QString(), QJsonValue()}},
                       {u"title"_s, u"  新标题  "_s},
                       {u"description"_s, u"描述"_s},
                       {u"price"_s, 12.5},
                       {u"original_price"_s, 0},
                       {u"quantity"_s, -3},
                       {u"condition"_s, u"全新带标"_s},
                       {u"address"_s, u" 杭州 "_s},
                       {u"postage"_s, 6},
                       {u"platform_category_id"_s, 50025386},
                       {u"platform_category_name"_s, u"数码"_s},
                       {u"platform_leaf_id"_s, QString()},
                       {u"videos"_s, QJsonArray{QJsonObject{{u"id"_s, 1}}}},
                       {u"specifications"_s, u"not a list"_s},
                       {u"support_pickup"_s, 1},
                       {u"sku_rows"_s, QJsonArray{QJsonObject{{u"specs"_s, QJsonObject{{u"颜色"_s, u"白"_s}}},
                                                              {u"price"_s, 19.9},
                                                              {u"stock"_s, 2}},
                                                  QJsonObject{{u"specs"_s, QJsonObject{{u"颜色"_s, u"黑"_s}}},
                                                              {u"price"_s, 29},
                                                              {u"stock"_s, 0}}}}};
}

} // namespace

// The item editors' models against the fake server: the default reply, the
// AI prompt, the listing form and the local record form.
class TestItemEditors : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and dropped in cleanup, so no route or recorded request carries over
    // between tests.
    std::unique_ptr<Fixture> f;

    // The form is wrapped as data.form in a successful answer to the seller-detail GET.
    void serveForm(const QJsonObject &form)
    {
        f->server.route(u"GET"_s, kEditorsBase + u"/seller-detail"_s,
                        ItemsServer::ok({{u"data"_s, QJsonObject{{u"form"_s, form}}}}));
    }

    // One money text in the listing's 价格 (or 原价) and a save: the amount
    // exactly, or the field's line with no request and the typing kept.
    void sellerMoney(bool original)
    {
        // Columns come from MoneyInputs::addRows: the typed text, the amount in cents when
        // accepted, and the field's error text, empty when accepted.
        QFETCH(QString, typed);
        QFETCH(qint64, cents);
        QFETCH(QString, error);
        QJsonObject form = editorsForm();
        // Without SKU rows the sent price comes from the price field; with them
        // sellerPayloadFromTheForm sends 19.9 whatever the field holds.
        form.remove(u"sku_rows"_s);
        // Gives the untouched money field a value too, so the check below can show it goes out as
        // loaded.
        form.insert(u"original_price"_s, 30);
        serveForm(form);
        f->server.route(u"PUT"_s, kEditorsBase + u"/seller-edit"_s, ItemsServer::ok());
        std::optional<ShopItem> saved;
        SellerItemEditModel model(editorsItem(), nullptr, [&saved](const ShopItem &i) { saved = i; });
        awaitTask(model.load());
        // A reference into the model, so after a refused save the test can confirm the typed text
        // is still in the field.
        QString &field = original ? model.originalPrice : model.price;
        field = typed;
        awaitTask(model.save());
        const QList<FakeServer::Request> puts = f->server.requestsTo(u"PUT"_s, kEditorsBase + u"/seller-edit"_s);
        // A refused amount: the model shows the error, no PUT reaches the server, the saved
        // callback never runs and the field keeps what was typed.
        if (!error.isEmpty()) {
            QCOMPARE(model.error().value_or(QString()), error);
            QVERIFY(puts.isEmpty());
            QVERIFY(!saved);
            QCOMPARE(field, typed);
            return;
        }
        QCOMPARE(model.error(), std::nullopt);
        QCOMPARE(puts.size(), 1);
        const QJsonObject body = puts.last().json().toObject();
        const QString typedKey = original ? u"original_price"_s : u"price"_s;
        const QString otherKey = original ? u"price"_s : u"original_price"_s;
        QCOMPARE(MoneyInputs::written(body.value(typedKey)), MoneyInputs::jsonYuan(cents));
        // The untouched field goes out as loaded: price 12.5 as "12.5" when the original price was
        // typed, or original 30 as "30" when the price was typed.
        QCOMPARE(MoneyInputs::written(body.value(otherKey)), original ? u"12.5"_s : u"30"_s);
        QVERIFY(saved);
        // The saved row shows the price with two decimals: the typed amount when the price was
        // edited, otherwise the loaded 12.5 as "12.50".
        QCOMPARE(ItemRowText::price(*saved), u"¥"_s + (original ? u"12.50"_s : MoneyInputs::shown(cents)));
    }

private Q_SLOTS:
    // startFixture builds f and starts the fake server; a failure stops the test here.
    void init() { QVERIFY(startFixture(f)); }
    void cleanup() { f.reset(); }

    void replyRefusal_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("image");
        QTest::addColumn<bool>("refused");
        QTest::newRow("enabled text") << true << u"text"_s << QString() << true;
        QTest::newRow("disabled") << false << u"text"_s << QString() << false;
        QTest::newRow("with image") << true << u"text"_s << u"/a.png"_s << false;
        QTest::newRow("image kind") << true << u"image"_s << QString() << false;
        QTest::newRow("api kind") << true << u"api"_s << QString() << false;
    }
    // Every row uses whitespace-only content; only an enabled text reply without an image is
    // refused, so a disabled reply, one with an image, or an image or api kind passes validate.
    void replyRefusal()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, type);
        QFETCH(QString, image);
        QFETCH(bool, refused);
        API::ItemReply reply;
        reply.enabled = enabled;
        reply.type = type;
        reply.image = image;
        reply.content = u" \n\t "_s;
        const auto alert = ItemReplyModel::validate(reply);
        QCOMPARE(alert.has_value(), refused);
        if (alert)
            QCOMPARE(alert->message, u"启用时回复内容不能为空"_s);
    }

    // Rows list the keys the saved body must have. api_timeout and api_url are sent only for the
    // lowercase "api" kind, so "API" in capitals is saved like a text reply, and reply_image
    // appears only when the loaded reply had one.
    void replyKeys_data()
    {
        QTest::addColumn<QJsonObject>("loaded");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("text") << QJsonObject{{u"reply_type"_s, u"text"_s}, {u"reply_content"_s, u" hi "_s}}
                              << QStringList{u"enabled"_s, u"reply_content"_s, u"reply_once"_s, u"reply_type"_s};
        QTest::newRow("text with image")
            << QJsonObject{{u"reply_type"_s, u"text"_s}, {u"reply_image"_s, u"/i.png"_s}}
            << QStringList{u"enabled"_s, u"reply_content"_s, u"reply_image"_s, u"reply_once"_s, u"reply_type"_s};
        QTest::newRow("api") << QJsonObject{{u"reply_type"_s, u"api"_s}, {u"api_url"_s, u"https://x"_s}}
                             << QStringList{u"api_timeout"_s, u"api_url"_s, u"enabled"_s, u"reply_content"_s,
                                            u"reply_once"_s, u"reply_type"_s};
        QTest::newRow("API in capitals")
            << QJsonObject{{u"reply_type"_s, u"API"_s}, {u"api_url"_s, u"https://x"_s}}
            << QStringList{u"enabled"_s, u"reply_content"_s, u"reply_once"_s, u"reply_type"_s};
    }
    void replyKeys()
    {
        QFETCH(QJsonObject, loaded);
        QFETCH(QStringList, keys);
        f->server.route(u"GET"_s, kEditorsBase + u"/default-reply"_s, ItemsServer::ok({{u"data"_s, loaded}}));
        f->server.route(u"PUT"_s, kEditorsBase + u"/default-reply"_s, ItemsServer::ok());
        std::optional<std::pair<bool, bool>> told;
        ItemReplyModel model(editorsItem(), [&told](bool c, bool e) { told = std::make_pair(c, e); });
        awaitTask(model.load());
        QVERIFY(model.isLoaded());
        awaitTask(model.save());
        const QJsonObject body = f->server.requestsTo(u"PUT"_s, kEditorsBase + u"/default-reply"_s).last().json().toObject();
        // QJsonObject::keys returns its keys sorted, which is why every expected list is in
        // alphabetical order.
        QCOMPARE(body.keys(), keys);
        if (body.contains(u"api_timeout"_s))
            QCOMPARE(body.value(u"api_timeout"_s).toInt(), 1); // missing reads as 1 and goes back so
        // Content goes back exactly as loaded, so " hi " is not trimmed by the save, and a reply
        // loaded without content sends an empty string.
        QCOMPARE(body.value(u"reply_content"_s).toString(), loaded.value(u"reply_content"_s).toString());
        // After the save the callback was told true then false; none of these loaded replies
        // carries an enabled key.
        QVERIFY(told && told->first && !told->second);
        QCOMPARE(model.alert()->title, u"已保存"_s);
    }

    // A reply that failed to load cannot be saved: canSave is false and calling save anyway sends
    // no PUT.
    void failedReplyLoadKeepsSaveShut()
    {
        f->server.route(u"GET"_s, kEditorsBase + u"/default-reply"_s, ItemsServer::refused(u"读取失败"_s));
        ItemReplyModel model(editorsItem(), {});
        awaitTask(model.load());
        QVERIFY(!model.canSave());
        QCOMPARE(model.alert()->title, u"加载失败"_s);
        awaitTask(model.save());
        QVERIFY(f->server.requestsTo(u"PUT"_s, kEditorsBase + u"/default-reply"_s).isEmpty());
    }

    // The callback's second flag follows what the held save sent (enabled true), not the switch
    // made in the model before the answer came.
    void replyStateComesFromWhatWasSent()
    {
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route(u"GET"_s, kEditorsBase + u"/default-reply"_s,
                        ItemsServer::ok({{u"data"_s, QJsonObject{{u"enabled"_s, true}, {u"reply_content"_s, u"在的"_s}}}}));
        f->server.route(u"PUT"_s, kEditorsBase + u"/default-reply"_s, ItemsServer::ok().heldBy(gate));
        std::optional<std::pair<bool, bool>> told;
        ItemReplyModel model(editorsItem(), [&told](bool c, bool e) { told = std::make_pair(c, e); });
        awaitTask(model.load());
        QCoro::Task<void> save = model.save();
        API::ItemReply changed = model.reply();
        changed.enabled = false; // switched off while the save runs
        model.setReply(changed);
        gate->open();
        awaitTask(std::move(save));
        QVERIFY(told);
        QCOMPARE(told->second, true);
    }

    // Deleting the reply asks once for the editor to close and tells the callback false for both
    // flags.
    void deletingTheReplyTellsAndCloses()
    {
        f->server.route(u"GET"_s, kEditorsBase + u"/default-reply"_s, ItemsServer::ok({{u"data"_s, QJsonObject{}}}));
        f->server.route(u"DELETE"_s, kEditorsBase + u"/default-reply"_s, ItemsServer::ok());
        std::optional<std::pair<bool, bool>> told;
        ItemReplyModel model(editorsItem(), [&told](bool c, bool e) { told = std::make_pair(c, e); });
        QSignalSpy closed(&model, &ItemReplyModel::closeRequested);
        awaitTask(model.load());
        awaitTask(model.deleteReply());
        QCOMPARE(closed.size(), 1);
        QVERIFY(told && !told->first && !told->second);
    }

    void prompt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("hasPrompt");
        QTest::newRow("padded word") << u" x "_s << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks and breaks") << u" \n "_s << false;
    }
    // The prompt is sent exactly as typed, padding included, while the callback is told true only
    // when the text has something besides blanks and line breaks. Text set while the save is held
    // changes neither the body nor that answer.
    void prompt()
    {
        QFETCH(QString, typed);
        QFETCH(bool, hasPrompt);
        f->server.route(u"GET"_s, kEditorsBase + u"/ai-prompt"_s, ItemsServer::ok({{u"data"_s, QJsonObject{}}}));
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route(u"PUT"_s, kEditorsBase + u"/ai-prompt"_s, ItemsServer::ok().heldBy(gate));
        std::optional<bool> told;
        ItemAIPromptModel model(editorsItem(), [&told](bool p) { told = p; });
        awaitTask(model.load());
        QCOMPARE(model.prompt(), QString());
        model.setPrompt(typed);
        QCoro::Task<void> save = model.save();
        model.setPrompt(u"typed meanwhile"_s);
        gate->open();
        awaitTask(std::move(save));
        const QJsonObject body = f->server.requestsTo(u"PUT"_s, kEditorsBase + u"/ai-prompt"_s).last().json().toObject();
        QCOMPARE(body, (QJsonObject{{u"ai_prompt"_s, typed}}));
        QCOMPARE(told, std::optional<bool>(hasPrompt));
    }

    // Checks how the loaded form becomes the model's fields and the outgoing payload: the category
    // id number goes out as the string "50025386", a non-list specifications becomes [],
    // support_pickup 1 becomes true, the title is trimmed and the address loses its blanks.
    void sellerPayloadFromTheForm()
    {
        serveForm(editorsForm());
        SellerItemEditModel model(editorsItem(), nullptr, {});
        awaitTask(model.load());
        QVERIFY(!model.loading());
        QCOMPARE(model.images.size(), 2);
        QCOMPARE(model.images.at(1).url, u"42"_s);
        QCOMPARE(model.price, u"12.50"_s);
        QCOMPARE(model.originalPrice, QString());
        QCOMPARE(model.quantity, u"0"_s);
        QCOMPARE(model.skuRows.size(), 2);
        QCOMPARE(model.skuRows.at(0).text, u"白"_s);
        QCOMPARE(model.skuRows.at(0).price, u"19.90"_s);
        QCOMPARE(model.conditionOptions().first(), u"全新带标"_s);
        // std::get throws if outgoing refused the form, so this line also asserts that the loaded
        // form passes every check.
        const auto out = std::get<SellerItemEditModel::Outgoing>(model.outgoing());
        const QJsonObject p = out.payload;
        QCOMPARE(p.value(u"platform_category_id"_s).toString(), u"50025386"_s);
        QVERIFY(p.value(u"platform_leaf_id"_s).isNull());
        QVERIFY(p.value(u"platform_tb_category_id"_s).isNull());
        QCOMPARE(p.value(u"videos"_s).toArray().size(), 1);
        QCOMPARE(p.value(u"specifications"_s).toArray(), QJsonArray());
        QCOMPARE(p.value(u"support_pickup"_s).toBool(), true);
        QCOMPARE(p.value(u"title"_s).toString(), u"新标题"_s);
        // With SKU rows present the payload's price and quantity are not the price and quantity
        // fields: 19.9 and 1 here instead of 12.5 and 0.
        QCOMPARE(p.value(u"price"_s).toDouble(), 19.9);
        QCOMPARE(p.value(u"quantity"_s).toInt(), 1);
        QVERIFY(p.value(u"original_price"_s).isNull());
        QVERIFY(p.value(u"brand"_s).isNull());
        QCOMPARE(p.value(u"address"_s).toString(), u"杭州"_s);
        QCOMPARE(p.value(u"condition"_s).toString(), u"全新带标"_s);
        QCOMPARE(p.value(u"shipping_method"_s).toString(), u"free"_s);
        QCOMPARE(p.value(u"postage"_s).toDouble(), 6.0);
        QCOMPARE(p.value(u"images"_s).toArray(), (QJsonArray{u"https://img/a.jpg"_s, u"42"_s}));
        QCOMPARE(p.value(u"sku_rows"_s).toArray().at(1).toObject(),
                 (QJsonObject{{u"specs"_s, QJsonObject{{u"颜色"_s, u"黑"_s}}}, {u"price"_s, 29}, {u"stock"_s, 0}}));
        // The payload has 23 keys; a key added or dropped from it must change this count.
        QCOMPARE(p.keys().size(), 23);
        QCOMPARE(out.updated.quantity, u"4"_s); // with SKU rows the stock text stays
        // The updated row takes its price from the SKU rows and its image from the first kept
        // image, while the stock text stays "4".
        QCOMPARE(out.updated.price, u"19.90"_s);
        QCOMPARE(out.updated.image, u"https://img/a.jpg"_s);
    }

    // Each row edits one field and expects outgoing to return that error text, or to accept. The
    // description limit counts after trimming, so 5000 characters with padding passes, and a price
    // with a trailing blank is accepted while a comma or "inf" is not.
    void sellerChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error"); // "" when accepted
        QTest::newRow("5000 characters") << u"desc"_s << QString(5000, u'字') << QString();
        QTest::newRow("5001 characters") << u"desc"_s << QString(5001, u'字') << u"商品描述不能超过 5000 字"_s;
        QTest::newRow("padded 5000") << u"desc"_s << u"  "_s + QString(5000, u'字') + u"\n"_s << QString();
        QTest::newRow("blank title") << u"title"_s << u" \n"_s << u"请填写商品标题"_s;
        QTest::newRow("price with a blank") << u"price"_s << u"12 "_s << QString();
        QTest::newRow("price with a comma") << u"price"_s << u"1,5"_s << u"请填写有效价格"_s;
        QTest::newRow("infinite price") << u"price"_s << u"inf"_s << u"请填写有效价格"_s;
        QTest::newRow("decimal stock") << u"quantity"_s << u"1.5"_s << u"库存必须是整数"_s;
        QTest::newRow("blank address") << u"address"_s << u" \t"_s << u"请填写宝贝所在地"_s;
        QTest::newRow("price 0.001") << u"price"_s << u"0.001"_s << u"价格最多保留两位小数"_s;
        QTest::newRow("price 12.50") << u"price"_s << u"12.50"_s << QString();
        QTest::newRow("original 19.999") << u"original"_s << u"19.999"_s << u"原价最多保留两位小数"_s;
        QTest::newRow("original 19.99") << u"original"_s << u"19.99"_s << QString();
        QTest::newRow("original -1") << u"original"_s << u"-1"_s << u"请填写有效原价"_s;
        QTest::newRow("original 1,5") << u"original"_s << u"1,5"_s << u"请填写有效原价"_s;
    }
    void sellerChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, error);
        // SKU rows are removed, as in sellerMoney, so the price rows test the price field itself.
        QJsonObject form = editorsForm();
        form.remove(u"sku_rows"_s);
        serveForm(form);
        SellerItemEditModel model(editorsItem(), nullptr, {});
        awaitTask(model.load());
        if (field == u"desc"_s)
            model.desc = value;
        else if (field == u"title"_s)
            model.title = value;
        else if (field == u"price"_s)
            model.price = value;
        else if (field == u"quantity"_s)
            model.quantity = value;
        else if (field == u"original"_s)
            model.originalPrice = value;
        else
            model.address = value;
        const auto out = model.outgoing();
        // outgoing returns either the error text or the Outgoing payload; an accepted row compares
        // as an empty string.
        QCOMPARE(std::holds_alternative<QString>(out) ? std::get<QString>(out) : QString(), error);
    }

    // The same rows as the local price test, with the seller form's own error texts for 价格 and 原价.
    void sellerPriceMoney_data() { MoneyInputs::addRows(u"请填写有效价格"_s, u"价格最多保留两位小数"_s); }
    void sellerPriceMoney() { sellerMoney(false); }
    void sellerOriginalMoney_data() { MoneyInputs::addRows(u"请填写有效原价"_s, u"原价最多保留两位小数"_s); }
    void sellerOriginalMoney() { sellerMoney(true); }

    // An original price left empty (or only blanks) means none: null.
    void sellerOriginalEmptyMeansNone()
    {
        QJsonObject form = editorsForm();
        form.insert(u"original_price"_s, 30);
        serveForm(form);
        SellerItemEditModel model(editorsItem(), nullptr, {});
        awaitTask(model.load());
        QCOMPARE(model.originalPrice, u"30"_s);
        // An ASCII blank and an ideographic space (U+3000) count as blank, so the loaded 30 is
        // cleared to null.
        model.originalPrice = u" \u3000"_s;
        const auto out = std::get<SellerItemEditModel::Outgoing>(model.outgoing());
        QVERIFY(out.payload.value(u"original_price"_s).isNull());
    }

    // The local record's 价格: a changed price is an amount sent as its
    // two-decimal text, or refused with nothing sent.
    void localPriceMoney_data() { MoneyInputs::addRows(u"请填写有效价格"_s, u"价格最多保留两位小数"_s); }
    // The local model must be shown before its fields are set; the accepted price goes out as the
    // two-decimal text from MoneyInputs::shown, not as a number.
    void localPriceMoney()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, cents);
        QFETCH(QString, error);
        f->server.route(u"PUT"_s, kEditorsBase, ItemsServer::ok());
        ShopItem item = editorsItem();
        item.isSellerItem = false;
        std::optional<ShopItem> saved;
        LocalItemEditModel model(item, nullptr, [&saved](const ShopItem &i) { saved = i; });
        model.show();
        model.price = typed;
        awaitTask(model.save());
        const QList<FakeServer::Request> puts = f->server.requestsTo(u"PUT"_s, kEditorsBase);
        if (!error.isEmpty()) {
            QCOMPARE(model.error().value_or(QString()), error);
            QVERIFY(puts.isEmpty());
            QVERIFY(!saved);
            // A refused save leaves the model not saving, so the operator can correct the price
            // and save again.
            QVERIFY(!model.saving());
            QCOMPARE(model.price, typed);
            return;
        }
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.last().json().toObject().value(u"price"_s), QJsonValue(MoneyInputs::shown(cents)));
        QVERIFY(saved);
        QCOMPARE(ItemRowText::price(*saved), u"¥"_s + MoneyInputs::shown(cents));
    }

    // A price the server holds goes back unchanged when only the description
    // was edited, whatever its form; an emptied price is refused.
    void localKeepsTheStoredPrice()
    {
        // "¥12 起" is not an amount the checks accept, yet it goes back untouched when only the
        // description changed; once emptied, the same price is refused.
        f->server.route(u"PUT"_s, kEditorsBase, ItemsServer::ok());
        ShopItem item = editorsItem();
        item.isSellerItem = false;
        item.price = u"¥12 起"_s;
        LocalItemEditModel model(item, nullptr, {});
        model.show();
        model.detail = u"新描述"_s;
        awaitTask(model.save());
        QCOMPARE(f->server.requestsTo(u"PUT"_s, kEditorsBase).last().json().toObject(),
                 (QJsonObject{{u"item_detail"_s, u"新描述"_s}, {u"price"_s, u"¥12 起"_s}}));
        LocalItemEditModel emptied(item, nullptr, {});
        emptied.show();
        emptied.price = QString();
        awaitTask(emptied.save());
        QCOMPARE(emptied.error().value_or(QString()), u"请填写有效价格"_s);
        // The count is still the single PUT from the first model, so the emptied model sent
        // nothing.
        QCOMPARE(f->server.requestsTo(u"PUT"_s, kEditorsBase).size(), 1);
    }

    // A save records as saved the fields it took: a price typed "12" goes
    // out as "12.00" and leaves the embedded form clean, 还原 goes back to
    // the saved record, and typing done while a save is out stays an edit.
    void localSaveRecordsWhatItTook()
    {
        // The first gate is opened before the save, so that answer comes at once and only the
        // second save below is held.
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route(u"PUT"_s, kEditorsBase, ItemsServer::ok().heldBy(gate));
        ItemEditHandle handle;
        ShopItem item = editorsItem();
        item.isSellerItem = false;
        LocalItemEditModel model(item, &handle, {});
        model.show();
        model.price = u"12"_s;
        gate->open();
        awaitTask(handle.save());
        QCOMPARE(f->server.requestsTo(u"PUT"_s, kEditorsBase).last().json().toObject().value(u"price"_s),
                 QJsonValue(u"12.00"_s));
        // After the save the form counts as clean with "12.00" recorded, so a reload shows the
        // price in that form.
        QVERIFY(!model.edited());
        awaitTask(handle.reload());
        QCOMPARE(model.price, u"12.00"_s);

        // Routing the PUT again replaces the open gate with a held one, so typing can happen while
        // the save is out.
        auto held = std::make_shared<FakeServerGate>();
        f->server.route(u"PUT"_s, kEditorsBase, ItemsServer::ok().heldBy(held));
        model.price = u"13"_s;
        QCoro::Task<void> saving = handle.save();
        // Waiting until the second PUT reaches the server ensures "14" is typed after the body was
        // taken.
        QTRY_COMPARE(f->server.requestsTo(u"PUT"_s, kEditorsBase).size(), 2);
        model.price = u"14"_s;
        held->open();
        awaitTask(std::move(saving));
        QCOMPARE(f->server.requestsTo(u"PUT"_s, kEditorsBase).last().json().toObject().value(u"price"_s),
                 QJsonValue(u"13.00"_s));
        // The save recorded 13.00, so the later "14" still counts as an edit.
        QVERIFY(model.edited());
    }

    // The reload brings the title back as the server holds it, padding included, but keeps the
    // shipping choice the operator made; "none" then sends postage 0 although the form has 6.
    void reloadKeepsTheShippingChoice()
    {
        serveForm(editorsForm());
        ItemEditHandle handle;
        SellerItemEditModel model(editorsItem(), &handle, {});
        // The seller model is registered with the handle before load, so the handle's reload and
        // save below act on it.
        model.registerHandle();
        awaitTask(model.load());
        model.shippingChoice = u"none"_s;
        model.title = u"改了"_s;
        awaitTask(handle.reload());
        QCOMPARE(model.title, u"  新标题  "_s);
        QCOMPARE(model.shippingChoice, u"none"_s);
        const auto out = std::get<SellerItemEditModel::Outgoing>(model.outgoing());
        QCOMPARE(out.payload.value(u"shipping_method"_s).toString(), u"none"_s);
        QCOMPARE(out.payload.value(u"postage"_s), QJsonValue(0));
    }

    // A refused save puts the server's message in the handle's error, ends saving and skips the
    // callback; after the route is changed to accept, a second save clears the error and hands
    // over the trimmed title.
    void sellerSaveGoesThroughTheHandle()
    {
        serveForm(editorsForm());
        f->server.route(u"PUT"_s, kEditorsBase + u"/seller-edit"_s, ItemsServer::refused(u"标题违规"_s));
        ItemEditHandle handle;
        std::optional<ShopItem> saved;
        SellerItemEditModel model(editorsItem(), &handle, [&saved](const ShopItem &i) { saved = i; });
        model.registerHandle();
        awaitTask(model.load());
        awaitTask(handle.save());
        QCOMPARE(handle.error(), u"标题违规"_s);
        QVERIFY(!handle.saving());
        QVERIFY(!saved);
        f->server.route(u"PUT"_s, kEditorsBase + u"/seller-edit"_s, ItemsServer::ok());
        awaitTask(handle.save());
        QCOMPARE(handle.error(), QString());
        QVERIFY(saved);
        QCOMPARE(saved->title, u"新标题"_s);
    }

    // A refused local save still sent the emptied description as an empty string; the reload
    // restores the record's price "8" and description "旧描述" but leaves the handle's error in
    // place.
    void localRestoreKeepsTheError()
    {
        f->server.route(u"PUT"_s, kEditorsBase, ItemsServer::refused(u"更新失败了"_s));
        ItemEditHandle handle;
        ShopItem item = editorsItem();
        item.isSellerItem = false;
        LocalItemEditModel model(item, &handle, {});
        model.show();
        model.price = u"12"_s;
        model.detail = QString();
        awaitTask(handle.save());
        const QJsonObject body = f->server.requestsTo(u"PUT"_s, kEditorsBase).last().json().toObject();
        QCOMPARE(body, (QJsonObject{{u"item_detail"_s, QString()}, {u"price"_s, u"12.00"_s}}));
        QCOMPARE(handle.error(), u"更新失败了"_s);
        awaitTask(handle.reload());
        QCOMPARE(model.price, u"8"_s);
        QCOMPARE(model.detail, u"旧描述"_s);
        QCOMPARE(handle.error(), u"更新失败了"_s);
    }
};

VELMORA_TEST(TestItemEditors)
#include "tst_itemeditors.moc"
