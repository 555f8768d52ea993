/*
 * Widget tests of CardKeyDetailView driven by a fake server. Most tests serve the detail route and
 * build the view from the same key JSON. They wait until loadingForm is false, then inspect
 * labels, section grids, confirm boxes and sheets through the view's accessors. Requests sent by
 * the view are checked through the fixture's recorded externalRequests. Two tests change static
 * state, CardKeyDetailView::vpnIntervalMs and the CardKeysScreen detail factory. cleanup restores
 * both, so neither leaks into later tests.
 */
#include "CardKeysFixture.h"
#include "UI/Form/FormConfirmBox.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/AppEvents.h"
#include "Features/CardKeys/CardKeyDetailModel.h"
#include "Features/CardKeys/CardKeyListModel.h"
#include "UI/CardKeys/CardFormEditView.h"
#include "UI/CardKeys/CardKeyDetailSections.h"
#include "UI/CardKeys/CardKeyDetailView.h"
#include "UI/CardKeys/CardKeyKVGrid.h"
#include "UI/CardKeys/CardKeysView.h"
#include "UI/CardKeys/CardProductPickerView.h"
#include "UI/CardKeys/CardKeysScreen.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/FormTabs.h"
#include "UI/Form/FormText.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/Tag.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Shell/StackHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Merges the base fields into extra without overwriting keys already present, so callers override
// only what a test needs. For example, viewKey({{"vpn_state", ""}}) keeps every other base field.
// redeemed_by holds markup to check that it is shown as plain text.
QJsonObject viewKey(QJsonObject extra = {})
{
    const QJsonObject base{{"product_id", "p-month"},     {"product_name", "月卡"},
                           {"redeemed_at", "2026-12-01 10:00:00"}, {"injected_at", "2026-12-01 10:05:00"},
                           {"expires_at", "2099-01-01 00:00:00"},  {"created_at", "2026-11-30 09:00:00"},
                           {"free_renewals", 3},          {"free_renewals_used", 1},
                           {"note", "老客户"},             {"channel_id", "c-hk"},
                           {"channel_name", "香港线路"},   {"redeemed_by", "<b>买家</b>"},
                           {"duration_minutes", 1440},   {"vpn_state", "online"},
                           {"vpn_remote_ip", "203.0.113.5"}, {"vpn_connections", 3}};
    for (auto it = base.begin(); it != base.end(); ++it) {
        if (!extra.contains(it.key()))
            extra.insert(it.key(), it.value());
    }
    return FakeCardKeySystem::card(u"VK-1"_s, u"in_use"_s, extra);
}

} // namespace

// The card-key detail pane: what it shows, its dialogs and sheets, its VPN
// refresh while the window is active, and where the application shows it.
class TestCardKeyDetailView : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;

    // Answers the view's detail read with this key.
    void serveDetail(const QJsonObject &key)
    {
        f->cardKeys.routeExternal("GET", "/cards/detail",
                                  FakeServer::Response::json(QJsonObject{{"success", true}, {"item", key}}));
    }

private Q_SLOTS:
    // One product and two channels; the channel menu and the channel-switch test need both
    // channels.
    void init()
    {
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start());
        f->cardKeys.routeExternal("GET", "/products",
                                  FakeServer::Response::json(QJsonObject{
                                      {"success", true},
                                      {"items", QJsonArray{QJsonObject{{"id", "p-month"}, {"name", "月卡"}}}},
                                      {"channels", QJsonArray{QJsonObject{{"id", "c-hk"}, {"name", "香港线路"}},
                                                              QJsonObject{{"id", "c-jp"}, {"name", "日本线路"}}}}}));
    }
    // Resets the static refresh interval to 30000 ms and clears the detail factory, because both
    // persist across tests.
    void cleanup()
    {
        f.reset();
        CardKeyDetailView::vpnIntervalMs = 30000;
        CardKeysScreen::setDetailFactory({});
    }

    // Worked values: a duration of 1440 minutes shows as one day, and three connections are
    // appended to the IP. The buyer name keeps its tags as literal text because its label uses
    // Qt::PlainText.
    void showsTheKey()
    {
        const QJsonObject key = viewKey();
        serveDetail(key);
        CardKeyDetailView view(CardKey::fromJson(key));
        view.resize(760, 700);
        view.show();
        QTRY_VERIFY(!view.model()->loadingForm());
        QCOMPARE(view.codeLabel()->text(), u"VK-1"_s);
        QCOMPARE(view.productLabel()->text(), u"月卡"_s);
        QCOMPARE(view.statusLabel()->text(), u"使用中"_s);
        QCOMPARE(view.expiryLabel()->text(), u"2099-01-01 00:00"_s);
        QCOMPARE(view.createdLabel()->text(), u"2026-11-30 09:00"_s);
        QCOMPARE(view.freeRenewalLabel()->text(), u"1 / 3"_s);
        QVERIFY(view.renewMenu()->isEnabled());
        QCOMPARE(view.freezeButton()->text(), u"冻结"_s);
        // At 760 wide the actions sit beside the title block.
        QVERIFY(!view.actionsBelow());
        CardKeyDetailSections *s = view.sections();
        QCOMPARE(s->usageGrid()->shown(u"单次时长"_s), u"1 天"_s);
        QCOMPARE(s->usageGrid()->shown(u"兑换人"_s), u"<b>买家</b>"_s);
        QCOMPARE(s->usageGrid()->valueLabel(u"兑换人"_s)->textFormat(), Qt::PlainText);
        QVERIFY(s->vpnSection()->isVisibleTo(&view));
        QCOMPARE(s->vpnGrid()->shown(u"来源 IP"_s), u"203.0.113.5（3 个连接）"_s);
        QVERIFY(s->kickButton()->isVisibleTo(&view));
        QCOMPARE(s->channelGrid()->shown(u"通道"_s), u"香港线路"_s);
        QTRY_VERIFY(s->channelMenu()->isEnabled());
        QCOMPARE(s->extraGrid()->shown(u"附加产品"_s), u"未设置"_s);
        QCOMPARE(s->extraButton()->text(), u"设置…"_s);
        QVERIFY(!s->pendingTag()->isVisibleTo(&view));
        QVERIFY(!s->noteSaveButton()->isEnabled());
        // Narrow: the actions go under the title block.
        view.resize(420, 700);
        // The relayout follows the resize event, hence the retrying wait.
        QTRY_VERIFY(view.actionsBelow());
    }

    // The key is disabled, unredeemed, pending a product, and has no VPN state or channel. The
    // detail read fails with HTTP 500, yet loading must still end and the form tab must fall back
    // to its no-fields text.
    void statesOfTheSections()
    {
        const QJsonObject key = viewKey({{"vpn_state", ""}, {"channel_id", ""}, {"redeemed_at", ""}, {"disabled", true},
                                         {"product_pending", true}, {"extra_product_id", "p-x"}, {"redeemed_by", ""},
                                         {"duration_minutes", 0}, {"injected_at", ""}});
        f->cardKeys.routeExternal("GET", "/cards/detail", FakeServer::Response::json(QJsonObject{{"success", false}}, 500));
        CardKeyDetailView view(CardKey::fromJson(key));
        view.resize(760, 700);
        view.show();
        QTRY_VERIFY(!view.model()->loadingForm());
        CardKeyDetailSections *s = view.sections();
        // Renew is off for a frozen, unredeemed key, and the freeze button offers to unfreeze.
        QVERIFY(!view.renewMenu()->isEnabled());
        QCOMPARE(view.freezeButton()->text(), u"解冻"_s);
        QVERIFY(!s->vpnSection()->isVisibleTo(&view));
        QVERIFY(!s->channelRow()->isVisibleTo(&view));
        QCOMPARE(s->usageGrid()->shown(u"兑换时间"_s), u"未兑换"_s);
        QCOMPARE(s->usageGrid()->shown(u"使用时间"_s), u"未使用"_s);
        // Only two usage rows remain, because a zero duration and an empty buyer drop their rows.
        QCOMPARE(s->usageGrid()->lines().size(), 2);
        QVERIFY(s->pendingTag()->isVisibleTo(&view));
        // While a product is pending, the main product can still be changed but the extra cannot.
        // The extra button says change because an extra id is set, and with no name the id is
        // shown.
        QVERIFY(s->productButton()->isEnabled());
        QVERIFY(!s->extraButton()->isEnabled());
        QCOMPARE(s->extraButton()->text(), u"更换…"_s);
        QCOMPARE(s->extraGrid()->shown(u"附加产品"_s), u"p-x"_s);
        // The form tab: no fields known.
        QTest::mouseClick(view.tabs(), Qt::LeftButton, {}, view.tabs()->tabRect(1).center());
        QCOMPARE(s->tab(), 1);
        QVERIFY(s->noFormText()->isVisibleTo(&view));
        QVERIFY(!s->formLoadingRow()->isVisibleTo(&view));
    }

    // The draft keeps the spaces as typed, but the request carries the trimmed note. The route
    // echoes back the note it received, so the input ends up with the trimmed text. Save disables
    // again because the draft now matches the key. Any leftover confirm box is closed.
    void noteSaveSendsTrimmed()
    {
        const QJsonObject key = viewKey();
        serveDetail(key);
        f->cardKeys.routeExternal("POST", "/cards/update", [](const FakeServer::Request &r) {
            return FakeServer::Response::json(QJsonObject{
                {"success", true}, {"message", "备注已保存"}, {"item", viewKey({{"note", r.json().toObject().value("note")}})}});
        });
        CardKeyDetailView view(CardKey::fromJson(key));
        view.show();
        QTRY_VERIFY(!view.model()->loadingForm());
        CardKeyDetailSections *s = view.sections();
        QLineEdit *edit = s->noteInput()->lineEdit();
        edit->selectAll();
        edit->insert(u"  新备注 "_s); // as typed
        QCOMPARE(view.model()->noteDraft(), u"  新备注 "_s);
        QVERIFY(s->noteSaveButton()->isEnabled());
        QTest::mouseClick(s->noteSaveButton(), Qt::LeftButton);
        QTRY_VERIFY(view.model()->alert().has_value());
        QCOMPARE(f->cardKeys.externalRequests("POST", "/cards/update").at(0).json().toObject().value("note").toString(),
                 u"新备注"_s);
        QCOMPARE(edit->text(), u"新备注"_s);
        QVERIFY(!s->noteSaveButton()->isEnabled());
        if (FormConfirmBox *box = view.findChild<FormConfirmBox *>())
            box->close();
    }

    // Cancelling the kick sends nothing. qWait(0) lets queued handling run before the zero count
    // is checked. Confirming sends exactly one kick and raises an alert. Freeze and permanent are
    // cancelled, so no update goes out. The deletion reply carries deleted true, which must emit
    // cardKeyRemoved with the key's code.
    void confirmationsAndKick()
    {
        const QJsonObject key = viewKey();
        serveDetail(key);
        f->cardKeys.routeExternal("POST", "/cards/update",
                                  FakeServer::Response::json(QJsonObject{{"success", true}, {"deleted", true}}));
        f->cardKeys.routeExternal("POST", "/vpn/kick", FakeServer::Response::json(QJsonObject{{"success", true}}));
        CardKeyDetailView view(CardKey::fromJson(key));
        view.show();
        QTRY_VERIFY(!view.model()->loadingForm());

        FormConfirmBox *kick = view.openKick();
        QCOMPARE(kick->text(), u"踢下线？"_s);
        QCOMPARE(kick->informativeText(), u"只断开当前连接，对方可以重连；要长期禁止请冻结卡密。"_s);
        ConfirmDialog::cancelButton(kick)->click();
        QTest::qWait(0);
        QCOMPARE(f->cardKeys.externalRequests("POST", "/vpn/kick").size(), 0);
        kick = view.openKick();
        ConfirmDialog::destructiveButton(kick)->click();
        QTRY_COMPARE(f->cardKeys.externalRequests("POST", "/vpn/kick").size(), 1);
        QTRY_VERIFY(view.model()->alert().has_value());
        QCOMPARE(view.model()->alert()->title, u"完成"_s);

        FormConfirmBox *freeze = view.openConfirm(int(CardKeyDetailModel::Confirm::freeze));
        QCOMPARE(freeze->text(), u"冻结这张卡密？"_s);
        QCOMPARE(ConfirmDialog::destructiveButton(freeze)->text(), u"冻结"_s);
        ConfirmDialog::cancelButton(freeze)->click();
        FormConfirmBox *permanent = view.openConfirm(int(CardKeyDetailModel::Confirm::permanent));
        QCOMPARE(permanent->informativeText(), u"有效期会改成 2099 年底，之后不会再过期。"_s);
        QCOMPARE(ConfirmDialog::destructiveButton(permanent)->text(), u"设为永久"_s);
        ConfirmDialog::cancelButton(permanent)->click();
        QTest::qWait(0);
        QCOMPARE(f->cardKeys.externalRequests("POST", "/cards/update").size(), 0);

        QSignalSpy removed(&AppEvents::shared(), &AppEvents::cardKeyRemoved);
        FormConfirmBox *del = view.openConfirm(int(CardKeyDetailModel::Confirm::deletion));
        QCOMPARE(del->text(), u"删除这张卡密？"_s);
        ConfirmDialog::destructiveButton(del)->click();
        QTRY_COMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(0).toString(), u"VK-1"_s);
    }

    // Channel 0 is the key's current channel, so choosing it opens no dialog. Choosing channel 1
    // asks first and names both channels. Confirming applies the server's returned key and clears
    // the pending channel.
    void channelSwitchAsksFirst()
    {
        const QJsonObject key = viewKey();
        serveDetail(key);
        f->cardKeys.routeExternal("POST", "/cards/update",
                                  FakeServer::Response::json(QJsonObject{{"success", true}, {"item", viewKey({{"channel_id", "c-jp"}, {"channel_name", "日本线路"}})}}));
        CardKeyDetailView view(CardKey::fromJson(key));
        view.show();
        QTRY_COMPARE(view.model()->channels().size(), 2);
        view.model()->chooseChannel(view.model()->channels().at(0)); // the current one: nothing
        QVERIFY(!view.shownDialog());
        view.model()->chooseChannel(view.model()->channels().at(1));
        FormConfirmBox *box = view.shownDialog();
        QVERIFY(box);
        QCOMPARE(box->text(), u"切换通道？"_s);
        QCOMPARE(box->informativeText(), u"这张卡密会从「香港线路」改到「日本线路」；正在访问中的会立即改走新通道。"_s);
        QCOMPARE(ConfirmDialog::destructiveButton(box)->text(), u"切换到「日本线路」"_s);
        ConfirmDialog::destructiveButton(box)->click();
        QTRY_COMPARE(view.sections()->channelGrid()->shown(u"通道"_s), u"日本线路"_s);
        QVERIFY(!view.model()->pendingChannel());
    }

    // A form field with an empty value shows the unfilled text. The picker sheet uses the picker's
    // fixed size and has no close button. The form editor uses the Form size class. shownSheet
    // clears only after the close is processed.
    void sheetsOpen()
    {
        const QJsonObject key = viewKey({{"form", QJsonArray{QJsonObject{{"key", "email"}, {"label", "邮箱"}, {"value", ""}}}}});
        serveDetail(key);
        CardKeyDetailView view(CardKey::fromJson(key));
        view.show();
        QTRY_VERIFY(!view.model()->loadingForm());
        CardKeyDetailSections *s = view.sections();
        QCOMPARE(s->formGrid()->shown(u"邮箱"_s), u"未填写"_s);
        SheetFrame *picker = view.openPicker(CardProductPickMode::extra);
        QVERIFY(qobject_cast<CardProductPickerView *>(picker->page()));
        QCOMPARE(picker->size(), CardProductPickerView::kSize);
        QVERIFY(!picker->closeButton());
        picker->close();
        QTRY_VERIFY(!view.shownSheet());
        SheetFrame *editor = view.openFormEditor();
        QVERIFY(qobject_cast<CardFormEditView *>(editor->page()));
        QCOMPARE(editor->sizeClass(), SheetFrame::SizeClass::Form);
        editor->close();
        QTRY_VERIFY(!view.shownSheet());
    }

    // The detail route returns a different IP, so refreshes have data to apply. At 60 ms the loop
    // must run while the window is active. After hide it stops, and 200 ms, more than three
    // intervals, passes with no new detail read.
    void vpnRefreshOnlyWhileActive()
    {
        const QJsonObject key = viewKey();
        serveDetail(viewKey({{"vpn_remote_ip", "198.51.100.9"}}));
        CardKeyDetailView::vpnIntervalMs = 60;
        CardKeyDetailView view(CardKey::fromJson(key));
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QVERIFY(view.isVPNLoopRunning());
        // The form read and at least one refresh.
        QTRY_VERIFY(f->cardKeys.externalRequests("GET", "/cards/detail").size() >= 3);
        view.hide();
        QTRY_VERIFY(!view.isVPNLoopRunning());
        const auto stopped = f->cardKeys.externalRequests("GET", "/cards/detail").size();
        QTest::qWait(200);
        QCOMPARE(f->cardKeys.externalRequests("GET", "/cards/detail").size(), stopped);
    }

    // A key with no VPN state never starts the loop, even with an active window and a 20 ms
    // interval.
    void noVPNStateNoRefresh()
    {
        const QJsonObject key = viewKey({{"vpn_state", ""}});
        serveDetail(key);
        CardKeyDetailView::vpnIntervalMs = 20;
        CardKeyDetailView view(CardKey::fromJson(key));
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QVERIFY(!view.isVPNLoopRunning());
    }

    // The gate holds the update reply, so the request stays in flight. renew shows the busy plate
    // at once and disables the channel menu, but the note input stays editable. Opening the gate
    // lets the reply arrive and the plate hide.
    void busyPlateWhileRunning()
    {
        const QJsonObject key = viewKey();
        serveDetail(key);
        auto gate = std::make_shared<FakeServerGate>();
        f->cardKeys.routeExternal("POST", "/cards/update",
                                  FakeServer::Response::json(QJsonObject{{"success", true}}).heldBy(gate));
        CardKeyDetailView view(CardKey::fromJson(key));
        view.resize(700, 600);
        view.show();
        QVERIFY(!view.busyPlate()->isVisibleTo(&view));
        view.model()->renew(24);
        QVERIFY(view.busyPlate()->isVisibleTo(&view));
        QVERIFY(!view.sections()->channelMenu()->isEnabled());
        QVERIFY(view.sections()->noteInput()->isEnabled());
        gate->open();
        QTRY_VERIFY(!view.busyPlate()->isVisibleTo(&view));
    }

    // The installed factory makes CardKeysScreen build a CardKeyDetailView for the clicked list
    // row; cleanup clears it. StackHost::makePage must also produce the detail view from a CardKey
    // held in a QVariant. The page has no parent, so the unique_ptr owns it.
    void reachableFromTheSectionAndTheStack()
    {
        f->cardKeys.routeExternal("GET", "/cards/list",
                                  FakeCardKeySystem::page(QJsonArray{viewKey()}, 1));
        serveDetail(viewKey());
        CardKeysScreen::setDetailFactory(
            [](const CardKey &card, QWidget *parent) -> QWidget * { return new CardKeyDetailView(card, parent); });
        CardKeysScreen screen;
        screen.resize(1100, 700);
        screen.show();
        QTRY_COMPARE(screen.list()->listModel()->rowCount(), 1);
        screen.list()->clickRow(0);
        QVERIFY(!screen.showsEmptyState());
        auto *detail = qobject_cast<CardKeyDetailView *>(screen.detail());
        QVERIFY(detail);
        QCOMPARE(detail->model()->card().code, u"VK-1"_s);

        std::unique_ptr<QWidget> page(StackHost::makePage(QVariant::fromValue(CardKey::fromJson(viewKey())), nullptr));
        QVERIFY(qobject_cast<CardKeyDetailView *>(page.get()));
    }
};

// Registers the test class with the registry from TestRegistry.h.
VELMORA_TEST(TestCardKeyDetailView)
#include "tst_cardkeydetailview.moc"
