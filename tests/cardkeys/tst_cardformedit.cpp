/*
 * Tests the buyer-form editor's model and sheet against the fixture's card-key system, where
 * /cards/update answers success unless a test replaces that route. formEditKey gives key K-7 four
 * fields: a required email, a device select with two options set to "2", an "os" select with no
 * options, and an optional name. A save sends nothing when there is no change or no field, is
 * blocked by a blank required field, and otherwise sends only the changed values, trimmed, as one
 * "variables" action; a failed save keeps the error and the edits. The sheet tests drive the view
 * with real clicks and check that the model is deleted once the sheet is gone.
 */
#include "CardKeysFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/CardKeys/CardFormEditModel.h"
#include "UI/CardKeys/CardFormEditView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormSelect.h"
#include "UI/Form/FormText.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Field order is email (0), device (1), os (2), name (3); the choices test indexes the form by
// these positions.
CardKey formEditKey()
{
    return CardKey::fromJson(FakeCardKeySystem::card(
        u"K-7"_s, u"in_use"_s,
        {{"form", QJsonArray{QJsonObject{{"key", "email"}, {"label", "邮箱"}, {"value", "a@b.c"}, {"required", true}},
                             QJsonObject{{"key", "device"}, {"label", "设备"}, {"type", "select"}, {"value", "2"},
                                         {"options", QJsonArray{QJsonObject{{"label", "iPhone"}, {"value", "1"}},
                                                                QJsonObject{{"label", "Android"}, {"value", "2"}}}}},
                             QJsonObject{{"key", "os"}, {"label", "系统"}, {"type", "select"}, {"value", "mac"}},
                             QJsonObject{{"key", "name"}, {"label", "名字"}, {"value", "小林"}}}}}));
}

} // namespace

// The buyer form editor: what a save sends, what blocks it, and the sheet.
class TestCardFormEdit : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;

    // Update requests the card-key system received, in order.
    QList<FakeServer::Request> updates() const { return f->cardKeys.externalRequests("POST", "/cards/update"); }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start());
        // This reply carries no key, which is why sendsOnlyChangesTrimmed expects no `saved`
        // signal; failureStaysWithError installs its own route.
        f->cardKeys.routeExternal("POST", "/cards/update",
                                  FakeServer::Response::json(QJsonObject{{"success", true}, {"message", "ok"}}));
    }
    void cleanup() { f.reset(); }

    void noFieldsNoRequest()
    {
        CardKey card = formEditKey();
        // With no fields at all, save still finishes, once, and sends nothing.
        card.form.clear();
        CardFormEditModel model(card);
        QSignalSpy finished(&model, &CardFormEditModel::finished);
        awaitTask(model.save());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(updates().size(), 0);
    }

    void changedBackIsNotSent()
    {
        CardFormEditModel model(formEditKey());
        model.setValue(u"name"_s, u"别人"_s);
        // Setting the original value back counts as no change.
        model.setValue(u"name"_s, u"小林"_s);
        QSignalSpy finished(&model, &CardFormEditModel::finished);
        awaitTask(model.save());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(updates().size(), 0);
    }

    void requiredEmptyBlocks_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces and tabs") << u"  \t "_s;
    }
    void requiredEmptyBlocks()
    {
        QFETCH(QString, value);
        CardFormEditModel model(formEditKey());
        model.setValue(u"email"_s, value);
        // The name change gives the save something to send, so the block comes from the blank
        // required email, not from a lack of changes.
        model.setValue(u"name"_s, u"别人"_s);
        awaitTask(model.save());
        QCOMPARE(model.error(), std::optional<QString>(u"请填写「邮箱」"_s));
        QVERIFY(!model.saving());
        QCOMPARE(updates().size(), 0);
    }

    void sendsOnlyChangesTrimmed()
    {
        CardFormEditModel model(formEditKey());
        // Surrounding spaces and the newline are trimmed before sending; device and os stay
        // unchanged, so they are left out of values.
        model.setValue(u"email"_s, u"  new@b.c \n"_s);
        model.setValue(u"name"_s, QString()); // a cleared answer is sent empty
        QSignalSpy saved(&model, &CardFormEditModel::saved);
        QSignalSpy finished(&model, &CardFormEditModel::finished);
        awaitTask(model.save());
        QCOMPARE(updates().size(), 1);
        QCOMPARE(updates().at(0).json().toObject(),
                 (QJsonObject{{"code", "K-7"}, {"action", "variables"},
                              {"values", QJsonObject{{"email", "new@b.c"}, {"name", ""}}}}));
        QCOMPARE(saved.size(), 0); // the reply carried no key
        QCOMPARE(finished.size(), 1);
    }

    void failureStaysWithError()
    {
        f->cardKeys.routeExternal("POST", "/cards/update",
                                  FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "写入失败"}}));
        CardFormEditModel model(formEditKey());
        model.setValue(u"name"_s, u"别人"_s);
        QSignalSpy finished(&model, &CardFormEditModel::finished);
        awaitTask(model.save());
        // The server's message becomes the error, finished is not emitted, and the edited value is
        // kept for another try.
        QCOMPARE(model.error(), std::optional<QString>(u"写入失败"_s));
        QCOMPARE(finished.size(), 0);
        QCOMPARE(model.value(u"name"_s), u"别人"_s);
    }

    void choices()
    {
        const CardKey card = formEditKey();
        QVERIFY(CardFormEditModel::isSelect(card.form.at(1)));
        QVERIFY(!CardFormEditModel::isSelect(card.form.at(2))); // a select without options is an input
        const QList<CardFormEditModel::Choice> choices = CardFormEditModel::choices(card.form.at(1));
        // An optional select gets a "未选择" choice with an empty value ahead of its two options (2 +
        // 1 = 3); a required one offers only its options.
        QCOMPARE(choices.size(), 3);
        QCOMPARE(choices.at(0).second, u"未选择"_s);
        QCOMPARE(choices.at(0).first.toString(), QString());
        CardFormField required = card.form.at(1);
        required.required = true;
        QCOMPARE(CardFormEditModel::choices(required).size(), 2);
        QCOMPARE(CardFormEditModel::placeholder(card.form.at(0)), u"请输入"_s);
    }

    void sheetSendsUnchosenAsEmpty()
    {
        CardFormEditModel *model = new CardFormEditModel(formEditKey());
        // The QPointer turns null once the model is deleted, which shows whether it ends with the
        // sheet.
        QPointer<CardFormEditModel> watch = model;
        {
            CardFormEditView view(model);
            view.show();
            QVERIFY(view.input(u"email"_s));
            QVERIFY(view.input(u"os"_s)); // no options: a text input
            FormSelect *device = view.select(u"device"_s);
            QVERIFY(device);
            QCOMPARE(device->shownText(), u"Android"_s);
            QCOMPARE(view.input(u"email"_s)->lineEdit()->placeholderText(), u"请输入"_s);
            // "未选择" is the first choice of this optional select.
            device->setSelection(QVariant(QString()));
            Q_EMIT device->selectionChanged(QVariant(QString()));
            QTest::mouseClick(view.saveButton(), Qt::LeftButton);
            QTRY_COMPARE(updates().size(), 1);
            // Only device is sent, as an empty string, since no other field changed.
            QCOMPARE(updates().at(0).json().toObject().value("values").toObject(), (QJsonObject{{"device", ""}}));
            // Lets the save finish before the view goes out of scope.
            QTRY_VERIFY(!model->saving());
        }
        // The sheet is gone: the model ends too.
        QTRY_VERIFY(!watch);
    }

    void sheetShowsBlockingError()
    {
        auto *model = new CardFormEditModel(formEditKey());
        QPointer<CardFormEditModel> watch = model;
        {
            CardFormEditView view(model);
            view.show();
            view.input(u"email"_s)->lineEdit()->clear();
            // The field now holds only two spaces, which counts as empty for the required email.
            QTest::keyClicks(view.input(u"email"_s)->lineEdit(), u"  "_s);
            QTest::mouseClick(view.saveButton(), Qt::LeftButton);
            QTRY_COMPARE(view.error(), u"请填写「邮箱」"_s);
            QCOMPARE(updates().size(), 0);
        }
        // The model is deleted after the view that holds it is destroyed.
        QTRY_VERIFY(!watch);
    }
};

VELMORA_TEST(TestCardFormEdit)
#include "tst_cardformedit.moc"
