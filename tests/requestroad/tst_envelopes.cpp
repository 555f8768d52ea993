/*
 * Tests the client's JSON response decoding, error-message extraction, URL path and query
 * encoding, device-name encoding, multipart form building and image preparation for upload. Most
 * checks are data-driven: a slot named X_data fills a table, and slot X reads each row with QFETCH
 * and compares the result of an APIClient, API, RequestPath, DeviceInfo, MultipartForm or jpeg
 * call. Failures are caught as APIError by errorOf. The asynchronous prepareImage results go
 * through await before their value or error is checked.
 */
#include "Await.h"
#include "TestRegistry.h"

#include "Core/APIClient.h"
#include "Core/APIEnvelopes.h"
#include "Core/ImageJPEG.h"
#include "Core/RequestPath.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Malformed text gives a null QJsonDocument, and object() on a null or array document returns an
// empty object, so any non-object input becomes {}.
QJsonObject obj(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Runs f and returns the APIError it throws, or nullopt if it returns normally; exceptions of any
// other type propagate and fail the test.
template<typename F>
std::optional<APIError> errorOf(F &&f)
{
    try {
        f();
    } catch (const APIError &e) {
        return e;
    }
    return std::nullopt;
}

// Minimal element type for DataList decoding: a missing id reads as 0 and a missing title as an
// empty string, so {"id":2} gives id 2 with no title.
struct EnvelopePhrase
{
    qint64 id = 0;
    QString title;
    static EnvelopePhrase fromJson(const QJsonObject &o)
    {
        return {o.value("id"_L1).toInteger(), o.value("title"_L1).toString()};
    }
};

// Encodes a half-transparent w by h image as PNG into the returned array, through a QBuffer opened
// over it.
QByteArray pngOf(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A valid PNG followed by filler up to `size` bytes (decoders stop at IEND).
QByteArray paddedPng(qsizetype size)
{
    QByteArray bytes = pngOf(64, 48);
    // The fill count is size minus the PNG length, so size must be at least the 64x48 PNG's
    // length; the callers pass sizes of about 5 MB.
    bytes.append(size - bytes.size(), '\0');
    return bytes;
}

} // namespace

// Each private slot is one Qt Test function, run in declaration order by the registry macro at the
// end.
class EnvelopeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void basicResponse_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        // These rows show how success is coerced: absent or null counts as true, the text "false"
        // and the number 0 count as false, and a numeric message comes back as its text.
        QTest::newRow("empty object") << QByteArray("{}") << true << QString();
        QTest::newRow("text false") << QByteArray(R"({"success":"false"})") << false << QString();
        QTest::newRow("number 0, number message")
            << QByteArray(R"({"success":0,"message":12})") << false << u"12"_s;
        QTest::newRow("null success") << QByteArray(R"({"success":null,"message":"ok"})") << true << u"ok"_s;
        QTest::newRow("true") << QByteArray(R"({"success":true,"message":"好"})") << true << u"好"_s;
    }
    void basicResponse()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, success);
        QFETCH(QString, message);
        // decode takes raw bytes, so each row exercises both JSON parsing and field coercion.
        const BasicResponse r = APIClient::decode<BasicResponse>(json);
        QCOMPARE(r.success, success);
        QCOMPARE(r.message, message);
    }

    void decodeFailures_data()
    {
        QTest::addColumn<QByteArray>("json");
        // None of these rows parses to a JSON object: a truncated object, no bytes, a top-level
        // array and non-JSON text.
        QTest::newRow("malformed") << QByteArray("{\"success\":");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("bare list") << QByteArray("[1,2]");
        QTest::newRow("html") << QByteArray("<html></html>");
    }
    void decodeFailures()
    {
        QFETCH(QByteArray, json);
        const auto e = errorOf([&] { APIClient::decode<BasicResponse>(json); });
        QVERIFY(e);
        // Decode errors carry a fixed prefix, and the next check requires some detail after it, so
        // an error with only the prefix would fail.
        QVERIFY2(e->message.startsWith(u"数据解析失败："_s), qPrintable(e->message));
        QVERIFY(e->message.size() > u"数据解析失败："_s.size());
        QVERIFY(!e->cancelled);
    }

    void checked_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error"); // null: returned unchanged
        // checked throws only for false or 0. A string message is used even when empty, and
        // anything else takes the fallback, as with the numeric message 7 below.
        QTest::newRow("false, empty message") << QByteArray(R"({"success":false,"message":""})") << u""_s;
        QTest::newRow("false, text") << QByteArray(R"({"success":false,"message":"名称重复"})") << u"名称重复"_s;
        QTest::newRow("false, no message") << QByteArray(R"({"success":false})") << u"保存失败"_s;
        QTest::newRow("0, number message") << QByteArray(R"({"success":0,"message":7})") << u"保存失败"_s;
        // A success text other than "false", such as "no", is not a failure, so the object comes
        // back unchanged.
        QTest::newRow("text no") << QByteArray(R"({"success":"no","message":"x"})") << QString();
        QTest::newRow("absent") << QByteArray(R"({"id":3})") << QString();
        QTest::newRow("true") << QByteArray(R"({"success":true,"message":"x"})") << QString();
    }
    void checked()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        const QJsonObject in = obj(json);
        QJsonObject out;
        const auto e = errorOf([&] { out = API::checked(in, u"保存失败"_s); });
        if (error.isNull()) {
            QVERIFY(!e);
            QCOMPARE(out, in);
        } else {
            QVERIFY(e);
            QCOMPARE(e->message, error);
        }
    }

    void data_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("result");
        // data returns the object under "data". A list, null or missing value yields {}, and an
        // absent success counts as success.
        QTest::newRow("list under data") << QByteArray(R"({"success":true,"data":[1,2]})") << QString() << QByteArray("{}");
        QTest::newRow("object under data") << QByteArray(R"({"data":{"a":1}})") << QString() << QByteArray(R"({"a":1})");
        QTest::newRow("null data") << QByteArray(R"({"data":null})") << QString() << QByteArray("{}");
        // Unlike checked, data turns a numeric message into text ("404") and replaces an empty
        // message with the fallback.
        QTest::newRow("false, number message") << QByteArray(R"({"success":false,"message":404})") << u"404"_s << QByteArray();
        QTest::newRow("false, empty message") << QByteArray(R"({"success":false,"message":""})") << u"读取失败"_s << QByteArray();
        QTest::newRow("0, no message") << QByteArray(R"({"success":0})") << u"读取失败"_s << QByteArray();
    }
    void data()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        QFETCH(QByteArray, result);
        QJsonObject out;
        const auto e = errorOf([&] { out = API::data(obj(json), u"读取失败"_s); });
        if (error.isNull()) {
            QVERIFY(!e);
            QCOMPARE(out, obj(result));
        } else {
            QVERIFY(e);
            QCOMPARE(e->message, error);
        }
    }

    void dataList_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("count");
        // Only an array of objects decodes: null, absent or object data gives an empty list, and a
        // single non-object element such as "x" empties the whole list.
        QTest::newRow("two") << QByteArray(R"({"data":[{"id":1,"title":"a"},{"id":2}]})") << 2;
        QTest::newRow("null") << QByteArray(R"({"data":null})") << 0;
        QTest::newRow("absent") << QByteArray(R"({})") << 0;
        QTest::newRow("object") << QByteArray(R"({"data":{"id":1}})") << 0;
        QTest::newRow("one bad element") << QByteArray(R"({"data":[{"id":1},"x",{"id":3}]})") << 0;
    }
    void dataList()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, count);
        const auto list = APIClient::decode<DataList<EnvelopePhrase>>(json);
        QCOMPARE(list.data.size(), count);
        if (count == 2) {
            QCOMPARE(list.data.at(0).title, u"a"_s);
            QCOMPARE(list.data.at(1).id, 2);
        }
    }

    void dataListBareList()
    {
        // A bare top-level list is a decode failure rather than an empty DataList, because the
        // envelope must be an object.
        const auto e = errorOf([] { APIClient::decode<DataList<EnvelopePhrase>>(R"([{"id":1}])"); });
        QVERIFY(e);
        QVERIFY(e->message.startsWith(u"数据解析失败："_s));
        QVERIFY(e->message.size() > u"数据解析失败："_s.size());
    }

    void errorDescription()
    {
        const APIError e(u"保存失败"_s);
        QCOMPARE(e.message, u"保存失败"_s);
        // what() returns the message as UTF-8 bytes, so decoding them gives back the same text.
        QCOMPARE(QString::fromUtf8(e.what()), u"保存失败"_s);
        QVERIFY(!e.cancelled);
    }

    void errorMessage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message"); // null: none
        // A string detail wins over message. A non-string detail falls back to a string message. A
        // numeric message, a non-object body or no body yields nullopt.
        QTest::newRow("detail") << QByteArray(R"({"detail":"d","message":"m"})") << u"d"_s;
        QTest::newRow("list detail, text message") << QByteArray(R"({"detail":[{"loc":1}],"message":"m"})") << u"m"_s;
        QTest::newRow("number message") << QByteArray(R"({"message":5})") << QString();
        QTest::newRow("array") << QByteArray(R"(["detail"])") << QString();
        QTest::newRow("html") << QByteArray("<html>oops</html>") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void errorMessage()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        const auto got = APIClient::errorMessage(body);
        QCOMPARE(got.has_value(), !message.isNull());
        if (got)
            QCOMPARE(*got, message);
    }

    void segment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("encoded");
        // Unreserved characters (letters, digits, - _ . ~) pass through. Everything else is
        // percent-encoded from UTF-8, e.g. a space becomes %20 and % becomes %25.
        QTest::newRow("plain") << u"abc-1_2.3~"_s << u"abc-1_2.3~"_s;
        QTest::newRow("reserved") << u"a/b?c#d"_s << u"a%2Fb%3Fc%23d"_s;
        QTest::newRow("percent") << u"50%"_s << u"50%25"_s;
        QTest::newRow("blank and chinese") << u"张 三"_s << u"%E5%BC%A0%20%E4%B8%89"_s;
        // Three dots are an ordinary name; only "." and "..", which would change the path level,
        // are refused below, along with empty input.
        QTest::newRow("dots inside") << u"..."_s << u"..."_s;
    }
    void segment()
    {
        QFETCH(QString, id);
        QFETCH(QString, encoded);
        QCOMPARE(RequestPath::segment(id), encoded);
    }

    void segmentRefused_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot") << u"."_s;
        QTest::newRow("dot dot") << u".."_s;
    }
    void segmentRefused()
    {
        QFETCH(QString, id);
        const auto e = errorOf([&] { RequestPath::segment(id); });
        QVERIFY(e);
        QVERIFY(!e->message.isEmpty());
    }

    void queryValue()
    {
        // Space becomes %20 rather than '+', and '+', '&', '=', '#' and '%' are encoded. queryText
        // keeps the pairs in the given order and joins them with '&'.
        QCOMPARE(RequestPath::queryValue(u"a&b=c+d #%"_s), u"a%26b%3Dc%2Bd%20%23%25"_s);
        QCOMPARE(RequestPath::queryText({{u"q"_s, u"x&y"_s}, {u"page"_s, u"2"_s}}), u"q=x%26y&page=2"_s);
    }

    void deviceName_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QByteArray>("encoded");
        // Unlike segment, ASCII punctuation including '-' and '.' is percent-encoded here, while
        // non-ASCII characters stay as raw UTF-8. A null host falls back to "Mac".
        QTest::newRow("blanks and punctuation") << u"Li's Mac-Book 2"_s << QByteArray("Li%27s%20Mac%2DBook%202");
        QTest::newRow("chinese stays") << u"张三的电脑"_s << QByteArray("张三的电脑");
        QTest::newRow("dot") << u"host.local"_s << QByteArray("host%2Elocal");
        QTest::newRow("none") << QString() << QByteArray("Mac");
    }
    void deviceName()
    {
        QFETCH(QString, host);
        QFETCH(QByteArray, encoded);
        QCOMPARE(DeviceInfo::encodedDeviceName(host), encoded);
    }

    void multipartNames()
    {
        // Only the quote, CR and LF are escaped in a part name, so the text cannot end the quoted
        // name or start a new header line; the colon and spaces stay.
        QCOMPARE(MultipartForm::escapeName(u"a\"b\r\nX-Evil: 1.png"_s), QByteArray("a%22b%0D%0AX-Evil: 1.png"));
        MultipartForm form(u"Boundary-X"_s);
        form.addField(u"title"_s, u"标题"_s);
        form.addFile(u"image"_s, {u"p.png"_s, u"image/png"_s, "PNG"});
        // Each part opens with --boundary CRLF, then its headers, a blank line, the content and a
        // CRLF; the body ends with --boundary--. A plain field has no Content-Type line.
        QCOMPARE(form.body(),
                 QByteArray("--Boundary-X\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\n")
                     + u"标题"_s.toUtf8()
                     + "\r\n--Boundary-X\r\nContent-Disposition: form-data; name=\"image\"; filename=\"p.png\"\r\n"
                       "Content-Type: image/png\r\n\r\nPNG\r\n--Boundary-X--\r\n");
        QCOMPARE(form.contentType(), u"multipart/form-data; boundary=Boundary-X"_s);
    }

    // A content type cannot hold a line break: one that tries goes out as
    // plain bytes, never stripped into another type.
    void multipartContentType_data()
    {
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("ordinary") << u"image/jpeg"_s << QByteArray("image/jpeg");
        QTest::newRow("parameters kept") << u"text/plain; charset=utf-8"_s << QByteArray("text/plain; charset=utf-8");
        // Any CR or LF anywhere in the type swaps the whole value for application/octet-stream
        // instead of trimming it.
        QTest::newRow("CR LF and a header") << u"image/png\r\nX-Evil: 1"_s << QByteArray("application/octet-stream");
        QTest::newRow("LF only") << u"image/\npng"_s << QByteArray("application/octet-stream");
        QTest::newRow("CR only") << u"image/png\r"_s << QByteArray("application/octet-stream");
    }
    void multipartContentType()
    {
        QFETCH(QString, mime);
        QFETCH(QByteArray, sent);
        MultipartForm form(u"Boundary-X"_s);
        form.addFile(u"image"_s, {u"p.png"_s, mime, "DATA"});
        const QByteArray expected = "--Boundary-X\r\nContent-Disposition: form-data; name=\"image\"; filename=\"p.png\"\r\n"
            "Content-Type: " + sent + "\r\n\r\nDATA\r\n--Boundary-X--\r\n";
        QCOMPARE(form.body(), expected);
    }

    void boundaryForm()
    {
        // The default constructor makes a new boundary each time, in the form "Boundary-" plus an
        // uppercase UUID.
        const MultipartForm a;
        const MultipartForm b;
        QVERIFY(a.boundary() != b.boundary());
        QVERIFY(QRegularExpression(u"^Boundary-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s)
                    .match(a.boundary()).hasMatch());
    }

    void jpegEncoder()
    {
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // A fully transparent ARGB image still encodes, and the output starts with the JPEG
        // start-of-image marker FF D8. A null image yields no bytes.
        const auto bytes = jpeg(image, 0.7);
        QVERIFY(bytes);
        QVERIFY(bytes->startsWith("\xFF\xD8"));
        QImage back;
        QVERIFY(back.loadFromData(*bytes, "JPEG"));
        QCOMPARE(back.size(), QSize(40, 30));
        QVERIFY(!jpeg(QImage(), 0.7));
    }

    void prepareImageKinds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QString>("ext");
        // The type is chosen from the leading bytes: the PNG signature and "GIF89a" are
        // recognised, and anything else, even empty input, is labelled JPEG. Below the limit the
        // bytes are returned unchanged.
        QTest::newRow("png") << QByteArray("\x89PNG\r\n", 6) << u"image/png"_s << u"png"_s;
        QTest::newRow("gif") << QByteArray("GIF89a") << u"image/gif"_s << u"gif"_s;
        QTest::newRow("other") << QByteArray("hello") << u"image/jpeg"_s << u"jpg"_s;
        QTest::newRow("empty") << QByteArray() << u"image/jpeg"_s << u"jpg"_s;
    }
    void prepareImageKinds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, mime);
        QFETCH(QString, ext);
        // await runs the asynchronous call to completion and returns a result in which value or
        // error is set.
        const auto r = await(API::prepareImage(bytes));
        QVERIFY(r.value);
        QCOMPARE(r.value->bytes, bytes);
        QCOMPARE(r.value->mime, mime);
        QCOMPARE(r.value->ext, ext);
    }

    void prepareImageAtLimit()
    {
        // 5'242'880 is 5 × 1024 × 1024 bytes. At exactly this size the PNG is kept as it is.
        const QByteArray bytes = paddedPng(5'242'880);
        QCOMPARE(bytes.size(), 5'242'880);
        const auto r = await(API::prepareImage(bytes));
        QVERIFY(r.value);
        QCOMPARE(r.value->bytes, bytes);
        QCOMPARE(r.value->mime, u"image/png"_s);
        QCOMPARE(r.value->ext, u"png"_s);
    }

    void prepareImageOverLimit()
    {
        // One byte over the limit, the image is decoded and re-encoded as JPEG, and the padding is
        // dropped, because decoding stops at the PNG end.
        const QByteArray bytes = paddedPng(5'242'881);
        const auto r = await(API::prepareImage(bytes));
        QVERIFY(r.value);
        QCOMPARE(r.value->mime, u"image/jpeg"_s);
        QCOMPARE(r.value->ext, u"jpg"_s);
        QVERIFY(r.value->bytes.startsWith("\xFF\xD8"));
        QImage back;
        QVERIFY(back.loadFromData(r.value->bytes, "JPEG"));
        // Re-encoding keeps the original 64x48 size, so the oversized file is shrunk without being
        // resized.
        QCOMPARE(back.size(), QSize(64, 48));
    }

    void prepareImageUndecodable()
    {
        // Bytes over the limit that cannot be decoded as an image cannot be re-encoded, so an
        // error with the size-limit message is returned instead.
        const QByteArray bytes(5'242'881, 'x');
        const auto r = await(API::prepareImage(bytes));
        QVERIFY(r.error);
        QCOMPARE(r.error->message, u"图片大小不能超过 5MB"_s);
    }
};

// Registers the class with the test registry. The moc include is needed because this Q_OBJECT
// class is defined in the .cpp file.
VELMORA_TEST(EnvelopeTest)
#include "tst_envelopes.moc"
