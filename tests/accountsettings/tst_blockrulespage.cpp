/*
 * Tests the delivery-block rules view, with its rule cards and item picker, against the fake
 * server. The view builds one RuleBlock per loaded rule and shows rows based on the rule's code
 * and its switches. Edits on screen go straight into the model, and a save opens an alert whose
 * button either closes the page or keeps it open. The picker opens as a separate sheet window,
 * which cleanup closes before the fixture and its server are torn down.
 */
#include "AccountSettingsFixture.h"
#include "BlockRulesFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/Accounts/DeliveryBlockRulesModel.h"
#include "Features/Accounts/ExcludedItemsModel.h"
#include "UI/Form/AccountLoadFailedRow.h"
#include "UI/Accounts/DeliveryBlockRulesView.h"
#include "UI/Accounts/ExcludedItemsView.h"
#include "UI/Accounts/RuleBlock.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCards.h"
#include "UI/Form/FormIntInput.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Form/FormToggleRow.h"
#include "UI/Pages/SheetFrame.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace BlockRulesFixture;

// The delivery-block rules page and its rule cards, headless, against the
// fake server.
class TestBlockRulesPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<AccountSettingsFixture> f;

    // Waits up to 5 s for the load and returns null on timeout, so the caller's QVERIFY(page)
    // fails instead of dereferencing an unloaded page.
    std::unique_ptr<DeliveryBlockRulesView> shown(const QJsonArray &rules)
    {
        serve(*f, rules);
        auto page = std::make_unique<DeliveryBlockRulesView>(u"shop-1"_s, u"主店"_s);
        page->resize(780, 680);
        page->show();
        if (!QTest::qWaitFor([&] { return page->model()->isLoaded(); }, 5000))
            return nullptr;
        return page;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<AccountSettingsFixture>();
        QVERIFY(f->start());
    }
    void cleanup()
    {
        // Picker sheets are top-level windows that are not owned by the page, so they are closed
        // here to keep one test's sheet out of the next test.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<SheetFrame *>(w))
                w->close();
        }
        f.reset();
    }

    void saveIsOffWhileLoading()
    {
        serve(*f, twoRulesAndAnUnknownOne());
        // The 300 ms delay keeps the page in its loading state long enough for the checks right
        // after show.
        f->server.route("GET", kRules,
                        FakeServer::Response::json(QJsonObject{{"success", true}, {"data", twoRulesAndAnUnknownOne()}})
                            .after(300));
        DeliveryBlockRulesView page(u"shop-1"_s, u"主店"_s);
        page.show();
        QVERIFY(page.model()->isLoading());
        QVERIFY(!page.saveButton()->isEnabled());
        // The empty-list text stays hidden while loading, so an unfinished load is not mistaken
        // for an empty list.
        QVERIFY(page.emptyText()->isHidden());
        QTRY_VERIFY(page.model()->isLoaded());
        QVERIFY(page.saveButton()->isEnabled());
        QCOMPARE(page.ruleBlocks().size(), 3);
        QCOMPARE(page.notice()->text(), u"账号：主店\u3000按优先级顺序执行规则，首条命中即拦截"_s);
    }

    void emptyListSaysSo()
    {
        auto page = shown({});
        QVERIFY(page);
        QVERIFY(!page->emptyText()->isHidden());
        QCOMPARE(page->emptyText()->text(), u"暂无可用规则"_s);
        QVERIFY(page->ruleBlocks().isEmpty());
    }

    void failedLoadThenRetry()
    {
        serve(*f, twoRulesAndAnUnknownOne());
        f->server.route("GET", kRules, AccountSettingsFixture::refused(u"规则服务忙"_s));
        DeliveryBlockRulesView page(u"shop-1"_s, u"主店"_s);
        page.show();
        QTRY_COMPARE(page.model()->loadState(), AccountSettingsPageModel::LoadState::Failed);
        QTRY_COMPARE(openAlerts(&page).size(), 1);
        QCOMPARE(openAlerts(&page).first()->text(), u"加载失败"_s);
        QCOMPARE(openAlerts(&page).first()->informativeText(), u"规则服务忙"_s);
        closeAlerts(&page);
        QVERIFY(!page.saveButton()->isEnabled());
        QVERIFY(!page.loadFailedRow()->isHidden());
        // The Ctrl+S shortcut attempts a save, but while the load has failed no PUT goes out.
        QTest::keyClick(&page, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f->server.requestsTo("PUT", kRules).size(), 0);

        f->server.route("GET", kRules, FakeServer::Response::json(
                                           QJsonObject{{"success", true}, {"data", twoRulesAndAnUnknownOne()}}));
        // The route is fixed before the retry click, because the retry sends a fresh GET.
        page.loadFailedRow()->retryButton()->click();
        QTRY_VERIFY(page.model()->isLoaded());
        QVERIFY(page.loadFailedRow()->isHidden());
        QVERIFY(page.saveButton()->isEnabled());
        QCOMPARE(page.ruleBlocks().size(), 3);
    }

    // Known kinds get their own rows; an unknown one only the common ones.
    void cardsFollowTheirKind()
    {
        auto page = shown(twoRulesAndAnUnknownOne());
        QVERIFY(page);
        RuleBlock *credit = page->ruleBlocks().at(0);
        RuleBlock *unconfirmed = page->ruleBlocks().at(1);
        RuleBlock *unknown = page->ruleBlocks().at(2);

        QVERIFY(credit->thresholdField());
        QCOMPARE(credit->thresholdField()->value(), 0);
        // The credit rule has a threshold field and no scope row. The unconfirmed rule has a
        // minimum count and a scope row.
        QVERIFY(!credit->scopeRow());
        QVERIFY(unconfirmed->minCountField());
        QCOMPARE(unconfirmed->minCountField()->value(), 2);
        QVERIFY(unconfirmed->scopeRow());
        QCOMPARE(unconfirmed->excludedButton()->text(), u"已选 2 个，修改"_s);
        QCOMPARE(credit->excludedButton()->text(), u"选择商品"_s);

        // The unknown rule is off: only its title and switch show.
        QVERIFY(!unknown->thresholdField() && !unknown->minCountField() && !unknown->scopeRow());
        QVERIFY(unknown->details()->isHidden());
        QCOMPARE(unknown->enabledSwitch()->title(), u"夜间下单"_s);
        unknown->enabledSwitch()->toggle()->click();
        QVERIFY(page->model()->rules().at(2).enabled);
        QVERIFY(!unknown->details()->isHidden());
        QVERIFY(unknown->reasonField()->isVisible());
        QVERIFY(unknown->excludedButton()->isVisible());
        QVERIFY(unknown->autoCloseSwitch()->isVisible());
        // The only-card row stays hidden because the unknown rule arrives without auto-close.
        QVERIFY(!unknown->onlyCardRow()->isVisible());
    }

    void enabledHidesAndKeepsTheValues()
    {
        auto page = shown(twoRulesAndAnUnknownOne());
        QVERIFY(page);
        RuleBlock *credit = page->ruleBlocks().at(0);
        QVERIFY(credit->reasonField()->isVisible());
        // Turning the rule off hides its details without clearing them. Turning it back on shows
        // the same reason text.
        credit->enabledSwitch()->toggle()->click();
        QVERIFY(credit->details()->isHidden());
        credit->enabledSwitch()->toggle()->click();
        QVERIFY(credit->reasonField()->isVisible());
        QCOMPARE(credit->reasonField()->text(), u"您的账号暂无评价，请联系客服人工发货"_s);
    }

    void closingTheOrderGovernsContinuedCards()
    {
        auto page = shown(twoRulesAndAnUnknownOne());
        QVERIFY(page);
        RuleBlock *block = page->ruleBlocks().at(1); // closes orders
        QVERIFY(block->onlyCardRow()->isVisible());
        // Rule 1 loads with auto-close on, so its only-card row is visible and can be switched on.
        block->onlyCardSwitch()->toggle()->click();
        QVERIFY(page->model()->rules().at(1).onlyCard);
        // Switching auto-close off clears only-card in the model and hides the row. Switching it
        // back on shows the row again, but with the switch still off.
        block->autoCloseSwitch()->toggle()->click();
        QVERIFY(!page->model()->rules().at(1).autoClose);
        QVERIFY(!page->model()->rules().at(1).onlyCard);
        QVERIFY(!block->onlyCardRow()->isVisible());
        block->autoCloseSwitch()->toggle()->click();
        QVERIFY(block->onlyCardRow()->isVisible());
        QVERIFY(!block->onlyCardSwitch()->isOn());
    }

    void scopeCardChangesTheHintAtOnce()
    {
        auto page = shown(twoRulesAndAnUnknownOne());
        QVERIFY(page);
        RuleBlock *block = page->ruleBlocks().at(1);
        QCOMPARE(block->scopeRow()->hint()->text(), u"仅当买家在同一商品下有未确认收货订单时拦截"_s);
        // The first scope card is the whole-account choice. Clicking it sets sameItemOnly to false
        // and updates the hint at once.
        QTest::mouseClick(block->scopeCards(), Qt::LeftButton, {}, block->scopeCards()->cardRect(0).center());
        QCOMPARE(page->model()->rules().at(1).sameItemOnly(), false);
        QCOMPARE(block->scopeRow()->hint()->text(), u"买家在该卖家下有任何未确认收货订单时拦截"_s);
    }

    void typedNumbersAreClamped()
    {
        auto page = shown(twoRulesAndAnUnknownOne());
        QVERIFY(page);
        FormIntInput *threshold = page->ruleBlocks().at(0)->thresholdField();
        threshold->lineEdit()->setFocus();
        threshold->lineEdit()->selectAll();
        // Each keystroke updates the model: 1, then 15, then 150, which is clamped to 100.
        QTest::keyClicks(threshold->lineEdit(), u"150"_s);
        QCOMPARE(page->model()->rules().at(0).threshold(), 100);
        FormIntInput *count = page->ruleBlocks().at(1)->minCountField();
        count->lineEdit()->selectAll();
        // Typing a count of 0 is raised to the minimum of 1.
        QTest::keyClicks(count->lineEdit(), u"0"_s);
        QCOMPARE(page->model()->rules().at(1).minCount(), 1);
    }

    void tooLongReasonIsRefusedOnScreen()
    {
        auto page = shown(twoRulesAndAnUnknownOne());
        QVERIFY(page);
        // The 501 characters reach the model unchanged, and it is the save that refuses them.
        page->ruleBlocks().at(1)->reasonField()->setText(u"长"_s.repeated(501));
        QCOMPARE(page->model()->rules().at(1).reason.size(), 501);
        page->saveButton()->click();
        QTRY_COMPARE(openAlerts(page.get()).size(), 1);
        QCOMPARE(openAlerts(page.get()).first()->text(), u"原因过长"_s);
        QCOMPARE(openAlerts(page.get()).first()->informativeText(), u"规则「未确认收货」的禁止发货原因不能超过 500 字"_s);
        closeAlerts(page.get());
        QCOMPARE(f->server.requestsTo("PUT", kRules).size(), 0);
    }

    // "好" after "已保存" goes back to the account; after a failure the page
    // stays with its edits.
    void savedAlertClosesThePage()
    {
        auto page = shown(twoRulesAndAnUnknownOne());
        QVERIFY(page);
        // The spy counts dismiss requests, which should appear only after the saved alert is
        // acknowledged.
        QSignalSpy back(page.get(), &FormPage::dismissRequested);
        f->server.route("PUT", kRules, AccountSettingsFixture::refused(u"规则校验失败"_s));
        page->saveButton()->click();
        QTRY_COMPARE(openAlerts(page.get()).size(), 1);
        QCOMPARE(openAlerts(page.get()).first()->text(), u"保存失败"_s);
        QCOMPARE(openAlerts(page.get()).first()->informativeText(), u"规则校验失败"_s);
        // Acknowledging the failure alert leaves the page open, with save still enabled.
        openAlerts(page.get()).first()->buttons().first()->click();
        QApplication::processEvents();
        QCOMPARE(back.size(), 0);
        QVERIFY(page->saveButton()->isEnabled());

        f->server.route("PUT", kRules, FakeServer::Response::json(QJsonObject{{"success", true}}));
        page->saveButton()->click();
        QTRY_COMPARE(openAlerts(page.get()).size(), 1);
        QCOMPARE(openAlerts(page.get()).first()->text(), u"已保存"_s);
        QCOMPARE(openAlerts(page.get()).first()->informativeText(), u"禁止发货规则已保存"_s);
        // Acknowledging the saved alert requests a dismiss, and both saves reached the server.
        openAlerts(page.get()).first()->buttons().first()->click();
        QTRY_COMPARE(back.size(), 1);
        QCOMPARE(f->server.requestsTo("PUT", kRules).size(), 2);
    }

    // The picker writes into the rule at once; closing it keeps the choice.
    void pickerEditsTheRule()
    {
        auto page = shown(twoRulesAndAnUnknownOne());
        QVERIFY(page);
        RuleBlock *block = page->ruleBlocks().at(0);
        block->excludedButton()->click();
        QTRY_VERIFY(block->picker());
        auto *picker = qobject_cast<ExcludedItemsView *>(block->picker());
        QVERIFY(picker);
        QCOMPARE(picker->model()->filtered().size(), 3);
        // Pressing the row after firstItemRow adds item 661002 to rule 0 straight away, before the
        // picker is closed.
        picker->model()->press(picker->model()->firstItemRow() + 1);
        QCOMPARE(page->model()->rules().at(0).excluded, QStringList{u"661002"_s});
        QCOMPARE(block->excludedButton()->text(), u"已选 1 个，修改"_s);
        // Closing the picker with its done button keeps the choice.
        picker->doneButton()->click();
        QTRY_VERIFY(!block->picker());
        QCOMPARE(page->model()->rules().at(0).excluded, QStringList{u"661002"_s});
    }

    // Items that failed to load: the picker lists only what is excluded.
    void pickerWithoutItems()
    {
        serve(*f, twoRulesAndAnUnknownOne());
        f->server.route("GET", kItems, AccountSettingsFixture::refused(u"不可用"_s));
        DeliveryBlockRulesView page(u"shop-1"_s, u"主店"_s);
        page.show();
        QTRY_VERIFY(page.model()->isLoaded());
        RuleBlock *block = page.ruleBlocks().at(1);
        block->openPicker();
        auto *picker = qobject_cast<ExcludedItemsView *>(block->picker());
        QVERIFY(picker);
        // With no items loaded, rule 1's two excluded ids are listed as orphans, and the list of
        // items stays empty.
        QCOMPARE(picker->model()->orphanIds(), (QStringList{u"661001"_s, u"gone-7"_s}));
        QVERIFY(picker->model()->filtered().isEmpty());
        // The empty label stays hidden because the orphan ids are shown instead.
        QVERIFY(picker->emptyLabel()->isHidden());
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screenshots()
    {
        QFETCH(bool, dark);
        auto page = shown(twoRulesAndAnUnknownOne());
        QVERIFY(page);
        // Enabling the unknown rule makes its details appear in the pictures.
        page->model()->setEnabled(2, true);
        QVERIFY(!captureThemed(page.get(), u"block-rules"_s, dark, QSize(780, 680)).isEmpty());
        // The whole column, for reading every card.
        page->scrollArea()->widget()->adjustSize();
        // The height is the column's size hint plus 120, so every card fits in one picture.
        const int tall = page->scrollArea()->widget()->sizeHint().height() + 120;
        QVERIFY(!captureThemed(page.get(), u"block-rules-full"_s, dark, QSize(780, tall)).isEmpty());

        RuleBlock *block = page->ruleBlocks().at(1);
        block->openPicker();
        QTRY_VERIFY(block->picker());
        // The picker is captured through its own window, since it opens as a separate sheet.
        QWidget *sheet = block->picker()->window();
        QVERIFY(!captureThemed(sheet, u"excluded-items"_s, dark, QSize(560, 620)).isEmpty());
    }
};

VELMORA_TEST(TestBlockRulesPage)
#include "tst_blockrulespage.moc"
