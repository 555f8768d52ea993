/*
 * Tests SinglePublishModel against a fake server set up by PublishFixture, with one fixture per
 * test. The tests cover how the default account is chosen and how each account's capability check
 * drives the status text and the save button. They also cover how stock and shipping are put aside
 * when an ordinary account is chosen, how a material is imported, the order and wording of the
 * checks, how money text is read, how the request body is layered, and how a publish ends in Ok,
 * Failed or Unknown. Most tests start from readyModel, which brings the model to a known
 * capability, and then from fillValid, which makes the form pass every check.
 */
#include "EndpointHarness.h"
#include "MoneyInputs.h"
#include "PublishFixture.h"
#include "TestRegistry.h"

#include "Features/Publishing/PublishAccountsVM.h"
#include "Features/Publishing/SinglePublishModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Kind = SinglePublishModel::Outcome::Kind;

// A form that passes every check, for a capability already known.
void fillValid(SinglePublishModel &m)
{
    // The blanks are deliberate: bodyLayers expects them trimmed in the body, and
    // publishSuccessKeepsTheForm expects the typed text kept in the model.
    m.setTitle(u"  蓝牙耳机  "_s);
    m.setDescription(u"\n九成新，功能完好\n"_s);
    m.setPrice(u"99"_s);
    // The image has both an address and a path, and the body sends the path.
    m.setImages({PubImage{QUuid::createUuid(), u"https://cdn.invalid/a.png"_s, u"/static/uploads/a.png"_s}});
}

// A model with the account chosen and its capability known.
std::unique_ptr<SinglePublishModel> readyModel(PublishFixture &f, bool shop)
{
    auto m = std::make_unique<SinglePublishModel>();
    // start loads the account list and picks a default account; the next line then sets the
    // account explicitly.
    awaitTask(m->start());
    m->setAccountId(shop ? u"shop"_s : u"plain"_s);
    Q_UNUSED(f);
    // Waits up to 5 s for the check. On timeout it only warns, so the calling test fails at its
    // own assertions.
    const bool known = QTest::qWaitFor([&m] { return m->fishShop().has_value(); }, 5000);
    if (!known)
        qWarning("the capability did not arrive");
    return m;
}

} // namespace

// The single-publish form's rules: the account and its capability, the
// stock put aside, the import of a material, the checks and the body.
class TestSinglePublishModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<PublishFixture> f;

    // One money text in 原价 (or a fixed 邮费) and a publish: the amount
    // exactly in the body, or the field's line with nothing sent and the
    // typing kept.
    void publishesMoney(bool postage)
    {
        // Rows come from MoneyInputs::addRows. An empty error means the text should be accepted as
        // exactly cents.
        QFETCH(QString, typed);
        QFETCH(qint64, cents);
        QFETCH(QString, error);
        auto m = readyModel(*f, true);
        fillValid(*m);
        // Fixed shipping is chosen so that postage is sent at all. The field not under test gets a
        // valid constant.
        m->setShipping(u"fixed"_s);
        m->setPostage(postage ? typed : u"6"_s);
        m->setOriginalPrice(postage ? u"120"_s : typed);
        awaitTask(m->publish());
        // On an error, nothing is posted and the field still holds exactly what was typed.
        if (!error.isEmpty()) {
            QCOMPARE(m->errorLine(), error);
            QVERIFY(f->publishBodies().isEmpty());
            QCOMPARE(postage ? m->postage() : m->originalPrice(), typed);
            return;
        }
        QCOMPARE(m->errorLine(), QString());
        QCOMPARE(f->publishBodies().size(), 1);
        const QJsonObject body = f->publishBodies().first();
        // Both sides go through MoneyInputs, so the comparison is on the written JSON form of the
        // amount, not on a double.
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
        // Routes the shop and plain accounts. Later tests rely on shop's check answering true and
        // plain's answering false.
        f->routeShopAndPlain();
        // By default every publish succeeds; individual tests reroute it.
        f->routePublish(PublishFixture::published());
    }
    void cleanup() { f.reset(); }

    void defaultAccount_data()
    {
        QTest::addColumn<QJsonArray>("accounts");
        QTest::addColumn<QString>("chosen");
        // The first enabled account wins. If none is enabled, the first account is used, and an
        // empty list leaves no account.
        QTest::newRow("first enabled") << QJsonArray{PublishFixture::account(u"A"_s, false),
                                                     PublishFixture::account(u"B"_s, true),
                                                     PublishFixture::account(u"C"_s, true)}
                                       << u"B"_s;
        QTest::newRow("all disabled: the first") << QJsonArray{PublishFixture::account(u"A"_s, false),
                                                               PublishFixture::account(u"B"_s, false)}
                                                 << u"A"_s;
        QTest::newRow("none") << QJsonArray() << QString();
    }
    void defaultAccount()
    {
        QFETCH(QJsonArray, accounts);
        QFETCH(QString, chosen);
        f->routeAccounts(accounts);
        SinglePublishModel m;
        awaitTask(m.start());
        QCOMPARE(m.accountId(), chosen);
        if (chosen.isEmpty()) {
            QCOMPARE(m.capabilityText(), u"请选择发布账号"_s);
            QVERIFY(m.isSaveDisabled());
            // With no account, the model sends no capability request, so the only request made is
            // the account list.
            QCOMPARE(f->server.requests().size(), 1); // only the account list
        }
    }

    void capabilityTexts()
    {
        SinglePublishModel m;
        awaitTask(m.start());
        QCOMPARE(m.accountId(), u"shop"_s);
        // Right after start, the check is still pending, and save stays disabled until a
        // capability is known.
        QCOMPARE(m.capabilityText(), u"正在检测账号发布能力…"_s);
        QVERIFY(m.isSaveDisabled());
        QTRY_COMPARE(m.fishShop(), std::optional<bool>(true));
        QCOMPARE(m.capabilityText(), u"鱼小铺账号：支持多规格、视频、独立库存"_s);
        QVERIFY(!m.isSaveDisabled());
        m.setAccountId(u"plain"_s);
        QTRY_COMPARE(m.fishShop(), std::optional<bool>(false));
        QCOMPARE(m.capabilityText(), u"普通卖家账号：库存固定为 1，不支持多规格 / 视频"_s);
    }

    void failedCheckOffersRetry()
    {
        // An answer with success false counts as a failed check, not as an ordinary account.
        f->routeCapability(u"shop"_s, FakeServer::Response::json(QJsonObject{{"success", false}}));
        SinglePublishModel m;
        awaitTask(m.start());
        QTRY_VERIFY(m.capabilityError().has_value());
        QCOMPARE(m.capabilityText(), u"账号发布能力检测失败"_s);
        // fishShop is an empty optional, not false. While it is unknown, the shop layout is still
        // shown.
        QVERIFY(!m.fishShop());
        QVERIFY(m.isSaveDisabled());
        QVERIFY(m.showsShopLayout());
        f->routeCapability(u"shop"_s, PublishFixture::capability(true));
        // checkCapability sets the checking text at once, before any answer arrives.
        m.checkCapability();
        QCOMPARE(m.capabilityText(), u"正在检测账号发布能力…"_s);
        QTRY_COMPARE(m.fishShop(), std::optional<bool>(true));
        QVERIFY(!m.capabilityError());
    }

    // A then B before A's answer: A's answer is dropped, B's decides.
    void laterAccountDecides()
    {
        // Shop's answer is held behind the gate, while plain's answers at once, so the later
        // request finishes first.
        auto gate = std::make_shared<FakeServerGate>();
        f->routeCapability(u"shop"_s, PublishFixture::capability(true).heldBy(gate));
        // The probe counts requests that have finished, which lets the test wait for shop's late
        // answer.
        EndpointHarness::TimeoutProbe finished;
        SinglePublishModel m;
        awaitTask(m.start());
        QTRY_COMPARE(f->capabilityRequests(u"shop"_s), 1);
        m.setAccountId(u"plain"_s);
        QTRY_COMPARE(m.fishShop(), std::optional<bool>(false));
        QCOMPARE(finished.entries().size(), 2); // the list and plain's check
        gate->open();
        QTRY_COMPARE(finished.entries().size(), 3);
        // Lets the model handle shop's late answer. The following checks show that it changes
        // neither the capability nor the account.
        QCoreApplication::processEvents();
        QVERIFY(!m.isCheckingCapability());
        QCOMPARE(m.fishShop(), std::optional<bool>(false));
        QCOMPARE(m.accountId(), u"plain"_s);
    }

    // On a shop account with 25 typed and template shipping, switching to plain forces quantity 1,
    // stashes 25 in fishQuantity and falls back to free shipping. Switching back to shop restores
    // 25 and clears the stash.
    void stockPutAsideAndBack()
    {
        f->routeAccounts(QJsonArray{PublishFixture::account(u"shop"_s, true), PublishFixture::account(u"plain"_s, true),
                                    PublishFixture::account(u"plain2"_s, true)});
        f->routeCapability(u"plain2"_s, PublishFixture::capability(false));
        auto m = readyModel(*f, true);
        m->setQuantity(u"25"_s);
        m->setShipping(u"template"_s);
        m->setAccountId(u"plain"_s);
        QTRY_COMPARE(m->fishShop(), std::optional<bool>(false));
        QCOMPARE(m->quantity(), u"1"_s);
        QCOMPARE(m->fishQuantity(), std::optional<QString>(u"25"_s));
        QCOMPARE(m->shipping(), u"free"_s);
        QVERIFY(!m->showsShopLayout());
        // Another ordinary account keeps what was put aside.
        m->setAccountId(u"plain2"_s);
        QTRY_COMPARE(m->fishShop(), std::optional<bool>(false));
        QCOMPARE(m->fishQuantity(), std::optional<QString>(u"25"_s));
        QCOMPARE(m->quantity(), u"1"_s);
        m->setAccountId(u"shop"_s);
        QTRY_COMPARE(m->fishShop(), std::optional<bool>(true));
        QCOMPARE(m->quantity(), u"25"_s);
        QVERIFY(!m->fishQuantity());
    }

    void ordinaryLayout()
    {
        auto m = readyModel(*f, true);
        // A shop account has four tabs and five shipping options. An ordinary account loses the
        // last tab and the template option.
        QCOMPARE(m->tabs(), (QStringList{u"基础信息"_s, u"发货设置"_s, u"闲鱼类目"_s, u"服务承诺"_s}));
        QCOMPARE(m->shippingOptions().size(), 5);
        m->setTab(3);
        m->setAccountId(u"plain"_s);
        QTRY_COMPARE(m->fishShop(), std::optional<bool>(false));
        QCOMPARE(m->tabs(), (QStringList{u"基础信息"_s, u"发货设置"_s, u"闲鱼类目"_s}));
        QCOMPARE(m->shownTab(), 2);
        // Tab 3 no longer exists with three tabs, so both the shown tab and the stored tab become
        // 2.
        QCOMPARE(m->tab(), 2); // the stored tab is brought back into range
        QStringList codes;
        for (const auto &o : m->shippingOptions())
            codes.append(o.code);
        QCOMPARE(codes, (QStringList{u"free"_s, u"distance"_s, u"fixed"_s, u"none"_s}));
    }

    void importMaterial_data()
    {
        QTest::addColumn<QJsonObject>("raw");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("category");
        // Import rules shown by the rows: 12.0 becomes "12", 12.5 becomes "12.50", an original
        // price of 0 becomes empty, an unknown condition falls back to the default, and a category
        // path is joined with " > ".
        QTest::newRow("whole price") << QJsonObject{{"price", 12.0}, {"original_price", 0}} << u"12"_s << QString()
                                     << u"全新"_s << QString();
        QTest::newRow("two decimals")
            << QJsonObject{{"price", 12.5}, {"original_price", 30}, {"condition", "95新"},
                           {"platform_category_name", "耳机"}}
            << u"12.50"_s << u"30"_s << u"95新"_s << u"耳机"_s;
        QTest::newRow("unknown condition")
            << QJsonObject{{"price", 1}, {"condition", "几乎全新"},
                           {"platform_category_path", QJsonArray{QJsonObject{{"name", "数码"}}, QJsonObject{{"name", "耳机"}}}}}
            << u"1"_s << QString() << u"全新"_s << u"数码 > 耳机"_s;
    }
    void importMaterial()
    {
        QFETCH(QJsonObject, raw);
        QFETCH(QString, price);
        QFETCH(QString, original);
        QFETCH(QString, condition);
        QFETCH(QString, category);
        auto m = readyModel(*f, true);
        // The tab is set before apply, to show that importing keeps both the tab and the account.
        m->setTab(1);
        raw.insert("id", 7);
        raw.insert("title", "耳机");
        raw.insert("quantity", 5);
        // For a full address, both url and path become that address, while a relative path is kept
        // as the path.
        raw.insert("images", QJsonArray{"/static/uploads/1.png", "https://cdn.invalid/2.png"});
        // The numeric right 1 is kept as the string "1".
        raw.insert("service_rights", QJsonArray{"SKILL_PLAY_NO_MIND", 1});
        raw.insert("support_pickup", 1);
        // On a shop account, an unknown shipping method is kept as is rather than replaced.
        raw.insert("shipping_method", "odd");
        raw.insert("postage", 8);
        m->apply(Material::fromJson(raw));
        QCOMPARE(m->price(), price);
        QCOMPARE(m->originalPrice(), original);
        QCOMPARE(m->condition(), condition);
        QCOMPARE(m->importedCategory(), category);
        QCOMPARE(m->images().size(), 2);
        QCOMPARE(m->images().at(1).url, u"https://cdn.invalid/2.png"_s);
        QCOMPARE(m->images().at(1).path, u"https://cdn.invalid/2.png"_s);
        // Each imported image gets its own id, even when made in the same call.
        QVERIFY(m->images().at(0).id != m->images().at(1).id);
        QCOMPARE(m->shipping(), u"odd"_s);
        QCOMPARE(m->pickup(), true);
        QCOMPARE(m->postage(), u"8"_s);
        QCOMPARE(m->rights(), (QSet<QString>{u"SKILL_PLAY_NO_MIND"_s, u"1"_s}));
        QCOMPARE(m->quantity(), u"5"_s);
        QCOMPARE(m->tab(), 1);
        QCOMPARE(m->accountId(), u"shop"_s);
    }

    // Importing on an ordinary account stashes the quantity and replaces template shipping, just
    // as switching accounts does.
    void importForOrdinaryAccount()
    {
        auto m = readyModel(*f, false);
        m->apply(Material::fromJson(QJsonObject{{"id", 1}, {"quantity", 8}, {"shipping_method", "template"}}));
        QCOMPARE(m->quantity(), u"1"_s);
        QCOMPARE(m->fishQuantity(), std::optional<QString>(u"8"_s));
        QCOMPARE(m->shipping(), u"free"_s);
        m->setAccountId(u"shop"_s);
        QTRY_COMPARE(m->fishShop(), std::optional<bool>(true));
        QCOMPARE(m->quantity(), u"8"_s);
    }

    void mediaNote()
    {
        auto m = readyModel(*f, true);
        // A non-empty video list brings the note. Empty video and specification arrays bring none,
        // and one specification on an ordinary account brings the note that it will be ignored.
        m->apply(Material::fromJson(QJsonObject{{"videos", QJsonArray{"/v.mp4"}}}));
        QCOMPARE(m->mediaNote(), u"素材里的多规格、视频会一并发布。"_s);
        m->apply(Material::fromJson(QJsonObject{{"videos", QJsonArray{}}, {"specifications", QJsonArray{}}}));
        QCOMPARE(m->mediaNote(), QString());
        m->apply(Material::fromJson(QJsonObject{{"specifications", QJsonArray{QJsonObject{}}}}));
        m->setAccountId(u"plain"_s);
        QTRY_COMPARE(m->fishShop(), std::optional<bool>(false));
        QCOMPARE(m->mediaNote(), u"素材里的多规格 / 视频在普通卖家账号上会被忽略。"_s);
    }

    void checks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank title") << u"title"_s << u" \n "_s << u"请填写商品标题"_s;
        QTest::newRow("blank description") << u"desc"_s << u"\t"_s << u"请填写商品描述"_s;
        QTest::newRow("1501 characters") << u"desc"_s << QString(1501, u'字') << u"商品描述不能超过 1500 字"_s;
        // 1500 characters with blanks around them pass, so the limit counts the trimmed text.
        QTest::newRow("1500 characters and blanks") << u"desc"_s << u"  "_s + QString(1500, u'字') + u" "_s
                                                    << QString();
        QTest::newRow("price 0") << u"price"_s << u"0"_s << u"请填写有效价格"_s;
        QTest::newRow("price -3") << u"price"_s << u"-3"_s << u"请填写有效价格"_s;
        QTest::newRow("price empty") << u"price"_s << QString() << u"请填写有效价格"_s;
        // A trailing blank passes, while a comma or inf does not.
        QTest::newRow("price with a blank") << u"price"_s << u"12 "_s << QString();
        QTest::newRow("price with a comma") << u"price"_s << u"1,5"_s << u"请填写有效价格"_s;
        QTest::newRow("price letters") << u"price"_s << u"abc"_s << u"请填写有效价格"_s;
        QTest::newRow("price inf") << u"price"_s << u"inf"_s << u"请填写有效价格"_s;
        QTest::newRow("price nan") << u"price"_s << u"nan"_s << u"请填写有效价格"_s;
        QTest::newRow("price too large") << u"price"_s << u"1e999"_s << u"请填写有效价格"_s;
        // Exponent notation is read, so 1e2 passes as 100 and 1e-3 is read as 0.001, which fails
        // the two-decimal rule.
        QTest::newRow("price 1e2") << u"price"_s << u"1e2"_s << QString();
        QTest::newRow("price 0.001") << u"price"_s << u"0.001"_s << u"价格最多保留两位小数"_s;
        QTest::newRow("price 1e-3") << u"price"_s << u"1e-3"_s << u"价格最多保留两位小数"_s;
        QTest::newRow("price 0.01") << u"price"_s << u"0.01"_s << QString();
        QTest::newRow("original 9.999") << u"original"_s << u"9.999"_s << u"原价最多保留两位小数"_s;
        // The original price is optional: empty or blank passes, but 0 or a negative value fails.
        QTest::newRow("original empty") << u"original"_s << QString() << QString();
        QTest::newRow("original blanks") << u"original"_s << u"  "_s << QString();
        QTest::newRow("original 0") << u"original"_s << u"0"_s << u"请填写有效原价"_s;
        QTest::newRow("original -1") << u"original"_s << u"-1"_s << u"请填写有效原价"_s;
        QTest::newRow("no images") << u"images"_s << QString() << u"请至少上传一张商品图片"_s;
    }
    void checks()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        auto m = readyModel(*f, true);
        fillValid(*m);
        if (field == u"title"_s)
            m->setTitle(value);
        else if (field == u"desc"_s)
            m->setDescription(value);
        else if (field == u"price"_s)
            m->setPrice(value);
        else if (field == u"original"_s)
            m->setOriginalPrice(value);
        else
            m->setImages({});
        // validate returns only the first failing message; value_or turns a pass into an empty
        // string that matches the empty rows.
        QCOMPARE(m->validate().value_or(QString()), message);
    }

    void originalPriceMoney_data() { MoneyInputs::addRows(u"请填写有效原价"_s, u"原价最多保留两位小数"_s); }
    void originalPriceMoney() { publishesMoney(false); }
    void fixedPostageMoney_data() { MoneyInputs::addRows(u"请填写有效邮费"_s, u"邮费最多保留两位小数"_s, true); }
    void fixedPostageMoney() { publishesMoney(true); }

    void checkOrder()
    {
        SinglePublishModel m;
        // Before start, and while the check is pending, the account message comes first. After
        // that the order is title, description, price, images.
        QCOMPARE(m.validate().value_or(QString()), u"请先选择账号并等待能力检测完成"_s);
        awaitTask(m.start());
        QCOMPARE(m.validate().value_or(QString()), u"请先选择账号并等待能力检测完成"_s); // still checking
        QTRY_VERIFY(m.fishShop().has_value());
        QCOMPARE(m.validate().value_or(QString()), u"请填写商品标题"_s);
        m.setTitle(u"t"_s);
        QCOMPARE(m.validate().value_or(QString()), u"请填写商品描述"_s);
        m.setDescription(u"d"_s);
        QCOMPARE(m.validate().value_or(QString()), u"请填写有效价格"_s);
        m.setPrice(u"1"_s);
        QCOMPARE(m.validate().value_or(QString()), u"请至少上传一张商品图片"_s);
    }

    void shopStock_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("stock");
        // Each of these texts gives stock 1: empty, zero, negative, 1, a fraction, letters, a
        // leading blank, or a number too large.
        for (const QString &t : {u""_s, u"0"_s, u"-5"_s, u"1"_s, u"3.5"_s, u"abc"_s, u" 2"_s, u"99999999999999999999"_s})
            QTest::newRow(qPrintable(u"'"_s + t + u"'"_s)) << t << qint64(1);
        QTest::newRow("2") << u"2"_s << qint64(2);
        // A leading plus sign is accepted, while a leading blank is not.
        QTest::newRow("+120") << u"+120"_s << qint64(120);
    }
    void shopStock()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, stock);
        auto m = readyModel(*f, true);
        m->setQuantity(typed);
        QCOMPARE(m->stock(), stock);
    }

    // An ordinary account leaves the shop-only keys out of the body and sends quantity and stock
    // 1, even with 50 typed.
    void ordinaryBodyLeavesShopKeysOut()
    {
        auto m = readyModel(*f, false);
        m->apply(Material::fromJson(QJsonObject{{"id", 3},
                                                {"videos", QJsonArray{"/v.mp4"}},
                                                {"specifications", QJsonArray{QJsonObject{{"name", "颜色"}}}},
                                                {"sku_rows", QJsonArray{QJsonObject{}}},
                                                {"service_rights", QJsonArray{"SKILL_PLAY_NO_MIND"}},
                                                {"quantity", 50}}));
        fillValid(*m);
        m->setQuantity(u"50"_s);
        const QJsonObject body = m->body();
        for (const char *key : {"videos", "specifications", "sku_rows", "service_rights"})
            QVERIFY2(!body.contains(QLatin1String(key)), key);
        QCOMPARE(body.value("quantity").toInteger(), 1);
        QCOMPARE(body.value("stock").toInteger(), 1);
    }

    void bodyLayers()
    {
        auto m = readyModel(*f, true);
        // The imported material is the base layer, and the form and tabs are laid over it. The
        // remark key does not reach the body.
        m->apply(Material::fromJson(QJsonObject{{"id", 3},
                                                {"platform_category_id", QJsonValue::Null},
                                                {"platform_category_name", "旧类目"},
                                                {"category_source", "ai"},
                                                {"support_pickup", true},
                                                {"videos", QJsonArray{"/v.mp4"}},
                                                {"sku_rows", QJsonValue::Null},
                                                {"remark", "不发送"}}));
        fillValid(*m);
        m->setPickup(false);
        m->setCategory(QJsonObject{{"platform_category_name", "耳机"}, {"platform_leaf_id", QJsonValue::Null}});
        m->setRights({u"FAST_DELIVERY_10_MIN"_s, u"FAST_DELIVERY_24_HOUR"_s});
        m->setQuantity(u"120"_s);
        m->setShipping(u"fixed"_s);
        m->setPostage(u"8.5"_s);
        m->setOriginalPrice(QString());
        m->setAddress(u"  "_s);
        m->setBrand(QString());
        const QJsonObject body = m->body();
        // A key whose base value is null is left out, but a null that comes from the category tab
        // is sent as null.
        QVERIFY(!body.contains("platform_category_id")); // null base skipped
        QCOMPARE(body.value("platform_category_name").toString(), u"耳机"_s); // the tab wins
        QVERIFY(body.contains("platform_leaf_id"));                         // nulls of the tab kept
        QVERIFY(body.value("platform_leaf_id").isNull());
        QCOMPARE(body.value("category_source").toString(), u"ai"_s);
        QCOMPARE(body.value("support_pickup").toBool(), false); // from the switch
        // Fixed shipping without pickup gives express delivery.
        QCOMPARE(body.value("delivery_method").toString(), u"express"_s);
        QCOMPARE(body.value("videos").toArray().size(), 1);
        QVERIFY(!body.contains("sku_rows"));
        QVERIFY(!body.contains("remark"));
        // Title and description are trimmed in the body, though the model keeps them as typed.
        QCOMPARE(body.value("title").toString(), u"蓝牙耳机"_s);
        QCOMPARE(body.value("description").toString(), u"九成新，功能完好"_s);
        QCOMPARE(body.value("price").toDouble(), 99.0);
        QVERIFY(!body.contains("original_price"));
        QCOMPARE(body.value("quantity").toInteger(), 120);
        QCOMPARE(body.value("stock").toInteger(), 120);
        QCOMPARE(body.value("postage").toDouble(), 8.5);
        // The expected order is not the order given to setRights, so the body does not keep the
        // input order.
        QCOMPARE(body.value("service_rights").toArray(),
                 (QJsonArray{u"FAST_DELIVERY_24_HOUR"_s, u"FAST_DELIVERY_10_MIN"_s}));
        // The address is sent as typed, blanks included, while an empty brand and an empty
        // original price are left out.
        QCOMPARE(body.value("address").toString(), u"  "_s);
        QVERIFY(!body.contains("brand"));
        QCOMPARE(body.value("images").toArray(), (QJsonArray{u"/static/uploads/a.png"_s}));
    }

    void bodyNumbers_data()
    {
        QTest::addColumn<QString>("shipping");
        QTest::addColumn<QString>("postage");
        QTest::addColumn<QString>("original");
        QTest::addColumn<bool>("pickup");
        // Each expected value reads postage|original|delivery, with "-" when original_price is
        // absent. For example, "1e1" with pickup and no mail gives 0|10|pickup.
        QTest::addColumn<QString>("expected"); // postage|original|delivery
        QTest::newRow("fixed 8.5") << u"fixed"_s << u"8.5"_s << u"30"_s << false << u"8.5|30|express"_s;
        QTest::newRow("fixed 0, no original") << u"fixed"_s << u"0"_s << QString() << false << u"0|-|express"_s;
        QTest::newRow("free ignores postage") << u"free"_s << u"8"_s << QString() << true << u"0|-|express"_s;
        QTest::newRow("pickup without mail") << u"none"_s << u"8"_s << u"1e1"_s << true << u"0|10|pickup"_s;
        QTest::newRow("no pickup without mail") << u"none"_s << u"8"_s << QString() << false << u"0|-|express"_s;
    }
    void bodyNumbers()
    {
        QFETCH(QString, shipping);
        QFETCH(QString, postage);
        QFETCH(QString, original);
        QFETCH(bool, pickup);
        QFETCH(QString, expected);
        auto m = readyModel(*f, true);
        fillValid(*m);
        m->setShipping(shipping);
        m->setPostage(postage);
        m->setOriginalPrice(original);
        m->setPickup(pickup);
        const QJsonObject body = m->body();
        // QString::number writes 8.5 as "8.5" and 0 as "0", which matches the expected texts.
        const QString got = QString::number(body.value("postage").toDouble()) + u'|'
                            + (body.contains("original_price") ? QString::number(body.value("original_price").toDouble())
                                                               : u"-"_s)
                            + u'|' + body.value("delivery_method").toString();
        QCOMPARE(got, expected);
    }

    // An upload may answer an address without a path: the address is sent.
    void imageWithoutPathSendsAddress()
    {
        auto m = readyModel(*f, true);
        fillValid(*m);
        // The first image has no path, so its address goes in its place, and the order is kept.
        m->setImages({PubImage{QUuid::createUuid(), u"https://cdn.invalid/x.png"_s, QString()},
                      PubImage{QUuid::createUuid(), u"https://cdn.invalid/y.png"_s, u"/static/uploads/y.png"_s}});
        QCOMPARE(m->body().value("images").toArray(),
                 (QJsonArray{u"https://cdn.invalid/x.png"_s, u"/static/uploads/y.png"_s}));
    }

    void publishSuccessKeepsTheForm()
    {
        auto m = readyModel(*f, true);
        fillValid(*m);
        // A successful publish sends the chosen account and returns Ok with the link. The form is
        // left untouched, so the title keeps its blanks.
        awaitTask(m->publish());
        QCOMPARE(f->publishBodies().size(), 1);
        QCOMPARE(f->publishBodies().first().value("account_id").toString(), u"shop"_s);
        QVERIFY(m->result());
        QCOMPARE(m->result()->kind, Kind::Ok);
        QCOMPARE(m->result()->message, u"商品发布成功"_s);
        QCOMPARE(m->itemLink(), std::optional<QUrl>(QUrl(u"https://www.goofish.com/item?id=1"_s)));
        QCOMPARE(m->errorLine(), QString());
        QCOMPARE(m->title(), u"  蓝牙耳机  "_s);
        QVERIFY(!m->isPublishing());
        // A failed check afterwards hides the success row.
        m->setTitle(QString());
        // The failed check is reported as a Failed result and clears the link, and nothing new is
        // posted.
        awaitTask(m->publish());
        QCOMPARE(m->result()->kind, Kind::Failed);
        QCOMPARE(m->errorLine(), u"请填写商品标题"_s);
        QVERIFY(!m->itemLink());
        QCOMPARE(f->publishBodies().size(), 1);
    }

    void itemLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("shown");
        // Only absolute http and https links are shown. An empty, file, javascript or relative
        // link gives no link, while the result stays Ok.
        QTest::newRow("https") << u"https://www.goofish.com/item?id=1"_s << true;
        QTest::newRow("http") << u"http://example.com/1"_s << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        QTest::newRow("relative") << u"/item/1"_s << false;
    }
    void itemLinks()
    {
        QFETCH(QString, url);
        QFETCH(bool, shown);
        f->routePublish(PublishFixture::published(u"好了"_s, url));
        auto m = readyModel(*f, true);
        fillValid(*m);
        awaitTask(m->publish());
        QCOMPARE(m->result()->kind, Kind::Ok);
        QCOMPARE(m->itemLink().has_value(), shown);
    }

    void publishFailureIsTheErrorLine()
    {
        // The server's message becomes the error line unchanged.
        f->routePublish(FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "账号风控中"}}));
        auto m = readyModel(*f, true);
        fillValid(*m);
        awaitTask(m->publish());
        QCOMPARE(m->errorLine(), u"账号风控中"_s);
        QCOMPARE(m->result()->kind, Kind::Failed);
    }

    // A request that ran out of time may have created the listing: not a
    // failure, the operator is sent to the log.
    void timedOutPublishIsUnknown()
    {
        // The answer comes after 3000 ms while the timeout is 300 ms, so the result is Unknown,
        // with no error line, and the flag is cleared.
        f->routePublish(FakeServer::Response::json(QJsonObject{{"success", true}}).after(3000));
        auto m = readyModel(*f, true);
        fillValid(*m);
        m->setPublishTimeout(std::chrono::milliseconds(300));
        awaitTask(m->publish());
        QVERIFY(m->result());
        QCOMPARE(m->result()->kind, Kind::Unknown);
        QCOMPARE(m->result()->message, u"发布结果未知，请到「发布记录」查看"_s);
        QCOMPARE(m->errorLine(), QString());
        QVERIFY(!m->isPublishing());
    }

    void publishingFlag()
    {
        auto gate = std::make_shared<FakeServerGate>();
        f->routePublish(PublishFixture::published().heldBy(gate));
        auto m = readyModel(*f, true);
        fillValid(*m);
        // Not awaited: the request stays held behind the gate, so the flag can be seen while it is
        // pending.
        m->publish();
        QVERIFY(m->isPublishing());
        QVERIFY(!m->result());
        // Ignored while a publish is in flight. After the gate opens, only one body has been
        // posted.
        m->publish(); // a second press while sending starts nothing
        gate->open();
        QTRY_VERIFY(!m->isPublishing());
        QCOMPARE(f->publishBodies().size(), 1);
    }
};

VELMORA_TEST(TestSinglePublishModel)
#include "tst_singlepublishmodel.moc"
