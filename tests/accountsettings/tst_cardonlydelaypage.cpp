/*
 * Tests the card-only delay page: a view built from a shop id, starting hours and a callback, the
 * model behind it with its hours and summary text, the preset card rows, the custom text field,
 * and the PUT that Save sends. init gives each test a fresh fixture whose fake server answers the
 * PUT with success, and cleanup destroys it, so request counts start at zero in every test. The
 * data-driven custom test pastes one string into the field and follows it through the model's
 * hours, the selected card and the request body. The other tests cover the summary wording, a card
 * click emptying the field, a stored value outside 0…720 going back unchanged, and a refused save
 * leaving the page open.
 */
#include "AccountSettingsFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/Accounts/CardOnlyDelayModel.h"
#include "UI/Accounts/CardOnlyDelayView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCards.h"
#include "UI/Form/FormInfoRow.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormPathBox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Both the route and every request count use this constant, so they cannot drift apart.
const auto kCardonlydelaypagePath = u"/api/v1/cookies/shop-1/only-send-card-delay"_s;

// The card that shows as chosen, or -1.
int chosenHours(const CardOnlyDelayView &page)
{
    // Scans every preset row and returns the int value of the first selected card; -1 means no row
    // has a selection, which is what a custom value that matches no preset gives.
    for (FormCards *cards : page.presetRows()) {
        for (int i = 0; i < cards->options().size(); ++i) {
            if (cards->isSelected(i))
                return cards->options().at(i).value.toInt();
        }
    }
    return -1;
}

} // namespace

// The card-only delay page: quick choices, the custom field and the save.
class TestCardOnlyDelayPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<AccountSettingsFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<AccountSettingsFixture>();
        QVERIFY(f->start());
        // Every save in this file succeeds unless a test routes the same path again after init, as
        // failedSaveStaysOpen does.
        f->server.route("PUT", kCardonlydelaypagePath, FakeServer::Response::json(QJsonObject{{"success", true}}));
    }
    void cleanup() { f.reset(); }

    void custom_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("card"); // -1: none chosen
        // 36 is inside the range but matches no preset, so no card is selected.
        QTest::newRow("36 selects no card") << u"36"_s << 36 << -1;
        // The model clamps the hours to 720, while the field keeps showing "1000" as typed.
        QTest::newRow("1000 clamps to 720") << u"1000"_s << 720 << -1;
        // -5 clamps to 0, and 0 is itself a preset, so its card becomes the selected one.
        QTest::newRow("-5 clamps to 0") << u"-5"_s << 0 << 0;
        QTest::newRow("plus sign") << u"+6"_s << 6 << 6;
        // Text that is not a plain whole number leaves the starting 12 hours in place, and the 12
        // card stays selected.
        QTest::newRow("letter keeps the value") << u"1a"_s << 12 << 12;
        QTest::newRow("leading blank keeps the value") << u" 3"_s << 12 << 12;
        QTest::newRow("decimal keeps the value") << u"2.5"_s << 12 << 12;
    }
    void custom()
    {
        QFETCH(QString, typed);
        QFETCH(int, hours);
        QFETCH(int, card);
        // The starting value of 12 is the value that the rejected rows fall back on.
        CardOnlyDelayView page(u"shop-1"_s, 12, {});
        page.show();
        page.customField()->lineEdit()->insert(typed); // as pasted, all at once
        QCOMPARE(page.model()->hours(), hours);
        QCOMPARE(page.customField()->text(), typed); // never rewritten
        QCOMPARE(chosenHours(page), card);
        page.saveButton()->click();
        // The save is asynchronous, so the count is polled until exactly one PUT has arrived.
        QTRY_COMPARE(f->server.requestsTo("PUT", kCardonlydelaypagePath).size(), 1);
        // The body carries only the hours key, holding the clamped value, for example 720 for
        // "1000".
        QCOMPARE(f->bodies("PUT", kCardonlydelaypagePath).first(), (QJsonObject{{"hours", hours}}));
    }

    void summaryFollowsTheHours()
    {
        CardOnlyDelayModel model(u"shop-1"_s, 24);
        QCOMPARE(model.summary(), u"发券 24 小时后自动无物流发货"_s);
        model.setCustom(u"36"_s);
        QCOMPARE(model.summary(), u"发券 36 小时后自动无物流发货"_s);
        // choose(0) switches the summary to the manual wording and also empties the custom text.
        model.choose(0);
        QCOMPARE(model.summary(), u"不自动发货（需手动确认发货）"_s);
        QVERIFY(model.custom().isEmpty());
    }

    void choosingACardEmptiesTheField()
    {
        CardOnlyDelayView page(u"shop-1"_s, 0, {});
        page.show();
        QTest::keyClicks(page.customField()->lineEdit(), u"36"_s);
        FormCards *second = page.presetRows().at(1);
        // The second row's second card is clicked at its centre, which sets 24 hours and replaces
        // the 36 typed before.
        QTest::mouseClick(second, Qt::LeftButton, {}, second->cardRect(1).center());
        QCOMPARE(page.model()->hours(), 24);
        QVERIFY(page.customField()->text().isEmpty());
        QCOMPARE(page.summaryRow()->box()->path(), u"发券 24 小时后自动无物流发货"_s);
    }

    // A value from outside 0…720 is shown and sent back unchanged; a
    // successful save hands the hours back and pops the page.
    void unchangedValueSavedAndPageCloses()
    {
        int handed = -1;
        // 900 lies outside 0…720; handed records what the callback receives after the save.
        CardOnlyDelayView page(u"shop-1"_s, 900, [&handed](int h) { handed = h; });
        QSignalSpy dismissed(&page, &FormPage::dismissRequested);
        page.show();
        // 900 matches no preset, so no card shows as selected.
        QCOMPARE(chosenHours(page), -1);
        QCOMPARE(page.summaryRow()->box()->path(), u"发券 900 小时后自动无物流发货"_s);
        // An out-of-range stored value does not disable Save.
        QVERIFY(page.saveButton()->isEnabled());
        page.saveButton()->click();
        QTRY_COMPARE(dismissed.size(), 1);
        QCOMPARE(handed, 900);
        QCOMPARE(f->bodies("PUT", kCardonlydelaypagePath).first(), (QJsonObject{{"hours", 900}}));
        QVERIFY(openAlerts(&page).isEmpty());
    }

    void failedSaveStaysOpen()
    {
        // The refusal carries an empty message, and the alert falls back to the generic wording
        // checked below.
        f->server.route("PUT", kCardonlydelaypagePath, AccountSettingsFixture::refused(QString()));
        int handed = -1;
        CardOnlyDelayView page(u"shop-1"_s, 6, [&handed](int h) { handed = h; });
        QSignalSpy dismissed(&page, &FormPage::dismissRequested);
        page.show();
        page.saveButton()->click();
        QTRY_COMPARE(openAlerts(&page).size(), 1);
        QCOMPARE(openAlerts(&page).first()->text(), u"保存失败"_s);
        QCOMPARE(openAlerts(&page).first()->informativeText(), u"操作失败"_s);
        closeAlerts(&page);
        QCOMPARE(dismissed.size(), 0);
        // The callback never runs and the page is not dismissed, so the caller keeps its old
        // value.
        QCOMPARE(handed, -1);
        QVERIFY(page.saveButton()->isEnabled());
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
        CardOnlyDelayView page(u"shop-1"_s, 24, {});
        QVERIFY(!captureThemed(&page, u"card-only-delay"_s, dark, QSize(740, 560)).isEmpty());
    }
};

VELMORA_TEST(TestCardOnlyDelayPage)
#include "tst_cardonlydelaypage.moc"
