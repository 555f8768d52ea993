/*
 * Checks CardFormView and its model against CardsFixture's fake server. Each test builds a form
 * for a new card, an existing card or a copy of one, settles it, and then checks the rows shown,
 * the field values, and the JSON bodies that save sends. The shown rows depend on the card type
 * and, when editing, on whether the reload from the server has succeeded. Saves go through the
 * model's save task, which the tests await, and the bodies are read back from the server's request
 * log.
 */
#include "CardsFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/Cards/CardFormModel.h"
#include "UI/Cards/CardFormView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCards.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormIntInput.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormRadios.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PageContext.h"
#include "UI/Pages/PageLink.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The rows a new card of the default "text" type shows, in order.
const QStringList kTextRows = {u"卡券名称"_s, u"卡券类型"_s,       u"发货延迟"_s, u"固定文字内容"_s,
                               u"图片配置"_s, u"备注 / 发货话术"_s, u"多规格"_s,   u"无物流发货"_s};

// Builds the Card an opener would hand to the form, parsed through Card::fromJson so it matches
// what a list holds. Its name is always "月卡".
Card stored(qint64 id, const QString &type, QJsonObject extra = {})
{
    return Card::fromJson(CardsFixture::card(id, u"月卡"_s, type, std::move(extra)));
}

void type(FormInput *input, const QString &text)
{
    // Typed text (textEdited), also for characters QTest cannot type.
    input->lineEdit()->selectAll();
    input->lineEdit()->insert(text);
}

} // namespace

// The card form against the fake server.
class TestCardForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardsFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<CardsFixture>();
        QVERIFY(f->start());
        // Creating a card answers success, for tests that save a new card.
        f->server.route("POST", "/api/v1/cards", CardsFixture::ok());
    }
    void cleanup() { f.reset(); }

    void newCard()
    {
        // nullopt opens a new card, so no reload request is made, which the zero request count
        // confirms.
        CardFormView form(std::nullopt);
        ScreenTest::settle(&form);
        QCOMPARE(form.title(), u"新增卡券"_s);
        QCOMPARE(form.shownRows(), kTextRows);
        QVERIFY(form.typePicker()->isEnabled());
        QCOMPARE(form.typePicker()->selection().toString(), u"text"_s);
        QVERIFY(!form.linkedItemsLink());
        QVERIFY(!form.editNotice());
        QVERIFY(form.cancelButton()->isVisible());
        QCOMPARE(f->server.requests().size(), 0);
    }

    void switchToApi()
    {
        CardFormView form(std::nullopt);
        ScreenTest::settle(&form);
        FormCards *picker = form.typePicker();
        // Card 2 of the type picker is "api", as the next check confirms.
        QTest::mouseClick(picker, Qt::LeftButton, {}, picker->cardRect(2).center());
        QCOMPARE(form.model()->card().type, u"api"_s);
        QCOMPARE(form.shownRows(), (QStringList{u"卡券名称"_s, u"卡券类型"_s, u"发货延迟"_s, u"API 地址"_s,
                                                u"请求方式"_s, u"超时"_s, u"响应字段"_s, u"请求头 JSON"_s,
                                                u"请求参数 JSON"_s, u"图片配置"_s, u"备注 / 发货话术"_s,
                                                u"多规格"_s}));
        QCOMPARE(form.apiMethodField()->selection().toString(), u"GET"_s);
        // An api card starts with GET and a 10-second timeout.
        QCOMPARE(form.apiTimeoutField()->value(), 10);
        // Plain http across the internet gets the note; nothing is refused.
        QVERIFY(!form.clearTextNote()->isVisible());
        type(form.apiUrlField(), u"http://codes.example.com/get"_s);
        QVERIFY(form.clearTextNote()->isVisible());
        // A 192.168 address counts as local, so plain http there hides the note again.
        type(form.apiUrlField(), u"http://192.168.1.5/get"_s);
        QVERIFY(!form.clearTextNote()->isVisible());
    }

    void dataHintCounts()
    {
        CardFormView form(std::nullopt);
        ScreenTest::settle(&form);
        QTest::mouseClick(form.typePicker(), Qt::LeftButton, {}, form.typePicker()->cardRect(1).center());
        QCOMPARE(form.dataRow()->hint()->text(), u"每行一条，发货时按顺序取用；当前剩余 0 条"_s);
        // Empty and whitespace-only lines are not counted: "a\n\n  \nb\n" leaves 2.
        form.dataField()->setText(u"a\n\n  \nb\n"_s);
        QCOMPARE(form.dataRow()->hint()->text(), u"每行一条，发货时按顺序取用；当前剩余 2 条"_s);
    }

    void editForm()
    {
        // after(150) delays the reply, so the spinner and the empty row list can be seen before
        // the card loads.
        f->server.route("GET", "/api/v1/cards/7",
                        FakeServer::Response::json(CardsFixture::card(7, u"新名字"_s, u"data"_s,
                                                                      {{"data_content", "a\nb"}}))
                            .after(150));
        CardFormView form(stored(7, u"data"_s));
        ScreenTest::settle(&form);
        QCOMPARE(form.title(), u"编辑卡券"_s);
        QVERIFY(form.loadingSpinner()->isVisible());
        QCOMPARE(form.shownRows(), QStringList());
        QTRY_VERIFY(!form.loadingSpinner()->isVisible());
        // The name comes from the reloaded card, not from the opener's "月卡".
        QCOMPARE(form.nameField()->text(), u"新名字"_s);
        QVERIFY(!form.typePicker()->isEnabled());
        QCOMPARE(form.typeRow()->hint()->text(), u"类型创建后不能修改"_s);
        QVERIFY(form.shownRows().contains(u"关联与通知"_s));
        QVERIFY(form.shownRows().contains(u"说明"_s));
        QVERIFY(form.linkedItemsLink()->isVisible());
        QVERIFY(form.webhookLink()->isVisible());
    }

    // A failed reload never lets the opener's (maybe stale) values be saved.
    void failedReloadWaitsForCard()
    {
        // The flag, captured by reference, switches this route between a 503 and a good card
        // without rerouting.
        bool fail = true;
        f->server.route("GET", "/api/v1/cards/7", [&](const FakeServer::Request &) {
            return fail ? FakeServer::Response::json(QJsonObject{{"detail", "服务器忙"}}, 503)
                        : FakeServer::Response::json(CardsFixture::card(7, u"服务器上的"_s, u"text"_s,
                                                                        {{"text_content", "t"}}));
        });
        f->server.route("PUT", "/api/v1/cards/7", CardsFixture::ok());
        CardFormView form(stored(7, u"text"_s, {{"text_content", "旧"}}));
        ScreenTest::settle(&form);
        QTRY_VERIFY(form.loadFailedRow()->isVisible());
        QCOMPARE(form.shownRows(), QStringList());
        QVERIFY(!form.saveButton()->isEnabled());
        // A save while the reload has failed must send no PUT.
        awaitTask(form.model()->save());
        QCOMPARE(f->server.requestsTo("PUT", "/api/v1/cards/7").size(), 0);

        fail = false;
        QTest::mouseClick(form.retryButton(), Qt::LeftButton);
        QTRY_COMPARE(form.nameField()->text(), u"服务器上的"_s);
        QVERIFY(!form.loadFailedRow()->isVisible());
        QVERIFY(form.saveButton()->isEnabled());
        QVERIFY(awaitTask(form.model()->save()));
        QCOMPARE(f->bodies("PUT", "/api/v1/cards/7").size(), 1);
        // The saved name is the server's value, not the opener's stale one.
        QCOMPARE(f->bodies("PUT", "/api/v1/cards/7").first().value("name").toString(), u"服务器上的"_s);
    }

    // Codes delivered while the form was open must not return to stock.
    void editLeavingDataAloneSendsNone()
    {
        f->server.route("GET", "/api/v1/cards/3",
                        FakeServer::Response::json(CardsFixture::card(3, u"卡"_s, u"data"_s,
                                                                      {{"data_content", "A\nB\nC"}})));
        f->server.route("PUT", "/api/v1/cards/3", CardsFixture::ok());
        CardFormView form(stored(3, u"data"_s));
        ScreenTest::settle(&form);
        QTRY_VERIFY(form.nameField()->isVisible());
        type(form.nameField(), u"改名"_s);
        QVERIFY(awaitTask(form.model()->save()));
        QJsonObject body = f->bodies("PUT", "/api/v1/cards/3").last();
        QCOMPARE(body.value("name").toString(), u"改名"_s);
        // An untouched data field leaves data_content out of the body, and an edit sends no
        // enabled flag.
        QVERIFY(!body.contains("data_content"));
        QVERIFY(!body.contains("enabled"));

        // Once the data changes, the whole text is sent.
        form.dataField()->setText(u"A\nB\nC\nD"_s);
        QVERIFY(awaitTask(form.model()->save()));
        body = f->bodies("PUT", "/api/v1/cards/3").last();
        QCOMPARE(body.value("data_content").toString(), u"A\nB\nC\nD"_s);
    }

    // Typed values are clamped: the delay to at most 3600 and the timeout to 1 through 120. Both
    // the field and the model card must hold the clamped value.
    void clamping_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("value");
        QTest::newRow("delay 5000 → 3600") << u"delay"_s << u"5000"_s << qint64(3600);
        QTest::newRow("timeout 0 → 1") << u"timeout"_s << u"0"_s << qint64(1);
        QTest::newRow("timeout 300 → 120") << u"timeout"_s << u"300"_s << qint64(120);
    }
    void clamping()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(qint64, value);
        CardFormView form(std::nullopt);
        ScreenTest::settle(&form);
        // Switching to api makes the timeout field exist; the delay field is there for every type.
        QTest::mouseClick(form.typePicker(), Qt::LeftButton, {}, form.typePicker()->cardRect(2).center());
        FormIntInput *input = field == u"delay"_s ? form.delayField() : form.apiTimeoutField();
        type(input, typed);
        QCOMPARE(input->value(), value);
        QCOMPARE(field == u"delay"_s ? form.model()->card().delaySeconds : form.model()->card().apiTimeout, value);
    }

    // Stored values outside the typed ranges (7200, 300) are shown as they are and saved back
    // unchanged, so clamping applies only to typing.
    void storedOutOfRangeShownUnchanged()
    {
        f->server.route("GET", "/api/v1/cards/4",
                        FakeServer::Response::json(CardsFixture::card(
                            4, u"卡"_s, u"api"_s,
                            {{"delay_seconds", 7200},
                             {"api_config", QJsonObject{{"url", "https://a.example"}, {"timeout", 300}}}})));
        f->server.route("PUT", "/api/v1/cards/4", CardsFixture::ok());
        CardFormView form(stored(4, u"api"_s));
        ScreenTest::settle(&form);
        QTRY_VERIFY(form.delayField()->isVisible());
        QCOMPARE(form.delayField()->lineEdit()->text(), u"7200"_s);
        QCOMPARE(form.apiTimeoutField()->lineEdit()->text(), u"300"_s);
        QVERIFY(awaitTask(form.model()->save()));
        const QJsonObject body = f->bodies("PUT", "/api/v1/cards/4").last();
        QCOMPARE(body.value("delay_seconds").toInt(), 7200);
        QCOMPARE(body.value("api_config").toObject().value("timeout").toInt(), 300);
    }

    void validationShownInErrorLine()
    {
        CardFormView form(std::nullopt);
        ScreenTest::settle(&form);
        // A save with an empty name stops at validation, before any request.
        QTest::mouseClick(form.saveButton(), Qt::LeftButton);
        QCOMPARE(form.error(), u"请输入卡券名称"_s);
        QCOMPARE(f->server.requests().size(), 0);
    }

    // A copy opens as a new card with an empty name and an enabled type picker. After validation
    // passes, it saves with POST, keeping the source's text_content and enabling the new card.
    void copyCreatesWithPost()
    {
        Card source = stored(9, u"text"_s, {{"text_content", "内容"}, {"delivery_count", 12}});
        CardFormView *form = CardFormView::copying(source);
        // copying returns a raw pointer with no parent, so the unique_ptr owns it.
        std::unique_ptr<CardFormView> owner(form);
        ScreenTest::settle(form);
        QCOMPARE(form->title(), u"新增卡券"_s);
        QCOMPARE(form->nameField()->text(), QString());
        QVERIFY(form->typePicker()->isEnabled());
        QVERIFY(!form->linkedItemsLink());
        QVERIFY(!awaitTask(form->model()->save()));
        QCOMPARE(form->error(), u"请输入卡券名称"_s);
        type(form->nameField(), u"副本"_s);
        QVERIFY(awaitTask(form->model()->save()));
        const QJsonObject body = f->bodies("POST", "/api/v1/cards").last();
        QCOMPARE(body.value("name").toString(), u"副本"_s);
        QCOMPARE(body.value("text_content").toString(), u"内容"_s);
        QCOMPARE(body.value("enabled").toBool(), true);
    }

    // Embedded beside a list: no cancel, stays open after saving, onSaved awaited.
    void embeddedStaysOpen()
    {
        QWidget host;
        // Marks the host as an embedded detail. The form is its child, so the host's destructor
        // deletes it.
        PageContext::setEmbeddedDetail(&host, true);
        auto *form = new CardFormView(std::nullopt, &host);
        bool after = false;
        form->setOnSaved([&after]() -> QCoro::Task<void> {
            after = true;
            co_return;
        });
        // An embedded form must not ask to be dismissed after saving.
        QSignalSpy dismissed(form, &FormPage::dismissRequested);
        ScreenTest::settle(&host);
        // Either there is no cancel button or it stays hidden.
        QVERIFY(!form->cancelButton() || !form->cancelButton()->isVisible());
        type(form->nameField(), u"新卡"_s);
        form->textField()->setText(u"内容"_s);
        QVERIFY(awaitTask(form->model()->save()));
        // after is already true when save completes, so save awaits the onSaved coroutine before
        // finishing.
        QVERIFY(after);
        QCOMPARE(dismissed.size(), 0);
        QVERIFY(form->isVisible());
    }
};

VELMORA_TEST(TestCardForm)
#include "tst_cardform.moc"
