/*
 * Drives the single-publish page against a PublishFixture fake server. Each slot gets a fresh
 * fixture from init, which routes two accounts, a successful publish and one material, and cleanup
 * drops it again. Most slots open the page through openPage, which waits until the model knows
 * whether the chosen account is a shop. The slots then check labels, tab titles and row
 * visibility, click tabs and buttons, and read back the request bodies the fixture recorded. Slots
 * that script a failure replace a route before the page is built, and again before a retry click.
 */
#include "PageTestUtil.h"
#include "PublishFixture.h"
#include "TestRegistry.h"

#include "Features/Publishing/MaterialPickerModel.h"
#include "Features/Publishing/PublishAccountsVM.h"
#include "Features/Publishing/SinglePublishModel.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCheckbox.h"
#include "UI/Form/FormChecks.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormOptionList.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSelect.h"
#include "UI/Form/FormTabs.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Pages/PendingPage.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Publishing/AIDescriptionButton.h"
#include "UI/Publishing/BatchPublishView.h"
#include "UI/Publishing/PublishScreen.h"
#include "UI/Publishing/MaterialPickerView.h"
#include "UI/Publishing/ServiceRightsRow.h"
#include "UI/Publishing/SinglePublishView.h"

#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Collects each option's value as a string, in list order, so a slot can compare the shipping
// codes on offer without relying on their shown labels.
QStringList optionCodes(const FormOptionList *list)
{
    QStringList codes;
    for (const FormOptionList::Option &o : list->options())
        codes.append(o.value.toString());
    return codes;
}

} // namespace

// The single-publish page against the fake server: what it shows for each
// kind of account, the import, and a publish from start to end.
class TestSinglePublishView : public QObject
{
    Q_OBJECT

    std::unique_ptr<PublishFixture> f;

    // A page shown with its accounts loaded and the capability known.
    std::unique_ptr<SinglePublishView> openPage()
    {
        auto page = std::make_unique<SinglePublishView>();
        page->resize(860, 760);
        ScreenTest::settle(page.get());
        // Waits up to 5 seconds for fishShop to hold a value. The page is returned even on
        // timeout, with only a warning, so a missing capability shows up later as failed
        // comparisons.
        const bool known = QTest::qWaitFor([&page] { return page->model()->fishShop().has_value(); }, 5000);
        if (!known)
            qWarning("the capability did not arrive");
        return page;
    }

private Q_SLOTS:
    void init()
    {
        // Each slot builds its own fixture, and start must succeed before any route is set. The
        // routes below are defaults that single slots override.
        f = std::make_unique<PublishFixture>();
        QVERIFY(f->start());
        f->routeShopAndPlain();
        f->routePublish(PublishFixture::published());
        // Material 7 differs from the page defaults in quantity (8 against 1000) and shipping
        // (fixed against none), so escapeImportsAMaterial can tell imported values from untouched
        // ones.
        f->routeMaterials({PublishFixture::material(
            7, u"蓝牙耳机 Pro"_s,
            QJsonObject{{"price", 12.5}, {"quantity", 8}, {"images", QJsonArray{"/static/uploads/m7.png"}},
                        {"description", "九成新"}, {"condition", "95新"}, {"shipping_method", "fixed"},
                        {"postage", 6}, {"service_rights", QJsonArray{"FAST_DELIVERY_48_HOUR"}},
                        {"videos", QJsonArray{"/v.mp4"}}})});
    }
    // Releases the fixture so the next init builds its own and no scripted route carries over.
    void cleanup() { f.reset(); }

    void shopAccountLayout()
    {
        auto page = openPage();
        QCOMPARE(page->title(), u"单品发布"_s);
        QCOMPARE(page->accountField()->shownText(), u"旗舰店"_s);
        QCOMPARE(page->accountField()->options().at(1).second, u"plain"_s); // no remark: the id
        QCOMPARE(page->accountRow()->hint()->text(), u"鱼小铺账号：支持多规格、视频、独立库存"_s);
        QCOMPARE(page->tabStrip()->titles(), (QStringList{u"基础信息"_s, u"发货设置"_s, u"闲鱼类目"_s, u"服务承诺"_s}));
        QVERIFY(page->quantityRow()->isVisible());
        QCOMPARE(page->quantityField()->text(), u"1000"_s);
        QVERIFY(!page->resultRow()->isVisible());
        QVERIFY(!page->recheckButton()->isVisible());
        QVERIFY(page->saveButton()->isEnabled());
        QCOMPARE(page->saveButton()->text(), u"立即发布"_s);
        QCOMPARE(page->cancelButton()->text(), u"从素材库导入"_s);
        QVERIFY(page->section(0)->isVisible());
        QVERIFY(!page->section(1)->isVisible());
        // Clicking the centre of tab 1's rectangle switches the visible section, as the isVisible
        // checks on section(1) before and after confirm.
        QTest::mouseClick(page->tabStrip(), Qt::LeftButton, {}, page->tabStrip()->tabRect(1).center());
        QVERIFY(page->section(1)->isVisible());
        QCOMPARE(optionCodes(page->shippingField()),
                 (QStringList{u"free"_s, u"distance"_s, u"fixed"_s, u"none"_s, u"template"_s}));
        // Before any import the shipping choice is none, which keeps the postage row hidden;
        // escapeImportsAMaterial shows that fixed reveals it.
        QCOMPARE(page->shippingField()->selection().toString(), u"none"_s);
        QVERIFY(!page->postageRow()->isVisible());
    }

    void ordinaryAccountLayout()
    {
        auto page = openPage();
        // The services tab is selected first so the strip has to move its selection when that tab
        // disappears, which the check for index 2 below confirms.
        QTest::mouseClick(page->tabStrip(), Qt::LeftButton, {}, page->tabStrip()->tabRect(3).center());
        QVERIFY(page->section(3)->isVisible());
        // Choosing the second account starts a new capability check, and QTRY_COMPARE waits until
        // fishShop reports false.
        pickOption(page->accountField(), 1);
        QTRY_COMPARE(page->model()->fishShop(), std::optional<bool>(false));
        QCOMPARE(page->accountRow()->hint()->text(), u"普通卖家账号：库存固定为 1，不支持多规格 / 视频"_s);
        QCOMPARE(page->tabStrip()->titles(), (QStringList{u"基础信息"_s, u"发货设置"_s, u"闲鱼类目"_s}));
        // The services tab went: the category tab shows.
        QVERIFY(page->section(2)->isVisible());
        QVERIFY(!page->section(3)->isVisible());
        QCOMPARE(page->tabStrip()->selection(), 2);
        // The template shipping code is offered only while the shop account is chosen.
        QCOMPARE(optionCodes(page->shippingField()), (QStringList{u"free"_s, u"distance"_s, u"fixed"_s, u"none"_s}));
        QTest::mouseClick(page->tabStrip(), Qt::LeftButton, {}, page->tabStrip()->tabRect(0).center());
        QVERIFY(!page->quantityRow()->isVisible());
        // For this account the quantity becomes 1, replacing the 1000 shop default, and its row is
        // hidden.
        QCOMPARE(page->quantityField()->text(), u"1"_s);
    }

    void failedCheckShowsRetry()
    {
        // The shop capability now answers with success false and a message containing markup,
        // which the hint takes over unchanged.
        f->routeCapability(u"shop"_s, FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "<b>账号</b>异常"}}));
        // Built directly instead of through openPage, because openPage waits for a capability this
        // route never delivers.
        SinglePublishView page;
        ScreenTest::settle(&page);
        QTRY_VERIFY(page.recheckButton()->isVisible());
        QCOMPARE(page.accountRow()->hint()->text(), u"<b>账号</b>异常"_s);
        QVERIFY(!page.saveButton()->isEnabled());
        // Swapping the route back before clicking recheck makes the second check succeed, which
        // enables save and hides the recheck button again.
        f->routeCapability(u"shop"_s, PublishFixture::capability(true));
        QTest::mouseClick(page.recheckButton(), Qt::LeftButton);
        QTRY_VERIFY(page.saveButton()->isEnabled());
        QVERIFY(!page.recheckButton()->isVisible());
    }

    // A failed load of the account list says so under the empty choice,
    // with 重试, which loads it and chooses an account; a server with no
    // accounts keeps "请选择发布账号" and offers no 重试.
    void failedAccountListShowsRetry_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("load fails") << true;
        QTest::newRow("server has none") << false;
    }
    void failedAccountListShowsRetry()
    {
        QFETCH(bool, fails);
        // With fails true the account list load fails; with false the server answers with no
        // accounts.
        f->routeAccountsRefusedOrNone(fails);
        SinglePublishView page;
        page.resize(860, 760);
        ScreenTest::settle(&page);
        // Waits for the accounts model to finish loading, since both outcomes leave the option
        // list empty and could not be told from a load still running.
        QTRY_VERIFY(!page.model()->accounts()->isLoading());
        QVERIFY(page.accountField()->options().isEmpty());
        QVERIFY(!page.saveButton()->isEnabled());
        QVERIFY(!page.recheckButton()->isVisible());
        QCOMPARE(page.accountsRetryButton()->isVisible(), fails);
        if (!fails) {
            QCOMPARE(page.accountRow()->hint()->text(), u"请选择发布账号"_s);
            return;
        }
        QVERIFY(page.accountRow()->hint()->text().startsWith(u"加载失败："_s));
        QVERIFY(page.accountRow()->hint()->text().contains(u"<b>服务维护</b>"_s));
        QVERIFY(captureLooks(&page, u"single-publish-accounts-failed"_s));
        // Restoring the normal account routes before clicking 重试 lets the reload succeed and
        // choose the first account, 旗舰店.
        f->routeShopAndPlain();
        QTest::mouseClick(page.accountsRetryButton(), Qt::LeftButton);
        QTRY_COMPARE(page.accountField()->shownText(), u"旗舰店"_s);
        QTRY_VERIFY(page.saveButton()->isEnabled());
        QVERIFY(!page.accountsRetryButton()->isVisible());
        QCOMPARE(page.accountRow()->hint()->text(), u"鱼小铺账号：支持多规格、视频、独立库存"_s);
    }

    void escapeImportsAMaterial()
    {
        auto page = openPage();
        page->setFocus();
        // Escape on the focused page opens the material picker. picker() is null until then, so
        // the QTRY waits for it.
        QTest::keyClick(page.get(), Qt::Key_Escape);
        QTRY_VERIFY(page->picker());
        MaterialPickerView *picker = page->picker();
        QTRY_COMPARE(picker->model()->rowCount(), 1);
        QCOMPARE(picker->titleBar()->title(), u"选择素材"_s);
        // There is no confirm button: one click on a row picks the material and closes the picker,
        // as the steps below show.
        QVERIFY(!picker->confirmButton());
        QVERIFY(!picker->model()->index(0).data(MaterialPickerModel::PickedRole).isValid());
        const QRect row = picker->list()->visualRect(picker->model()->index(0));
        QTest::mouseClick(picker->list()->viewport(), Qt::LeftButton, {}, row.center());
        // After the pick the picker is either gone or hidden; either state is accepted.
        QTRY_VERIFY(!page->picker() || !page->picker()->isVisible());
        QCOMPARE(page->titleField()->text(), u"蓝牙耳机 Pro"_s);
        QCOMPARE(page->descriptionField()->text(), u"九成新"_s);
        // The material's price 12.5 is shown with two decimals, as 12.50.
        QCOMPARE(page->priceField()->text(), u"12.50"_s);
        QCOMPARE(page->quantityField()->text(), u"8"_s);
        QCOMPARE(page->conditionField()->shownText(), u"95新"_s);
        QCOMPARE(page->servicesRow()->selected(), (QSet<QString>{u"FAST_DELIVERY_48_HOUR"_s}));
        QCOMPARE(page->model()->images().size(), 1);
        QCOMPARE(page->shippingField()->selection().toString(), u"fixed"_s);
        QTest::mouseClick(page->tabStrip(), Qt::LeftButton, {}, page->tabStrip()->tabRect(1).center());
        // The postage row lives in section 1, so it is checked only after switching to that tab;
        // shipping fixed makes it visible with the material's postage of 6.
        QVERIFY(page->postageRow()->isVisible());
        QCOMPARE(page->postageField()->text(), u"6"_s);
        QTest::mouseClick(page->tabStrip(), Qt::LeftButton, {}, page->tabStrip()->tabRect(2).center());
        // The material carries a video, so the category tab shows a note that multi-spec data and
        // videos are published with it.
        QVERIFY(page->mediaNoteRow()->isVisible());
        QCOMPARE(page->mediaNotice()->text(), u"素材里的多规格、视频会一并发布。"_s);
    }

    void publishFromStartToEnd()
    {
        auto page = openPage();
        QUrl opened;
        // Replaces the link opener so the view-item click records its URL in opened instead of
        // opening it.
        page->setLinkOpener([&opened](const QUrl &url) { opened = url; });
        // Saving the empty form stops at the first check, the title. The single recorded body
        // below shows this rejected save sent no request.
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QCOMPARE(page->errorText()->text(), u"请填写商品标题"_s);
        page->titleField()->lineEdit()->insert(u"机械键盘"_s);
        page->descriptionField()->editor()->insertPlainText(u"青轴，九成新"_s);
        page->priceField()->lineEdit()->insert(u"199"_s);
        // The image goes straight into the model with a fresh id.
        page->model()->setImages({PubImage{QUuid::createUuid(), u"/static/uploads/k.png"_s, u"/static/uploads/k.png"_s}});
        // The fifth services box stands for SKILL_PLAY_NO_MIND, the only service right the body
        // check below expects.
        QTest::mouseClick(page->servicesRow()->checks()->boxes().at(4), Qt::LeftButton);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(page->resultRow()->isVisible());
        QCOMPARE(page->resultNotice()->text(), u"商品发布成功"_s);
        QVERIFY(page->errorText()->text().isEmpty() || !page->errorLine()->isVisible());
        QVERIFY(page->viewItemButton()->isVisible());
        QTest::mouseClick(page->viewItemButton(), Qt::LeftButton);
        QCOMPARE(opened, QUrl(u"https://www.goofish.com/item?id=1"_s));
        const QList<QJsonObject> bodies = f->publishBodies();
        QCOMPARE(bodies.size(), 1);
        QCOMPARE(bodies.first().value("title").toString(), u"机械键盘"_s);
        // 1000 is the shop default quantity, which was never typed.
        QCOMPARE(bodies.first().value("quantity").toInteger(), 1000);
        QCOMPARE(bodies.first().value("service_rights").toArray(), (QJsonArray{u"SKILL_PLAY_NO_MIND"_s}));
        // The form keeps its fields.
        QCOMPARE(page->titleField()->text(), u"机械键盘"_s);
        // A failed check removes the success row.
        page->titleField()->lineEdit()->clear();
        // Save clears the success row as soon as the title check fails.
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(!page->resultRow()->isVisible());
        QCOMPARE(page->errorText()->text(), u"请填写商品标题"_s);
    }

    void aiAnswerFillsTheDescription()
    {
        // Routed before the page opens so the first AI click already reaches this answer.
        f->server.route("POST", "/api/v1/custom-ai-material/description/generate",
                        FakeServer::Response::json(QJsonObject{{"data", QJsonObject{{"description", "AI 写的"}}}}));
        auto page = openPage();
        page->titleField()->lineEdit()->insert(u"耳机"_s);
        QCOMPARE(page->aiButton()->button()->text(), u"AI 生成描述"_s);
        QTest::mouseClick(page->aiButton()->button(), Qt::LeftButton);
        QTRY_COMPARE(page->descriptionField()->text(), u"AI 写的"_s);
        QCOMPARE(page->model()->description(), u"AI 写的"_s);
        // Once a description exists, the button label changes from 生成 to 优化.
        QCOMPARE(page->aiButton()->button()->text(), u"AI 优化描述"_s);
        const QJsonObject sent =
            f->server.requestsTo("POST", "/api/v1/custom-ai-material/description/generate").first().json().toObject();
        // No category was chosen, so the request leaves the key out, while condition carries the
        // default 全新.
        QVERIFY(!sent.contains("category"));
        QCOMPARE(sent.value("condition").toString(), u"全新"_s);
    }

    // The page is the 发布 section's first mode and the stack's page.
    void reachable()
    {
        // In its default mode the screen shows the single-publish page; switching to batch mode
        // puts a BatchPublishView on the stack instead.
        PublishScreen screen;
        QVERIFY(qobject_cast<SinglePublishView *>(screen.page()));
        screen.setMode(PublishScreen::Mode::batch);
        QVERIFY(qobject_cast<BatchPublishView *>(screen.page()));
    }
};

// The moc include supplies the generated code for a Q_OBJECT class defined in a .cpp file.
VELMORA_TEST(TestSinglePublishView)
#include "tst_singlepublishview.moc"
