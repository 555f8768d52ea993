/*
 * Tests AccountDetailModel against the account fixture. It covers the switch table's order, how
 * drafts compare with stored values, the order and stopping rule of saveAll's requests, refresh
 * outcomes, number parsing and range checks, and the texts shown for numbers. init gives each test
 * a fresh fixture with three accounts and cleanup drops it, so server state does not carry between
 * tests. Requests are checked through the fixture's PUT log of path and body in arrival order.
 */
#include "AccountsFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/Accounts/AccountDetailModel.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds the model's starting account from the fixture's own JSON, so the model begins in step
// with the server.
Account accountOf(const AccountsFixture &f, int index)
{
    return Account::fromJson(f.accounts.at(index));
}

// Looks up a number edit by label; an unknown label yields a default-constructed NumberEdit.
AccountDetailModel::NumberEdit editNamed(const AccountDetailModel &m, const QString &label)
{
    for (const AccountDetailModel::NumberEdit &e : m.numberEdits()) {
        if (e.label == label)
            return e;
    }
    return {};
}

} // namespace

class TestAccountDetailModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<AccountsFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<AccountsFixture>();
        QVERIFY(f->start());
        // Three accounts: the tests use index 0 (acc-01) for most cases, index 1 for the remark
        // case and index 2 for the number texts.
        f->fill(3);
    }

    void cleanup() { f.reset(); }

    void twelveSwitchesInOrder()
    {
        QStringList keys;
        for (const AccountDetailModel::FlagSpec &s : AccountDetailModel::flagSpecs())
            keys.append(s.key);
        // saveAll sends switch changes in this order, which switchesSentInTableOrder depends on.
        QCOMPARE(keys, (QStringList{u"enabled"_s, u"push"_s, u"ai"_s, u"redelivery"_s, u"rate"_s, u"polish"_s,
                                    u"confirm"_s, u"cbs"_s, u"sbc"_s, u"onlycard"_s, u"flower"_s, u"blockai"_s}));
    }

    void draftEqualToStoredIsNotDirty()
    {
        AccountDetailModel m(accountOf(*f, 0));
        QVERIFY(!m.dirty());
        QVERIFY(!m.draft(u"polish"_s));
        m.setDraft(u"polish"_s, true);
        QVERIFY(m.dirty());
        QVERIFY(m.draft(u"polish"_s));
        m.setDraft(u"polish"_s, false); // back to the stored value
        // The draft entry stays, yet dirty is false. Dirtiness compares each draft with the stored
        // account, not whether drafts exist.
        QVERIFY(m.drafts().contains(u"polish"_s));
        QVERIFY(!m.dirty());
        QVERIFY(!m.canSave());

        m.setRemarkDraft(u"x"_s);
        QVERIFY(m.dirty());
        // acc-01 was built with an empty remark, so clearing the draft returns it to the stored
        // value.
        m.setRemarkDraft(QString());
        QVERIFY(!m.dirty());

        // Nothing is sent for a draft that equals the stored value.
        m.setRemarkDraft(u"店"_s);
        awaitTask(m.saveAll());
        // Only the remark goes out. The polish draft still equals the stored false, so nothing is
        // sent for it.
        QCOMPARE(f->puts(), QStringList{u"/api/v1/cookies/acc-01/remark {\"remark\":\"店\"}"_s});
    }

    void switchesSentInTableOrder()
    {
        AccountDetailModel m(accountOf(*f, 0));
        QSignalSpy read(&m, &AccountDetailModel::accountRead);
        // The drafts are set in reverse table order, yet below they go out as ai, polish,
        // onlycard, which is the flagSpecs order.
        m.setDraft(u"onlycard"_s, true);
        m.setDraft(u"polish"_s, true);
        m.setDraft(u"ai"_s, true);
        awaitTask(m.saveAll());
        QCOMPARE(f->puts(), (QStringList{u"/api/v1/ai-reply-settings/acc-01 {\"ai_enabled\":true}"_s,
                                         u"/api/v1/cookies/acc-01/auto-polish {\"auto_polish\":true}"_s,
                                         u"/api/v1/cookies/acc-01/only-send-card {\"only_send_card\":true}"_s}));
        // After a full success the drafts are cleared, the account is re-read once (one
        // accountRead), and the alert reports the save.
        QCOMPARE(m.alert()->title, u"已保存"_s);
        QCOMPARE(m.alert()->message, u"账号配置已保存"_s);
        QVERIFY(m.drafts().isEmpty());
        QVERIFY(!m.dirty());
        QVERIFY(!m.busy());
        QCOMPARE(read.size(), 1);
        QVERIFY(m.account().aiEnabled && m.account().autoPolish && m.account().onlySendCard);
    }

    void failureStopsAtTheFirstRefusal()
    {
        AccountDetailModel m(accountOf(*f, 0));
        f->putHook = [](const FakeServer::Request &r) -> std::optional<FakeServer::Response> {
            if (r.rawPath.endsWith("/auto-polish"_L1))
                return AccountsFixture::refused(u"擦亮失败"_s);
            return std::nullopt;
        };
        m.setDraft(u"ai"_s, true);
        m.setDraft(u"polish"_s, true);
        m.setDraft(u"onlycard"_s, true);
        awaitTask(m.saveAll());
        // Two requests: ai succeeded, polish was refused, and onlycard never went out because
        // saving stops at the first refusal.
        QCOMPARE(f->puts().size(), 2);
        QVERIFY(f->accounts.at(0).value("ai_enabled").toBool());    // the first is stored
        QVERIFY(!f->accounts.at(0).value("only_send_card").toBool()); // the third never sent
        QCOMPARE(m.alert()->title, u"保存失败"_s);
        QCOMPARE(m.alert()->message, u"擦亮失败"_s);
        // All three drafts survive the failure, including the ai one that was stored.
        QCOMPARE(m.drafts().size(), 3);
        // The model re-reads the account after the failure. The kept ai draft now equals the
        // stored value, so the retry skips it.
        QVERIFY(m.account().aiEnabled); // read back
        QVERIFY(m.dirty());
        QVERIFY(m.canSave());

        // Only the unstored two go out again.
        f->putHook = {};
        // Clearing the log makes puts() show only the retry's requests.
        f->server.clearRequests();
        awaitTask(m.saveAll());
        QCOMPARE(f->puts().size(), 2);
        QVERIFY(f->puts().at(0).contains("auto-polish"_L1));
        QVERIFY(f->puts().at(1).contains("only-send-card"_L1));
    }

    // An empty refusal message falls back to a generic text. The remark is sent before any switch,
    // and refusing it stops the switches too.
    void refusalWithoutMessageReadsOperationFailed()
    {
        AccountDetailModel m(accountOf(*f, 0));
        f->putHook = [](const FakeServer::Request &) -> std::optional<FakeServer::Response> {
            return AccountsFixture::refused(QString());
        };
        m.setRemarkDraft(u"新名字"_s);
        m.setDraft(u"push"_s, false);
        awaitTask(m.saveAll());
        QCOMPARE(f->puts().size(), 1); // the remark failed: no switch sent
        QCOMPARE(m.alert()->message, u"操作失败"_s);
        // A failed save keeps the remark draft for another attempt.
        QCOMPARE(m.remarkDraft(), u"新名字"_s);
    }

    // An emptied remark is still sent, as an empty string, and the display name then falls back to
    // the id.
    void remarkOnlyAndEmptiedRemark()
    {
        f->accounts[1].insert("remark", u"旧名"_s);
        AccountDetailModel m(accountOf(*f, 1));
        QCOMPARE(m.remarkDraft(), u"旧名"_s);
        m.setRemarkDraft(QString());
        awaitTask(m.saveAll());
        QCOMPARE(f->puts(), QStringList{u"/api/v1/cookies/acc-02/remark {\"remark\":\"\"}"_s});
        QCOMPARE(m.account().remark, QString());
        QCOMPARE(m.displayName(), u"acc-02"_s);
    }

    // Refresh replaces the remark draft with the server's remark but keeps the switch drafts.
    void remarkDraftFollowsStoredRemark()
    {
        AccountDetailModel m(accountOf(*f, 0));
        m.setDraft(u"push"_s, false);
        f->accounts[0].insert("remark", u"别处改的"_s);
        awaitTask(m.refresh());
        QCOMPARE(m.remarkDraft(), u"别处改的"_s);
        QVERIFY(m.drafts().contains(u"push"_s)); // refresh keeps the switch drafts
    }

    // The fixture's card-only rule clears the delivery switches. After the re-read the drafts are
    // gone, and draft() falls back to the stored account, which now reads them off.
    void serverTurnsDeliveryOrderOffWithCardOnly()
    {
        f->accounts[0].insert("auto_confirm", true);
        f->accounts[0].insert("confirm_before_send", true);
        AccountDetailModel m(accountOf(*f, 0));
        QVERIFY(m.draft(u"confirm"_s));
        m.setDraft(u"onlycard"_s, true);
        awaitTask(m.saveAll());
        QVERIFY(!m.draft(u"confirm"_s));
        QVERIFY(!m.draft(u"cbs"_s));
        QVERIFY(m.account().onlySendCard);
    }

    // Three refreshes. An unchanged answer still emits accountRead. A server error emits nothing,
    // keeps the old account and raises no alert. An account missing from the list also emits
    // nothing and keeps the old account.
    void refreshOutcomes()
    {
        AccountDetailModel m(accountOf(*f, 0));
        QSignalSpy read(&m, &AccountDetailModel::accountRead);
        awaitTask(m.refresh());
        QCOMPARE(read.size(), 1); // also when nothing changed

        f->listHook = [](const FakeServer::Request &) -> std::optional<FakeServer::Response> {
            // Status 500 with an unusual body; the remark changed next must not reach the model.
            return FakeServer::Response::json(QJsonObject{{"detail", "down"}}, 500);
        };
        f->accounts[0].insert("remark", u"不会出现"_s);
        awaitTask(m.refresh());
        QCOMPARE(read.size(), 1);
        QCOMPARE(m.account().remark, QString());
        QVERIFY(!m.alert());

        f->listHook = {};
        // With acc-01 removed, the list filtered by its id comes back empty.
        f->accounts.removeFirst(); // gone from the server
        awaitTask(m.refresh());
        QCOMPARE(read.size(), 1);
        QCOMPARE(m.account().id, u"acc-01"_s);
    }

    // Accepted: optional surrounding spaces or tabs, at most one leading sign, ASCII digits, up to
    // the qint64 maximum. Refused: a trailing newline, inner spaces, fractions, exponents,
    // full-width digits, a lone sign and anything past the maximum.
    void parseNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("value");
        QTest::newRow("spaces") << u" 12 "_s << true << qint64(12);
        QTest::newRow("tabs") << u"\t7\t"_s << true << qint64(7);
        QTest::newRow("plus") << u"+5"_s << true << qint64(5);
        QTest::newRow("leading zeros") << u"007"_s << true << qint64(7);
        QTest::newRow("minus") << u"-3"_s << true << qint64(-3);
        QTest::newRow("zero") << u"0"_s << true << qint64(0);
        QTest::newRow("empty") << QString() << false << qint64(0);
        QTest::newRow("blank") << u"   "_s << false << qint64(0);
        QTest::newRow("fraction") << u"1.5"_s << false << qint64(0);
        QTest::newRow("exponent") << u"1e3"_s << false << qint64(0);
        QTest::newRow("trailing letters") << u"12a"_s << false << qint64(0);
        QTest::newRow("sign only") << u"+"_s << false << qint64(0);
        QTest::newRow("two signs") << u"+-5"_s << false << qint64(0);
        QTest::newRow("inner space") << u"1 2"_s << false << qint64(0);
        QTest::newRow("line break kept") << u"12\n"_s << false << qint64(0);
        QTest::newRow("full-width digits") << u"１２"_s << false << qint64(0);
        QTest::newRow("too big") << u"9223372036854775808"_s << false << qint64(0);
        // The exact qint64 maximum parses, while one more is refused instead of wrapping.
        QTest::newRow("largest") << u"9223372036854775807"_s << true << std::numeric_limits<qint64>::max();
    }

    void parseNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(qint64, value);
        const std::optional<qint64> parsed = AccountDetailModel::parseNumber(text);
        QCOMPARE(parsed.has_value(), accepted);
        if (accepted)
            QCOMPARE(*parsed, value);
    }

    // Each range is checked at both ends: pause 0–1440, expire 0–86400, delay 0–3600. Text that
    // does not parse gets the same range message as an out-of-range value.
    void numberRanges_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent"); // empty: refused
        QTest::addColumn<QString>("refusal");
        QTest::newRow("pause 1441") << u"暂停时间"_s << u"1441"_s << QString() << u"请输入 0–1440 之间的整数"_s;
        QTest::newRow("pause 1440") << u"暂停时间"_s << u"1440"_s
                                    << u"/api/v1/cookies/acc-01/pause-duration {\"pause_duration\":1440}"_s
                                    << QString();
        QTest::newRow("pause 0") << u"暂停时间"_s << u"0"_s
                                 << u"/api/v1/cookies/acc-01/pause-duration {\"pause_duration\":0}"_s << QString();
        QTest::newRow("pause -1") << u"暂停时间"_s << u"-1"_s << QString() << u"请输入 0–1440 之间的整数"_s;
        QTest::newRow("expire 86401") << u"相同消息等待"_s << u"86401"_s << QString()
                                      << u"请输入 0–86400 之间的整数"_s;
        QTest::newRow("expire 86400") << u"相同消息等待"_s << u" 86400 "_s
                                      << u"/api/v1/cookies/acc-01/message-expire-time {\"message_expire_time\":86400}"_s
                                      << QString();
        QTest::newRow("delay 3601") << u"自动回复延迟"_s << u"3601"_s << QString() << u"请输入 0–3600 之间的整数"_s;
        QTest::newRow("delay +30") << u"自动回复延迟"_s << u"+30"_s
                                   << u"/api/v1/cookies/acc-01/reply-delay {\"reply_delay_seconds\":30}"_s
                                   << QString();
        QTest::newRow("delay text") << u"自动回复延迟"_s << u"12a"_s << QString() << u"请输入 0–3600 之间的整数"_s;
    }

    void numberRanges()
    {
        QFETCH(QString, label);
        QFETCH(QString, text);
        QFETCH(QString, sent);
        QFETCH(QString, refusal);
        AccountDetailModel m(accountOf(*f, 0));
        QSignalSpy read(&m, &AccountDetailModel::accountRead);
        // saveNumber parses and range-checks the text, then sends one PUT and re-reads the account
        // on success.
        awaitTask(m.saveNumber(editNamed(m, label), text));
        if (sent.isEmpty()) {
            QVERIFY(f->puts().isEmpty());
            QCOMPARE(m.alert()->title, u"数值无效"_s);
            QCOMPARE(m.alert()->message, refusal);
            // A refused value sends no request and triggers no re-read.
            QCOMPARE(read.size(), 0);
        } else {
            QCOMPARE(f->puts(), QStringList{sent});
            QVERIFY(!m.alert());
            QCOMPARE(read.size(), 1);
            const AccountDetailModel::NumberEdit after = editNamed(m, label);
            // The edit's current value comes from the re-read account, so it equals the parsed
            // text, e.g. " 86400 " becomes 86400 and "+30" becomes 30.
            QCOMPARE(after.current, AccountDetailModel::parseNumber(text).value());
        }
        QVERIFY(!m.busy());
    }

    void numberFailureKeepsValue()
    {
        AccountDetailModel m(accountOf(*f, 0));
        f->putHook = [](const FakeServer::Request &) -> std::optional<FakeServer::Response> {
            return AccountsFixture::refused(u"太快了"_s);
        };
        QSignalSpy read(&m, &AccountDetailModel::accountRead);
        awaitTask(m.saveNumber(editNamed(m, u"暂停时间"_s), u"30"_s));
        QCOMPARE(m.alert()->title, u"保存失败"_s);
        QCOMPARE(m.alert()->message, u"太快了"_s);
        QCOMPARE(read.size(), 0); // no refresh after a failed number
        // The model keeps the fixture's stored pause of 10.
        QCOMPARE(m.account().pauseDuration, qint64(10));
    }

    void numberDialogStartsFromStoredValue()
    {
        AccountDetailModel m(accountOf(*f, 0));
        const auto edit = editNamed(m, u"相同消息等待"_s);
        // The dialog text starts from the stored value, 300, rather than from text left by an
        // earlier edit that was ended.
        m.beginNumberEdit(edit);
        QCOMPARE(m.numberText(), u"300"_s);
        m.setNumberText(u"99"_s);
        m.endNumberEdit();
        // Ending the edit clears it, so numberEdit() is empty until the next begin.
        QVERIFY(!m.numberEdit());
        m.beginNumberEdit(edit);
        QCOMPARE(m.numberText(), u"300"_s);
        QCOMPARE(AccountDetailModel::numberMessage(edit), u"相同消息在等待时间内不会重复回复\n范围 0–86400 秒"_s);
    }

    void numberTexts()
    {
        AccountDetailModel m(accountOf(*f, 2)); // reply delay 0
        // Delay is 0 for every fixture account, so it shows its zero wording. Pause 10 shows with
        // its unit.
        QCOMPARE(AccountDetailModel::numberValueText(editNamed(m, u"自动回复延迟"_s)), u"立即回复"_s);
        QCOMPARE(AccountDetailModel::numberValueText(editNamed(m, u"暂停时间"_s)), u"10 分钟"_s);
        // Zeros are set on the server and then refreshed in, so the texts reflect the new stored
        // values.
        f->accounts[2].insert("pause_duration", 0);
        f->accounts[2].insert("message_expire_time", 0);
        awaitTask(m.refresh());
        QCOMPARE(AccountDetailModel::numberValueText(editNamed(m, u"暂停时间"_s)), u"不暂停"_s);
        QCOMPARE(AccountDetailModel::numberValueText(editNamed(m, u"相同消息等待"_s)), u"不限制"_s);
    }

    // A number stored while a Save still sends must not end `busy` for it:
    // Save stays disabled until the last save in flight has finished.
    void busyWhileAnySaveRuns()
    {
        AccountDetailModel m(accountOf(*f, 0));
        f->putHook = [](const FakeServer::Request &r) -> std::optional<FakeServer::Response> {
            if (r.rawPath.endsWith("/remark"_L1))
                return AccountsFixture::ok().after(500);
            return std::nullopt;
        };
        m.setRemarkDraft(u"慢"_s);
        // Kept and not awaited, so saveAll stays in flight for the checks that follow.
        QCoro::Task<void> save = m.saveAll();
        QVERIFY(m.busy());
        awaitTask(m.saveNumber(editNamed(m, u"暂停时间"_s), u"5"_s));
        QVERIFY(m.busy());
        QVERIFY(!m.canSave());
        QVERIFY(!m.alert()); // the remark's answer is still on its way
        // Both requests have reached the server: the remark's answer is held back, and the pause
        // one is already stored.
        QCOMPARE(f->puts().size(), 2);
        awaitTask(std::move(save));
        // busy clears and the success alert appears only once the last save completes.
        QVERIFY(!m.busy());
        QCOMPARE(m.alert()->title, u"已保存"_s);
        QCOMPARE(f->accounts.at(0).value("pause_duration").toInt(), 5);
    }

    // The display name is the remark when one is set, otherwise the id.
    void displayNames()
    {
        Account a;
        a.id = u"xy-1"_s;
        QCOMPARE(AccountDetailModel::displayName(a), u"xy-1"_s);
        a.remark = u"测试店"_s;
        QCOMPARE(AccountDetailModel::displayName(a), u"测试店"_s);
    }
};

VELMORA_TEST(TestAccountDetailModel)
#include "tst_accountdetailmodel.moc"
