#pragma once

#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/AuthStore.h"
#include "Core/Services/AuthServices.h"
#include "FakeServer.h"
#include "TestUtil.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QTest>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

// Shared pieces of the endpoint tests: a fake server the session points at,
// the time-out each request was given by the client, and tables of calls and
// outcomes. Two table styles live here: `Fixture` tables (a logged-in session;
// the time-out checked by `verifyRequest`) and `Server` tables, whose rows
// carry the expected time-out and a `FakeServer::Response` as the reply.
namespace EndpointHarness {

// A copy of `o` with `key` set to `value`: one field changed in a fixture.
inline QJsonObject with(QJsonObject o, const QString &key, const QJsonValue &value)
{
    o.insert(key, value);
    return o;
}

// A call whose result does not matter (request tables).
using Call = std::function<QCoro::Task<void>()>;
// A call whose result is rendered as a short text (reply tables).
using Render = std::function<QCoro::Task<QString>()>;

} // namespace EndpointHarness

// Declared before any table uses them as column types.
Q_DECLARE_METATYPE(EndpointHarness::Call)
Q_DECLARE_METATYPE(EndpointHarness::Render)
Q_DECLARE_METATYPE(FakeServer::Response)

namespace EndpointHarness {

template<class T>
QCoro::Task<void> discard(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// The result of a call rendered as text by `render`.
template<class T, class F>
QCoro::Task<QString> mapTo(QCoro::Task<T> task, F render)
{
    co_return render(co_await std::move(task));
}

// "ok" once a call without a result has ended.
inline QCoro::Task<QString> done(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return QStringLiteral("ok");
}

// Every request the client's network managers finished, in order: its path,
// the transfer time-out (ms) and whether it carried a token; read from the
// finished replies, so it is what Qt really used.
class TimeoutProbe
{
public:
    struct Entry
    {
        QString path;
        int timeoutMs = 0;
        bool authorization = false;
    };

    TimeoutProbe()
    {
        const auto managers = APIClient::shared().findChildren<QNetworkAccessManager *>();
        for (QNetworkAccessManager *nam : managers) {
            m_connections.append(QObject::connect(nam, &QNetworkAccessManager::finished, nam,
                                                  [entries = m_entries](QNetworkReply *reply) {
                                                      entries->append({reply->request().url().path(),
                                                                       reply->request().transferTimeout(),
                                                                       reply->request().hasRawHeader("Authorization")});
                                                  }));
        }
    }
    ~TimeoutProbe()
    {
        for (const auto &c : m_connections)
            QObject::disconnect(c);
    }
    TimeoutProbe(const TimeoutProbe &) = delete;
    TimeoutProbe &operator=(const TimeoutProbe &) = delete;

    const QList<Entry> &entries() const { return *m_entries; }
    QList<int> timeouts() const
    {
        QList<int> list;
        for (const Entry &e : std::as_const(*m_entries))
            list.append(e.timeoutMs);
        return list;
    }
    QList<bool> authorization() const
    {
        QList<bool> list;
        for (const Entry &e : std::as_const(*m_entries))
            list.append(e.authorization);
        return list;
    }
    // The time-out of the latest request, -1 before any.
    int last() const { return m_entries->isEmpty() ? -1 : m_entries->last().timeoutMs; }
    void clear() { m_entries->clear(); }

private:
    // Shared with the connections, which may outlive a probe by one event.
    std::shared_ptr<QList<Entry>> m_entries = std::make_shared<QList<Entry>>();
    QList<QMetaObject::Connection> m_connections;
};

// A fake server with the session pointed at it and a token stored.
struct Fixture
{
    FakeServer server;
    std::unique_ptr<TimeoutProbe> probe;

    bool start()
    {
        if (!server.listen())
            return false;
        AuthStore::shared().setServerURL(server.baseUrl());
        AuthStore::shared().save(QStringLiteral("test-token"), QStringLiteral("test-refresh"),
                                 QStringLiteral("tester"), false);
        probe = std::make_unique<TimeoutProbe>();
        return true;
    }
};

// Puts a fresh fixture in `f` for the next test function and starts it;
// false when its server cannot listen.
[[nodiscard]] inline bool startFixture(std::unique_ptr<Fixture> &f)
{
    f = std::make_unique<Fixture>();
    return f->start();
}

// The columns of a request table: the call, then the method, path (as sent),
// query (as sent) and JSON body the server should see.
inline void addRequestColumns()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("body");
}

// The closing columns of a reply table: the server's reply, the call that
// renders the result, and the expected outcome text.
inline void addReplyColumns()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<Render>("render");
    QTest::addColumn<QString>("expected");
}

// Runs a call to its end and writes its outcome: the rendered result, or
// "error: <message>" for an APIError (with " [cancelled]" when it is marked
// so); "timed out" when it does not end within `timeoutMs`.
inline QString outcome(const Render &render, int timeoutMs = 15000)
{
    auto result = TestUtil::runTask<QString>(render(), timeoutMs);
    if (result.timedOut)
        return QStringLiteral("timed out");
    if (result.error) {
        try {
            std::rethrow_exception(result.error);
        } catch (const APIError &e) {
            return QStringLiteral("error: ") + e.message + (e.cancelled ? QStringLiteral(" [cancelled]") : QString());
        } catch (...) {
            return QStringLiteral("unexpected exception");
        }
    }
    return *result.value;
}

// Runs a call, ignoring what it returns or throws.
inline void run(const Call &call, int timeoutMs = 15000)
{
    auto result = TestUtil::runTask<void>(call(), timeoutMs);
    Q_UNUSED(result);
}

inline QString errorOf(const Call &call, int timeoutMs = 10000)
{
    try {
        awaitTask(call(), timeoutMs);
        return QStringLiteral("no error");
    } catch (const APIError &e) {
        return e.message + (e.cancelled ? QStringLiteral(" [cancelled]") : QString());
    }
}

// An answer that never comes.
inline FakeServer::Response hangingReply()
{
    FakeServer::Response r;
    r.hang = true;
    return r;
}

// An expected outcome ending in "…" matches any longer text with that
// beginning (the decoder's own description after "数据解析失败：").
inline void compareOutcome(const QString &got, const QString &expected)
{
    if (expected.endsWith(QChar(0x2026)))
        QVERIFY2(got.startsWith(expected.chopped(1)) && got.size() > expected.size() - 1, qPrintable(got));
    else
        QCOMPARE(got, expected);
}

inline QJsonValue parseJson(const QByteArray &text)
{
    if (text.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    return QJsonValue(QJsonValue::Undefined);
}

// Compares the one request the server recorded with the expected method,
// path (as sent), query (as sent, in order), JSON body (empty: none) and the
// time-out (ms) the client set.
inline void verifyRequest(const Fixture &f, const QString &method, const QString &rawPath, const QString &rawQuery,
                          const QByteArray &jsonBody, int timeoutMs)
{
    const auto &requests = f.server.requests();
    QCOMPARE(requests.size(), 1);
    const FakeServer::Request &r = requests.first();
    QCOMPARE(r.method, method);
    QCOMPARE(r.rawPath, rawPath);
    QCOMPARE(r.rawQuery, rawQuery);
    if (jsonBody.isEmpty()) {
        QCOMPARE(r.body, QByteArray());
    } else {
        QCOMPARE(r.header("content-type"), QByteArray("application/json"));
        QCOMPARE(parseJson(r.body), parseJson(jsonBody));
    }
    QTRY_COMPARE(f.probe->timeouts().size(), 1);
    QCOMPARE(f.probe->timeouts().first(), timeoutMs);
}

// A fake server with the session's address pointing at it.
class Server
{
public:
    Server()
    {
        m_ok = server.listen();
        AuthStore::shared().setServerURL(server.baseUrl());
    }
    // Points the session at this server again (several test classes share
    // the one session store).
    void select() { AuthStore::shared().setServerURL(server.baseUrl()); }
    bool ok() const { return m_ok; }

    // Serves the demo data and signs the session in as its operator
    // ("demo" / "demo"); false when the sign-in failed.
    bool signInToDemo()
    {
        server.installDemoData();
        select();
        const LoginResult login = awaitTask(API::login(QStringLiteral("demo"), QStringLiteral("demo"), std::nullopt));
        if (!login.success)
            return false;
        AuthStore::shared().save(login.token, login.refreshToken, login.username, login.isAdmin);
        return true;
    }

    // Points the session here and starts afresh: no routes, no recorded
    // requests.
    void reset()
    {
        select();
        server.clearRoutes();
        server.clearRequests();
    }
    // As reset(), with every request answered by `answer`.
    void answerAll(const FakeServer::Response &answer)
    {
        reset();
        server.routePrefix(QStringLiteral("*"), QStringLiteral("/"), answer);
    }

    // The only request of the last call; fails the test when there is not
    // exactly one.
    FakeServer::Request only() const
    {
        if (server.requests().size() != 1) {
            qWarning() << "expected one request, got" << server.requests().size();
            return {};
        }
        return server.requests().constFirst();
    }

    FakeServer server;

private:
    bool m_ok = false;
};

// The universal accepting reply of the request tables: every endpoint can
// read it (envelope true, an object under "data" with a QR login, an image
// address for the uploads).
inline FakeServer::Response acceptingReply()
{
    return FakeServer::Response::json(QJsonObject{
        {"success", true},
        {"message", ""},
        {"image_url", "/static/uploads/x.png"},
        {"data", QJsonObject{{"session_id", "s1"}, {"qr_code_url", "data:image/png;base64,AA=="}}},
    });
}

// The expected body of a request without one.
inline QJsonValue noBody()
{
    return QJsonValue(QJsonValue::Undefined);
}

inline QJsonValue parse(const char *json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json));
    return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
}

inline FakeServer::Response reply(const char *json, int status = 200)
{
    return FakeServer::Response::json(QByteArray(json), status);
}

// A JSON value as compact text (for messages of failed comparisons).
inline QString compact(const QJsonValue &v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    if (v.isUndefined())
        return QStringLiteral("<none>");
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
}

// The recorded body as JSON, or undefined for an empty body.
inline QJsonValue bodyOf(const FakeServer::Request &r)
{
    return r.body.isEmpty() ? QJsonValue(QJsonValue::Undefined) : r.json();
}

// Columns of a `Server` table of calls and the request the server recorded,
// with the time-out each row expects.
inline void addTimedRequestColumns()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");   // as sent, escapes kept
    QTest::addColumn<QString>("query");  // as sent, items in order
    QTest::addColumn<QJsonValue>("body"); // undefined: no body
    QTest::addColumn<int>("timeoutMs");
}

// Runs the row's call against `server` (which answers every request with
// `answer`) and compares the one recorded request with the row.
inline void verifyTimedRequestRow(Server &s, const FakeServer::Response &answer = acceptingReply())
{
    QFETCH(Call, call);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QJsonValue, body);
    QFETCH(int, timeoutMs);

    s.answerAll(answer);
    TimeoutProbe probe;
    run(call);

    QCOMPARE(s.server.requests().size(), 1);
    const FakeServer::Request r = s.server.requests().constFirst();
    QCOMPARE(r.method, method);
    QCOMPARE(r.rawPath, path);
    QCOMPARE(r.rawQuery, query);
    QCOMPARE(compact(bodyOf(r)), compact(body));
    if (!body.isUndefined())
        QCOMPARE(r.header("content-type"), QByteArray("application/json"));
    QCOMPARE(probe.last(), timeoutMs);
}

// Columns of a `Server` table of replies and what the call returns or throws.
inline void addResponseReplyColumns()
{
    QTest::addColumn<FakeServer::Response>("reply");
    QTest::addColumn<Render>("call");
    QTest::addColumn<QString>("expected"); // the rendered result, or "error: " + message
}

inline void verifyResponseReplyRow(Server &s)
{
    QFETCH(FakeServer::Response, reply);
    QFETCH(Render, call);
    QFETCH(QString, expected);

    s.answerAll(reply);
    const QString got = outcome(call);
    // A row ending in "*" compares only the beginning (decoder descriptions).
    if (expected.endsWith(u'*'))
        QVERIFY2(got.startsWith(expected.chopped(1)), qPrintable(got));
    else
        QCOMPARE(got, expected);
}

inline constexpr int kDefaultTimeoutMs = 60000;
inline constexpr int kUploadTimeoutMs = 120000;

} // namespace EndpointHarness

