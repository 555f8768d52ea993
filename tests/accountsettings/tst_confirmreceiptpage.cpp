/*
 * Tests the confirm-receipt message page and its model against the fixture's fake server. The
 * tests cover how the GET answer is decoded into the switch and text field, saving the form
 * exactly as it stands, a failed load followed by a retry, image upload and delete, and themed
 * screenshots. init gives each test a fresh fixture with the PUT routed to success. Each test
 * routes the GET before building the view and then polls isLoaded. Save and load results appear as
 * alerts, which tests read through openAlerts and must close with closeAlerts before the next
 * step.
 */
#include "AccountSettingsFixture.h"
#include "TestImages.h"
#include "TestRegistry.h"
#include "TestUtil.h"
#include "UploadParts.h"

#include "Features/Accounts/ConfirmReceiptModel.h"
#include "UI/Form/AccountLoadFailedRow.h"
#include "UI/Accounts/ConfirmReceiptView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCounter.h"
#include "UI/Form/FormSingleImage.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Look/CachedImage.h"
#include "UI/Form/FormTextArea.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The page's GET and PUT both use this path.
const auto kConfirmreceiptpagePath = u"/api/v1/confirm-receipt-messages/shop-1"_s;
// The upload endpoint sits under the same shop path.
const auto kUpload = u"/api/v1/confirm-receipt-messages/shop-1/upload-image"_s;

} // namespace

// The confirm-receipt message page and its model against the fake server.
class TestConfirmReceiptPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<AccountSettingsFixture> f;

    std::unique_ptr<ConfirmReceiptModel> loaded(const QJsonObject &answer)
    {
        f->server.route("GET", kConfirmreceiptpagePath, FakeServer::Response::json(answer));
        auto model = std::make_unique<ConfirmReceiptModel>(u"shop-1"_s);
        awaitTask(model->load());
        return model;
    }

    // The GET is routed before the view is constructed and shown; loading ends later, so callers
    // poll isLoaded before reading the form.
    std::unique_ptr<ConfirmReceiptView> page(const QJsonObject &answer)
    {
        f->server.route("GET", kConfirmreceiptpagePath, FakeServer::Response::json(answer));
        auto view = std::make_unique<ConfirmReceiptView>(u"shop-1"_s);
        view->show();
        return view;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<AccountSettingsFixture>();
        QVERIFY(f->start());
        f->server.route("PUT", kConfirmreceiptpagePath, FakeServer::Response::json(QJsonObject{{"success", true}}));
    }
    void cleanup() { f.reset(); }

    void decode_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("content");
        // Only the integer 1 and boolean true turn the switch on; the string "yes" leaves it off.
        QTest::newRow("enabled 1") << QJsonObject{{"enabled", 1}} << true << QString();
        QTest::newRow("enabled yes") << QJsonObject{{"enabled", "yes"}} << false << QString();
        QTest::newRow("enabled true") << QJsonObject{{"enabled", true}} << true << QString();
        QTest::newRow("enabled 0") << QJsonObject{{"enabled", 0}} << false << QString();
        // A number under message_content is dropped and leaves the field empty rather than being
        // turned into text.
        QTest::newRow("content a number") << QJsonObject{{"message_content", 12}} << false << QString();
        QTest::newRow("content") << QJsonObject{{"message_content", "谢谢"}} << false << u"谢谢"_s;
    }
    void decode()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, enabled);
        QFETCH(QString, content);
        auto view = page(answer);
        QTRY_VERIFY(view->model()->isLoaded());
        QCOMPARE(view->enabledSwitch()->isOn(), enabled);
        QCOMPARE(view->contentField()->text(), content);
        // None of these odd answers raises an alert; they decode quietly.
        QCOMPARE(openAlerts(view.get()).size(), 0);
    }

    // Nothing is checked: an empty message while on is saved, and so is a
    // text over the counter's limit, whole.
    void savedAsItStands_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("content");
        QTest::newRow("on, nothing") << true << QString();
        // 501 characters is one past the counter's 500 limit.
        QTest::newRow("501 characters") << true << QString(501, u'好');
    }
    void savedAsItStands()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, content);
        // The answer carries only an image, so the switch starts off and the image path must come
        // back unchanged in the PUT body.
        auto view = page(QJsonObject{{"message_image", "/static/r.png"}});
        QTRY_VERIFY(view->model()->isLoaded());
        // The switch starts off, so one click on its toggle turns it on.
        if (enabled)
            view->enabledSwitch()->toggle()->click();
        QCOMPARE(view->model()->config().enabled, enabled);
        view->contentField()->setText(content);
        // The counter flags only lengths over 500; the flag does not stop the save below.
        QCOMPARE(view->contentField()->counter()->isOver(), content.size() > 500);
        view->saveButton()->click();
        QTRY_COMPARE(f->server.requestsTo("PUT", kConfirmreceiptpagePath).size(), 1);
        // All three keys are sent, with the content whole and not cut to the limit.
        QCOMPARE(f->bodies("PUT", kConfirmreceiptpagePath).first(),
                 (QJsonObject{{"enabled", enabled}, {"message_content", content}, {"message_image", "/static/r.png"}}));
        QTRY_COMPARE(openAlerts(view.get()).size(), 1);
        QCOMPARE(openAlerts(view.get()).first()->text(), u"已保存"_s);
        QCOMPARE(openAlerts(view.get()).first()->informativeText(), u"确认收货消息已保存"_s);
        closeAlerts(view.get());
    }

    void failedLoadThenRetry_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // A top-level array is not an object, so loading fails with the parse message.
        QTest::newRow("not an object") << QByteArray("[1]") << 200 << u"数据解析失败"_s;
        // A refusal sent with status 200 still fails the load, and the alert text starts with the
        // server's message.
        QTest::newRow("refused") << QByteArray(R"({"success": false, "message": "账号不存在"})") << 200
                                 << u"账号不存在"_s;
    }
    void failedLoadThenRetry()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QString, message);
        f->server.route("GET", kConfirmreceiptpagePath, FakeServer::Response::json(answer, status));
        ConfirmReceiptView view(u"shop-1"_s);
        view.show();
        QTRY_COMPARE(view.model()->loadState(), AccountSettingsPageModel::LoadState::Failed);
        QTRY_COMPARE(openAlerts(&view).size(), 1);
        QCOMPARE(openAlerts(&view).first()->text(), u"加载失败"_s);
        QVERIFY(openAlerts(&view).first()->informativeText().startsWith(message));
        closeAlerts(&view);
        // After a failed load Save is disabled and the load-failed row is shown.
        QVERIFY(!view.saveButton()->isEnabled());
        QVERIFY(!view.loadFailedRow()->isHidden());
        // Calling the model's save directly still sends nothing, so defaults from a failed load
        // never reach the server.
        awaitTask(view.model()->save());
        QCOMPARE(f->server.requestsTo("PUT", kConfirmreceiptpagePath).size(), 0);

        // The GET is routed to a good answer before the retry, so the second load succeeds.
        f->server.route("GET", kConfirmreceiptpagePath,
                        FakeServer::Response::json(QJsonObject{{"enabled", true}, {"message_content", "欢迎再来"}}));
        view.loadFailedRow()->retryButton()->click();
        QTRY_VERIFY(view.model()->isLoaded());
        QVERIFY(view.saveButton()->isEnabled());
        QVERIFY(view.enabledSwitch()->isOn());
        view.saveButton()->click();
        QTRY_COMPARE(f->server.requestsTo("PUT", kConfirmreceiptpagePath).size(), 1);
        // The answer had no message_image, so the key is sent as an empty string.
        QCOMPARE(f->bodies("PUT", kConfirmreceiptpagePath).first(),
                 (QJsonObject{{"enabled", true}, {"message_content", "欢迎再来"}, {"message_image", ""}}));
        QTRY_COMPARE(openAlerts(&view).size(), 1);
        closeAlerts(&view);
    }

    // The same upload path as the default reply, under its own name.
    void imageUploadAndDelete()
    {
        // The picture is written to a temporary file so the file chooser below can return a real
        // path.
        QTemporaryDir dir;
        const QString file = dir.filePath(u"p.png"_s);
        const QByteArray png = TestImages::png(QSize(32, 24), 5);
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(png);
        }
        // A successful upload returns the new image URL under image_url.
        f->server.route("POST", kUpload, FakeServer::Response::json(
                                             QJsonObject{{"success", true}, {"image_url", "/static/uploads/k.png"}}));
        auto view = page(QJsonObject{{"message_image", "/static/old.png"}});
        QTRY_VERIFY(view->model()->isLoaded());
        // While an image is set, the pick button shows the replace wording.
        QCOMPARE(view->imageField()->pickText(), u"更换图片"_s);
        // The chooser is replaced by a lambda returning the file path, so no dialog opens.
        view->imageField()->setFileChooser([file](QWidget *) { return file; });
        view->imageField()->pickButton()->click();
        QTRY_VERIFY(!view->model()->isUploading());
        const QList<FakeServer::Request> uploads = f->server.requestsTo("POST", kUpload);
        QCOMPARE(uploads.size(), 1);
        const UploadPart part = UploadPart::of(uploads.first());
        // The small PNG goes up under the name receipt.png as image/png, with its bytes unchanged.
        QCOMPARE(part.fileName, u"receipt.png"_s);
        QCOMPARE(part.contentType, QByteArray("image/png"));
        QCOMPARE(part.bytes, png);
        // The field takes the URL from the upload answer, not the local path.
        QCOMPARE(view->imageField()->url(), u"/static/uploads/k.png"_s);

        // Deleting changes only the form: the pick text returns to the upload wording and the PUT
        // sends an empty image.
        view->imageField()->deleteButton()->click();
        QCOMPARE(view->imageField()->pickText(), u"上传图片"_s);
        view->saveButton()->click();
        QTRY_COMPARE(f->server.requestsTo("PUT", kConfirmreceiptpagePath).size(), 1);
        QCOMPARE(f->bodies("PUT", kConfirmreceiptpagePath).first().value("message_image").toString(), QString());
        QTRY_COMPARE(openAlerts(view.get()).size(), 1);
        closeAlerts(view.get());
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
        // Pictures under the upload area are shown through the server's thumbnails.
        f->server.route("GET", u"/api/v1/thumb"_s,
                        FakeServer::Response::text(TestImages::png(QSize(160, 120), 4), 200, "image/png"));
        auto view = page(QJsonObject{{"enabled", true},
                                     {"message_content", "感谢您的购买，欢迎下次光临！"},
                                     {"message_image", "/static/uploads/k.png"}});
        QTRY_VERIFY(view->model()->isLoaded());
        // The capture waits until the thumbnail replaces its placeholder; otherwise the picture
        // would be missing from the screenshot.
        QTRY_VERIFY(!view->imageField()->thumbnail()->showsPlaceholder());
        QVERIFY(!captureThemed(view.get(), u"confirm-receipt"_s, dark, QSize(740, 560)).isEmpty());
    }
};

VELMORA_TEST(TestConfirmReceiptPage)
#include "tst_confirmreceiptpage.moc"
