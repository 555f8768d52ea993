/*
 * Checks the card calls of API against the fake server held by the shared Server member, in two
 * directions. Request rows fix the method, path, raw query, JSON body and timeout that each call
 * must send. Reply rows fix the text that each canned reply must turn into: either a rendered
 * value or "error: " followed by a message. Each data function first adds the columns that its
 * matching verify function reads. The upload slots inspect the multipart body itself, and one slot
 * checks that an oversized image never reaches the server.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/CardServices.h"

#include <QStringList>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

namespace {

// Eight leading signature bytes followed by 32 filler bytes. The "png" upload row shows that these
// leading bytes are what make the upload name the part card.png with type image/png.
QByteArray cardPngBytes()
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(32, 'p');
}

// Four leading bytes followed by 32 filler bytes. Bytes that are recognised as neither PNG nor GIF
// are sent as card.jpg, so this also serves as the base that tooLargeImageSendsNothing pads.
QByteArray jpegBytes()
{
    return QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(32, 'j');
}

} // namespace

class CardEndpointsTest : public QObject
{
    Q_OBJECT

private:
    // One fake server is used by every slot of this class. initTestCase only checks that it
    // started, so a failure there means no row can pass.
    Server s;

private slots:
    void initTestCase() { QVERIFY(s.ok()); }

    void requests_data()
    {
        // Each row then streams, in order: the call, the method, the path, the raw query (an empty
        // QString when no query is expected), the JSON body and the timeout.
        addTimedRequestColumns();
        // discard drops the decoded result, so only the outgoing request is compared. Empty search
        // and type strings are left out of the query, while page and page_size always come first.
        QTest::newRow("first page, no filters")
            << Call([] { return discard(API::cards(1, QString(), QString(), 20)); }) << u"GET"_s << u"/api/v1/cards"_s
            << u"page=1&page_size=20"_s << noBody() << kDefaultTimeoutMs;
        // search precedes type. The blank becomes %20, not '+', and each Chinese character is sent
        // as its percent-encoded UTF-8 bytes.
        QTest::newRow("search with blank and Chinese, then type")
            << Call([] { return discard(API::cards(2, u"会员 卡"_s, u"text"_s, 20)); }) << u"GET"_s
            << u"/api/v1/cards"_s << u"page=2&page_size=20&search=%E4%BC%9A%E5%91%98%20%E5%8D%A1&type=text"_s
            << noBody() << kDefaultTimeoutMs;
        // '&', '=' and '+' inside a value become %26, %3D and %2B, so the server reads a single
        // search value. page_size 100 is passed through unchanged.
        QTest::newRow("search with & = + stays one value")
            << Call([] { return discard(API::cards(1, u"a&b=c+d"_s, QString(), 100)); }) << u"GET"_s
            << u"/api/v1/cards"_s << u"page=1&page_size=100&search=a%26b%3Dc%2Bd"_s << noBody()
            << kDefaultTimeoutMs;
        // type is encoded the same way, so a value such as image&page=9 cannot add a second page
        // parameter.
        QTest::newRow("type is encoded too")
            << Call([] { return discard(API::cards(1, QString(), u"image&page=9"_s, 20)); }) << u"GET"_s
            << u"/api/v1/cards"_s << u"page=1&page_size=20&type=image%26page%3D9"_s << noBody()
            << kDefaultTimeoutMs;
        // A single card has its id in the path and no query string.
        QTest::newRow("one card") << Call([] { return discard(API::card(7)); }) << u"GET"_s << u"/api/v1/cards/7"_s
                                  << QString() << noBody() << kDefaultTimeoutMs;
        // std::nullopt as the id selects POST to the collection, and the object is sent as the
        // body unchanged.
        QTest::newRow("new card")
            << Call([] { return API::saveCard(std::nullopt, QJsonObject{{"name", "会员"}, {"type", "text"}}); })
            << u"POST"_s << u"/api/v1/cards"_s << QString() << parse(R"({"name":"会员","type":"text"})")
            << kDefaultTimeoutMs;
        // With an id, the same call becomes PUT to cards/<id>, and only the keys that were passed
        // are sent.
        QTest::newRow("edit card with part of its keys")
            << Call([] { return API::saveCard(7, QJsonObject{{"enabled", false}}); }) << u"PUT"_s
            << u"/api/v1/cards/7"_s << QString() << parse(R"({"enabled":false})") << kDefaultTimeoutMs;
        // Delete sends no body.
        QTest::newRow("delete card") << Call([] { return API::deleteCard(7); }) << u"DELETE"_s << u"/api/v1/cards/7"_s
                                     << QString() << noBody() << kDefaultTimeoutMs;
    }
    void requests() { verifyTimedRequestRow(s); }

    // Each row pairs image bytes with the header text that must come directly before them in the
    // part. The file name and Content-Type both follow the format detected from the leading bytes.
    void upload_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("part");
        QTest::newRow("png") << cardPngBytes() << QByteArray("filename=\"card.png\"\r\nContent-Type: image/png\r\n\r\n");
        QTest::newRow("anything else is jpeg")
            << jpegBytes() << QByteArray("filename=\"card.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n");
        // GIF is recognised from the leading text GIF89a; the 8 trailing bytes are filler.
        QTest::newRow("gif") << QByteArray("GIF89a") + QByteArray(8, 'g')
                             << QByteArray("filename=\"card.gif\"\r\nContent-Type: image/gif\r\n\r\n");
    }
    void upload()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, part);
        // Every request gets the accepting reply, whose image address is the value the upload is
        // expected to return.
        s.answerAll(acceptingReply());
        // The probe records the timeout of the request made while it exists, which is compared
        // with the upload timeout at the end of the slot.
        TimeoutProbe probe;
        QCOMPARE(awaitTask(API::uploadCardImage(bytes)), u"/static/uploads/x.png"_s);
        QCOMPARE(s.server.requests().size(), 1);
        const FakeServer::Request r = s.server.requests().constFirst();
        QCOMPARE(r.method, u"POST"_s);
        QCOMPARE(r.rawPath, u"/api/v1/cards/upload-image"_s);
        // The boundary is generated per request, so only its fixed prefix can be compared.
        QVERIFY(r.header("content-type").startsWith("multipart/form-data; boundary=Boundary-"));
        // The header, the raw bytes and the CRLF before the next boundary must appear in one run.
        // This shows the field is named image and the bytes are sent unencoded.
        QVERIFY(r.body.contains("Content-Disposition: form-data; name=\"image\"; " + part + bytes + "\r\n--"));
        // Exactly one part is expected: no other form fields travel with the image.
        QCOMPARE(r.body.count("Content-Disposition"), 1);
        QCOMPARE(probe.last(), kUploadTimeoutMs);
    }

    void tooLargeImageSendsNothing()
    {
        s.select();
        // Clearing the recorded requests first means a count of zero below covers only this
        // upload.
        s.server.clearRequests();
        // 36 bytes plus 6 MiB exceeds the 5MB limit named in the expected message.
        const QByteArray huge = jpegBytes() + QByteArray(6 * 1024 * 1024, '\0');
        // outcome renders a failure as "error: " plus its message, as all the expected error
        // strings show.
        QCOMPARE(outcome([huge]() -> QCoro::Task<QString> { co_return co_await API::uploadCardImage(huge); }),
                 u"error: 图片大小不能超过 5MB"_s);
        // The size check fails the call before any request is sent.
        QCOMPARE(s.server.requests().size(), 0);
    }

    void replies_data()
    {
        // Each row supplies a canned reply, a Render coroutine that turns the decoded value into
        // text, and the expected text.
        addResponseReplyColumns();
        // Prints the card names in order together with totalPages, so each row shows how both the
        // list and the page count were decoded.
        const Render list = []() -> QCoro::Task<QString> {
            const API::CardPage page = co_await API::cards(1, QString(), QString(), 20);
            QStringList names;
            for (const Card &c : page.items)
                names.append(c.name);
            co_return u"names=%1 pages=%2"_s.arg(names.join(u','), QString::number(page.totalPages));
        };
        const Render one = []() -> QCoro::Task<QString> {
            const Card c = co_await API::card(7);
            co_return u"card %1 %2"_s.arg(QString::number(c.id), c.name);
        };
        // The create and edit renderers only report whether saveCard finished; the body they send
        // does not matter for these rows.
        const Render create = []() -> QCoro::Task<QString> {
            const QJsonObject body{{"name", "n"}};
            co_await API::saveCard(std::nullopt, body);
            co_return u"saved"_s;
        };
        const Render edit = []() -> QCoro::Task<QString> {
            const QJsonObject body{{"enabled", true}};
            co_await API::saveCard(3, body);
            co_return u"saved"_s;
        };
        const Render remove = []() -> QCoro::Task<QString> {
            co_await API::deleteCard(3);
            co_return u"deleted"_s;
        };
        const Render upload = []() -> QCoro::Task<QString> { co_return co_await API::uploadCardImage(cardPngBytes()); };

        QTest::newRow("list: cards in order")
            << reply(R"({"list":[{"id":1,"name":"甲"},{"id":2,"name":"乙"}],"total_pages":3})") << list
            << u"names=甲,乙 pages=3"_s;
        // A missing list yields no cards, and a missing page count is reported as one page.
        QTest::newRow("list: no list, one page") << reply(R"({})") << list << u"names= pages=1"_s;
        // A page count below one is raised to one.
        QTest::newRow("list: total pages 0 gives 1") << reply(R"({"list":[],"total_pages":0})") << list
                                                     << u"names= pages=1"_s;
        // A page count given as text is not converted and falls back to one, whereas the number
        // 3.0 counts as 3.
        QTest::newRow("list: total pages as text gives 1") << reply(R"({"list":[],"total_pages":"4"})") << list
                                                           << u"names= pages=1"_s;
        QTest::newRow("list: total pages 3.0") << reply(R"({"total_pages":3.0})") << list << u"names= pages=3"_s;
        // A single non-object element empties the whole list instead of keeping the valid cards,
        // but the page count is still read.
        QTest::newRow("list: one element not an object drops all")
            << reply(R"({"list":[{"name":"甲"},"x"],"total_pages":2})") << list << u"names= pages=2"_s;
        // The list decoder never checks success, unlike the single-card, save, delete and upload
        // replies.
        QTest::newRow("list: success false is not looked at")
            << reply(R"({"success":false,"list":[{"name":"甲"}]})") << list << u"names=甲 pages=1"_s;
        // A reply whose top level is not an object is reported as a parse error.
        QTest::newRow("list: top-level array") << reply(R"([{"name":"甲"}])") << list << u"error: 数据解析失败"_s;
        // For an error status, the detail text becomes the error message.
        QTest::newRow("list: forbidden") << reply(R"({"detail":"无权限"})", 403) << list << u"error: 无权限"_s;

        QTest::newRow("card: the whole object") << reply(R"({"id":7,"name":"会员卡"})") << one << u"card 7 会员卡"_s;
        // For a single card, success false is a failure that carries message, or a fixed default
        // text when message is absent.
        QTest::newRow("card: refused with message")
            << reply(R"({"success":false,"message":"卡券不存在"})") << one << u"error: 卡券不存在"_s;
        QTest::newRow("card: refused without message") << reply(R"({"success":false})") << one
                                                       << u"error: 加载失败"_s;
        // success true does not stop the same object from being read as the card.
        QTest::newRow("card: success true with fields") << reply(R"({"success":true,"id":8,"name":"x"})") << one
                                                        << u"card 8 x"_s;
        QTest::newRow("card: array") << reply(R"([])") << one << u"error: 数据解析失败"_s;

        // A save succeeds on an empty object, an empty body or a 204. It fails only on success
        // false or a body that is not a JSON object.
        QTest::newRow("save: empty object") << reply(R"({})") << create << u"saved"_s;
        QTest::newRow("save: success true") << reply(R"({"success":true,"id":9})") << edit << u"saved"_s;
        QTest::newRow("save: empty body") << FakeServer::Response::empty(200) << create << u"saved"_s;
        QTest::newRow("save: 204") << FakeServer::Response::empty(204) << edit << u"saved"_s;
        QTest::newRow("save: refused with message") << reply(R"({"success":false,"message":"名称重复"})") << create
                                                    << u"error: 名称重复"_s;
        // An empty message string is still used as the message. A message that is not a string
        // falls back to the default text, and success 0 counts as a refusal.
        QTest::newRow("save: refused with empty message") << reply(R"({"success":false,"message":""})") << create
                                                          << u"error: "_s;
        QTest::newRow("save: refused, message missing") << reply(R"({"success":false})") << edit
                                                        << u"error: 保存失败"_s;
        QTest::newRow("save: refused, message a number") << reply(R"({"success":0,"message":5})") << edit
                                                         << u"error: 保存失败"_s;
        QTest::newRow("save: array") << reply(R"([])") << create << u"error: 数据解析失败"_s;
        // Plain text is a parse error even when the status is 200.
        QTest::newRow("save: text") << FakeServer::Response::text("done", 200) << create << u"error: 数据解析失败"_s;

        QTest::newRow("delete: empty body") << FakeServer::Response::empty(200) << remove << u"deleted"_s;
        QTest::newRow("delete: success") << reply(R"({"success":true})") << remove << u"deleted"_s;
        QTest::newRow("delete: refused without message") << reply(R"({"success":false})") << remove
                                                         << u"error: 删除失败"_s;
        // Delete follows the same rules, and the 409 status takes its message from detail.
        QTest::newRow("delete: server error") << reply(R"({"detail":"卡券使用中"})", 409) << remove
                                              << u"error: 卡券使用中"_s;

        // Upload returns image_url only when success is true; the text "true" is accepted as well.
        QTest::newRow("upload: address") << reply(R"({"success":true,"image_url":"/static/c.png"})") << upload
                                         << u"/static/c.png"_s;
        QTest::newRow("upload: success as text true") << reply(R"({"success":"true","image_url":"/c.png"})")
                                                      << upload << u"/c.png"_s;
        // Without success, the address is ignored and the default upload failure text is given.
        QTest::newRow("upload: address only") << reply(R"({"image_url":"/c.png"})") << upload
                                              << u"error: 图片上传失败"_s;
        // An empty address counts as failure, reported with message when one is present.
        QTest::newRow("upload: empty address with message")
            << reply(R"({"success":true,"image_url":"","message":"存储已满"})") << upload << u"error: 存储已满"_s;
        QTest::newRow("upload: refused with message") << reply(R"({"success":false,"message":"太大"})") << upload
                                                      << u"error: 太大"_s;
        QTest::newRow("upload: array") << reply(R"([])") << upload << u"error: 数据解析失败：*"_s;
    }
    void replies() { verifyResponseReplyRow(s); }
};

VELMORA_TEST(CardEndpointsTest)
#include "tst_cardendpoints.moc"
