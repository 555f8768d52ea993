/*
 * Tests the AI description model and its button against a fake generate endpoint. Each test gets a
 * fresh PublishFixture that answers with a fixed description. The shared instruction is cleared
 * before and after each test, so no test sees another's text. The model is driven through
 * generate() and awaitTask, and the posted bodies are read back from the server to check what was
 * sent. The button is clicked with QTest, and a gate holds an answer back so its busy state can be
 * observed.
 */
#include "PublishFixture.h"
#include "TestRegistry.h"

#include "Features/Publishing/AIDescriptionInstruction.h"
#include "Features/Publishing/AIDescriptionModel.h"
#include "UI/Form/FormInput.h"
#include "UI/Publishing/AIDescriptionButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const char kGeneratePath[] = "/api/v1/custom-ai-material/description/generate";

// A success envelope holding the text under data.description, the shape the model reads.
FakeServer::Response answer(const QString &description)
{
    return FakeServer::Response::json(
        QJsonObject{{"success", true}, {"data", QJsonObject{{"description", description}}}});
}

} // namespace

// The AI description button: what it sends, what it shows, and the one
// instruction every form shares.
class TestAIDescription : public QObject
{
    Q_OBJECT

    std::unique_ptr<PublishFixture> f;

    // Bodies posted to the generate endpoint, in arrival order, parsed as JSON objects.
    QList<QJsonObject> sent() const
    {
        QList<QJsonObject> out;
        for (const FakeServer::Request &r : f->server.requestsTo("POST", kGeneratePath))
            out.append(r.json().toObject());
        return out;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<PublishFixture>();
        QVERIFY(f->start());
        f->server.route("POST", kGeneratePath, answer(u"新的描述"_s));
        // The instruction is process-wide state kept in the settings. Resetting it here and in
        // cleanup keeps the tests independent of their order.
        AIDescriptionInstruction::shared().setText(QString());
    }
    void cleanup()
    {
        AIDescriptionInstruction::shared().setText(QString());
        f.reset();
    }

    void blankTitleSendsNothing()
    {
        AIDescriptionModel m;
        QSignalSpy generated(&m, &AIDescriptionModel::generated);
        // A title of only whitespace counts as blank. The model sets an error and returns without
        // a request or a generated signal.
        awaitTask(m.generate({u" \n\t"_s, u"旧描述"_s}));
        QCOMPARE(m.error().value_or(QString()), u"请先填写商品标题"_s);
        QVERIFY(!m.isGenerating());
        QCOMPARE(sent().size(), 0);
        QCOMPARE(generated.count(), 0);
    }

    void whatIsSent_data()
    {
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QByteArray>("body");
        // A whitespace-only instruction and a non-numeric price are left out of the body, and so
        // are the empty fields.
        QTest::newRow("blank instruction, price not a number")
            << u"   "_s << u"abc"_s << QByteArray(R"({"title":"耳机","description":"旧描述","condition":"全新"})");
        // The instruction is trimmed, and the text 12.5 becomes the JSON number 12.5, not a
        // string.
        QTest::newRow("instruction trimmed, price a number")
            << u" 突出包邮\n"_s << u"12.5"_s
            << QByteArray(R"({"title":"耳机","description":"旧描述","condition":"全新","instruction":"突出包邮","price":12.5})");
    }
    void whatIsSent()
    {
        QFETCH(QString, instruction);
        QFETCH(QString, price);
        QFETCH(QByteArray, body);
        AIDescriptionInstruction::shared().setText(instruction);
        AIDescriptionModel m;
        // Title and description carry surrounding whitespace, which the expected body shows
        // trimmed. The two empty fields are absent from it.
        awaitTask(m.generate({u" 耳机 "_s, u"\n旧描述 "_s, QString(), QString(), u"全新"_s, price}));
        QCOMPARE(sent().size(), 1);
        QCOMPARE(sent().first(), QJsonDocument::fromJson(body).object());
    }

    void longAnswerIsCut()
    {
        // The flag is two code points of two UTF-16 units each, so flag.size() is 4 and each pair
        // of flag and 字 is 5 units.
        const QString flag = u"🇨🇳"_s; // one character of two code points
        QString text;
        for (int i = 0; i < 1000; ++i)
            text += flag + u"字"_s;
        f->server.route("POST", kGeneratePath, answer(text));
        AIDescriptionModel m;
        QSignalSpy generated(&m, &AIDescriptionModel::generated);
        awaitTask(m.generate({u"耳机"_s}));
        QCOMPARE(generated.count(), 1);
        const QString got = generated.first().first().toString();
        // The expected text is the first 750 pairs, 750 × 5 = 3750 UTF-16 units. The cut therefore
        // lands between pairs and never splits a flag.
        QCOMPARE(got, text.left(750 * (flag.size() + 1)));
        QVERIFY(!m.error());
    }

    void failureKeepsTheDescription()
    {
        // success: false with no message. The button shows its own failure text, checked as plain
        // text, and keeps the description.
        f->server.route("POST", kGeneratePath, FakeServer::Response::json(QJsonObject{{"success", false}}));
        AIDescriptionButton button;
        QSignalSpy generated(&button, &AIDescriptionButton::generated);
        button.setTitle(u"耳机"_s);
        button.setDescription(u"原来的描述"_s);
        button.show();
        QCOMPARE(button.button()->text(), u"AI 优化描述"_s);
        QTest::mouseClick(button.button(), Qt::LeftButton);
        QTRY_VERIFY(button.errorLabel()->isVisible());
        QCOMPARE(button.errorLabel()->text(), u"AI 生成失败"_s);
        QCOMPARE(button.errorLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(generated.count(), 0);
        QVERIFY(button.button()->isEnabled());
        // The next press clears the message while it runs.
        auto gate = std::make_shared<FakeServerGate>();
        // heldBy(gate) keeps the answer back until gate->open(). This lets the busy title, the
        // disabled button and the cleared error be checked while the request is pending.
        f->server.route("POST", kGeneratePath, answer(u"新的"_s).heldBy(gate));
        QTest::mouseClick(button.button(), Qt::LeftButton);
        QVERIFY(!button.errorLabel()->isVisible());
        QCOMPARE(button.button()->text(), u"AI 生成中…"_s);
        QVERIFY(!button.button()->isEnabled());
        gate->open();
        QTRY_COMPARE(generated.count(), 1);
        QCOMPARE(generated.first().first().toString(), u"新的"_s);
    }

    void buttonTitles()
    {
        AIDescriptionModel m;
        QCOMPARE(m.buttonTitle(QString()), u"AI 生成描述"_s);
        QCOMPARE(m.buttonTitle(u" \n"_s), u"AI 生成描述"_s);
        QCOMPARE(m.buttonTitle(u"x"_s), u"AI 优化描述"_s);
    }

    // One instruction for every form, kept in the settings.
    void instructionIsShared()
    {
        AIDescriptionButton one;
        AIDescriptionButton two;
        // Both buttons read and write the one shared instruction. Typing into one shows in the
        // other and lands in QSettings under ai_desc_instruction.
        QCOMPARE(one.instructionField()->placeholder(), AIDescriptionButton::kPlaceholder);
        one.instructionField()->lineEdit()->insert(u"语气亲切"_s);
        QCOMPARE(two.instructionField()->text(), u"语气亲切"_s);
        QCOMPARE(QSettings().value(u"ai_desc_instruction"_s).toString(), u"语气亲切"_s);
        // 900 characters: the field keeps the whole text, and the model sends it whole.
        const QString longText(900, u'长');
        two.instructionField()->lineEdit()->clear();
        two.instructionField()->lineEdit()->insert(longText);
        QCOMPARE(one.instructionField()->text(), longText); // over the limit, kept whole
        AIDescriptionModel m;
        awaitTask(m.generate({u"耳机"_s}));
        QCOMPARE(sent().last().value("instruction").toString(), longText);
    }
};

VELMORA_TEST(TestAIDescription)
#include "tst_aidescription.moc"
