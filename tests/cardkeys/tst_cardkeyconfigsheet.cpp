/*
 * Drives the card-key settings sheet with a fresh CardKeysFixture built before each test and reset
 * after it. Tests type into the sheet's domain and key fields and check the model's canSubmit
 * together with the enabled state of the save and test buttons. They run the connection test and
 * check its message and button label, and confirm that the stored domain and keychain key stay as
 * they were. Saving and clearing are driven through the sheet's constructor callback, which the
 * tests count to see when the sheet reports a change. The last checks cover the clear row's
 * visibility and the insecure-connection warning.
 */
#include "CardKeysFixture.h"
#include "PageTestUtil.h"
#include "UI/Form/FormConfirmBox.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/Keychain.h"
#include "Features/CardKeys/CardKeyConfigModel.h"
#include "UI/CardKeys/CardKeyConfigSheet.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSecureInput.h"
#include "UI/Form/ConfirmDialog.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The card-key system's settings sheet: what enables its buttons, the
// connection test (which stores nothing), saving and clearing.
class TestCardKeyConfigSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;

private Q_SLOTS:
    // Each test gets its own fixture, and cleanup destroys it, so routes and recorded requests
    // never carry over.
    void init()
    {
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start(false));
    }
    void cleanup() { f.reset(); }

    // The domain is checked after trimming but the key is not. A spaces-only domain blocks both
    // buttons, while a spaces-only key still enables them; spacesKeyRemovesTheKey shows what
    // saving such a key does.
    void canSubmit_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("can");
        QTest::newRow("both") << u"k.example"_s << u"x"_s << true;
        QTest::newRow("no domain") << QString() << u"x"_s << false;
        QTest::newRow("spaces domain") << u" \t "_s << u"x"_s << false;
        QTest::newRow("no key") << u"k.example"_s << QString() << false;
        QTest::newRow("spaces key") << u"k.example"_s << u"  "_s << true;
    }
    void canSubmit()
    {
        QFETCH(QString, domain);
        QFETCH(QString, key);
        QFETCH(bool, can);
        // An empty callback: nothing counts saves in this test.
        CardKeyConfigSheet sheet({});
        sheet.domainField()->setText(domain);
        sheet.keyField()->setText(key);
        QCOMPARE(sheet.model()->canSubmit(), can);
        QCOMPARE(sheet.saveButton()->isEnabled(), can);
        QCOMPARE(sheet.testButton()->isEnabled(), can);
    }

    // The sheet opens with the stored pair: the domain as normalized at storing time, and the key
    // masked.
    void opensWithTheStoredValues()
    {
        CardKeyConfig::store(u"k.example/api"_s, u"stored-key"_s);
        CardKeyConfigSheet sheet({});
        QCOMPARE(sheet.domainField()->text(), u"https://k.example"_s);
        QCOMPARE(sheet.keyField()->text(), u"stored-key"_s);
        QCOMPARE(sheet.keyField()->lineEdit()->echoMode(), QLineEdit::Password); // masked until revealed
        QVERIFY(sheet.clearRow()->isVisibleTo(&sheet));
    }

    // The connection test sends the typed, untidy values and must leave the stored old pair alone.
    // The route reports 12 keys of which 4+3+2 = 9 are in the listed states, so 3 appear as other.
    void testStoresNothing()
    {
        f->cardKeys.routeExternal("GET", "/cards/list",
                                  FakeCardKeySystem::page({}, 99, QJsonObject{{"total", 12}, {"unredeemed", 4},
                                                                              {"in_use", 3}, {"used", 2}}));
        CardKeyConfig::store(u"https://old.example"_s, u"old-key"_s);
        CardKeyConfigSheet sheet({});
        sheet.domainField()->setText(f->cardKeys.domain() + u"/api/"_s);
        sheet.keyField()->setText(u"  "_s + f->cardKeys.key() + u"\n"_s);
        QTest::mouseClick(sheet.testButton(), Qt::LeftButton);
        // Right after the click, before any reply, the button shows its running label and is
        // disabled, so a second test cannot start.
        QCOMPARE(sheet.testButton()->text(), u"测试中…"_s);
        QVERIFY(!sheet.testButton()->isEnabled());
        // QTRY waits for the asynchronous reply; afterwards the label reverts and the model
        // reports success.
        QTRY_COMPARE(sheet.messageText(), u"连接成功：共 12 张（未兑换 4 · 使用中 3 · 已使用 2 · 其他 3）"_s);
        sheet.resize(sheet.sizeHint());
        QVERIFY(captureLooks(&sheet, u"cardkey-config-tested"_s));
        QVERIFY(sheet.model()->isOk());
        QCOMPARE(sheet.testButton()->text(), u"测试连接"_s);
        // The stored configuration never changed.
        QCOMPARE(QSettings().value("cardkey.domain").toString(), u"https://old.example"_s);
        QCOMPARE(Keychain::get(u"cardkey_api_key"_s), std::optional<QString>(u"old-key"_s));
        // The test talks only to the card-key system, so the seller server must have received no
        // requests.
        QVERIFY(f->seller.requests().isEmpty());
    }

    // With this route the sheet shows the rejected-key message, and a failed test still stores
    // nothing.
    void failedTestInRed()
    {
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page({}, 0));
        CardKeyConfigSheet sheet({});
        sheet.domainField()->setText(f->cardKeys.domain());
        sheet.keyField()->setText(u"wrong"_s);
        QTest::mouseClick(sheet.testButton(), Qt::LeftButton);
        QTRY_COMPARE(sheet.messageText(), u"通讯 Key 不正确，卡密系统拒绝了请求"_s);
        QVERIFY(!sheet.model()->isOk());
        QVERIFY(!CardKeyConfig::isConfigured());
        QVERIFY(!Keychain::get(u"cardkey_api_key"_s).has_value());
    }

    // Deleting the sheet while its test request is held at the gate must leave the stored pair
    // untouched when the reply finally arrives.
    void closingDuringATestChangesNothing()
    {
        auto gate = std::make_shared<FakeServerGate>();
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page({}, 0).heldBy(gate));
        CardKeyConfig::store(u"https://kept.example"_s, u"kept-key"_s);
        {
            auto *sheet = new CardKeyConfigSheet({});
            sheet->domainField()->setText(f->cardKeys.domain());
            sheet->keyField()->setText(f->cardKeys.key());
            QTest::mouseClick(sheet->testButton(), Qt::LeftButton);
            // Waits until the request has actually reached the server, so the deletion below
            // happens while it is in flight.
            QTRY_COMPARE(f->listRequests().size(), 1);
            // Meanwhile every other call still uses the stored pair.
            QCOMPARE(CardKeyConfig::domain(), u"https://kept.example"_s);
            delete sheet;
        }
        gate->open();
        // A fixed wait gives the released reply time to be delivered to whatever still listens,
        // since nothing observable signals its arrival.
        QTest::qWait(100);
        QCOMPARE(QSettings().value("cardkey.domain").toString(), u"https://kept.example"_s);
        QCOMPARE(Keychain::get(u"cardkey_api_key"_s), std::optional<QString>(u"kept-key"_s));
    }

    // Saving stores the normalized domain and the trimmed key, calls the callback exactly once,
    // and sends no request.
    void saveNormalises()
    {
        int saved = 0;
        CardKeyConfigSheet sheet([&saved] { ++saved; });
        sheet.domainField()->setText(u" keys.example.com/api/ "_s);
        sheet.keyField()->setText(u"\t secret \n"_s);
        QTest::mouseClick(sheet.saveButton(), Qt::LeftButton);
        QCOMPARE(saved, 1);
        QCOMPARE(QSettings().value("cardkey.domain").toString(), u"https://keys.example.com"_s);
        QCOMPARE(Keychain::get(u"cardkey_api_key"_s), std::optional<QString>(u"secret"_s));
        QVERIFY(f->cardKeys.requests().isEmpty()); // saving sends nothing
    }

    // A spaces-only key passes canSubmit, and saving it trims to empty, which deletes the keychain
    // entry and leaves the configuration incomplete.
    void spacesKeyRemovesTheKey()
    {
        CardKeyConfig::store(u"k.example"_s, u"old"_s);
        CardKeyConfigSheet sheet({});
        sheet.keyField()->setText(u"   "_s);
        sheet.save();
        QVERIFY(!Keychain::get(u"cardkey_api_key"_s).has_value());
        QVERIFY(!CardKeyConfig::isConfigured());
    }

    // confirmClear returns the confirmation box. The prompt is accepted as either its text or its
    // title. Cancelling leaves the configuration and skips the callback; the destructive button
    // clears and calls it once.
    void clearAsksFirst()
    {
        CardKeyConfig::store(u"k.example"_s, u"old"_s);
        int saved = 0;
        CardKeyConfigSheet sheet([&saved] { ++saved; });
        FormConfirmBox *box = sheet.confirmClear();
        QVERIFY(box->text() == u"清除卡密系统配置？"_s || box->windowTitle() == u"清除卡密系统配置？"_s);
        ConfirmDialog::cancelButton(box)->click();
        QCOMPARE(saved, 0);
        QVERIFY(CardKeyConfig::isConfigured());
        box = sheet.confirmClear();
        ConfirmDialog::destructiveButton(box)->click();
        QCOMPARE(saved, 1);
        QVERIFY(!CardKeyConfig::isConfigured());
        QCOMPARE(QSettings().value("cardkey.domain").toString(), QString());
    }

    // Expects no stored configuration at the start, unlike opensWithTheStoredValues, where a
    // stored pair makes the row visible.
    void clearRowOnlyWhenStored()
    {
        CardKeyConfigSheet sheet({});
        QVERIFY(!sheet.clearRow()->isVisibleTo(&sheet));
    }

    // The warning follows the typed text as it changes. A bare host gains https on normalizing,
    // and http to a private address does not warn.
    void insecureWarning()
    {
        CardKeyConfigSheet sheet({});
        sheet.domainField()->setText(u"http://keys.example.com"_s);
        QVERIFY(sheet.showsInsecureWarning());
        sheet.domainField()->setText(u"keys.example.com"_s);
        QVERIFY(!sheet.showsInsecureWarning());
        sheet.domainField()->setText(u"http://192.168.1.9:8080"_s);
        QVERIFY(!sheet.showsInsecureWarning());
    }
};

VELMORA_TEST(TestCardKeyConfigSheet)
#include "tst_cardkeyconfigsheet.moc"
