/*
 * Checks the client calls for risk-control logs: a filtered page of entries, today's success rate,
 * and clearing the logs of one account or of every account. Request rows fix the method, path and
 * exact query order. Two further data-driven slots check that an account id reaches the clear
 * endpoint as exactly one query item whatever characters it holds, and that a whitespace-only id
 * is refused before any request is sent. Reply rows check decoding, including which refusals still
 * return a record. Every slot uses the one Server member.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/RiskLogServices.h"

#include <QStringList>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

namespace {

// Joins all eleven fields with '/', so each empty field shows as adjacent slashes; the expected
// lines depend on this field order.
QString render(const API::RiskLogItem &r)
{
    return QStringList{r.id,     r.accountId, r.type,     r.message,  r.result,   r.status,
                       r.engine, r.callType,  r.callUser, r.error,    r.createdAt}
        .join(u'/');
}

QString render(const API::RiskRate &r)
{
    // Each chained arg fills the lowest remaining marker, so the call order maps the fields to %1
    // through %10, with processing filling %10 last.
    return u"%1 %2 %3 | %4 %5 %6 | %7 %8 %9 | %10"_s
        .arg(r.total)
        .arg(r.success)
        .arg(r.rate)
        .arg(r.localTotal)
        .arg(r.localSuccess)
        .arg(r.localRate)
        .arg(r.remoteTotal)
        .arg(r.remoteSuccess)
        .arg(r.remoteRate)
        .arg(r.processing);
}

} // namespace

class RiskLogEndpointsTest : public QObject
{
    Q_OBJECT

private:
    Server s;

private slots:
    void initTestCase() { QVERIFY(s.ok()); }

    void requests_data()
    {
        addTimedRequestColumns();
        const QString logs = u"/api/v1/risk-control-logs"_s;
        // Clearing uses an admin path, not the listing path.
        const QString clear = u"/api/v1/admin/risk-control-logs"_s;
        // The query keeps a fixed order: limit, then offset, then each non-empty filter in
        // argument order. Empty filters are left out, and the first argument is the offset, so
        // (40, 20, ...) gives limit=20&offset=40.
        QTest::newRow("no filters: limit then offset")
            << Call([] { return discard(API::riskLogs(0, 20, {}, {}, {}, {}, {})); }) << u"GET"_s << logs
            << u"limit=20&offset=0"_s << noBody() << kDefaultTimeoutMs;
        QTest::newRow("every filter, in order")
            << Call([] {
                   return discard(API::riskLogs(40, 20, u"acc1"_s, u"2024-05-01"_s, u"2024-05-31"_s, u"failed"_s,
                                                u"remote"_s));
               })
            << u"GET"_s << logs
            << u"limit=20&offset=40&cookie_id=acc1&start_date=2024-05-01&end_date=2024-05-31"
               "&processing_status=failed&call_type=remote"_s
            << noBody() << kDefaultTimeoutMs;
        // In "a&b=c" the & and = are encoded so the text stays one value, and the space is sent as
        // %20, not +.
        QTest::newRow("filter values are encoded")
            << Call([] { return discard(API::riskLogs(0, 20, u"a&b=c"_s, {}, {}, u"x y"_s, {})); }) << u"GET"_s << logs
            << u"limit=20&offset=0&cookie_id=a%26b%3Dc&processing_status=x%20y"_s << noBody()
            << kDefaultTimeoutMs;
        QTest::newRow("today's rate") << Call([] { return discard(API::riskTodayRate()); }) << u"GET"_s
                                      << u"/api/v1/risk-control-logs/today-success-rate"_s << QString()
                                      << noBody() << kDefaultTimeoutMs;
        // A null id clears every account and sends no query at all.
        QTest::newRow("clear every account: no query") << Call([] { return API::clearRiskLogs(QString()); })
                                                       << u"DELETE"_s << clear << QString() << noBody()
                                                       << kDefaultTimeoutMs;
        QTest::newRow("clear one account") << Call([] { return API::clearRiskLogs(u"acc1"_s); }) << u"DELETE"_s
                                           << clear << u"cookie_id=acc1"_s << noBody() << kDefaultTimeoutMs;
        // Encoding stops the id from adding a second cookie_id parameter of its own.
        QTest::newRow("clear one account whose id holds & and =")
            << Call([] { return API::clearRiskLogs(u"a&cookie_id="_s); }) << u"DELETE"_s << clear
            << u"cookie_id=a%26cookie_id%3D"_s << noBody() << kDefaultTimeoutMs;
    }
    void requests() { verifyTimedRequestRow(s); }

    // Clearing one account's log never turns into clearing every account's:
    // whatever the id holds, the server receives exactly that id.
    void clearOneAccountKeepsOddIds_data()
    {
        // The ids hold characters that have a meaning in a query, plus non-ASCII text, a newline
        // and a leading blank, which must not be trimmed.
        QTest::addColumn<QString>("id");
        QTest::newRow("ampersand") << u"&"_s;
        QTest::newRow("equals") << u"="_s;
        QTest::newRow("hash") << u"#"_s;
        QTest::newRow("question mark") << u"?"_s;
        QTest::newRow("percent") << u"%"_s;
        QTest::newRow("plus") << u"+"_s;
        QTest::newRow("second parameter") << u"x&cookie_id="_s;
        QTest::newRow("leading blank") << u" x"_s;
        QTest::newRow("Chinese") << u"主号"_s;
        QTest::newRow("newline") << u"a\nb"_s;
    }
    void clearOneAccountKeepsOddIds()
    {
        QFETCH(QString, id);
        // Every request gets an accepting reply, so the call completes and its single request can
        // be inspected.
        s.answerAll(acceptingReply());
        awaitTask(API::clearRiskLogs(id));
        QCOMPARE(s.server.requests().size(), 1);
        const FakeServer::Request r = s.server.requests().constFirst();
        QCOMPARE(r.method, u"DELETE"_s);
        // The decoded query items are compared, so the check covers the full encode-decode round
        // trip, not one particular encoding.
        QCOMPARE(r.queryItems().size(), 1);
        QCOMPARE(r.queryItems().constFirst(), std::make_pair(u"cookie_id"_s, id));
    }

    void clearBlankIdIsRefused_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("space") << u" "_s;
        QTest::newRow("tab and newline") << u"\t\n"_s;
    }
    // Only ids made entirely of whitespace are refused; " x" in the slot above is sent unchanged.
    void clearBlankIdIsRefused()
    {
        QFETCH(QString, id);
        s.select();
        // Requests are cleared first so that the zero count below reflects only this call.
        s.server.clearRequests();
        // The coroutine runs to completion, and a thrown failure renders as "error: " plus its
        // message.
        QCOMPARE(outcome([id]() -> QCoro::Task<QString> {
                     co_await API::clearRiskLogs(id);
                     co_return u"cleared"_s;
                 }),
                 u"error: 账号无效"_s);
        // No request reaches the server, so the refusal happens in the client.
        QCOMPARE(s.server.requests().size(), 0);
    }

    void replies_data()
    {
        addResponseReplyColumns();
        const Render logs = []() -> QCoro::Task<QString> {
            const API::RiskLogPage page = co_await API::riskLogs(0, 20, {}, {}, {}, {}, {});
            QStringList rows;
            for (const API::RiskLogItem &r : page.items)
                rows.append(render(r));
            co_return u"total=%1 rows=%2"_s.arg(QString::number(page.total), rows.join(u'|'));
        };
        const Render rate = []() -> QCoro::Task<QString> { co_return render(co_await API::riskTodayRate()); };
        const Render clear = []() -> QCoro::Task<QString> {
            co_await API::clearRiskLogs(u"acc1"_s);
            co_return u"cleared"_s;
        };

        // The numeric id 17 renders as "17", and the empty error_message leaves two adjacent
        // slashes before the timestamp.
        QTest::newRow("logs: every field")
            << reply(R"({"data":[{"id":17,"cookie_id":"acc1","event_type":"slider","event_description":"滑块验证",)"
                     R"("processing_result":"通过","processing_status":"success","captcha_engine":"ddddocr",)"
                     R"("call_type":"local","call_user":"admin","error_message":"","created_at":"2024-05-01T08:30:00"}],)"
                     R"("total":41})")
            << logs << u"total=41 rows=17/acc1/slider/滑块验证/通过/success/ddddocr/local/admin//2024-05-01T08:30:00"_s;
        // An empty cookie_id is replaced by cookie_name, and the nine missing fields after it
        // leave nine trailing slashes.
        QTest::newRow("logs: empty cookie id takes the name")
            << reply(R"({"data":[{"id":"x","cookie_id":"","cookie_name":"主号"}],"total":1})") << logs
            << u"total=1 rows=x/主号/////////"_s;
        // The total is read even when there is no data array.
        QTest::newRow("logs: no data, total still read") << reply(R"({"total":3})") << logs << u"total=3 rows="_s;
        // One non-object row empties the whole list, while the total still reads 2.
        QTest::newRow("logs: one row not an object") << reply(R"({"data":[{"id":1},"x"],"total":2})") << logs
                                                     << u"total=2 rows="_s;
        // A total of 5.9 is truncated to 5, not rounded up.
        QTest::newRow("logs: fractional total truncated") << reply(R"({"total":5.9})") << logs << u"total=5 rows="_s;
        QTest::newRow("logs: refused without message") << reply(R"({"success":false})") << logs
                                                       << u"error: 加载风控日志失败"_s;
        // A success of 0 is a refusal, and the numeric message 403 is rendered as text.
        QTest::newRow("logs: refused with number message") << reply(R"({"success":0,"message":403})") << logs
                                                           << u"error: 403"_s;
        QTest::newRow("logs: not JSON") << FakeServer::Response::text("x", 200) << logs << u"error: 数据解析失败"_s;
        QTest::newRow("logs: array") << reply("[]") << logs << u"error: 数据解析失败"_s;

        QTest::newRow("rate: every field")
            << reply(R"({"data":{"total":10,"success":8,"rate":80,"local_total":6,"local_success":5,)"
                     R"("local_rate":83.3,"remote_total":4,"remote_success":3,"remote_rate":75,"processing":1}})")
            << rate << u"10 8 80 | 6 5 83.3 | 4 3 75 | 1"_s;
        // A rate sent as the text "87.5" is read as a number, and every missing field reads 0.
        QTest::newRow("rate: only rate as text") << reply(R"({"data":{"rate":"87.5"}})") << rate
                                                 << u"0 0 87.5 | 0 0 0 | 0 0 0 | 0"_s;
        // A refused rate request still returns a zeroed record, unlike a refused log listing,
        // which is an error.
        QTest::newRow("rate: refused still a record") << reply(R"({"success":false,"message":"x"})") << rate
                                                      << u"0 0 0 | 0 0 0 | 0 0 0 | 0"_s;
        QTest::newRow("rate: array") << reply("[]") << rate << u"error: 数据解析失败"_s;

        // The deleted count in the reply is not used; the call only has to succeed.
        QTest::newRow("clear: accepted") << reply(R"({"success":true,"data":{"deleted":5}})") << clear
                                         << u"cleared"_s;
        QTest::newRow("clear: refused without message") << reply(R"({"success":false,"message":""})") << clear
                                                        << u"error: 清空失败"_s;
        QTest::newRow("clear: refused with message") << reply(R"({"success":false,"message":"仅管理员"})") << clear
                                                     << u"error: 仅管理员"_s;
        // A 403 reply with a detail field becomes an error carrying that detail.
        QTest::newRow("clear: forbidden") << reply(R"({"detail":"权限不足"})", 403) << clear
                                          << u"error: 权限不足"_s;
        QTest::newRow("clear: array") << reply("[]") << clear << u"error: 数据解析失败"_s;
    }
    void replies() { verifyResponseReplyRow(s); }
};

VELMORA_TEST(RiskLogEndpointsTest)
#include "tst_risklogendpoints.moc"
