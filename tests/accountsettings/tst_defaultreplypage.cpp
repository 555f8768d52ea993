/*
 * Tests the default reply page and its model against the fixture's fake server. The tests cover
 * decoding of reply type and timeout, the API-address check that runs before a save, a refused
 * save, switching between the text and API rows, a failed load with retry, how the saved alert
 * closes the page, and image upload. The upload tests cover re-encoding a large PNG, each failure
 * path, closing the page mid-upload and deleting the image. They also cover keyboard focus order
 * and themed screenshots. loaded() drives the model alone and waits for its load; page() drives
 * the full view and callers poll isLoaded. kStored is a complete stored config: it serves as a
 * load answer and, when nothing is edited, as the exact PUT body expected back.
 */
#include "AccountSettingsFixture.h"
#include "TestImages.h"
#include "TestRegistry.h"
#include "TestUtil.h"
#include "UploadParts.h"

#include "Features/Accounts/DefaultReplyModel.h"
#include "UI/Form/AccountLoadFailedRow.h"
#include "UI/Accounts/DefaultReplyView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCards.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormIntInput.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSingleImage.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormTextArea.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace {

// The GET and PUT both use this path; uploads go to the sibling path below.
const auto kDefaultreplypagePath = u"/api/v1/default-replies/shop-1"_s;
const auto kDefaultReplyUpload = u"/api/v1/default-replies/shop-1/upload-image"_s;

// These are all seven keys a save sends. A load of this object followed by an unedited save must
// send back an identical body.
const QJsonObject kStored{{"enabled", true},          {"reply_once", true},    {"reply_type", "text"},
                          {"reply_content", "您好，稍后回复"}, {"reply_image", "/static/a.png"},
                          {"api_url", "https://erp.example/api/reply"},      {"api_timeout", 45}};

} // namespace

// The default reply page and its model against the fake server.
class TestDefaultReplyPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<AccountSettingsFixture> f;

    // The model is built without a view, and awaitTask blocks until the load ends, so callers can
    // read its state at once.
    std::unique_ptr<DefaultReplyModel> loaded(const QJsonObject &answer)
    {
        f->server.route("GET", kDefaultreplypagePath, FakeServer::Response::json(answer));
        auto model = std::make_unique<DefaultReplyModel>(u"shop-1"_s);
        awaitTask(model->load());
        return model;
    }

    // A page shown and loaded with `answer`.
    std::unique_ptr<DefaultReplyView> page(const QJsonObject &answer)
    {
        f->server.route("GET", kDefaultreplypagePath, FakeServer::Response::json(answer));
        auto view = std::make_unique<DefaultReplyView>(u"shop-1"_s);
        view->show();
        return view;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<AccountSettingsFixture>();
        QVERIFY(f->start());
        // Saves succeed by default; tests that need a refusal route the PUT again.
        f->server.route("PUT", kDefaultreplypagePath, FakeServer::Response::json(QJsonObject{{"success", true}}));
    }
    void cleanup() { f.reset(); }

    void decode_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("timeout");
        // Only the exact lowercase "api" is kept; "image", "API" and a missing type all fall back
        // to "text".
        QTest::newRow("type image") << QJsonObject{{"reply_type", "image"}} << u"text"_s << qint64(80);
        QTest::newRow("type missing") << QJsonObject{} << u"text"_s << qint64(80);
        QTest::newRow("type API") << QJsonObject{{"reply_type", "API"}} << u"text"_s << qint64(80);
        QTest::newRow("type api") << QJsonObject{{"reply_type", "api"}} << u"api"_s << qint64(80);
        // A timeout of zero, a negative one, a string or a fraction all give the default of 80.
        QTest::newRow("timeout zero") << QJsonObject{{"api_timeout", 0}} << u"text"_s << qint64(80);
        QTest::newRow("timeout negative") << QJsonObject{{"api_timeout", -1}} << u"text"_s << qint64(80);
        QTest::newRow("timeout text") << QJsonObject{{"api_timeout", "45"}} << u"text"_s << qint64(80);
        QTest::newRow("timeout fraction") << QJsonObject{{"api_timeout", 4.5}} << u"text"_s << qint64(80);
        QTest::newRow("timeout 45") << QJsonObject{{"api_timeout", 45}} << u"text"_s << qint64(45);
        // 500 is kept as loaded although the field clamps to 1…300, so loading does not clamp.
        QTest::newRow("timeout over the field's range") << QJsonObject{{"api_timeout", 500}} << u"text"_s
                                                         << qint64(500);
    }
    void decode()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, type);
        QFETCH(qint64, timeout);
        answer.insert("api_url", "https://a.example/r"); // an "api" reply needs one to be saved
        auto model = loaded(answer);
        QVERIFY(model->isLoaded());
        QCOMPARE(model->config().type, type);
        QCOMPARE(model->config().apiTimeout, timeout);
        QVERIFY(!model->alert());
        // Saved back as read: "image" goes back as "text".
        awaitTask(model->save());
        // value(0) returns an empty object when no PUT was sent, so the comparisons below fail
        // rather than crash.
        const QJsonObject body = f->bodies("PUT", kDefaultreplypagePath).value(0);
        QCOMPARE(body.value("reply_type").toString(), type);
        QCOMPARE(body.value("api_timeout").toInteger(), timeout);
    }

    void validation_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("apiUrl");
        QTest::addColumn<bool>("refused");
        // An address of only spaces and a tab is refused even with the reply switched off.
        QTest::newRow("api, blanks, off") << u"api"_s << false << u" \t "_s << true;
        QTest::newRow("api, empty, on") << u"api"_s << true << QString() << true;
        // A lone line break does not count as blank, so the save goes through.
        QTest::newRow("api, a line break is not blank") << u"api"_s << true << u"\n"_s << false;
        // Surrounding spaces are accepted and the address is sent untrimmed.
        QTest::newRow("api, address") << u"api"_s << true << u" https://a.example/r "_s << false;
        // The text type never checks the address.
        QTest::newRow("text, blanks") << u"text"_s << true << u"   "_s << false;
    }
    void validation()
    {
        QFETCH(QString, type);
        QFETCH(bool, enabled);
        QFETCH(QString, apiUrl);
        QFETCH(bool, refused);
        // An empty answer leaves every field at its default, which the expected body below spells
        // out: reply_once false and api_timeout 80.
        auto model = loaded(QJsonObject{});
        API::DefaultReplyConfig cfg = model->config();
        cfg.type = type;
        cfg.enabled = enabled;
        cfg.apiUrl = apiUrl;
        // The config is copied out, edited and set back as a whole; setConfig is the only write
        // path used here.
        model->setConfig(cfg);
        awaitTask(model->save());
        // A refused save shows its alert, sends no PUT and does not leave the model saving.
        if (refused) {
            QCOMPARE(model->alert()->title, u"请输入 API 地址"_s);
            QCOMPARE(model->alert()->message, u"API 类型需要填写接口地址"_s);
            QCOMPARE(f->server.requestsTo("PUT", kDefaultreplypagePath).size(), 0);
            QVERIFY(!model->isSaving());
            return;
        }
        QCOMPARE(model->alert()->title, u"已保存"_s);
        QCOMPARE(model->alert()->message, u"默认回复已保存"_s);
        // All seven keys, the address untrimmed, empty content and image as they are.
        QCOMPARE(f->bodies("PUT", kDefaultreplypagePath).value(0),
                 (QJsonObject{{"enabled", enabled}, {"reply_once", false}, {"reply_type", type},
                              {"reply_content", ""}, {"reply_image", ""}, {"api_url", apiUrl},
                              {"api_timeout", 80}}));
    }

    void saveFailureKeepsTheEdits()
    {
        // The refusal has no message, so the alert message falls back to the same wording as its
        // title.
        f->server.route("PUT", kDefaultreplypagePath, FakeServer::Response::json(QJsonObject{{"success", false}}));
        auto model = loaded(kStored);
        API::DefaultReplyConfig cfg = model->config();
        cfg.content = u"改过的内容"_s;
        model->setConfig(cfg);
        awaitTask(model->save());
        QCOMPARE(model->alert()->title, u"保存失败"_s);
        QCOMPARE(model->alert()->message, u"保存失败"_s);
        // The edited content survives the failed save, and canSave stays true, so the user can try
        // again.
        QCOMPARE(model->config().content, u"改过的内容"_s);
        QVERIFY(model->canSave());
    }

    // Switching to "api" and back keeps what was typed; every key is sent.
    void typeSwitchKeepsValues()
    {
        auto view = page(kStored);
        QTRY_VERIFY(view->model()->isLoaded());
        // kStored's type is "text", so the text rows start visible and the API rows hidden.
        QVERIFY(!view->textRows().first()->isHidden());
        QVERIFY(view->apiRows().first()->isHidden());
        QCOMPARE(view->contentField()->text(), u"您好，稍后回复"_s);

        // Card 1 is the API type; clicking it switches the config type and the visible rows.
        QTest::mouseClick(view->typeCards(), Qt::LeftButton, {}, view->typeCards()->cardRect(1).center());
        QCOMPARE(view->model()->config().type, u"api"_s);
        QVERIFY(view->textRows().first()->isHidden());
        QVERIFY(!view->apiRows().first()->isHidden());
        // The API fields already hold the stored values, although they were hidden until now.
        QCOMPARE(view->apiUrlField()->text(), u"https://erp.example/api/reply"_s);
        QCOMPARE(view->timeoutField()->text(), u"45"_s);
        QCOMPARE(view->apiNotice()->text(), DefaultReplyView::apiNoticeText());

        // The time-out field keeps digits and clamps into 1…300.
        view->timeoutField()->lineEdit()->selectAll();
        // The "x" is dropped and 999 clamps to 300.
        QTest::keyClicks(view->timeoutField()->lineEdit(), u"9x99"_s);
        QCOMPARE(view->model()->config().apiTimeout, qint64(300));

        // Switching back to the text card leaves the typed content as it was.
        QTest::mouseClick(view->typeCards(), Qt::LeftButton, {}, view->typeCards()->cardRect(0).center());
        QCOMPARE(view->contentField()->text(), u"您好，稍后回复"_s);
        view->saveButton()->click();
        QTRY_COMPARE(f->server.requestsTo("PUT", kDefaultreplypagePath).size(), 1);
        // The body is kStored with only the timeout changed, so the API values were kept while the
        // text type was active.
        QJsonObject expected = kStored;
        expected.insert("api_timeout", 300);
        QCOMPARE(f->bodies("PUT", kDefaultreplypagePath).first(), expected);
        QTRY_COMPARE(openAlerts(view.get()).size(), 1);
        closeAlerts(view.get());
    }

    // A failed load offers a retry and never lets the initial values be saved.
    void failedLoadThenRetry()
    {
        // An HTTP 500 fails the load whatever the body says.
        f->server.route("GET", kDefaultreplypagePath, FakeServer::Response::json(QJsonObject{{"detail", "boom"}}, 500));
        DefaultReplyView view(u"shop-1"_s);
        view.show();
        QTRY_COMPARE(view.model()->loadState(), AccountSettingsPageModel::LoadState::Failed);
        QTRY_COMPARE(openAlerts(&view).size(), 1);
        QCOMPARE(openAlerts(&view).first()->text(), u"加载失败"_s);
        closeAlerts(&view);
        QVERIFY(!view.saveButton()->isEnabled());
        QVERIFY(!view.loadFailedRow()->isHidden());
        // The image field is disabled too, so no upload can start before a successful load.
        QVERIFY(!view.imageField()->isEnabled());
        // Calling the model's save directly still sends nothing.
        awaitTask(view.model()->save());
        QCOMPARE(f->server.requestsTo("PUT", kDefaultreplypagePath).size(), 0);

        f->server.route("GET", kDefaultreplypagePath, FakeServer::Response::json(kStored));
        view.loadFailedRow()->retryButton()->click();
        QTRY_VERIFY(view.model()->isLoaded());
        // A successful retry hides the load-failed row again.
        QVERIFY(view.loadFailedRow()->isHidden());
        QVERIFY(view.saveButton()->isEnabled());
        QVERIFY(view.enabledSwitch()->isOn());
        QVERIFY(view.onceSwitch()->isOn());
        QCOMPARE(view.imageField()->url(), u"/static/a.png"_s);
        view.saveButton()->click();
        QTRY_COMPARE(f->server.requestsTo("PUT", kDefaultreplypagePath).size(), 1);
        // Nothing was edited, so the save sends kStored back exactly.
        QCOMPARE(f->bodies("PUT", kDefaultreplypagePath).first(), kStored);
    }

    // "好" on "已保存" closes the page; on "保存失败" it only closes the alert.
    void savedClosesThePage()
    {
        auto view = page(kStored);
        int dismissed = 0;
        // The dismiss hook only counts calls here, so the test can see whether the page would
        // close.
        view->setDismiss([&dismissed] { ++dismissed; });
        QTRY_VERIFY(view->model()->isLoaded());

        f->server.route("PUT", kDefaultreplypagePath, FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "忙"}}));
        view->saveButton()->click();
        QTRY_COMPARE(openAlerts(view.get()).size(), 1);
        // The server's message becomes the alert's informative text.
        QCOMPARE(openAlerts(view.get()).first()->informativeText(), u"忙"_s);
        // The first button on the failure alert closes only the alert, so the page stays.
        openAlerts(view.get()).first()->buttons().first()->click();
        QTRY_COMPARE(openAlerts(view.get()).size(), 0);
        QCOMPARE(dismissed, 0);

        f->server.route("PUT", kDefaultreplypagePath, FakeServer::Response::json(QJsonObject{{"success", true}}));
        view->saveButton()->click();
        QTRY_COMPARE(openAlerts(view.get()).size(), 1);
        QCOMPARE(openAlerts(view.get()).first()->text(), u"已保存"_s);
        // The first button on the saved alert dismisses the page. It is checked without polling,
        // so the dismissal happens during the click.
        openAlerts(view.get()).first()->buttons().first()->click();
        QCOMPARE(dismissed, 1);
    }

    // A 6 MiB PNG is re-encoded as JPEG away from the GUI thread and goes up
    // as "reply.jpg"; its path enters the form only, and Save sends it.
    void largePngUploadsAsJpeg()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"big.png"_s);
        QByteArray png = TestImages::png(QSize(640, 480), 3);
        // Zero bytes pad the 640×480 PNG to exactly 6 MiB, which is over the 5 MiB limit; the test
        // still expects it to decode at its full size.
        png.append(6 * 1024 * 1024 - png.size(), '\0');
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(png);
        out.close();
        f->server.route("POST", kDefaultReplyUpload, FakeServer::Response::json(
                                             QJsonObject{{"success", true}, {"image_url", "/static/uploads/r1.jpg"}}));

        auto view = page(kStored);
        QTRY_VERIFY(view->model()->isLoaded());
        view->imageField()->setFileChooser([file](QWidget *) { return file; });
        view->imageField()->pickButton()->click();
        // Right after the click, before any event loop turn, the model reports uploading, the pick
        // text changes and the button is disabled.
        QVERIFY(view->model()->isUploading());
        QCOMPARE(view->imageField()->pickText(), u"上传中…"_s);
        QVERIFY(!view->imageField()->pickButton()->isEnabled());
        // Re-encoding and sending may take time, so up to 30 seconds are allowed.
        QTRY_VERIFY_WITH_TIMEOUT(!view->model()->isUploading(), 30000);
        QCOMPARE(openAlerts(view.get()).size(), 0);

        const QList<FakeServer::Request> uploads = f->server.requestsTo("POST", kDefaultReplyUpload);
        QCOMPARE(uploads.size(), 1);
        const UploadPart part = UploadPart::of(uploads.first());
        QCOMPARE(part.fileName, u"reply.jpg"_s);
        QCOMPARE(part.contentType, QByteArray("image/jpeg"));
        // The JPEG sent is at most 5 MiB (5,242,880 bytes) and decodes back to the same 640×480
        // size.
        QVERIFY(part.bytes.size() <= 5 * 1024 * 1024);
        QImage back;
        QVERIFY(back.loadFromData(part.bytes, "JPEG"));
        QCOMPARE(back.size(), QSize(640, 480));

        QCOMPARE(view->imageField()->url(), u"/static/uploads/r1.jpg"_s);
        QCOMPARE(view->imageField()->pickText(), u"更换图片"_s);
        // Uploading does not save: no PUT goes out until Save is clicked.
        QCOMPARE(f->server.requestsTo("PUT", kDefaultreplypagePath).size(), 0);
        view->saveButton()->click();
        QTRY_COMPARE(f->server.requestsTo("PUT", kDefaultreplypagePath).size(), 1);
        QCOMPARE(f->bodies("PUT", kDefaultreplypagePath).first().value("reply_image").toString(), u"/static/uploads/r1.jpg"_s);
        QTRY_COMPARE(openAlerts(view.get()).size(), 1);
        closeAlerts(view.get());
    }

    void uploadFailures_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: the file does not exist
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("uploads");
        const QByteArray small = TestImages::png(QSize(8, 8));
        // The PNG signature followed by 6 MiB of 'x' is over the limit and does not decode, so the
        // size message comes up and nothing is uploaded.
        QByteArray tooLarge = QByteArray("\x89PNG\r\n\x1a\n", 8);
        tooLarge.append(6 * 1024 * 1024, 'x');
        // An empty byte array means no file is written, so reading fails before any upload.
        QTest::newRow("unreadable file") << QByteArray() << QJsonObject() << u"图片读取失败"_s
                                         << u"请换一张图片重试"_s << 0;
        QTest::newRow("over 5 MiB and not a picture") << tooLarge << QJsonObject() << u"上传失败"_s
                                                      << u"图片大小不能超过 5MB"_s << 0;
        // A refusal with a message shows that message.
        QTest::newRow("refused with a message")
            << small << QJsonObject{{"success", false}, {"message", "格式不支持"}} << u"上传失败"_s
            << u"格式不支持"_s << 1;
        // A reply marked as success but with an empty image_url still counts as a failure and gets
        // the generic message.
        QTest::newRow("refused without one")
            << small << QJsonObject{{"success", true}, {"image_url", ""}} << u"上传失败"_s << u"图片上传失败"_s << 1;
    }
    void uploadFailures()
    {
        QFETCH(QByteArray, file);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(int, uploads);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"picked.png"_s);
        if (!file.isEmpty()) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        f->server.route("POST", kDefaultReplyUpload, FakeServer::Response::json(answer));
        auto view = page(kStored);
        QTRY_VERIFY(view->model()->isLoaded());
        view->imageField()->setFileChooser([path](QWidget *) { return path; });
        view->imageField()->pickButton()->click();
        // Failing paths may go through a re-encode first, so the wait allows up to 30 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(openAlerts(view.get()).size(), 1, 30000);
        QCOMPARE(openAlerts(view.get()).first()->text(), title);
        QCOMPARE(openAlerts(view.get()).first()->informativeText(), message);
        QVERIFY(!view->model()->isUploading());
        QVERIFY(view->imageField()->pickButton()->isEnabled());
        // Every failure leaves the form's image at kStored's path.
        QCOMPARE(view->imageField()->url(), u"/static/a.png"_s);
        // Local rejections make no request; refusals from the server make exactly one.
        QCOMPARE(f->server.requestsTo("POST", kDefaultReplyUpload).size(), uploads);
        closeAlerts(view.get());
    }

    // The page may go while its picture is being prepared or sent.
    void closingMidUploadIsSafe()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"big.png"_s);
        QByteArray png = TestImages::png(QSize(320, 240), 1);
        // Padding to 6 MiB makes the upload go through the re-encode step.
        png.append(6 * 1024 * 1024 - png.size(), '\0');
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(png);
        }
        FakeServer::Response slow = FakeServer::Response::json(
            QJsonObject{{"success", true}, {"image_url", "/static/late.jpg"}});
        // The reply comes 300 ms late, so the view is destroyed before the server answers.
        f->server.route("POST", kDefaultReplyUpload, slow.after(300));
        auto view = page(kStored);
        QTRY_VERIFY(view->model()->isLoaded());
        view->imageField()->setFileChooser([path](QWidget *) { return path; });
        view->imageField()->pickButton()->click();
        QVERIFY(view->model()->isUploading());
        // The view is destroyed while the upload is still running.
        view.reset();
        // Whatever stage it was in, the upload ends without touching the page.
        QTRY_VERIFY_WITH_TIMEOUT(QThreadPool::globalInstance()->activeThreadCount() == 0, 30000);
    }

    // "删除" empties the image in the form only; Save sends it empty.
    void deleteEmptiesTheFormOnly()
    {
        auto view = page(kStored);
        QTRY_VERIFY(view->model()->isLoaded());
        view->imageField()->deleteButton()->click();
        // The config's image is emptied at once, but nothing is sent until Save.
        QCOMPARE(view->model()->config().image, QString());
        QCOMPARE(view->imageField()->pickText(), u"上传图片"_s);
        QCOMPARE(f->server.requestsTo("PUT", kDefaultreplypagePath).size(), 0);
        view->saveButton()->click();
        QTRY_COMPARE(f->server.requestsTo("PUT", kDefaultreplypagePath).size(), 1);
        QCOMPARE(f->bodies("PUT", kDefaultreplypagePath).first().value("reply_image").toString(), QString());
        QTRY_COMPARE(openAlerts(view.get()).size(), 1);
        closeAlerts(view.get());
    }

    // Tab walks the rows top to bottom, then the page's buttons.
    void keyboardOrder_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("text") << u"text"_s;
        QTest::newRow("api") << u"api"_s;
    }
    void keyboardOrder()
    {
        QFETCH(QString, type);
        QJsonObject answer = kStored;
        answer.insert("reply_type", type);
        auto view = page(answer);
        QTRY_VERIFY(view->model()->isLoaded());
        view->activateWindow();
        // Tab key clicks only move focus once the window is active, so the test waits for a focus
        // window.
        QTRY_VERIFY(QApplication::focusWindow());
        // Focus starts on the enabled switch's toggle; the list below holds each widget expected
        // to follow it.
        view->enabledSwitch()->toggle()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(view->enabledSwitch()->toggle()));
        QList<QWidget *> expected{view->onceSwitch(), view->typeCards()};
        // The API type puts the address and timeout fields after the type cards; the text type
        // puts the content field and the image buttons there.
        if (type == "api"_L1)
            expected << view->apiUrlField() << view->timeoutField();
        else
            expected << view->contentField() << view->imageField()->pickButton() << view->imageField()->deleteButton();
        for (QWidget *next : std::as_const(expected)) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            // Focus may land on a child of the expected widget, such as the line edit inside an
            // input, so an ancestor match also counts.
            QVERIFY2(focus && (focus == next || next->isAncestorOf(focus)),
                     qPrintable(u"focus on "_s + (focus ? QString::fromLatin1(focus->metaObject()->className()) : u"nothing"_s)));
        }
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("type");
        QTest::newRow("api light") << false << u"api"_s;
        QTest::newRow("api dark") << true << u"api"_s;
        QTest::newRow("text light") << false << u"text"_s;
        QTest::newRow("text dark") << true << u"text"_s;
    }
    void screenshots()
    {
        QFETCH(bool, dark);
        QFETCH(QString, type);
        QJsonObject answer = kStored;
        answer.insert("reply_type", type);
        // An empty image means the screenshot needs no thumbnail request.
        answer.insert("reply_image", "");
        auto view = page(answer);
        QTRY_VERIFY(view->model()->isLoaded());
        // Tall enough for the whole notice.
        QVERIFY(!captureThemed(view.get(), u"default-reply-"_s + type, dark, QSize(740, 780)).isEmpty());
    }
};

VELMORA_TEST(TestDefaultReplyPage)
#include "tst_defaultreplypage.moc"
