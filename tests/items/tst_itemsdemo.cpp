/*
 * Runs the item services against the demo data set after signing in to it. It checks that the
 * listing pages hold every kind of item and that writes through the services show up on the next
 * read. demoAll walks every page and demoFind takes the first seller or non-seller item from it,
 * so each lookup re-reads the whole list. The one Server signs in once in initTestCase and each
 * slot calls select() before reading; the write tests change the demo data for the reads after
 * them.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/AuthServices.h"
#include "Core/Services/ShopItemServices.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

// The demo data set answers the items screens: shop listings with every
// tag, one item that is no shop listing, the listing form and every write.
class TestItemsDemo : public QObject
{
    Q_OBJECT

    Server s;

    // The page count is only known after the first answer, so pages starts at 1 and takes
    // totalPages each round; a total of 0 or 1 stops after page 1.
    QList<ShopItem> demoAll()
    {
        QList<ShopItem> out;
        for (qint64 page = 1, pages = 1; page <= pages; ++page) {
            const API::ShopItemPage answer = awaitTask(API::shopItems(page, QString(), QString(), {}, {}, {}));
            out.append(answer.items);
            pages = answer.totalPages;
        }
        return out;
    }

    // Returns a default ShopItem with an empty itemId when nothing matches, which the callers
    // check.
    ShopItem demoFind(bool seller)
    {
        for (const ShopItem &i : demoAll()) {
            if (i.isSellerItem == seller)
                return i;
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(s.ok());
        QVERIFY(s.signInToDemo());
    }

    void listHasEveryKind()
    {
        s.select();
        const QList<ShopItem> all = demoAll();
        // Needs at least five items and, across them, a non-seller item and every flag at least
        // once.
        QVERIFY(all.size() >= 5);
        bool local = false, polished = false, multiQty = false, prompt = false, card = false, reply = false;
        for (const ShopItem &i : all) {
            local = local || !i.isSellerItem;
            polished = polished || i.isPolished;
            multiQty = multiQty || i.multiQuantityDelivery;
            prompt = prompt || i.hasAIPrompt;
            card = card || i.hasCard;
            reply = reply || i.hasDefaultReply;
        }
        QVERIFY(local && polished && multiQty && prompt && card && reply);
        // Passing true as the fourth argument filters to polished items; every item returned must
        // be polished.
        const API::ShopItemPage polishedOnly = awaitTask(API::shopItems(1, QString(), QString(), true, {}, {}));
        for (const ShopItem &i : polishedOnly.items)
            QVERIFY(i.isPolished);
    }

    void writesAreKept()
    {
        s.select();
        const ShopItem item = demoFind(true);
        QVERIFY(!item.itemId.isEmpty());
        const QJsonObject form = awaitTask(API::sellerEditForm(item.cookieId, item.itemId));
        QCOMPARE(form.value(u"title"_s).toString(), item.title);
        // Flips the current flag, so the re-read can tell the write landed whichever way it
        // started.
        awaitTask(API::setItemFlag(item.cookieId, item.itemId, u"multi-spec"_s, u"is_multi_spec"_s, !item.isMultiSpec));
        awaitTask(API::saveItemAIPrompt(item.cookieId, item.itemId, u"只回答发货问题"_s));
        QCOMPARE(awaitTask(API::itemAIPrompt(item.cookieId, item.itemId)), u"只回答发货问题"_s);
        API::ItemReply reply;
        reply.enabled = true;
        reply.content = u"在的"_s;
        awaitTask(API::saveItemDefaultReply(item.cookieId, item.itemId, reply));
        QCOMPARE(awaitTask(API::itemDefaultReply(item.cookieId, item.itemId)).content, u"在的"_s);
        awaitTask(API::updateItemPrice(item.cookieId, item.itemId, QJsonObject{{u"price"_s, 88}, {u"quantity"_s, 2}}));
        QCOMPARE(awaitTask(API::offlineItem(item.cookieId, item.itemId)), u"已下架 1 个商品"_s);
        // Re-reads the first seller item; the checks expect it to be the same item, now carrying
        // every write above.
        const ShopItem after = demoFind(true);
        QCOMPARE(after.isMultiSpec, !item.isMultiSpec);
        QVERIFY(after.hasAIPrompt);
        QVERIFY(after.hasDefaultReply);
        QCOMPARE(after.price, u"88"_s);
    }

    void localRecordCanBeEditedAndDeleted()
    {
        s.select();
        const ShopItem local = demoFind(false);
        QVERIFY(!local.itemId.isEmpty());
        awaitTask(API::updateLocalItem(local.cookieId, local.itemId, u"新的说明"_s, u"15"_s));
        QCOMPARE(demoFind(false).price, u"15"_s);
        awaitTask(API::deleteLocalItem(local.cookieId, local.itemId));
        // After deletion the test expects no non-seller item left, so demoFind returns the empty
        // default.
        QVERIFY(demoFind(false).itemId.isEmpty());
    }
};

VELMORA_TEST(TestItemsDemo)
#include "tst_itemsdemo.moc"
