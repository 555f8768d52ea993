/*
 * Tests the message endpoint functions: message pages, sending text and images, recalling,
 * converting an image into a chat payload, and downloading stored server images. Request rows
 * check what is sent, including percent-encoding, and show that empty or dot-only ids are refused
 * before any request goes out. Reply rows turn canned JSON into a rendered page or error text.
 * sendImageBody checks the multipart body byte for byte along with its longer timeout. The payload
 * and download tests cover which formats stay as they are or become JPEG, how stored paths map to
 * server addresses, the missing session headers, and how failures and cancellation appear as
 * APIError text.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/MessageServices.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Renders a message page like the conversation page: ids in order, hasMore, and the cursor or
// "none".
QString messageIds(const ChatCursorPage<ChatMessage> &page)
{
    QStringList ids;
    for (const ChatMessage &m : page.items)
        ids.append(m.messageId);
    return u"items=%1 hasMore=%2 cursor=%3"_s.arg(ids.join(u','), page.hasMore ? u"true"_s : u"false"_s,
                                                   page.nextCursor ? QString::number(*page.nextCursor) : u"none"_s);
}

// Encodes an 8x6 image in the given Qt format: a half-transparent red ARGB32 image when alpha is
// set, otherwise an opaque blue RGB32 one.
QByteArray encoded(const char *format, bool alpha = false)
{
    QImage image(8, 6, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(alpha ? QColor(255, 0, 0, 128) : QColor(Qt::blue));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 1x1 GIF89a (Qt reads GIF but does not write it).
QByteArray tinyGif()
{
    return QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");
}

} // namespace

// Message pages, sending, recalling, the chat image payload and fetching
// stored server images.
class TestMessageServices : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;

private Q_SLOTS:
    void init() { QVERIFY(startFixture(f)); }
    void cleanup() { f.reset(); }

    void requests_data()
    {
        addRequestColumns();

        QTest::newRow("messages: latest page")
            << Call([] { return discard(API::messages(u"acc1"_s, u"c1"_s, std::nullopt)); }) << u"GET"_s
            << u"/api/v1/chat-new/messages/acc1/c1"_s << u"limit=30"_s << QByteArray();
        // With a cursor, cursor comes before limit in the query.
        QTest::newRow("messages: cursor then limit")
            << Call([] { return discard(API::messages(u"acc1"_s, u"c1"_s, 1699999999000)); }) << u"GET"_s
            << u"/api/v1/chat-new/messages/acc1/c1"_s << u"cursor=1699999999000&limit=30"_s << QByteArray();
        // The space becomes %20 and the slash in "../x" is escaped, so both ids stay single
        // segments.
        QTest::newRow("messages: ids are single segments")
            << Call([] { return discard(API::messages(u"a b"_s, u"../x"_s, std::nullopt)); }) << u"GET"_s
            << u"/api/v1/chat-new/messages/a%20b/..%2Fx"_s << u"limit=30"_s << QByteArray();
        // The text goes out verbatim, with leading and trailing blanks and the line break kept.
        QTest::newRow("send text: unchanged, line breaks and blanks kept")
            << Call([] { return API::sendText(u"acc1"_s, u"c1"_s, u"buyer9"_s, u"  第一行\n第二行 "_s); })
            << u"POST"_s << u"/api/v1/chat-new/send-message/acc1"_s << QString()
            << QByteArray(R"({"cid":"c1","toUserId":"buyer9","text":"  第一行\n第二行 "})");
        QTest::newRow("recall: time as an integer")
            << Call([] { return API::recall(u"acc1"_s, u"m-77"_s, 1700000000123); }) << u"POST"_s
            << u"/api/v1/chat-new/recall-message/acc1"_s << QString()
            << QByteArray(R"({"messageId":"m-77","messageTime":1700000000123})");
    }

    void requests()
    {
        QFETCH(Call, call);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s, FakeServer::Response::json(QJsonObject{{u"success"_s, true}}));
        QCOMPARE(errorOf(call), u"no error"_s);
        verifyRequest(*f, method, path, query, body, 60000);
        // QJsonValue stores JSON numbers as doubles, so isDouble shows the time was sent as a
        // number, not a string.
        if (path.contains(u"recall"_s))
            QVERIFY(f->server.requests().first().json()[u"messageTime"_s].isDouble());
    }

    // Each row uses an empty, "." or ".." id, which must be refused locally.
    void refusedIdsSendNothing_data()
    {
        QTest::addColumn<Call>("call");
        QTest::newRow("empty account") << Call([] { return API::sendText(QString(), u"c"_s, u"u"_s, u"t"_s); });
        QTest::newRow("dot-dot cid") << Call([] { return discard(API::messages(u"a"_s, u".."_s, std::nullopt)); });
        QTest::newRow("dot account") << Call([] { return API::recall(u"."_s, u"m"_s, 1); });
    }

    void refusedIdsSendNothing()
    {
        QFETCH(Call, call);
        QCOMPARE(errorOf(call), u"请求参数无效"_s);
        // The refusal happens before sending, so the server records no request.
        QCOMPARE(f->server.requests().size(), 0);
    }

    void sendImageBody()
    {
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s, FakeServer::Response::json(QJsonObject{}));
        // 27 bytes with zero bytes, CRLFs and a line resembling a multipart boundary; the explicit
        // length keeps the zeros, and the body check below proves the bytes pass through
        // untouched.
        const QByteArray image("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\r\n--not-a-boundary\r\n\x00\xFF", 27);
        QCOMPARE(errorOf([image] {
                     return API::sendImage(u"acc1"_s, u"c1"_s, u"buyer9"_s, image, u"image.jpg"_s, u"image/jpeg"_s);
                 }),
                 u"no error"_s);
        QCOMPARE(f->server.requests().size(), 1);
        const FakeServer::Request &r = f->server.requests().first();
        QCOMPARE(r.method, u"POST"_s);
        QCOMPARE(r.rawPath, u"/api/v1/chat-new/send-image/acc1"_s);
        QCOMPARE(r.rawQuery, QString());

        const QByteArray contentType = r.header("content-type");
        // The boundary is "Boundary-" followed by an uppercase UUID in hex.
        const QRegularExpression boundaryRx(u"^multipart/form-data; boundary=(Boundary-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})$"_s);
        const auto match = boundaryRx.match(QString::fromLatin1(contentType));
        QVERIFY2(match.hasMatch(), contentType.constData());
        const QByteArray b = match.captured(1).toLatin1();

        const QByteArray cidPart = "--" + b + "\r\nContent-Disposition: form-data; name=\"cid\"\r\n\r\nc1\r\n";
        const QByteArray toPart = "--" + b + "\r\nContent-Disposition: form-data; name=\"toUserId\"\r\n\r\nbuyer9\r\n";
        const QByteArray filePart = "--" + b
            + "\r\nContent-Disposition: form-data; name=\"image\"; filename=\"image.jpg\"\r\n"
              "Content-Type: image/jpeg\r\n\r\n"
            + image + "\r\n--" + b + "--\r\n";
        // The two text fields come first, in either order.
        QVERIFY(r.body == cidPart + toPart + filePart || r.body == toPart + cidPart + filePart);
        // QTRY waits until the probe has recorded the timeout; the image upload uses 120000, not
        // the 60000 of the other calls.
        QTRY_COMPARE(f->probe->timeouts().size(), 1);
        QCOMPARE(f->probe->timeouts().first(), 120000);
    }

    void replies_data()
    {
        QTest::addColumn<QString>("path");
        addReplyColumns();

        const Render messages = [] {
            return mapTo(API::messages(u"acc1"_s, u"c1"_s, std::nullopt), messageIds);
        };
        const Render text = [] { return done(API::sendText(u"acc1"_s, u"c1"_s, u"b"_s, u"hi"_s)); };
        const Render image = [] {
            return done(API::sendImage(u"acc1"_s, u"c1"_s, u"b"_s, QByteArray("\x89PNG", 4), u"image.png"_s,
                                       u"image/png"_s));
        };
        const Render recall = [] { return done(API::recall(u"acc1"_s, u"m1"_s, 1)); };
        const QString msgPath = u"/api/v1/chat-new/messages/"_s;
        const QString textPath = u"/api/v1/chat-new/send-message/"_s;
        const QString imagePath = u"/api/v1/chat-new/send-image/"_s;
        const QString recallPath = u"/api/v1/chat-new/recall-message/"_s;

        QTest::newRow("messages: refused without message")
            << msgPath << QByteArray(R"({"success":false,"message":""})") << messages << u"error: 加载消息失败"_s;
        QTest::newRow("messages: refused with message")
            << msgPath << QByteArray(R"({"success":false,"message":"会话不存在"})") << messages
            << u"error: 会话不存在"_s;
        // nextCursor arrives as the string "25" and is read as the number 25.
        QTest::newRow("messages: page from the messages key")
            << msgPath
            << QByteArray(R"({"data":{"messages":[{"messageId":"m1"},{"messageId":"m2"}],"hasMore":true,"nextCursor":"25"}})")
            << messages << u"items=m1,m2 hasMore=true cursor=25"_s;
        // With no success key the reply counts as success, and an empty data object is an empty
        // page.
        QTest::newRow("messages: no success key counts as success")
            << msgPath << QByteArray(R"({"data":{}})") << messages << u"items= hasMore=false cursor=none"_s;
        QTest::newRow("messages: not an object") << msgPath << QByteArray("[]") << messages
                                                 << u"error: 数据解析失败：…"_s;
        QTest::newRow("text: refused without message")
            << textPath << QByteArray(R"({"success":false})") << text << u"error: 发送失败"_s;
        QTest::newRow("text: refused with message")
            << textPath << QByteArray(R"({"success":false,"message":"对方已将你拉黑"})") << text
            << u"error: 对方已将你拉黑"_s;
        QTest::newRow("text: empty object") << textPath << QByteArray("{}") << text << u"ok"_s;
        // A body that is not JSON is a parse error even for a send that needs no data.
        QTest::newRow("text: not JSON") << textPath << QByteArray("ok") << text << u"error: 数据解析失败：…"_s;
        // success 0 here and the string "false" in the recall row are both taken as refusal.
        QTest::newRow("image: refused without message")
            << imagePath << QByteArray(R"({"success":0,"message":""})") << image << u"error: 发送失败"_s;
        QTest::newRow("image: success") << imagePath << QByteArray(R"({"success":true})") << image << u"ok"_s;
        QTest::newRow("recall: refused without message")
            << recallPath << QByteArray(R"({"success":"false"})") << recall << u"error: 撤回失败"_s;
        QTest::newRow("recall: refused with message")
            << recallPath << QByteArray(R"({"success":false,"message":"超过2分钟无法撤回"})") << recall
            << u"error: 超过2分钟无法撤回"_s;
    }

    void replies()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, reply);
        QFETCH(Render, render);
        QFETCH(QString, expected);
        f->server.routePrefix(u"*"_s, path, FakeServer::Response::json(reply));
        compareOutcome(outcome(render), expected);
    }

    void imagePayload_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("unchanged");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("mimeType");

        // JPEG and PNG are kept byte for byte; JPEG is recognised by its signature alone, so
        // trailing garbage is kept too.
        QTest::newRow("JPEG kept") << encoded("JPG") << true << u"image.jpg"_s << u"image/jpeg"_s;
        QTest::newRow("JPEG signature only is enough") << QByteArray("\xFF\xD8\xFFgarbage", 10) << true
                                                       << u"image.jpg"_s << u"image/jpeg"_s;
        QTest::newRow("PNG kept, transparency too") << encoded("PNG", true) << true << u"image.png"_s
                                                    << u"image/png"_s;
        // GIF and BMP are re-encoded as JPEG; input that is not an image, or is empty, gives no
        // payload.
        QTest::newRow("GIF becomes JPEG") << tinyGif() << false << u"image.jpg"_s << u"image/jpeg"_s;
        QTest::newRow("BMP becomes JPEG") << encoded("BMP") << false << u"image.jpg"_s << u"image/jpeg"_s;
        QTest::newRow("no image") << QByteArray("just some text, no picture") << false << QString() << QString();
        QTest::newRow("empty") << QByteArray() << false << QString() << QString();
    }

    void imagePayload()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, unchanged);
        QFETCH(QString, fileName);
        QFETCH(QString, mimeType);
        const std::optional<API::ChatImagePayload> payload = API::chatImagePayload(input);
        // An empty expected file name marks the rows that must give no payload.
        if (fileName.isEmpty()) {
            QVERIFY(!payload);
            return;
        }
        QVERIFY(payload);
        QCOMPARE(payload->fileName, fileName);
        QCOMPARE(payload->mimeType, mimeType);
        if (unchanged) {
            QCOMPARE(payload->data, input);
        } else {
            // Re-encoded data must start with the JPEG signature and decode to the same size as
            // the input.
            QVERIFY(payload->data.startsWith("\xFF\xD8\xFF"));
            QImage decoded = QImage::fromData(payload->data, "JPG");
            QCOMPARE(decoded.size(), QImage::fromData(input).size());
        }
    }

    void downloadAddresses_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("fetched"); // path on the server; the base has the prefix "/srv"

        // Relative paths under uploads/ go below /static/, static/ paths keep their place, and
        // other paths sit directly under the base.
        QTest::newRow("uploads/ under static") << u"uploads/q.png"_s << u"/srv/static/uploads/q.png"_s;
        QTest::newRow("/uploads/ under static") << u"/uploads/q.png"_s << u"/srv/static/uploads/q.png"_s;
        QTest::newRow("static/") << u"static/img/q.png"_s << u"/srv/static/img/q.png"_s;
        QTest::newRow("bare name") << u"q.png"_s << u"/srv/q.png"_s;
        QTest::newRow("rooted path") << u"/media/q.png"_s << u"/srv/media/q.png"_s;
        QTest::newRow("stored path keeps from /static/ on") << u"data/app/static/uploads/q.png"_s
                                                            << u"/srv/static/uploads/q.png"_s;
        QTest::newRow("backslashes are slashes") << u"D:\\app\\static\\q.png"_s << u"/srv/static/q.png"_s;
        QTest::newRow("blanks and tabs trimmed") << u" \t uploads/q.png\t "_s << u"/srv/static/uploads/q.png"_s;
        // An absolute address with any case of scheme is fetched as given, ignoring the base's
        // /srv prefix.
        QTest::newRow("absolute address, capital scheme, untouched base") << u"  HTTP://HOST/abs/q.png "_s
                                                                          << u"/abs/q.png"_s;
    }

    void downloadAddresses()
    {
        QFETCH(QString, input);
        QFETCH(QString, fetched);
        // Gives the base a /srv path so each row shows whether the base path is kept.
        AuthStore::shared().setServerURL(f->server.baseUrl() + u"/srv"_s);
        const QString hostPort = QUrl(f->server.baseUrl()).authority();
        // Puts the fake server's host and port into the absolute address so that row reaches the
        // fake server too.
        input.replace(u"HOST"_s, hostPort);
        // Every GET returns the same bytes, so rows differ only in the path requested.
        f->server.routePrefix(u"GET"_s, u"/"_s, FakeServer::Response::text("PIXELS", 200, "image/png"));
        QCOMPARE(outcome([input] { return mapTo(API::downloadImage(input), [](const QByteArray &b) {
                             return QString::fromLatin1(b);
                         }); }),
                 u"PIXELS"_s);
        QCOMPARE(f->server.requests().size(), 1);
        const FakeServer::Request &r = f->server.requests().first();
        QCOMPARE(r.method, u"GET"_s);
        QCOMPARE(r.rawPath, fetched);
        // The session's token never goes to an image address.
        QVERIFY(r.header("authorization").isEmpty());
        QVERIFY(r.header("x-platform").isEmpty());
    }

    void downloadFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // Any status other than 200 fails with the fixed image text, even 201; a 200 with an empty
        // body succeeds with zero bytes.
        QTest::newRow("404") << 404 << QByteArray(R"({"detail":"Not Found"})") << u"error: 快捷图片读取失败"_s;
        QTest::newRow("201") << 201 << QByteArray("x") << u"error: 快捷图片读取失败"_s;
        QTest::newRow("200 empty body") << 200 << QByteArray() << u"bytes=0"_s;
    }

    void downloadFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        f->server.routePrefix(u"GET"_s, u"/static/"_s, FakeServer::Response::text(body, status, "image/png"));
        QCOMPARE(outcome([] { return mapTo(API::downloadImage(u"uploads/a.png"_s), [](const QByteArray &b) {
                     return u"bytes=%1"_s.arg(b.size());
                 }); }),
                 expected);
    }

    void downloadErrorsAreAPIErrors()
    {
        // An address that cannot be formed.
        QCOMPARE(errorOf([] { return discard(API::downloadImage(u"http://[zz"_s)); }), u"图片地址无效"_s);
        // No server address: a relative path has no host; the loader's error is an APIError too.
        AuthStore::shared().setServerURL(QString());
        const QString noHost = errorOf([] { return discard(API::downloadImage(u"uploads/a.png"_s)); });
        QVERIFY2(noHost.startsWith(u"网络错误："_s), qPrintable(noHost));
        // Nobody listening.
        const QString refused = errorOf([] { return discard(API::downloadImage(u"http://127.0.0.1:1/a.png"_s)); });
        // A refused connection is a network error and is not marked as cancelled.
        QVERIFY2(refused.startsWith(u"网络错误："_s) && !refused.endsWith(u"[cancelled]"_s), qPrintable(refused));
        // None of the three attempts reaches the fake server.
        QCOMPARE(f->server.requests().size(), 0);
    }

    void downloadCancelled()
    {
        // The reply never comes and the token is cancelled when the request arrives; the error
        // must end with the " [cancelled]" marker after exactly one request.
        f->server.routePrefix(u"GET"_s, u"/static/"_s, hangingReply());
        CancelToken token = CancelToken::make();
        QObject::connect(&f->server, &FakeServer::requestReceived, &f->server, [token] { token.cancel(); });
        const QString error = errorOf([token] { return discard(API::downloadImage(u"uploads/a.png"_s, token)); });
        QVERIFY2(error.endsWith(u" [cancelled]"_s), qPrintable(error));
        QCOMPARE(f->server.requests().size(), 1);
    }
};

VELMORA_TEST(TestMessageServices)
#include "tst_messageservices.moc"
