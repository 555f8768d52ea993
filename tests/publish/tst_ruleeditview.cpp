/*
 * Tests the rule editor view against a fake server that init starts fresh for each test and
 * cleanup tears down. Each test builds a RuleEditView from an optional stored rule, an account
 * list and a reload callback. It then drives the editor's buttons, lists and fields and checks its
 * model, hints and notices. Accounts come from viewAccounts and stored rules from viewRule. The
 * materials library comes from the route set in init, so material names resolve only after the
 * view has shown. The save and cancel tests present the editor in a sheet that deletes itself on
 * close, and track it through a QPointer.
 */
#include "ScheduleFixture.h"
#include "PageTestUtil.h"
#include "TestRegistry.h"

#include "Features/Publishing/PublishAccountsVM.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCheckList.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormTimeField.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Publishing/MaterialPickerView.h"
#include "UI/Publishing/RuleEditView.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds n accounts with ids acc0, acc1 and so on. Only index 1 gets a remark and is disabled, so
// row 1 can be checked for the disabled tag and row 0 for no tag. For n = 3 this gives acc0
// enabled, acc1 disabled with a remark, and acc2 enabled.
QList<Account> viewAccounts(int n)
{
    QList<Account> out;
    for (int i = 0; i < n; ++i) {
        Account a;
        a.id = u"acc%1"_s.arg(i);
        // The remark becomes the row's title in the chooser, as searchFromSevenAccounts checks at
        // index 1.
        a.remark = i == 1 ? u"停用的号"_s : QString();
        a.enabled = i != 1;
        out.append(a);
    }
    return out;
}

// The stored rule always has id 8, which saveAndCancel relies on when it counts PUT requests to
// ruleAddress(8). The extra JSON carries the fields a test needs, such as account_ids,
// material_ids or time_windows.
ScheduledRule viewRule(QJsonObject extra = {})
{
    return ScheduledRule::fromJson(ScheduleFixture::rule(8, u"规则"_s, std::move(extra)));
}

// Shows an editor in a form sheet, as the page does.
QPointer<SheetFrame> presentEditor(RuleEditView *editor)
{
    auto *frame = new SheetFrame(editor, SheetFrame::SizeClass::Form);
    // Closing deletes the frame, so the returned QPointer turns null; saveAndCancel waits on
    // exactly that to know the sheet closed.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->resize(RuleEditView::kIdealSize);
    frame->show();
    return frame;
}

} // namespace

// The rule editor's form against the fake server.
class TestRuleEditView : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScheduleFixture> f;

private Q_SLOTS:
    void init()
    {
        // A new fixture for every test keeps routes and recorded requests from leaking between
        // tests.
        f = std::make_unique<ScheduleFixture>();
        QVERIFY(f->start());
        // The library holds only materials 3 and 5, so any other id a rule lists (9, 17) counts as
        // unknown once the library has loaded.
        f->routeMaterials({PublishFixture::material(3, u"蓝牙耳机"_s), PublishFixture::material(5, u"机械键盘"_s)}, 100);
    }
    void cleanup() { f.reset(); }

    // The search field appears only from seven accounts: six get none, seven get one. Typing
    // "ACC3" still finds acc3, so the filter ignores case.
    void searchFromSevenAccounts()
    {
        RuleEditView six(std::nullopt, viewAccounts(6), {});
        QVERIFY(!six.accountSearch());
        RuleEditView seven(std::nullopt, viewAccounts(7), {});
        QVERIFY(seven.accountSearch());
        QCOMPARE(seven.accountList()->options().size(), 7);
        QCOMPARE(seven.accountList()->options().at(1).tag, u"已停用"_s);
        QCOMPARE(seven.accountList()->options().at(1).title, u"停用的号"_s);
        QVERIFY(seven.accountList()->options().at(0).tag.isNull());
        QVERIFY(captureLooks(&seven, u"rule-editor-accounts"_s, QSize(560, 900)));
        QTest::keyClicks(seven.accountSearch()->lineEdit(), u"ACC3"_s);
        QCOMPARE(seven.accountList()->options().size(), 1);
        QCOMPARE(seven.accountList()->options().first().id, u"acc3"_s);
    }

    // The accounts as the page loads them: a failed load says so in the
    // chooser with 重试, which fills it; a server with no accounts shows
    // the empty list and no error.
    void accountsFollowTheirLoad_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("load fails") << true;
        QTest::newRow("server has none") << false;
    }
    // The accounts are loaded before the view is built, and followAccounts ties the view to that
    // load. This lets 重试 reload it and lets the chooser refill from the result.
    void accountsFollowTheirLoad()
    {
        QFETCH(bool, fails);
        // true makes the accounts load fail; false makes it succeed with no accounts, matching the
        // two data rows.
        f->routeAccountsRefusedOrNone(fails);
        PublishAccountsVM accounts;
        awaitTask(accounts.load());
        RuleEditView view(std::nullopt, accounts.accounts(), {});
        view.followAccounts(&accounts);
        view.resize(RuleEditView::kIdealSize);
        view.show();
        QCOMPARE(view.accountsFailedLine()->isVisible(), fails);
        QCOMPARE(view.accountList()->isVisible(), !fails);
        QCOMPARE(view.selectAllButton()->isVisible(), !fails);
        if (!fails) {
            QVERIFY(view.accountList()->options().isEmpty());
            return;
        }
        // The failure notice starts with 加载失败： and carries the server's message in bold.
        QVERIFY(view.accountsFailedNotice()->text().startsWith(u"加载失败："_s));
        QVERIFY(view.accountsFailedNotice()->text().contains(u"<b>服务维护</b>"_s));
        QVERIFY(view.accountsRetryButton()->isVisible());
        QVERIFY(captureLooks(&view, u"rule-editor-accounts-failed"_s, QSize(800, 900)));
        QJsonArray seven;
        for (int i = 0; i < 7; ++i)
            seven.append(PublishFixture::account(u"acc%1"_s.arg(i), true));
        // The seven accounts are routed before the retry click so that the reload receives them.
        // The QTRY checks that follow wait because the reload finishes asynchronously.
        f->routeAccounts(seven);
        QTest::mouseClick(view.accountsRetryButton(), Qt::LeftButton);
        QTRY_VERIFY(!view.accountsFailedLine()->isVisible());
        QTRY_VERIFY(view.accountList()->isVisible());
        QCOMPARE(view.accountList()->options().size(), 7);
        QVERIFY(view.accountSearch()); // seven accounts: the search comes with them
        QTRY_VERIFY(view.accountSearch()->isVisible());
        // The editor's model takes the reloaded accounts too, not only the visible list.
        QCOMPARE(view.model()->accounts().size(), 7);
    }

    // Ticking in the list: chosen ids keep their place, new ones follow.
    void tickingKeepsTheOrder()
    {
        // The rule starts with acc1. Clicking row 2 and then row 0 appends acc2 and then acc0 in
        // click order, which gives acc1, acc2, acc0 and not list order.
        RuleEditView view(viewRule({{"account_ids", QJsonArray{"acc1"}}}), viewAccounts(3), {});
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        FormCheckList *list = view.accountList();
        QTest::mouseClick(list, Qt::LeftButton, {}, list->rowRect(2).center());
        QTest::mouseClick(view.accountList(), Qt::LeftButton, {}, view.accountList()->rowRect(0).center());
        QCOMPARE(view.model()->accountIds, (QStringList{u"acc1"_s, u"acc2"_s, u"acc0"_s}));
        QCOMPARE(view.accountsRow()->hint()->text(), u"规则会按账号轮转发布；已选 3 个"_s);
        view.clearAccountsButton()->click();
        QVERIFY(view.model()->accountIds.isEmpty());
        QVERIFY(view.accountList()->selected().isEmpty());
        // After clearing, select all picks in list order: acc0, acc1, acc2.
        view.selectAllButton()->click();
        QCOMPARE(view.model()->accountIds, (QStringList{u"acc0"_s, u"acc1"_s, u"acc2"_s}));
    }

    void windows()
    {
        // The four stored windows cover a span across midnight (22:00–06:00) and an equal start
        // and end (09:00–09:00), which is also marked as crossing midnight. They also cover a
        // plain daytime span and an unreadable start hour (25:00).
        const QJsonArray stored{QJsonObject{{"start", "22:00"}, {"end", "06:00"}},
                                QJsonObject{{"start", "09:00"}, {"end", "09:00"}},
                                QJsonObject{{"start", "09:00"}, {"end", "22:00"}},
                                QJsonObject{{"start", "25:00"}, {"end", "12:00"}}};
        RuleEditView view(viewRule({{"time_windows", stored}}), {}, {});
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.midnightMarks(), (QList<bool>{true, true, false, false}));
        QCOMPARE(view.unreadableMarks(), (QList<bool>{false, false, false, true}));
        QCOMPARE(view.windowsRow()->hint()->text(),
                 u"只在这些时间段内自动发布；到点不在时段内会顺延到下个时段开始。手动「立即执行」不受限制"_s);
        QVERIFY(view.addWindowButton()->isEnabled());
        // Four stored plus four added make eight windows, at which point adding is disabled;
        // removing one enables it again.
        for (int i = 0; i < 4; ++i)
            view.addWindowButton()->click();
        QCOMPARE(view.startFields().size(), 8);
        QVERIFY(!view.addWindowButton()->isEnabled());
        view.windowRemoveButtons().at(7)->click();
        QCOMPARE(view.startFields().size(), 7);
        QVERIFY(view.addWindowButton()->isEnabled());
        // 不限时段 removes every window and hides its own button, and both hints switch to their
        // whole-day wording.
        view.unlimitedButton()->click();
        QCOMPARE(view.startFields().size(), 0);
        QVERIFY(!view.unlimitedButton()->isVisible());
        QCOMPARE(view.windowsRow()->hint()->text(),
                 u"未设置：全天都会自动发布。建议限定白天时段，避免凌晨无人值守时发布导致账号掉线"_s);
        QCOMPARE(view.dailyRow()->hint()->text(),
                 u"在下面的时段内均匀发布，约每 2.4 小时 一条。不设时段则全天均匀发布。"_s);
        // The two-window preset restores the unlimited button, and its second window ends at
        // 22:00.
        view.twoWindowsButton()->click();
        QCOMPARE(view.startFields().size(), 2);
        QVERIFY(view.unlimitedButton()->isVisible());
        QCOMPARE(EditableWindow::text(view.endFields().at(1)->date()), u"22:00"_s);
    }

    // Materials: the library's rows in order, up and down, removal; a
    // listed id the whole library lacks is marked unavailable.
    void materials()
    {
        // Before the library arrives, rows show the placeholder 素材 #id. Once materialsReady holds,
        // 5 and 3 take their library names and 9 is marked 已不可用.
        RuleEditView view(viewRule({{"material_ids", QJsonArray{5, 9, 3}}}), {}, {});
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.materialTexts(), (QStringList{u"素材 #5"_s, u"素材 #9"_s, u"素材 #3"_s}));
        QTRY_VERIFY(view.model()->materialsReady());
        QCOMPARE(view.materialTexts(), (QStringList{u"机械键盘"_s, u"素材 #9（已不可用）"_s, u"蓝牙耳机"_s}));
        QVERIFY(!view.materialUpButtons().first()->isEnabled());
        QVERIFY(view.materialDownButtons().first()->isEnabled());
        QVERIFY(!view.materialDownButtons().last()->isEnabled());
        QCOMPARE(view.pickButton()->text(), u"添加 / 调整素材"_s);
        // Moving the third row (id 3) up swaps it with 9, giving 5, 3, 9.
        view.materialUpButtons().at(2)->click();
        QCOMPARE(view.model()->materialIds, (QList<qint64>{5, 3, 9}));
        QCOMPARE(view.materialsRow()->hint()->text(), u"按列表顺序循环发布；已选 3 条"_s);
        QCOMPARE(view.overviewNotice()->text(), u"将使用 1 个账号轮转发布 3 个素材"_s);
        // Removing index 0 three times empties the list. That hides the box and the clear button
        // and switches the pick button back to 选择素材.
        view.materialRemoveButtons().at(0)->click();
        view.materialRemoveButtons().at(0)->click();
        view.materialRemoveButtons().at(0)->click();
        QVERIFY(!view.materialBox()->isVisible());
        QVERIFY(!view.clearMaterialsButton()->isVisible());
        QCOMPARE(view.pickButton()->text(), u"选择素材"_s);
    }

    // The clean-up's note shows under 提示.
    void removalNote()
    {
        // "gone" is not among acc0 and acc1, and 17 is not in the library. The note appears only
        // after the asynchronous check runs, and both references are dropped from the model.
        RuleEditView view(viewRule({{"account_ids", QJsonArray{"acc0", "gone"}}, {"material_ids", QJsonArray{3, 17}}}),
                          viewAccounts(2), {});
        view.show();
        QVERIFY(!view.noteRow()->isVisible());
        QTRY_VERIFY(view.noteRow()->isVisible());
        QCOMPARE(view.noteNotice()->text(), u"已从本次编辑移除不可用的引用：账号 gone；素材 17。请核对后保存。"_s);
        QCOMPARE(view.model()->accountIds, QStringList{u"acc0"_s});
        QCOMPARE(view.model()->materialIds, QList<qint64>{3});
    }

    void pickerMergesOnConfirm()
    {
        RuleEditView view(viewRule({{"material_ids", QJsonArray{9, 3}}}), {}, {});
        view.show();
        // The test stands in for the picker's user by emitting done with its own selection.
        MaterialPickerView *picker = view.openPicker();
        QVERIFY(picker);
        QList<Material> chosen{Material::fromJson(PublishFixture::material(9, u"九"_s)),
                               Material::fromJson(PublishFixture::material(5, u"五"_s))};
        Q_EMIT picker->done(chosen);
        // The picked list replaces the rule's 9, 3 in the picked order, so 3 is dropped. Id 9
        // takes the picked material's name although the library lacks it.
        QCOMPARE(view.model()->materialIds, (QList<qint64>{9, 5}));
        QTRY_COMPARE(view.materialTexts().first(), u"九"_s);
    }

    // Checks show on the page's error line; nothing is sent.
    void checksShowAndSendNothing()
    {
        // Checks run in order: an empty name is reported first, then an empty account selection.
        // No POST reaches the server either time.
        RuleEditView view(std::nullopt, viewAccounts(2), {});
        view.show();
        view.saveButton()->click();
        QCOMPARE(view.error(), u"请填写规则名称"_s);
        QTest::keyClicks(view.nameField()->lineEdit(), u"Morning"_s);
        view.saveButton()->click();
        QCOMPARE(view.error(), u"请至少选择一个发布账号"_s);
        QCOMPARE(f->server.requestsTo("POST", ScheduleFixture::kRules).size(), 0);
    }

    // A save closes the sheet once the page's reload ended; 取消 and Esc
    // close it without a request.
    void saveAndCancel()
    {
        f->server.route("POST", ScheduleFixture::kRules, ScheduleFixture::accepted());
        bool reloaded = false;
        // The callback stands in for the page's reload, and reloaded proves it ran before the
        // sheet closed.
        auto *editor = new RuleEditView(std::nullopt, viewAccounts(2), [&reloaded]() -> QCoro::Task<void> {
            reloaded = true;
            co_return;
        });
        QPointer<SheetFrame> sheet = presentEditor(editor);
        QVERIFY(QTest::qWaitForWindowExposed(sheet.data()));
        // The editor is filled through its model, and the name field shows the model's value.
        editor->model()->setName(u"早间"_s);
        editor->model()->setAccountSelection({u"acc0"_s});
        editor->model()->applyPicked({Material::fromJson(PublishFixture::material(3, u"三"_s))});
        QCOMPARE(editor->nameField()->text(), u"早间"_s);
        editor->saveButton()->click();
        QTRY_VERIFY(!sheet);
        QVERIFY(reloaded);
        QCOMPARE(f->server.requestsTo("POST", ScheduleFixture::kRules).size(), 1);

        auto *other = new RuleEditView(viewRule(), viewAccounts(2), {});
        sheet = presentEditor(other);
        QVERIFY(QTest::qWaitForWindowExposed(sheet.data()));
        QCOMPARE(other->cancelButton()->text(), u"取消"_s);
        // Esc closes the sheet like 取消, and no PUT is sent for rule 8.
        QTest::keyClick(other, Qt::Key_Escape);
        QTRY_VERIFY(!sheet);
        QCOMPARE(f->server.requestsTo("PUT", f->ruleAddress(8)).size(), 0);
    }
};

VELMORA_TEST(TestRuleEditView)
#include "tst_ruleeditview.moc"
