/*
 * Renders the items section and its sheets against a fake server and captures each in light and
 * dark theme through captureThemed. Every capture is only asserted to be non-empty. shotsItem and
 * shotsForm supply the listing and listing-form data, and serveShotImages answers the image paths
 * they use. init starts a fresh fixture and routes the images before every slot. Each slot waits
 * with QTRY for loading, images or state to settle before capturing.
 */
#include "ItemsServer.h"
#include "PageTestUtil.h"
#include "ScreenTest.h"
#include "TestImages.h"
#include "TestRegistry.h"

#include "Core/ImageStore.h"
#include "Features/Items/ItemListModel.h"
#include "Features/Items/ItemRowText.h"
#include "UI/Items/ItemRow.h"
#include "Features/Items/ItemsViewModel.h"
#include "Features/Items/SellerItemEditModel.h"
#include "UI/Items/ItemDefaultReplyView.h"
#include "UI/Items/ItemDetailView.h"
#include "UI/Items/ItemPriceEditView.h"
#include "UI/Items/ItemsColumn.h"
#include "UI/Items/LocalItemEditView.h"
#include "UI/Items/ItemsScreen.h"
#include "UI/Items/SellerItemEditView.h"
#include "UI/Pages/SheetFrame.h"

#include <QTest>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Starts from ItemsServer::item(i) and overrides the display fields by index. Titles cycle through
// five, the last one empty, and item 2 has no image. Item 1 gets a full-width-yen price text and
// the others get 59 + 20*i, for example 99 for i = 2. Flags vary by index, and only item 0 gets
// two variants, w and b.
QJsonObject shotsItem(int i)
{
    static const QStringList titles = {u"AirPods Pro 二代 全新未拆 国行正品 支持验货 可小刀 包邮到家"_s,
                                       u"Switch 游戏卡 塞尔达传说 王国之泪"_s, u"三体 全集 平装"_s,
                                       u"iPad 保护壳 11寸"_s, QString()};
    QJsonObject o = ItemsServer::item(i);
    o.insert(u"item_title"_s, titles.at(i % titles.size()));
    o.insert(u"item_image"_s, i == 2 ? QString() : u"/img/%1.png"_s.arg(i));
    o.insert(u"item_price"_s, i == 1 ? u"￥12.50"_s : QString::number(59 + 20 * i));
    o.insert(u"is_polished"_s, true);
    o.insert(u"is_multi_spec"_s, i != 3);
    o.insert(u"multi_quantity_delivery"_s, i % 2 == 0);
    o.insert(u"has_card"_s, true);
    o.insert(u"has_default_reply"_s, i != 4);
    o.insert(u"has_ai_prompt"_s, i % 2 == 1 || i == 0);
    if (i == 0)
        o.insert(u"item_sku_list"_s,
                 QJsonArray{QJsonObject{{u"sku_id"_s, u"w"_s}, {u"price"_s, u"59"_s}, {u"quantity"_s, u"2"_s},
                                        {u"specs"_s, QJsonArray{QJsonObject{{u"name"_s, u"颜色"_s}, {u"value"_s, u"白色"_s}}}}},
                            QJsonObject{{u"sku_id"_s, u"b"_s}, {u"price"_s, u"65"_s}, {u"quantity"_s, u"1"_s},
                                        {u"specs"_s, QJsonArray{QJsonObject{{u"name"_s, u"颜色"_s}, {u"value"_s, u"黑色"_s}}}}}});
    return o;
}

void serveShotImages(FakeServer &server)
{
    // Serves a generated 240x240 PNG for /img/0.png through /img/7.png, which covers every image
    // path shotsItem and shotsForm use.
    for (int i = 0; i < 8; ++i)
        server.route(u"GET"_s, u"/img/%1.png"_s.arg(i),
                     FakeServer::Response::text(TestImages::png(QSize(240, 240), i), 200, "image/png"));
}

// The listing form the seller-detail route answers with: three images and two variant rows whose
// prices and stocks match item 0's variants.
QJsonObject shotsForm()
{
    return QJsonObject{{u"images"_s, QJsonArray{u"/img/1.png"_s, u"/img/3.png"_s, u"/img/5.png"_s}},
                       {u"title"_s, u"AirPods Pro 二代 全新未拆"_s},
                       {u"description"_s, u"国行正品，支持验货。\n拆封只试听过一次，配件齐全。"_s},
                       {u"price"_s, 59},
                       {u"original_price"_s, 1899},
                       {u"quantity"_s, 3},
                       {u"condition"_s, u"99新"_s},
                       {u"brand"_s, u"Apple"_s},
                       {u"address"_s, u"浙江省杭州市"_s},
                       {u"shipping_method"_s, u"fixed"_s},
                       {u"postage"_s, 8},
                       {u"sku_rows"_s, QJsonArray{QJsonObject{{u"specs"_s, QJsonObject{{u"颜色"_s, u"白色"_s}}},
                                                              {u"price"_s, 59},
                                                              {u"stock"_s, 2}},
                                                  QJsonObject{{u"specs"_s, QJsonObject{{u"颜色"_s, u"黑色"_s}}},
                                                              {u"price"_s, 65},
                                                              {u"stock"_s, 1}}}}};
}

} // namespace

// Screenshots of the 商品 section and its pages, light and dark (run with
// QT_SCALE_FACTOR=2 for the doubled ones).
class TestItemShots : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;

private Q_SLOTS:
    void init()
    {
        QVERIFY(startFixture(f));
        serveShotImages(f->server);
    }
    void cleanup() { f.reset(); }

    void section()
    {
        ItemsServer::serveAccounts(f->server);
        QList<QJsonObject> items;
        for (int i = 0; i < 5; ++i)
            items.append(shotsItem(i));
        ItemsServer::serve(f->server, items);
        const QJsonObject item0 = items.at(0);
        // The detail of item 0 asks for this form once the item is selected below.
        f->server.route(u"GET"_s, ItemsServer::itemPath(item0, u"/seller-detail"_s),
                        ItemsServer::ok({{u"data"_s, QJsonObject{{u"form"_s, shotsForm()}}}}));
        ItemsScreen view;
        view.resize(1240, 820);
        view.show();
        // Waits for all five items and for loading to end before anything is captured.
        QTRY_COMPARE(view.column()->viewModel()->items().size(), 5);
        QTRY_VERIFY(!view.column()->viewModel()->loading());
        // The thumbnails on screen have arrived.
        for (int i : {0, 1, 3})
            QTRY_VERIFY(!ImageStore::shared().cached(ItemRowText::imageURL(u"/img/%1.png"_s.arg(i)), ItemRow::kThumbDecode).isNull());
        for (const bool dark : {false, true})
            QVERIFY(!captureThemed(&view, u"items-section"_s, dark, QSize(1240, 820)).isEmpty());
        // Selecting item 0 opens its detail, and its ops and reply tabs are captured in turn.
        view.select(view.column()->listModel()->item(0));
        ItemDetailView *detail = view.detail();
        detail->showTab(ItemDetailView::OpsTab);
        for (const bool dark : {false, true})
            QVERIFY(!captureThemed(&view, u"items-section-ops"_s, dark, QSize(1240, 820)).isEmpty());
        detail->showTab(ItemDetailView::ReplyTab);
        for (const bool dark : {false, true})
            QVERIFY(!captureThemed(&view, u"items-section-reply"_s, dark, QSize(1240, 820)).isEmpty());
    }

    void listStates()
    {
        // A failed first page, then a list with no items.
        ItemsServer::serveAccounts(f->server);
        // The first pass sees the refused list; the empty pass then serves an empty list on the
        // same path.
        f->server.route(u"GET"_s, ItemsServer::kList, ItemsServer::refused(u"服务器忙，请稍后再试"_s));
        for (const QString &kind : {u"failed"_s, u"empty"_s}) {
            if (kind == u"empty"_s)
                ItemsServer::serve(f->server, {});
            ItemsScreen view;
            view.resize(1240, 820);
            view.show();
            // The column reports error for the refused first page and empty for a list with no
            // items.
            QTRY_COMPARE(view.column()->listState(), kind == u"failed"_s ? u"error"_s : u"empty"_s);
            for (const bool dark : {false, true})
                QVERIFY(!captureThemed(&view, u"items-section-"_s + kind, dark, QSize(1240, 820)).isEmpty());
        }
    }

    // Item 0 has two variants, so the sheet opens in per-variant mode; setting variant w to 0 and
    // saving is expected to leave an error, captured in light theme only.
    void priceSheet()
    {
        const ShopItem item = ShopItem::fromJson(shotsItem(0));
        ItemPriceEditView page(item, {});
        page.setPageClose([] {});
        for (const bool dark : {false, true})
            QVERIFY(!captureThemed(&page, u"items-price-skus"_s, dark, QSize(620, 560)).isEmpty());
        page.model()->setSkuPrice(u"w"_s, u"0"_s);
        // The returned task is not awaited here; the QTRY below waits for the error instead.
        page.model()->save();
        QTRY_VERIFY(!page.error().isEmpty());
        QVERIFY(!captureThemed(&page, u"items-price-error"_s, false, QSize(620, 560)).isEmpty());
    }

    void apiReplyHint()
    {
        const QJsonObject raw = shotsItem(1);
        f->server.route(u"GET"_s, ItemsServer::itemPath(raw, u"/default-reply"_s),
                        ItemsServer::ok({{u"data"_s, QJsonObject{{u"enabled"_s, true},
                                                                 {u"reply_type"_s, u"api"_s},
                                                                 {u"reply_content"_s, u"您好，在的，请直接拍下。"_s}}}}));
        // Item 1's default reply answers with reply_type api, and the capture waits until the
        // model has loaded it.
        ItemDefaultReplyView page(ShopItem::fromJson(raw), {});
        page.setPageClose([] {});
        page.resize(620, 600);
        page.show();
        QTRY_VERIFY(page.model()->isLoaded());
        for (const bool dark : {false, true})
            QVERIFY(!captureThemed(&page, u"items-reply-api"_s, dark, QSize(620, 600)).isEmpty());
    }

    void listingForm()
    {
        const QJsonObject raw = shotsItem(0);
        f->server.route(u"GET"_s, ItemsServer::itemPath(raw, u"/seller-detail"_s),
                        ItemsServer::ok({{u"data"_s, QJsonObject{{u"form"_s, shotsForm()}}}}));
        // The form fetches the seller-detail answer after construction. Its state turns ready once
        // it arrives, and then shotsForm's two variant price fields and three images must be
        // present.
        SellerItemEditView form(ShopItem::fromJson(raw), nullptr, {});
        form.resize(780, 1500);
        form.show();
        QTRY_COMPARE(form.state(), u"ready"_s);
        QCOMPARE(form.skuPriceFields().size(), 2);
        QCOMPARE(form.model()->images.size(), 3);
        for (const bool dark : {false, true})
            QVERIFY(!captureThemed(&form, u"items-listing-form"_s, dark, QSize(780, 1500)).isEmpty());
    }

    void localForm()
    {
        // Item 4 with is_seller_item false opens the local-record form, captured straight away
        // with no route, show() or waiting.
        QJsonObject raw = shotsItem(4);
        raw.insert(u"is_seller_item"_s, false);
        LocalItemEditView form(ShopItem::fromJson(raw), nullptr, {});
        for (const bool dark : {false, true})
            QVERIFY(!captureThemed(&form, u"items-local-form"_s, dark, QSize(780, 640)).isEmpty());
    }
};

VELMORA_TEST(TestItemShots)
#include "tst_itemshots.moc"
