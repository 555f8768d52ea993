/*
 * Tests the card-key generation model and its sheet view against the fixture's fake servers.
 * Covered are the field checks, prefix cleaning, duration text, the body posted to the card-key
 * system's generate route, and issuing one key into a chat through the seller's send-message
 * route. init builds a fresh CardKeysFixture for every test function and data row, and cleanup
 * drops it, so routes set by serveOptions and serveGenerate, and the requests they record, last
 * for one test only. Model-only tests call loadOptions and generate directly and wait with
 * awaitTask. View tests give a heap model to CardKeyGenerateView, settle it and wait for showsForm
 * before generating. lastGenerate reads the newest generate request, so it only works after a
 * generate call.
 */
#include "CardKeysFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/AppEvents.h"
#include "Features/CardKeys/CardKeyGenerateModel.h"
#include "UI/CardKeys/CardKeyGenerateView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSelect.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Look/FormStyle.h"
#include "UI/Pages/SheetFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Seller route that issuing posts the code to; its last segment matches the account id in
// genTarget, which is how a chat send reaches this route.
const QString kGenSend = u"/api/v1/chat-new/send-message/acc1"_s;

// Chat target for the issuing tests: account, conversation id, buyer id and buyer name. A model
// built with it fixes the count at one and prefills the note from the buyer's name and id, as the
// tests below assert.
ChatCardTarget genTarget()
{
    return ChatCardTarget{u"acc1"_s, u"cid9"_s, u"buyer_1002"_s, u"晚风"_s};
}

} // namespace

// The generation sheet: its checks, what it sends to the card-key system,
// and issuing a key into a chat.
class TestCardKeyGenerate : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;

    // Serves the options reply. With no products given it serves p1, p2 and the bundle pb.
    // default_channel_id is c2 even when channels is empty, and minutes becomes
    // default_duration_minutes: 4320 shows as the three-day system default.
    void serveOptions(const QJsonArray &products = {}, const QJsonArray &channels = {}, int minutes = 4320)
    {
        const QJsonArray items = products.isEmpty()
            ? QJsonArray{QJsonObject{{"id", "p1"}, {"name", "月卡"}}, QJsonObject{{"id", "p2"}, {"name", "周卡"}},
                         QJsonObject{{"id", "pb"}, {"name", "全家桶"}, {"bundle", true}}}
            : products;
        f->cardKeys.routeExternal("GET", "/products",
                                  FakeServer::Response::json(QJsonObject{{"success", true},
                                                                         {"items", items},
                                                                         {"channels", channels},
                                                                         {"default_channel_id", "c2"},
                                                                         {"default_duration_minutes", minutes},
                                                                         {"default_free_renewals", 0}}));
    }
    // Answers every generate POST with these codes as items; an empty list drives the empty-answer
    // path.
    void serveGenerate(const QStringList &codes)
    {
        f->cardKeys.routeExternal("POST", "/cards/generate",
                                  FakeServer::Response::json(QJsonObject{{"success", true},
                                                                         {"items", QJsonArray::fromStringList(codes)}}));
    }
    // last() needs at least one recorded request, so call this only after generate. When two
    // models generate in one test, it returns the second body.
    QJsonObject lastGenerate() const
    {
        return f->cardKeys.externalRequests("POST", "/cards/generate").last().json().toObject();
    }

private Q_SLOTS:
    // A new fixture per test and per data row keeps routes and recorded requests from leaking
    // between cases.
    void init()
    {
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start());
    }
    // Destroys the fixture and its fake servers before the next test builds its own.
    void cleanup() { f.reset(); }

    // Each row names one field, the text typed into it and the expected error; an empty error
    // means check must report nothing.
    void checks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error"); // "" passes
        const QString count = u"数量请输入 1–500"_s;
        QTest::newRow("count 0") << u"count"_s << u"0"_s << count;
        QTest::newRow("count 501") << u"count"_s << u"501"_s << count;
        QTest::newRow("count abc") << u"count"_s << u"abc"_s << count;
        // A leading blank fails although "+5" passes below, so count text is not trimmed before
        // parsing, but a plus sign is accepted.
        QTest::newRow("count blank 5") << u"count"_s << u" 5"_s << count;
        QTest::newRow("count empty") << u"count"_s << QString() << count;
        QTest::newRow("count +5") << u"count"_s << u"+5"_s << QString();
        QTest::newRow("count 500") << u"count"_s << u"500"_s << QString();
        const QString prefix = u"前缀只能是字母或数字"_s;
        QTest::newRow("prefix CJK") << u"prefix"_s << u"卡密"_s << prefix;
        QTest::newRow("prefix hyphens") << u"prefix"_s << u"---"_s << prefix;
        // A prefix of blanks only passes, while hyphens or CJK alone fail.
        QTest::newRow("prefix blanks") << u"prefix"_s << u"   "_s << QString();
        const QString note = u"备注不能超过 80 个字"_s;
        QTest::newRow("note 81") << u"note"_s << QString(81, u'注') << note;
        QTest::newRow("note 80") << u"note"_s << QString(80, u'注') << QString();
        // 79 characters plus two blanks is 81 and fails. The limit counts the untrimmed text,
        // although generate trims the note before sending it.
        QTest::newRow("note 79 + two blanks") << u"note"_s << u" "_s + QString(79, u'注') + u" "_s << note;
        const QString hours = u"卡密时长请输入 1–8760 小时"_s;
        QTest::newRow("hours 8760") << u"hours"_s << u"8760"_s << QString();
        QTest::newRow("hours 8761") << u"hours"_s << u"8761"_s << hours;
        QTest::newRow("hours 0") << u"hours"_s << u"0"_s << hours;
        QTest::newRow("hours empty") << u"hours"_s << QString() << hours;
        // 24 is in range, yet the leading blank makes it fail, as with count.
        QTest::newRow("hours blank 24") << u"hours"_s << u" 24"_s << hours;
        const QString renew = u"免费续卡次数请输入 0–1000"_s;
        // Blank renewals pass and leave the server default in effect, but " 5" below fails.
        QTest::newRow("renew blank") << u"renew"_s << u"  "_s << QString();
        QTest::newRow("renew 0") << u"renew"_s << u"0"_s << QString();
        QTest::newRow("renew 1000") << u"renew"_s << u"1000"_s << QString();
        QTest::newRow("renew 1001") << u"renew"_s << u"1001"_s << renew;
        QTest::newRow("renew -1") << u"renew"_s << u"-1"_s << renew;
        QTest::newRow("renew blank 5") << u"renew"_s << u" 5"_s << renew;
    }
    void checks()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        // A model with no chat target; productId is set so that the only rule that can fail is the
        // one for the field under test.
        CardKeyGenerateModel m;
        m.productId = u"p1"_s;
        if (field == u"count"_s)
            m.count = typed;
        else if (field == u"prefix"_s)
            m.prefix = typed;
        else if (field == u"note"_s)
            m.note = typed;
        else if (field == u"hours"_s) {
            // Custom hours are checked only when the duration choice is kCustom, so the choice is
            // switched first.
            m.durationChoice = CardKeyGenerateModel::kCustom;
            m.customHours = typed;
        } else
            m.freeRenewals = typed;
        // check returns an optional error text; value_or turns "no error" into an empty QString to
        // match the error column.
        QCOMPARE(m.check(nullptr).value_or(QString()), error);
    }

    // cleanPrefix keeps letters and digits, uppercases them and keeps at most eight: "abcdefghijk"
    // becomes "ABCDEFGH".
    void prefixIsCleaned_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("ab-12") << u"ab-12"_s << u"AB12"_s;
        QTest::newRow("eight at most") << u"abcdefghijk"_s << u"ABCDEFGH"_s;
        // The full uppercase mapping turns one ß into two letters, so the output can be longer
        // than the input before the eight-character cut.
        QTest::newRow("sharp s") << u"ß1"_s << u"SS1"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void prefixIsCleaned()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QCOMPARE(CardKeyGenerateModel::cleanPrefix(typed), sent);
    }

    // Takes minutes: 4320 is 72 hours, which is 3 days; 120 is 2 hours; 90 is not whole hours, so
    // it stays in minutes.
    void hoursText()
    {
        QCOMPARE(CardKeyGenerateModel::hoursText(4320), u"3 天"_s);
        QCOMPARE(CardKeyGenerateModel::hoursText(120), u"2 小时"_s);
        QCOMPARE(CardKeyGenerateModel::hoursText(90), u"90 分钟"_s);
    }

    void codeBoxHeights()
    {
        // The asserted heights are 44 for one code and 84 for three; 15 and 500 codes both give
        // 320, so the box stops growing before 15 codes.
        QCOMPARE(CardKeyGenerateView::codeBoxHeight(1), 44);
        QCOMPARE(CardKeyGenerateView::codeBoxHeight(3), 84);
        QCOMPARE(CardKeyGenerateView::codeBoxHeight(15), 320);
        QCOMPARE(CardKeyGenerateView::codeBoxHeight(500), 320);
    }

    void chatCountIsOneWhateverIsTyped()
    {
        // With a chat target, check passes even though the count text is "abc", and reports a
        // count of one.
        CardKeyGenerateModel m(genTarget());
        m.productId = u"p1"_s;
        m.count = u"abc"_s;
        CardKeyGenerateModel::Checked c;
        // An empty optional means no error, so the typed count is not checked at all for a chat
        // target.
        QVERIFY(!m.check(&c));
        QCOMPARE(c.count, 1);
    }

    void extraProductRule()
    {
        serveOptions();
        CardKeyGenerateModel m;
        // loadOptions picks the first product, p1, as the main product.
        awaitTask(m.loadOptions());
        QCOMPARE(m.productId, u"p1"_s);
        QStringList extras;
        for (const CardKeyProduct &p : m.extraCandidates())
            extras.append(p.id);
        // extraCandidates drops the bundle pb and the current main p1, leaving only p2.
        QCOMPARE(extras, QStringList{u"p2"_s}); // never a bundle, never the main product
        m.extraProductId = u"p2"_s;
        // setProductId, not a plain assignment, runs the clearing rule: the extra equals the new
        // main, so it is cleared.
        m.setProductId(u"p2"_s); // the extra becomes the main: cleared
        QVERIFY(m.extraProductId.isEmpty());
        m.extraProductId = u"p1"_s;
        m.setProductId(u"pb"_s); // a bundle: cleared
        QVERIFY(m.extraProductId.isEmpty());
    }

    // Runs a full generate and checks each field of the posted body, the result list, the title
    // and the reload event.
    void generateSendsTheForm()
    {
        serveOptions({}, QJsonArray{QJsonObject{{"id", "c1"}, {"name", "香港"}}, QJsonObject{{"id", "c2"}, {"name", "日本"}}});
        serveGenerate({u"AB12-1"_s, u"AB12-2"_s});
        // The spy exists before generate so that the reload emitted on success is counted.
        QSignalSpy reloads(&AppEvents::shared(), &AppEvents::cardKeysNeedReload);
        CardKeyGenerateModel m;
        awaitTask(m.loadOptions());
        // The first served channel is chosen even though default_channel_id names c2.
        QCOMPARE(m.channelId, u"c1"_s); // the first channel, not the default one
        m.count = u"+5"_s;
        m.prefix = u"ab-12"_s;
        m.note = u"  活动  "_s;
        // A non-custom duration choice is a number of hours: 72 is sent as "72h".
        m.durationChoice = 72;
        m.freeRenewals = u"0"_s;
        awaitTask(m.generate());
        const QJsonObject body = lastGenerate();
        // "+5" from the form arrives as the number 5.
        QCOMPARE(body.value("num").toInt(), 5);
        QCOMPARE(body.value("prefix").toString(), u"AB12"_s);
        // The note is sent trimmed of its outer blanks.
        QCOMPARE(body.value("note").toString(), u"活动"_s);
        QCOMPARE(body.value("duration").toString(), u"72h"_s);
        QCOMPARE(body.value("free_renewals").toString(), u"0"_s);
        QCOMPARE(body.value("channel_id").toString(), u"c1"_s);
        QCOMPARE(m.result(), (QStringList{u"AB12-1"_s, u"AB12-2"_s}));
        QCOMPARE(m.title(), u"生成完成"_s);
        // Exactly one reload after one successful generate.
        QCOMPARE(reloads.size(), 1);
    }

    void systemDefaultSendsNoDurationAndCustomHoursAre8760()
    {
        // Left untouched after loadOptions, duration stays on the system default and renewals stay
        // blank, so neither key is sent.
        serveOptions();
        serveGenerate({u"X"_s});
        CardKeyGenerateModel m;
        awaitTask(m.loadOptions());
        awaitTask(m.generate());
        QVERIFY(!lastGenerate().contains("duration"));
        QVERIFY(!lastGenerate().contains("free_renewals"));
        // A second model on the same fixture; lastGenerate now reads this model's request, and
        // 8760 is the highest custom value that passes check.
        CardKeyGenerateModel m2;
        awaitTask(m2.loadOptions());
        m2.durationChoice = CardKeyGenerateModel::kCustom;
        m2.customHours = u"8760"_s;
        awaitTask(m2.generate());
        QCOMPARE(lastGenerate().value("duration").toString(), u"8760h"_s);
    }

    void emptyAnswerKeepsTheForm()
    {
        serveOptions();
        // The system succeeds but returns no codes.
        serveGenerate({});
        QSignalSpy reloads(&AppEvents::shared(), &AppEvents::cardKeysNeedReload);
        CardKeyGenerateModel m;
        awaitTask(m.loadOptions());
        awaitTask(m.generate());
        QVERIFY(m.result().isEmpty());
        // An empty answer is no error: the result stays empty, a reload is still sent and the form
        // stays savable.
        QVERIFY(!m.error());
        QCOMPARE(reloads.size(), 1);
        QVERIFY(m.showsSave());
    }

    // Issuing: one key, the bare code sent to the buyer, onSent once; a
    // failed send is shown and "重新发送" calls onSent after it works.
    void issuingSendsTheBareCodeAndResends()
    {
        // One code, and a send handler that fails the first call with a message and succeeds on
        // every later call.
        serveOptions();
        serveGenerate({u"QVX-NEW-1"_s});
        int sendCalls = 0;
        // sendCalls counts the posts, so the test can tell the first try from the resend.
        f->seller.route("POST", kGenSend, [&sendCalls](const FakeServer::Request &) {
            ++sendCalls;
            if (sendCalls == 1)
                return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "买家已离线"}});
            return FakeServer::Response::json(QJsonObject{{"success", true}});
        });
        QStringList sent;
        // The second argument is the onSent callback; it records each code reported as delivered.
        auto *m = new CardKeyGenerateModel(genTarget(), [&sent](const QString &code) { sent.append(code); });
        CardKeyGenerateView view(m);
        view.resize(CardKeyGenerateView::kIdeal);
        ScreenTest::settle(&view);
        // QTRY waits for loadOptions to finish before the form is shown.
        QTRY_VERIFY(view.showsForm());
        // A chat target has no count row because its count is always one.
        QVERIFY(!view.countRow());
        QCOMPARE(view.noteInput()->text(), u"买家：晚风（buyer_1002）"_s);
        QCOMPARE(view.title(), u"发新卡密"_s);
        awaitTask(m->generate());
        // The request asks for one key, with the note prefilled from genTarget's buyer name and
        // id.
        QCOMPARE(lastGenerate().value("num").toInt(), 1);
        QCOMPARE(lastGenerate().value("note").toString(), u"买家：晚风（buyer_1002）"_s);
        const QJsonObject message = f->seller.requestsTo("POST", kGenSend).first().json().toObject();
        // The chat message carries the bare code as its text, addressed with the conversation and
        // buyer ids from genTarget.
        QCOMPARE(message, (QJsonObject{{"cid", "cid9"}, {"toUserId", "buyer_1002"}, {"text", "QVX-NEW-1"}}));
        QVERIFY(view.showsResult());
        QCOMPARE(view.title(), u"已创建"_s);
        // The first send failed: the label shows the server's message, and onSent has not run.
        QCOMPARE(view.sendLabel()->text(), u"发送失败：买家已离线"_s);
        QVERIFY(sent.isEmpty());
        QVERIFY(view.resendButton()->isVisible());
        // Resend posts again; QTRY waits for the asynchronous reply to update the label.
        QTest::mouseClick(view.resendButton(), Qt::LeftButton);
        QTRY_COMPARE(view.sendLabel()->text(), u"已发给「晚风」"_s);
        QCOMPARE(sent, QStringList{u"QVX-NEW-1"_s});
        QCOMPARE(sendCalls, 2);
        // After a delivered send, onSent has run once, two posts were made and the resend button
        // is hidden.
        QVERIFY(!view.resendButton()->isVisible());
        // One code gives the 44 asserted for codeBoxHeight(1).
        QCOMPARE(view.codeBox()->height(), 44);
    }

    void copyAllPutsTheCodesOnTheClipboard()
    {
        serveOptions();
        serveGenerate({u"A1"_s, u"A2"_s, u"A3"_s});
        auto *m = new CardKeyGenerateModel;
        CardKeyGenerateView view(m);
        view.resize(CardKeyGenerateView::kIdeal);
        ScreenTest::settle(&view);
        QTRY_VERIFY(view.showsForm());
        awaitTask(m->generate());
        QVERIFY(view.showsResult());
        QTest::mouseClick(view.copyAllButton(), Qt::LeftButton);
        // Copy all joins the codes with newlines, and the message counts them: 3 here.
        QCOMPARE(QApplication::clipboard()->text(), u"A1\nA2\nA3"_s);
        QCOMPARE(m->copyMessage(), u"已复制 3 张卡密"_s);
    }

    void closingMidSendStillSends()
    {
        serveOptions();
        serveGenerate({u"QVX-LATE"_s});
        // The gate holds the send reply until open() is called, so the sheet can be closed while
        // the send is still in flight.
        auto gate = std::make_shared<FakeServerGate>();
        f->seller.route("POST", kGenSend, FakeServer::Response::json(QJsonObject{{"success", true}}).heldBy(gate));
        QStringList sent;
        // SheetFrame::present needs a shown host widget to sit in.
        QWidget host;
        host.resize(900, 700);
        ScreenTest::settle(&host);
        // QPointer turns null when the model is deleted, which the test checks before and after
        // the send finishes.
        QPointer<CardKeyGenerateModel> m = new CardKeyGenerateModel(genTarget(), [&sent](const QString &code) {
            sent.append(code);
        });
        SheetFrame *sheet = SheetFrame::present(&host, new CardKeyGenerateView(m));
        QPointer<SheetFrame> guard(sheet);
        // generate needs options loaded, so wait for loading to end.
        QTRY_VERIFY(!m->loadingOptions());
        m->generate();
        // Close only once the send has reached the server, so the close falls mid-send.
        QTRY_VERIFY(!f->seller.requestsTo("POST", kGenSend).isEmpty());
        sheet->close();
        // The sheet is gone, yet the model must still exist.
        QTRY_VERIFY(!guard);
        QVERIFY(m); // the model waits for its send
        // Releasing the reply lets the send finish, call onSent and then let the model go away.
        gate->open();
        QTRY_COMPARE(sent, QStringList{u"QVX-LATE"_s});
        QTRY_VERIFY(!m);
    }

    void optionsFailureShowsTheErrorAndNoProduct()
    {
        // Options fail with a message, so there is no product to choose.
        f->cardKeys.routeExternal("GET", "/products",
                                  FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "key 无效"}}));
        auto *m = new CardKeyGenerateModel;
        CardKeyGenerateView view(m);
        view.resize(CardKeyGenerateView::kIdeal);
        ScreenTest::settle(&view);
        // The form is still shown, with the error text, no product or channel select, and saving
        // disabled.
        QTRY_VERIFY(view.showsForm());
        QCOMPARE(view.error(), u"key 无效"_s);
        QVERIFY(!view.productSelect());
        QVERIFY(!m->canSave());
        QVERIFY(!view.channelSelect());
        // "没有可用的产品" stays readable when the look changes under it.
        QLabel *none = nullptr;
        // The empty-products label is found by its text.
        for (QLabel *label : view.findChildren<QLabel *>()) {
            if (label->text() == u"没有可用的产品"_s)
                none = label;
        }
        QVERIFY(none && none->isVisible());
        // Each palette is applied to the view, and the label's text colour must follow
        // FormStyle::secondary of that palette after each change.
        for (const QPalette &look : {Appearance::darkPalette(), Appearance::lightPalette()}) {
            view.setPalette(look);
            QCOMPARE(none->palette().color(QPalette::WindowText), FormStyle::secondary(look));
        }
    }

    void durationChoicesAndPlaceholders()
    {
        // A default of 4320 minutes gives the three-day label on the first duration option.
        serveOptions({}, {}, 4320);
        auto *m = new CardKeyGenerateModel;
        CardKeyGenerateView view(m);
        view.resize(CardKeyGenerateView::kIdeal);
        ScreenTest::settle(&view);
        QTRY_VERIFY(view.showsForm());
        // The first option names the system default with hoursText of the served minutes; the last
        // option is custom.
        QCOMPARE(view.durationSelect()->options().first().second, u"系统默认（3 天）"_s);
        QCOMPARE(view.durationSelect()->options().last().second, u"自定义…"_s);
        // The renewals placeholder shows the served default_free_renewals, here 0.
        QCOMPARE(view.renewalsInput()->placeholder(), u"默认 0"_s);
        QVERIFY(view.customHoursInput()->isHidden());
        view.durationSelect()->setSelection(CardKeyGenerateModel::kCustom);
        // Setting the selection and emitting selectionChanged makes the view's handler run whether
        // or not setSelection emits the signal itself; custom hours then appear.
        Q_EMIT view.durationSelect()->selectionChanged(CardKeyGenerateModel::kCustom);
        QVERIFY(!view.customHoursInput()->isHidden());
    }
};

// Registers the class with the test registry so the runner finds it.
VELMORA_TEST(TestCardKeyGenerate)
#include "tst_cardkeygenerate.moc"
