/*
 * Tests MaterialEditModel: the order in which validate() checks the form, the JSON body built for
 * a save, how load() fills the form's text fields from a saved Material, and save() against the
 * server of a PublishFixture. Built with std::nullopt, the model stands for a new material saved
 * by POST to the collection. Built with a Material, it stands for that saved material, sent by PUT
 * to its own address. Tests set the public field strings directly, read validate()'s first error
 * or nullopt, and check that a failed check sends nothing. A successful save awaits the callback
 * given to setOnSaved before emitting saved.
 */
#include "MoneyInputs.h"
#include "PublishFixture.h"
#include "TestRegistry.h"

#include "Features/Publishing/MaterialEditModel.h"
#include "Features/Publishing/ServiceRight.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The id lists are filled with 1..n, so only their lengths matter, and those lengths are what
// categoryHint reports.
MaterialCategory memCategory(qint64 id, const QString &name, int packs, int agents, int cards)
{
    MaterialCategory c;
    c.id = id;
    c.name = name;
    for (int i = 0; i < packs; ++i)
        c.imagePackIds.append(i + 1);
    for (int i = 0; i < agents; ++i)
        c.agentIds.append(i + 1);
    for (int i = 0; i < cards; ++i)
        c.cardIds.append(i + 1);
    return c;
}

// A new material with a category, a title, a description and a price.
void memFillMinimal(MaterialEditModel &m)
{
    // These four fields are the ones validate() requires of a new material. The title and
    // description are padded with blanks so the body tests can show that trimming happens.
    m.categoryId = 3;
    m.title = u"  蓝牙耳机 "_s;
    m.desc = u"\n九成新\n"_s;
    m.price = u"12.5"_s;
}

} // namespace

// The material editor's rules: the checks of a save in order, the body, the
// load of a saved material and the save against the fake server.
class TestMaterialEditModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<PublishFixture> f;

    // One money text in an existing material's 原价 (or a fixed 邮费) and a
    // save: the amount exactly in the body, or the field's line with nothing
    // sent and the typing kept (never a cleared original price, never a
    // postage of 0 in place of the text).
    void savesMoney(bool postage)
    {
        // The rows come from MoneyInputs::addRows through the _data function of whichever slot
        // called this helper.
        QFETCH(QString, typed);
        QFETCH(qint64, cents);
        QFETCH(QString, error);
        const QString path = u"/api/v1/product-publish/materials/12"_s;
        f->server.route("PUT", path, FakeServer::Response::json(QJsonObject{{"success", true}}));
        // Material 12 starts with a price of 99, an original price of 120 and a fixed postage of
        // 6, so both money fields are filled and postage is checked, because the shipping is
        // fixed.
        MaterialEditModel m(Material::fromJson(PublishFixture::material(
            12, u"旧"_s, {{"price", 99}, {"original_price", 120}, {"shipping_method", "fixed"}, {"postage", 6},
                          {"material_category_id", 3}, {"description", "描述"}})));
        m.load();
        QCOMPARE(m.originalPrice, u"120"_s);
        QCOMPARE(m.postage, u"6"_s);
        (postage ? m.postage : m.originalPrice) = typed;
        awaitTask(m.save());
        const QList<FakeServer::Request> puts = f->server.requestsTo("PUT", path);
        // For a refused row the error is the field's message, no PUT is recorded, and the typed
        // text stays as entered.
        if (!error.isEmpty()) {
            QCOMPARE(m.error().value_or(QString()), error);
            QVERIFY(puts.isEmpty());
            QCOMPARE(postage ? m.postage : m.originalPrice, typed);
            return;
        }
        QCOMPARE(m.error(), std::nullopt);
        QCOMPARE(puts.size(), 1);
        const QJsonObject body = puts.last().json().toObject();
        // Both sides go through MoneyInputs::written, so the JSON form of the sent amount is
        // compared with the amount expected for the row's cents.
        QCOMPARE(MoneyInputs::written(body.value(postage ? "postage" : "original_price")),
                 MoneyInputs::jsonYuan(cents));
        QCOMPARE(MoneyInputs::written(body.value(postage ? "original_price" : "postage")),
                 postage ? u"120"_s : u"6"_s);
        QCOMPARE(MoneyInputs::written(body.value("price")), u"99"_s);
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<PublishFixture>();
        QVERIFY(f->start());
    }
    void cleanup() { f.reset(); }

    // Each row changes one field of an otherwise valid form. The expected text is that field's
    // error, or empty when the change is accepted.
    void checksInOrder_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("no category") << u"category"_s << u"0"_s << u"请选择素材分类"_s;
        QTest::newRow("blank title") << u"title"_s << u"   "_s << u"请填写商品标题"_s;
        QTest::newRow("blank description") << u"desc"_s << u" \n "_s << u"请填写商品描述"_s;
        QTest::newRow("1501 characters") << u"desc"_s << QString(1501, u'字') << u"商品描述不能超过 1500 字"_s;
        QTest::newRow("1500 characters") << u"desc"_s << QString(1500, u'字') << QString();
        // The 1500 limit counts graphemes after trimming. 1500 thumbs-up emoji take 3000 UTF-16
        // units and still pass, as does 1500 characters wrapped in blanks.
        QTest::newRow("1500 graphemes of two units") << u"desc"_s << QString(u"👍"_s).repeated(1500) << QString();
        QTest::newRow("1500 after trimming") << u"desc"_s << u"  "_s + QString(1500, u'字') + u"\n"_s << QString();
        QTest::newRow("price with a blank") << u"price"_s << u" 12"_s << QString();
        // The price is read strictly: a leading blank is accepted, but a comma, zero, inf, nan and
        // non-ASCII text all get the same invalid-price message, while more than two decimals has
        // its own message.
        QTest::newRow("price with a comma") << u"price"_s << u"1,5"_s << u"请填写有效的售价"_s;
        QTest::newRow("price 0") << u"price"_s << u"0"_s << u"请填写有效的售价"_s;
        QTest::newRow("price inf") << u"price"_s << u"inf"_s << u"请填写有效的售价"_s;
        QTest::newRow("price nan") << u"price"_s << u"nan"_s << u"请填写有效的售价"_s;
        QTest::newRow("price text") << u"price"_s << u"十二"_s << u"请填写有效的售价"_s;
        // The stock must be a whole number of at least 1, so "1.5" is refused with the same
        // message as "0".
        QTest::newRow("stock 0") << u"quantity"_s << u"0"_s << u"库存至少为 1"_s;
        QTest::newRow("stock decimal") << u"quantity"_s << u"1.5"_s << u"库存至少为 1"_s;
        QTest::newRow("stock 1") << u"quantity"_s << u"1"_s << QString();
        QTest::newRow("price 0.001") << u"price"_s << u"0.001"_s << u"售价最多保留两位小数"_s;
        QTest::newRow("price 0.01") << u"price"_s << u"0.01"_s << QString();
        QTest::newRow("original 9.999") << u"original"_s << u"9.999"_s << u"原价最多保留两位小数"_s;
        QTest::newRow("fixed postage 0.005") << u"postage"_s << u"0.005"_s << u"邮费最多保留两位小数"_s;
        // A fixed postage must be present but may be 0, while an original price of only blanks
        // counts as absent and passes.
        QTest::newRow("fixed postage empty") << u"postage"_s << QString() << u"请填写有效邮费"_s;
        QTest::newRow("fixed postage 0") << u"postage"_s << u"0"_s << QString();
        QTest::newRow("original blanks") << u"original"_s << u" "_s << QString();
    }
    void checksInOrder()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, error);
        MaterialEditModel m(std::nullopt);
        memFillMinimal(m);
        // toLongLong turns "0" into 0, the value that means no category is chosen.
        if (field == u"category"_s)
            m.categoryId = value.toLongLong();
        else if (field == u"title"_s)
            m.title = value;
        else if (field == u"desc"_s)
            m.desc = value;
        else if (field == u"price"_s)
            m.price = value;
        else if (field == u"quantity"_s)
            m.quantity = value;
        else if (field == u"original"_s)
            m.originalPrice = value;
        else if (field == u"postage"_s) {
            // The postage is checked only for fixed shipping, so the postage rows also switch the
            // shipping method.
            m.shipping = u"fixed"_s;
            m.postage = value;
        }
        // value_or turns nullopt into an empty string, so the rows that pass compare against
        // QString().
        QCOMPARE(m.validate().value_or(QString()), error);
    }

    // The same addRows set drives both money fields, each with its own messages, so the two fields
    // can be checked case by case against each other.
    void originalPriceMoney_data() { MoneyInputs::addRows(u"请填写有效原价"_s, u"原价最多保留两位小数"_s); }
    void originalPriceMoney() { savesMoney(false); }
    void fixedPostageMoney_data() { MoneyInputs::addRows(u"请填写有效邮费"_s, u"邮费最多保留两位小数"_s, true); }
    void fixedPostageMoney() { savesMoney(true); }

    // Several fields are invalid at once, and the errors come out one at a time in a fixed order:
    // category, then title, then, once the description is set, price.
    void firstFailedCheckWins()
    {
        MaterialEditModel m(std::nullopt);
        m.price = u"0"_s;
        QCOMPARE(m.validate().value_or(QString()), u"请选择素材分类"_s);
        m.categoryId = 1;
        QCOMPARE(m.validate().value_or(QString()), u"请填写商品标题"_s);
        m.title = QString(40, u'长'); // over the counter's 30: not refused
        m.desc = u"d"_s;
        QCOMPARE(m.validate().value_or(QString()), u"请填写有效的售价"_s);
    }

    // A minimal new material gets defaults: trimmed title and description, the price as the number
    // 12.5, a quantity of 1000, condition 全新, shipping none, express delivery, no pickup, an
    // integer postage of 0, empty image and rights arrays, no original_price key, and empty
    // address and remark.
    void minimalNewBody()
    {
        MaterialEditModel m(std::nullopt);
        memFillMinimal(m);
        QVERIFY(!m.validate());
        const QJsonObject body = m.body();
        QCOMPARE(body.value("title").toString(), u"蓝牙耳机"_s);
        QCOMPARE(body.value("description").toString(), u"九成新"_s);
        QCOMPARE(body.value("price").toDouble(), 12.5);
        QCOMPARE(body.value("quantity").toVariant(), QVariant(qint64(1000)));
        QCOMPARE(body.value("condition").toString(), u"全新"_s);
        QCOMPARE(body.value("shipping_method").toString(), u"none"_s);
        QCOMPARE(body.value("delivery_method").toString(), u"express"_s);
        QCOMPARE(body.value("support_pickup"), QJsonValue(false));
        QCOMPARE(body.value("postage").toVariant(), QVariant(qint64(0))); // the integer 0
        QCOMPARE(body.value("images"), QJsonValue(QJsonArray()));
        QCOMPARE(body.value("service_rights"), QJsonValue(QJsonArray()));
        QVERIFY(!body.contains("original_price"));
        QCOMPARE(body.value("material_category_id").toInteger(), 3);
        QCOMPARE(body.value("address").toString(), QString());
        QCOMPARE(body.value("remark").toString(), QString());
    }

    // For a new material, an empty or blank original price leaves the key out. For a saved one, it
    // sends null to clear the stored value. A number is sent as a double either way, and the
    // ideographic space U+3000 counts as blank.
    void originalPrice_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QJsonValue>("sent"); // undefined: left out
        QTest::newRow("new, empty") << false << QString() << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("new, blanks") << false << u" "_s << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("new, 30") << false << u"30"_s << QJsonValue(30.0);
        QTest::newRow("saved, cleared") << true << QString() << QJsonValue(QJsonValue::Null);
        QTest::newRow("saved, blanks") << true << u"\u3000"_s << QJsonValue(QJsonValue::Null);
        QTest::newRow("saved, 30") << true << u"30"_s << QJsonValue(30.0);
    }
    void originalPrice()
    {
        QFETCH(bool, saved);
        QFETCH(QString, typed);
        QFETCH(QJsonValue, sent);
        MaterialEditModel m(saved ? std::optional<Material>(Material::fromJson(PublishFixture::material(5, u"x"_s)))
                                  : std::nullopt);
        memFillMinimal(m);
        m.originalPrice = typed;
        QCOMPARE(m.body().value("original_price"), sent);
    }

    // Delivery is "pickup" only when pickup is on and shipping is none; pickup with free shipping
    // still uses express. Only fixed shipping sends the typed postage, as a double such as 8.5 or
    // 0.0, and any other method sends the integer 0, whatever was typed.
    void shippingAndPickup_data()
    {
        QTest::addColumn<QString>("shipping");
        QTest::addColumn<bool>("pickup");
        QTest::addColumn<QString>("postage");
        QTest::addColumn<QString>("delivery");
        QTest::addColumn<QVariant>("sentPostage");
        QTest::newRow("pickup, none") << u"none"_s << true << u"5"_s << u"pickup"_s << QVariant(qint64(0));
        QTest::newRow("pickup, free") << u"free"_s << true << u"5"_s << u"express"_s << QVariant(qint64(0));
        QTest::newRow("fixed 8.5") << u"fixed"_s << false << u"8.5"_s << u"express"_s << QVariant(8.5);
        QTest::newRow("fixed 0") << u"fixed"_s << false << u"0"_s << u"express"_s << QVariant(0.0);
        QTest::newRow("distance") << u"distance"_s << false << u"8"_s << u"express"_s << QVariant(qint64(0));
    }
    void shippingAndPickup()
    {
        QFETCH(QString, shipping);
        QFETCH(bool, pickup);
        QFETCH(QString, postage);
        QFETCH(QString, delivery);
        QFETCH(QVariant, sentPostage);
        MaterialEditModel m(std::nullopt);
        memFillMinimal(m);
        m.shipping = shipping;
        m.pickup = pickup;
        m.postage = postage;
        const QJsonObject body = m.body();
        QCOMPARE(body.value("delivery_method").toString(), delivery);
        QCOMPARE(body.value("postage").toVariant(), sentPostage);
    }

    void categoryFieldsOverrideAndServicesKeepTableOrder()
    {
        MaterialEditModel m(std::nullopt);
        memFillMinimal(m);
        // The chosen platform category carries its own title, which replaces the typed title in
        // the body, and its platform_category_id is copied over.
        m.category = QJsonObject{{"platform_category_id", "50012"}, {"title", "类目里的标题"}};
        m.rights = {u"SKILL_PLAY_NO_MIND"_s, u"NONCONFORMITY_FREE_REFUND"_s, u"FAST_DELIVERY_48_HOUR"_s};
        m.images = {PubImage{QUuid::createUuid(), u"/static/a.png"_s, u"p/a.png"_s},
                    PubImage{QUuid::createUuid(), u"/static/b.png"_s, u"p/b.png"_s}};
        const QJsonObject body = m.body();
        QCOMPARE(body.value("title").toString(), u"类目里的标题"_s);
        QCOMPARE(body.value("platform_category_id").toString(), u"50012"_s);
        // rights is a set, so the body puts the service rights in a fixed table order instead of
        // the order they were listed in.
        QCOMPARE(body.value("service_rights"),
                 QJsonValue(QJsonArray{u"NONCONFORMITY_FREE_REFUND"_s, u"FAST_DELIVERY_48_HOUR"_s,
                                       u"SKILL_PLAY_NO_MIND"_s}));
        // The images are sent by their url, not their storage path.
        QCOMPARE(body.value("images"), QJsonValue(QJsonArray{u"/static/a.png"_s, u"/static/b.png"_s}));
    }

    // With no categories, the hint asks the user to create one. With categories but none chosen,
    // or with a chosen id that is not among them, it shows the general note. With a known one, it
    // gives the counts, for example 2 packs, 1 agent and 3 cards for category 2.
    void categoryHints()
    {
        MaterialEditModel m(std::nullopt);
        QCOMPARE(m.categoryHint(), u"还没有分类，请先在素材库右上角「分类」里新建"_s);
        m.setCategories({memCategory(2, u"热销"_s, 2, 1, 3), memCategory(5, u"书籍"_s, 0, 0, 0)});
        QCOMPARE(m.categoryHint(), u"图片库文件夹、智能体、卡券统一在分类里关联，改分类即批量生效"_s);
        m.categoryId = 2;
        QCOMPARE(m.categoryHint(), u"图片库文件夹 2 个 · 智能体 1 个 · 卡券 3 个（在分类里统一关联，改分类即批量生效）"_s);
        m.categoryId = 9; // a category that no longer exists
        QCOMPARE(m.categoryHint(), u"图片库文件夹、智能体、卡券统一在分类里关联，改分类即批量生效"_s);
    }

    void loadFillsOnce()
    {
        // Raw values are converted as they load: 199.5 becomes "199.50", an original price of 0
        // becomes empty, an unknown condition falls back to 全新, pickup 1 becomes true, "4" becomes
        // category 4, the rights value 7 becomes "7", each image string fills both url and path,
        // and the platform path names are joined with " > ". Having a video turns on the media
        // notice.
        const QJsonObject raw = PublishFixture::material(
            8, u"键盘"_s,
            {{"price", 199.5}, {"original_price", 0}, {"quantity", 3}, {"condition", "二手"},
             {"shipping_method", "fixed"}, {"postage", 0}, {"support_pickup", 1}, {"material_category_id", "4"},
             {"service_rights", QJsonArray{"FAST_DELIVERY_24_HOUR", 7}}, {"images", QJsonArray{"/a.png", "/b.png"}},
             {"platform_category_path", QJsonArray{QJsonObject{{"name", "数码"}}, QJsonObject{{"name", "键盘"}}}},
             {"videos", QJsonArray{"/v.mp4"}}});
        MaterialEditModel m(Material::fromJson(raw));
        // fieldsReplaced is counted to show that only the first load() replaces the fields.
        QSignalSpy replaced(&m, &MaterialEditModel::fieldsReplaced);
        m.load();
        QCOMPARE(m.price, u"199.50"_s);
        QCOMPARE(m.originalPrice, QString());
        QCOMPARE(m.quantity, u"3"_s);
        QCOMPARE(m.condition, u"全新"_s); // not one of the conditions
        QCOMPARE(m.shipping, u"fixed"_s);
        QCOMPARE(m.postage, u"0"_s);
        QVERIFY(m.pickup);
        QCOMPARE(m.categoryId, 4);
        QCOMPARE(m.rights, (QSet<QString>{u"FAST_DELIVERY_24_HOUR"_s, u"7"_s}));
        QCOMPARE(m.images.size(), 2);
        QCOMPARE(m.images.at(1).url, u"/b.png"_s);
        QCOMPARE(m.images.at(1).path, u"/b.png"_s);
        QVERIFY(m.category.isEmpty());
        QCOMPARE(m.platformCategoryText(), u"数码 > 键盘"_s);
        QVERIFY(m.showsMediaNotice());
        m.title = u"改过的"_s;
        m.load(); // a second showing keeps the edits
        QCOMPARE(m.title, u"改过的"_s);
        QCOMPARE(replaced.size(), 1);
        // A new model has no media notice and an empty platform-category line.
        MaterialEditModel fresh(std::nullopt);
        QVERIFY(!fresh.showsMediaNotice());
        QCOMPARE(fresh.platformCategoryText(), QString());
    }

    // A save awaits the opener's callback before it reports; a refused save
    // keeps the form and shows the server's text.
    void saveAgainstTheServer()
    {
        f->server.route("POST", "/api/v1/product-publish/materials",
                        FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "标题重复"}}));
        MaterialEditModel m(std::nullopt);
        memFillMinimal(m);
        int callbacks = 0;
        // The callback is a coroutine because save() awaits it before it reports success.
        m.setOnSaved([&callbacks]() -> QCoro::Task<void> {
            ++callbacks;
            co_return;
        });
        QSignalSpy saved(&m, &MaterialEditModel::saved);
        awaitTask(m.save());
        // The server's message becomes the error, and the title keeps its blanks, so the trimming
        // applies to the body only and never to the form.
        QCOMPARE(m.error().value_or(QString()), u"标题重复"_s);
        QVERIFY(!m.isSaving());
        QCOMPARE(saved.size(), 0);
        QCOMPARE(m.title, u"  蓝牙耳机 "_s);
        // An empty 200 reply counts as a successful save, and it runs the callback and emits saved
        // once each.
        f->server.route("POST", "/api/v1/product-publish/materials", FakeServer::Response::empty(200));
        awaitTask(m.save());
        QCOMPARE(callbacks, 1);
        QCOMPARE(saved.size(), 1);
        QVERIFY(!m.error());
        QVERIFY(!m.isSaving());
        // A saved material goes by PUT to its own address.
        f->server.routePrefix("PUT", "/api/v1/product-publish/materials/",
                              FakeServer::Response::json(QJsonObject{{"success", true}}));
        // The material is never loaded, so its original price stays empty. Being a saved material,
        // it sends null, in line with the originalPrice rows.
        MaterialEditModel edit(Material::fromJson(PublishFixture::material(12, u"旧"_s)));
        memFillMinimal(edit);
        awaitTask(edit.save());
        QCOMPARE(f->server.requestsTo("PUT", "/api/v1/product-publish/materials/12").size(), 1);
        QCOMPARE(f->server.requestsTo("PUT", "/api/v1/product-publish/materials/12").last().json().toObject()
                     .value("original_price"),
                 QJsonValue(QJsonValue::Null));
    }

    void refusedCheckSendsNothing()
    {
        // An untouched model fails its first check, the category, and no POST is made. isSaving is
        // off again afterwards.
        MaterialEditModel m(std::nullopt);
        awaitTask(m.save());
        QCOMPARE(m.error().value_or(QString()), u"请选择素材分类"_s);
        QVERIFY(!m.isSaving());
        QCOMPARE(f->server.requestsTo("POST", "/api/v1/product-publish/materials").size(), 0);
    }

    // A third decimal is refused before any request, never rounded by the server.
    void thirdDecimalSendsNothing()
    {
        // isSaving is also checked here, to show that a save refused before sending does not leave
        // the model stuck in its saving state.
        MaterialEditModel m(std::nullopt);
        memFillMinimal(m);
        m.price = u"0.001"_s;
        awaitTask(m.save());
        QCOMPARE(m.error().value_or(QString()), u"售价最多保留两位小数"_s);
        QVERIFY(!m.isSaving());
        QCOMPARE(f->server.requestsTo("POST", "/api/v1/product-publish/materials").size(), 0);
    }
};

VELMORA_TEST(TestMaterialEditModel)
#include "tst_materialeditmodel.moc"
