/*
 * Tests CardProductPickerModel on its own and through CardProductPickerView. It covers search
 * filtering and ordering, why a product cannot be chosen in main or extra mode, the pending choice
 * with its summary and confirm texts, and the tile colour derived from an id. The helpers build a
 * fixed list of four products and a key bound to p-week; pickerKey's flags set redeemedAt,
 * productPending and the extra product. Model tests use no server. The view tests either load
 * products from the fixture's /products route or, with the config cleared, show the load failure.
 */
#include "CardKeysFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/CardKeys/CardProductPickerModel.h"
#include "Models/NamedColor.h"
#include "UI/CardKeys/CardProductPickerRow.h"
#include "UI/CardKeys/CardProductPickerView.h"
#include "UI/Look/SearchField.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QList<CardKeyProduct> pickerProducts()
{
    // p-bundle is the only bundle. x-MONTH-2 matches "month" only through its id, which lets
    // search_data show name matches ranked before id matches.
    return {{u"p-month"_s, u"月卡 Monthly"_s, false},
            {u"p-week"_s, u"周卡"_s, false},
            {u"p-bundle"_s, u"全家桶"_s, true},
            {u"x-MONTH-2"_s, u"季卡"_s, false}};
}

CardKey pickerKey(bool redeemed = false, bool pending = false, const QString &extra = {})
{
    CardKey card;
    card.code = u"K-1"_s;
    card.productId = u"p-week"_s;
    card.productName = u"周卡"_s;
    card.extraProductId = extra;
    // A non-empty redeemedAt is what the redeemed rows in reasons_data rely on.
    card.redeemedAt = redeemed ? u"2026-01-01 00:00:00"_s : QString();
    card.productPending = pending;
    return card;
}

QStringList pickerIds(const QList<CardKeyProduct> &products)
{
    QStringList out;
    for (const CardKeyProduct &p : products)
        out.append(p.id);
    return out;
}

} // namespace

// The product picker: search, the current product first, the reasons per
// mode, the pending choice and the confirmation bar.
class TestCardProductPicker : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start());
    }
    void cleanup() { f.reset(); }

    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("ids");
        // With no search, the current product p-week comes first and the rest follow in list
        // order.
        QTest::newRow("empty: current first") << QString() << QStringList{u"p-week"_s, u"p-month"_s, u"p-bundle"_s, u"x-MONTH-2"_s};
        // The ideographic space U+3000 is trimmed like ASCII blanks.
        QTest::newRow("blanks only") << u" \t\u3000 "_s << QStringList{u"p-week"_s, u"p-month"_s, u"p-bundle"_s, u"x-MONTH-2"_s};
        QTest::newRow("case and ideographic spaces") << u"\u3000 MONTHLY\t"_s << QStringList{u"p-month"_s};
        // p-month matches by its name and x-MONTH-2 only by its id, and name matches come first.
        QTest::newRow("name, then id") << u"month"_s << QStringList{u"p-month"_s, u"x-MONTH-2"_s};
        QTest::newRow("by id") << u"P-BUN"_s << QStringList{u"p-bundle"_s};
        QTest::newRow("nothing") << u"zzz"_s << QStringList{};
        // A trailing line break is not trimmed, so "month\n" matches nothing.
        QTest::newRow("line break stays") << u"month\n"_s << QStringList{};
    }
    void search()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, ids);
        CardProductPickerModel model(pickerKey(), CardProductPickMode::main);
        model.setProducts(pickerProducts());
        model.setSearch(search);
        QCOMPARE(pickerIds(model.visible()), ids);
    }

    void reasons_data()
    {
        QTest::addColumn<bool>("extra");
        QTest::addColumn<bool>("redeemed");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("choosable");
        // In main mode a bundle is refused when the key is redeemed or pending, with the same text
        // for both cases.
        const QString bundleMain = u"组合产品，已兑换或待选择的卡密不能绑定"_s;
        QTest::newRow("main: bundle, redeemed") << false << true << false << u"p-bundle"_s << bundleMain << false;
        QTest::newRow("main: bundle, pending") << false << false << true << u"p-bundle"_s << bundleMain << false;
        QTest::newRow("main: bundle, fresh key") << false << false << false << u"p-bundle"_s << QString() << true;
        // The current product shows no reason text but still cannot be chosen.
        QTest::newRow("main: current is inert") << false << false << false << u"p-week"_s << QString() << false;
        QTest::newRow("main: other") << false << true << false << u"p-month"_s << QString() << true;
        QTest::newRow("extra: bundle") << true << false << false << u"p-bundle"_s << u"附加产品不能是组合产品"_s << false;
        QTest::newRow("extra: main product") << true << false << false << u"p-week"_s << u"已是绑定产品"_s << false;
        // Extra mode ignores redeemed and pending for a plain product.
        QTest::newRow("extra: other") << true << true << true << u"p-month"_s << QString() << true;
    }
    void reasons()
    {
        QFETCH(bool, extra);
        QFETCH(bool, redeemed);
        QFETCH(bool, pending);
        QFETCH(QString, id);
        QFETCH(QString, reason);
        QFETCH(bool, choosable);
        CardProductPickerModel model(pickerKey(redeemed, pending), extra ? CardProductPickMode::extra : CardProductPickMode::main);
        model.setProducts(pickerProducts());
        CardKeyProduct product;
        for (const CardKeyProduct &p : pickerProducts()) {
            if (p.id == id)
                product = p;
        }
        QCOMPARE(model.reason(product), reason);
        QCOMPARE(model.choosable(product), choosable);
        // choose records a selection only for a choosable product.
        model.choose(product);
        QCOMPARE(model.selected().has_value(), choosable);
    }

    void extraBundleThatIsMainIsRefusedForItsKind()
    {
        CardKey card = pickerKey();
        // Even when the bundle is the key's main product, extra mode gives the bundle reason
        // rather than the already-bound one.
        card.productId = u"p-bundle"_s;
        CardProductPickerModel model(card, CardProductPickMode::extra);
        QCOMPARE(model.reason({u"p-bundle"_s, u"全家桶"_s, true}), u"附加产品不能是组合产品"_s);
    }

    void choiceSurvivesSearchAndTexts()
    {
        // In extra mode, with p-month already set as the extra product, the clear row is shown and
        // currentName is that product's id.
        CardProductPickerModel model(pickerKey(false, false, u"p-month"_s), CardProductPickMode::extra);
        model.setProducts(pickerProducts());
        QVERIFY(model.showsClearRow());
        QCOMPARE(model.currentName(), u"p-month"_s);
        QVERIFY(!model.canConfirm());
        QCOMPARE(model.confirmTitle(), u"确认设置"_s);
        QVERIFY(!model.hasSummary());
        model.choose(pickerProducts().at(3));
        // The search hides x-MONTH-2, but the selection made before it stays.
        model.setSearch(u"周"_s);
        QVERIFY(!pickerIds(model.visible()).contains(u"x-MONTH-2"_s));
        QCOMPARE(model.selected(), std::optional<QString>(u"x-MONTH-2"_s));
        QCOMPARE(model.summaryTitle(), u"设「季卡」为附加产品"_s);
        QCOMPARE(model.summaryDetail(), u"买家可以在教程页在主产品和附加产品之间切换，只能切换一次。"_s);
        QCOMPARE(model.confirmTitle(), u"确认设置"_s);
        // chooseClear replaces the product choice and switches the summary and the confirm title.
        model.chooseClear();
        QVERIFY(model.isClearChoice());
        QCOMPARE(model.summaryTitle(), u"清除附加产品"_s);
        QCOMPARE(model.summaryDetail(), u"清除后买家在教程页不再有切换入口。"_s);
        QCOMPARE(model.confirmTitle(), u"确认清除"_s);

        CardProductPickerModel main(pickerKey(), CardProductPickMode::main);
        main.setProducts(pickerProducts());
        // Main mode has no clear row.
        QVERIFY(!main.showsClearRow());
        QCOMPARE(main.confirmTitle(), u"确认绑定"_s);
        main.choose(pickerProducts().at(0));
        QCOMPARE(main.summaryTitle(), u"绑定到「月卡 Monthly」"_s);
        QCOMPARE(main.confirmTitle(), u"确认绑定"_s);
    }

    void tileColor_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QColor>("color");
        // The colour depends on the id alone; an empty id gives blue.
        QTest::newRow("empty") << QString() << NamedColor::blue();
        QTest::newRow("abc") << u"abc"_s << NamedColor::green();
        // Thirteen z followed by a drive the hash past its range into a negative value, which must
        // still map to one of the colours.
        QTest::newRow("overflow to negative") << QString(13, u'z') + u"a"_s << NamedColor::orange();
    }
    void tileColor()
    {
        QFETCH(QString, id);
        QFETCH(QColor, color);
        QCOMPARE(CardProductPickerModel::tileColor(id), color);
    }

    void viewConfirmsOnceAndCloses()
    {
        // The server lists three products, and p-bundle is the bundle among them.
        f->cardKeys.routeExternal("GET", "/products",
                                  FakeServer::Response::json(QJsonObject{
                                      {"success", true},
                                      {"items", QJsonArray{QJsonObject{{"id", "p-week"}, {"name", "周卡"}},
                                                           QJsonObject{{"id", "p-bundle"}, {"name", "全家桶"}, {"bundle", true}},
                                                           QJsonObject{{"id", "p-month"}, {"name", "月卡"}}}}}));
        QStringList picked;
        // A redeemed key bound to p-week with p-month as its extra product, opened in extra mode.
        // The callback records every id that is confirmed.
        CardProductPickerView view(pickerKey(true, false, u"p-month"_s), CardProductPickMode::extra,
                                   [&picked](const QString &id) { picked.append(id); });
        view.resize(CardProductPickerView::kSize);
        view.show();
        // The products load asynchronously, so the test waits for the three rows.
        QTRY_COMPARE(view.rows().size(), 3);
        QVERIFY(view.clearRow());
        QCOMPARE(view.rows().at(0)->state().product.id, u"p-month"_s); // current first
        QVERIFY(view.rows().at(0)->state().current);
        // The current row is disabled but drawn at full opacity.
        QVERIFY(!view.rows().at(0)->isEnabled());
        QCOMPARE(view.rows().at(0)->rowOpacity(), 1.0);
        QCOMPARE(view.rows().at(1)->state().reason, u"已是绑定产品"_s);
        QCOMPARE(view.rows().at(2)->state().reason, u"附加产品不能是组合产品"_s);
        // Refused rows are drawn at 0.62 opacity.
        QCOMPARE(view.rows().at(2)->rowOpacity(), 0.62);
        QVERIFY(!view.confirmButton()->isEnabled());
        // Choosing the clear row enables the confirm button.
        QTest::mouseClick(view.clearRow(), Qt::LeftButton);
        QTRY_VERIFY(view.confirmButton()->isEnabled());
        QCOMPARE(view.confirmButton()->text(), u"确认清除"_s);
        QCOMPARE(view.summaryTitle(), u"清除附加产品"_s);
        view.searchField()->setText(u"nothing"_s);
        QTRY_COMPARE(view.listMessage(), u"没有匹配的产品"_s);
        // The clear row stays visible while the search matches no product.
        QVERIFY(view.clearRow()); // the search does not filter it
        QTest::mouseClick(view.confirmButton(), Qt::LeftButton);
        QTest::mouseClick(view.confirmButton(), Qt::LeftButton);
        // Two clicks produce one callback carrying an empty id, the clear choice.
        QCOMPARE(picked, QStringList{QString()});
    }

    void viewShowsFailedLoad()
    {
        CardKeyConfig::clear();
        CardProductPickerView view(pickerKey(), CardProductPickMode::main, {});
        view.show();
        // With no domain and no key configured, the list shows the configuration message while the
        // current product label still shows.
        QTRY_COMPARE(view.listMessage(), u"请先配置卡密系统的域名和通讯 Key"_s);
        QCOMPARE(view.currentLabel()->text(), u"周卡"_s);
    }
};

VELMORA_TEST(TestCardProductPicker)
#include "tst_cardproductpicker.moc"
