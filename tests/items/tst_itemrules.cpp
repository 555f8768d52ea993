/*
 * Checks the item rules through their public entry points. It covers the row and detail texts from
 * ItemRowText and the strict stock parser in ItemNumbers. It also covers the price sheet, both as
 * ItemPriceEditModel alone and as ItemPriceEditView driven by keys and clicks against the
 * fixture's fake server. Each slot gets a fresh Fixture from init that cleanup drops, so routes
 * and recorded requests start over per test and data row. rulesItem builds the item every price
 * test edits, and priceSheetSaves is the body shared by the two MoneyInputs tables: one for the
 * item's own price, one for the first variant's.
 */
#include "ItemsServer.h"
#include "MoneyInputs.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/AuthStore.h"
#include "Features/Items/ItemNumbers.h"
#include "Features/Items/ItemPriceEditModel.h"
#include "Features/Items/ItemRowText.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Items/ItemPriceEditView.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>

#include <QTest>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Builds the item the price tests edit: account acc1, item 777, price 12 and stock 3, matching the
// PUT path the tests route. Variant i gets id s<i>, price 1<i> and quantity i+1, so rulesItem(2)
// gives s0 at 10 with quantity 1 and s1 at 11 with quantity 2; the tests expect variant mode only
// from two variants on.
ShopItem rulesItem(int skus)
{
    ShopItem item;
    item.cookieId = u"acc1"_s;
    item.itemId = u"777"_s;
    item.price = u"12"_s;
    item.quantity = u"3"_s;
    for (int i = 0; i < skus; ++i)
        item.skus.append({u"s%1"_s.arg(i), u"1%1"_s.arg(i), u"%1"_s.arg(i + 1), u"颜色:%1"_s.arg(i)});
    return item;
}

} // namespace

// The texts of the item rows and detail, the strict number rules and the
// price sheet's request.
class TestItemRules : public QObject
{
    Q_OBJECT

private:
    // Recreated by init and reset by cleanup for every test function and data row, so the request
    // checks below only see what the current row sent.
    std::unique_ptr<Fixture> f;

    // Shared body of the money tables. It empties the price field, which is the item's own with 0
    // variants and the first variant's with 2, types the row's text and presses save. Then it
    // checks one of two outcomes. Either the refusal line appears, nothing is sent, nothing is
    // handed back and the typing is kept. Or exactly one PUT goes out whose price matches the
    // row's cents, and the handed-back item shows it.
    void priceSheetSaves(int skus)
    {
        QFETCH(QString, typed);
        QFETCH(qint64, cents);
        QFETCH(QString, error);
        const QString path = u"/api/v1/items/acc1/777/price"_s;
        // Routed before the view exists so a valid save gets an answer.
        f->server.route(u"PUT"_s, path, ItemsServer::ok());
        std::optional<ShopItem> handed;
        // The callback stores the item the sheet hands back after a successful save; it stays
        // empty when the save is refused.
        ItemPriceEditView page(rulesItem(skus), [&handed](const ShopItem &i) { handed = i; });
        page.setPageClose([] {});
        page.resize(620, 560);
        page.show();
        // With two variants the sheet shows per-variant fields and the first of them takes the
        // text; otherwise the single price field does.
        FormInput *field = skus >= 2 ? page.skuPriceFields().first() : page.priceField();
        // Select-all then Delete empties the prefilled amount, so the typed text replaces it
        // instead of being appended to it.
        field->lineEdit()->selectAll();
        QTest::keyClick(field->lineEdit(), Qt::Key_Delete);
        // A text with any character at or above 0x80 goes through an input-method commit instead
        // of key clicks.
        bool ascii = true;
        for (QChar c : typed)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            QTest::keyClicks(field->lineEdit(), typed);
        } else {
            // Full-width characters arrive from the input method as committed text.
            QInputMethodEvent commit;
            commit.setCommitString(typed);
            QCoreApplication::sendEvent(field->lineEdit(), &commit);
        }
        // Confirms the field holds exactly the typed text before saving, so a later failure is
        // about the save and not about input filtering.
        QCOMPARE(field->text(), typed);
        QTest::mouseClick(page.saveButton(), Qt::LeftButton);
        if (!error.isEmpty()) {
            // QTRY because the refusal may be set after the click returns.
            QTRY_COMPARE(page.error(), error);
            QVERIFY(f->server.requests().isEmpty());
            QVERIFY(!handed);
            QCOMPARE(field->text(), typed);
            return;
        }
        // Waits until the sheet hands the saved item back, which only happens after the PUT is
        // answered.
        QTRY_VERIFY(handed);
        const QList<FakeServer::Request> puts = f->server.requestsTo(u"PUT"_s, path);
        QCOMPARE(puts.size(), 1);
        const QJsonObject body = puts.last().json().toObject();
        if (skus >= 2) {
            // In variant mode the amount lives in the first entry of the skus array, not at the
            // top level.
            const QJsonValue sent = body.value(u"skus"_s).toArray().at(0).toObject().value(u"price"_s);
            QCOMPARE(MoneyInputs::written(sent), MoneyInputs::jsonYuan(cents));
            // The handed-back variant price is the formatted amount, not the raw typing.
            QCOMPARE(handed->skus.at(0).price, MoneyInputs::shown(cents));
            QCOMPARE(ItemRowText::price(*handed), u"¥12"_s); // the item's own price stays
        } else {
            QCOMPARE(MoneyInputs::written(body.value(u"price"_s)), MoneyInputs::jsonYuan(cents));
            // Single-price mode: the row shows ¥ followed by the formatted amount.
            QCOMPARE(ItemRowText::price(*handed), u"¥"_s + MoneyInputs::shown(cents));
        }
    }

private Q_SLOTS:
    void init() { QVERIFY(startFixture(f)); }
    void cleanup() { f.reset(); }

    // With only an id, the title falls back to the id and price and stock are empty. A full-width
    // yen becomes ¥ and surrounding blanks are trimmed. Stock gets its 库存 prefix, and a title
    // replaces the id. An item with nothing set still gets the generic detail title.
    void rowTexts()
    {
        ShopItem item;
        item.itemId = u"42"_s;
        QCOMPARE(ItemRowText::title(item), u"42"_s);
        QCOMPARE(ItemRowText::price(item), QString());
        QCOMPARE(ItemRowText::stock(item), QString());
        item.price = u"￥12.50"_s;
        QCOMPARE(ItemRowText::price(item), u"¥12.50"_s);
        item.price = u" ¥12 "_s;
        QCOMPARE(ItemRowText::price(item), u"¥12"_s);
        item.quantity = u"5"_s;
        QCOMPARE(ItemRowText::stock(item), u"库存 5"_s);
        QCOMPARE(ItemRowText::idLine(item), u"ID 42"_s);
        item.title = u"标题"_s;
        QCOMPARE(ItemRowText::title(item), u"标题"_s);
        QCOMPARE(ItemRowText::detailTitle(ShopItem()), u"商品"_s);
    }

    // All six flags set must give the tags in this fixed order; an item with none gives no tags.
    void tagsInOrder()
    {
        ShopItem item;
        item.isPolished = item.isMultiSpec = item.multiQuantityDelivery = true;
        item.hasCard = item.hasDefaultReply = item.hasAIPrompt = true;
        QStringList texts;
        for (const auto &tag : ItemRowText::tags(item))
            texts.append(tag.first);
        QCOMPARE(texts, (QStringList{u"已擦亮"_s, u"多规格"_s, u"多数量发货"_s, u"卡券"_s, u"默认回复"_s, u"AI"_s}));
        QVERIFY(ItemRowText::tags(ShopItem()).isEmpty());
    }

    // Only a path starting with a slash is joined to the server's base URL; a relative path, a
    // full URL and an empty string come back unchanged.
    void imageAddresses()
    {
        QCOMPARE(ItemRowText::imageURL(u"/x"_s), f->server.baseUrl() + u"/x"_s);
        QCOMPARE(ItemRowText::imageURL(u"static/x.png"_s), u"static/x.png"_s);
        QCOMPARE(ItemRowText::imageURL(u"https://img.example/a.jpg"_s), u"https://img.example/a.jpg"_s);
        QCOMPARE(ItemRowText::imageURL(QString()), QString());
    }

    // An empty id selects the all-accounts label. A known account shows its remark, or its id when
    // it has none. An unknown id is shown as is.
    void accountLabels()
    {
        Account named;
        named.id = u"a1"_s;
        named.remark = u"主号"_s;
        Account bare;
        bare.id = u"a2"_s;
        const QList<Account> accounts{named, bare};
        QCOMPARE(ItemRowText::accountLabel(QString(), accounts), u"全部账号"_s);
        QCOMPARE(ItemRowText::accountLabel(u"a1"_s, accounts), u"主号"_s);
        QCOMPARE(ItemRowText::accountLabel(u"a2"_s, accounts), u"a2"_s);
        QCOMPARE(ItemRowText::accountLabel(u"gone"_s, accounts), u"gone"_s);
    }

    // hasDefaultReply decides first: enabled without a reply still reads as unconfigured, and only
    // with a reply does the enabled flag choose between enabled and configured-but-off. The prompt
    // status follows hasAIPrompt alone.
    void replyAndPromptStates()
    {
        ShopItem item;
        item.defaultReplyEnabled = true; // without a reply this means nothing
        QCOMPARE(ItemRowText::replyStatus(item), u"未配置"_s);
        QCOMPARE(ItemRowText::linkTitle(item.hasDefaultReply), u"去配置"_s);
        item.hasDefaultReply = true;
        QCOMPARE(ItemRowText::replyStatus(item), u"已启用"_s);
        item.defaultReplyEnabled = false;
        QCOMPARE(ItemRowText::replyStatus(item), u"已配置，未启用"_s);
        QCOMPARE(ItemRowText::linkTitle(true), u"修改配置"_s);
        QCOMPARE(ItemRowText::promptStatus(item), u"未配置"_s);
        item.hasAIPrompt = true;
        QCOMPARE(ItemRowText::promptStatus(item), u"已配置"_s);
    }

    // Stock accepts plain digits, with leading zeros and an optional plus. Decimals, negatives,
    // leading blanks, a bare sign and values past qint64 are all refused.
    void stocks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value"); // -1: refused
        QTest::newRow("0") << u"0"_s << qint64(0);
        QTest::newRow("+3") << u"+3"_s << qint64(3);
        QTest::newRow("012") << u"012"_s << qint64(12);
        QTest::newRow("3.0") << u"3.0"_s << qint64(-1);
        QTest::newRow("-1") << u"-1"_s << qint64(-1);
        QTest::newRow("leading blank") << u" 3"_s << qint64(-1);
        QTest::newRow("sign only") << u"+"_s << qint64(-1);
        QTest::newRow("overflow") << u"99999999999999999999"_s << qint64(-1);
    }
    void stocks()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        // value_or(-1) turns a refusal into the -1 the table uses.
        QCOMPARE(ItemNumbers::stock(text).value_or(-1), value);
    }

    // One variant keeps single-price mode, with price and quantity sent at the top level. 12.5 is
    // sent as a number and shown as 12.50. 012 is sent as 12 but kept as typed in the updated
    // item.
    void oneSkuSendsThePriceBody()
    {
        ItemPriceEditModel model(rulesItem(1), {});
        QVERIFY(!model.skuMode());
        model.setPrice(u"12.5"_s);
        model.setQuantity(u"012"_s);
        // outgoing() gives either the request or an error text; std::get throws if the other
        // alternative comes back, which fails the test.
        const auto out = std::get<ItemPriceEditModel::Outgoing>(model.outgoing());
        QCOMPARE(out.body, (QJsonObject{{u"price"_s, 12.5}, {u"quantity"_s, 12}}));
        QCOMPARE(out.updated.price, u"12.50"_s); // the amount sent
        QCOMPARE(out.updated.quantity, u"012"_s); // as typed
    }

    // Two variants send only a skus array with one entry per variant holding id, price and
    // quantity. Setting s1 to 20 sends 20 and shows 20.00, and the item's own price is left alone.
    // Emptying s0's quantity then makes outgoing() return the per-variant error.
    void twoSkusSendSkus()
    {
        ItemPriceEditModel model(rulesItem(2), {});
        QVERIFY(model.skuMode());
        model.setSkuPrice(u"s1"_s, u"20"_s);
        const auto out = std::get<ItemPriceEditModel::Outgoing>(model.outgoing());
        const QJsonArray skus = out.body.value(u"skus"_s).toArray();
        QCOMPARE(out.body.keys(), QStringList{u"skus"_s});
        QCOMPARE(skus.size(), 2);
        QCOMPARE(skus.at(1).toObject(),
                 (QJsonObject{{u"sku_id"_s, u"s1"_s}, {u"price"_s, 20}, {u"quantity"_s, 2}}));
        QCOMPARE(out.updated.skus.at(1).price, u"20.00"_s);
        QCOMPARE(out.updated.price, u"12"_s); // the item's own price stays
        model.setSkuQuantity(u"s0"_s, QString());
        QCOMPARE(std::get<QString>(model.outgoing()), u"请填写每个规格的有效价格和库存"_s);
    }

    // When two variants share an id, setting the price by that id reaches both entries, so both
    // send 7 and the second shows 7.00.
    void duplicateSkuIdsShareAField()
    {
        ShopItem item = rulesItem(2);
        item.skus[1].id = item.skus[0].id;
        ItemPriceEditModel model(item, {});
        model.setSkuPrice(u"s0"_s, u"7"_s);
        const auto out = std::get<ItemPriceEditModel::Outgoing>(model.outgoing());
        const QJsonArray skus = out.body.value(u"skus"_s).toArray();
        QCOMPARE(skus.at(0).toObject().value(u"price"_s).toDouble(), 7.0);
        QCOMPARE(skus.at(1).toObject().value(u"price"_s).toDouble(), 7.0);
        QCOMPARE(out.updated.skus.at(1).price, u"7.00"_s);
    }

    // An infinite amount is refused by save() with the generic price-and-stock text before any
    // request goes out.
    void infinitePriceIsRefusedWithThePriceText()
    {
        ItemPriceEditModel model(rulesItem(0), {});
        model.setPrice(u"inf"_s);
        awaitTask(model.save());
        QCOMPARE(model.error().value_or(QString()), u"请填写有效的价格和库存"_s);
        QVERIFY(f->server.requests().isEmpty());
    }

    // The price sheet refuses a third decimal with a clear line and sends
    // nothing; two decimals go through.
    void priceSheetRefusesAThirdDecimal_data()
    {
        // 1e-3 shows exponent notation is judged by its decimal places, and -1 shows a negative
        // keeps the generic refusal rather than the decimals one.
        QTest::addColumn<int>("skus");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error"); // "" when sent
        QTest::newRow("0.001") << 0 << u"0.001"_s << u"价格最多保留两位小数"_s;
        QTest::newRow("1e-3") << 0 << u"1e-3"_s << u"价格最多保留两位小数"_s;
        QTest::newRow("variant 9.999") << 2 << u"9.999"_s << u"规格价格最多保留两位小数"_s;
        QTest::newRow("0.01") << 0 << u"0.01"_s << QString();
        QTest::newRow("variant 9.90") << 2 << u"9.90"_s << QString();
        QTest::newRow("negative stays refused") << 0 << u"-1"_s << u"请填写有效的价格和库存"_s;
    }
    // Typing directly over the selection replaces the prefilled amount; on refusal the error line
    // must also be visible, not merely set.
    void priceSheetRefusesAThirdDecimal()
    {
        QFETCH(int, skus);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        f->server.route(u"PUT"_s, u"/api/v1/items/acc1/777/price"_s, ItemsServer::ok());
        ItemPriceEditView page(rulesItem(skus), {});
        page.setPageClose([] {});
        page.resize(620, 560);
        page.show();
        FormInput *field = skus >= 2 ? page.skuPriceFields().first() : page.priceField();
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), typed);
        QTest::mouseClick(page.saveButton(), Qt::LeftButton);
        if (error.isEmpty()) {
            QTRY_COMPARE(f->server.requestsTo(u"PUT"_s, u"/api/v1/items/acc1/777/price"_s).size(), 1);
            return;
        }
        QTRY_COMPARE(page.error(), error);
        QVERIFY(page.errorLine()->isVisible());
        QVERIFY(f->server.requests().isEmpty());
        QCOMPARE(field->text(), typed); // what was typed stays
    }

    // Every money text in the price sheet's 价格 (or a variant's price), typed
    // and saved: the amount exactly and the row showing it formatted, or the
    // sheet's line with nothing sent and the typing kept.
    void priceSheetMoney_data()
    {
        // The generic refusal and the decimals refusal for the item's own price; addRows fills the
        // typed, cents and error columns priceSheetSaves fetches.
        MoneyInputs::addRows(u"请填写有效的价格和库存"_s, u"价格最多保留两位小数"_s);
    }
    void priceSheetMoney() { priceSheetSaves(0); }
    void variantPriceMoney_data()
    {
        // The same table with the per-variant refusal texts, checked against the first variant's
        // field.
        MoneyInputs::addRows(u"请填写每个规格的有效价格和库存"_s, u"规格价格最多保留两位小数"_s);
    }
    void variantPriceMoney() { priceSheetSaves(2); }

    // The save task is started, the model deleted, and only then awaited; the callback must still
    // receive the item with 9.90.
    void savedPriceIsHandedBackEvenAfterTheSheetWent()
    {
        f->server.route(u"PUT"_s, u"/api/v1/items/acc1/777/price"_s, ItemsServer::ok());
        std::optional<ShopItem> handed;
        auto *model = new ItemPriceEditModel(rulesItem(0), [&handed](const ShopItem &i) { handed = i; });
        model->setPrice(u"9.9"_s);
        QCoro::Task<void> save = model->save();
        delete model; // the sheet closed with 取消 while the request runs
        awaitTask(std::move(save));
        QVERIFY(handed);
        QCOMPARE(handed->price, u"9.90"_s);
    }

    // A refusal with an empty message falls back to the model's own failure text, and saving()
    // goes back to false.
    void failedPriceSaveKeepsTheServersText()
    {
        f->server.route(u"PUT"_s, u"/api/v1/items/acc1/777/price"_s, ItemsServer::refused(QString()));
        ItemPriceEditModel model(rulesItem(0), {});
        awaitTask(model.save());
        QCOMPARE(model.error().value_or(QString()), u"改价失败"_s);
        QVERIFY(!model.saving());
    }
};

VELMORA_TEST(TestItemRules)
#include "tst_itemrules.moc"
