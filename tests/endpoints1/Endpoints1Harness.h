#pragma once

#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/AuthStore.h"
#include "FakeServer.h"
#include "TestUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>

#include <QCoroTask>

#include <functional>
#include <memory>

// Shared pieces of the account, automation, card, item-selection, webhook,
// sign-in, QR and risk-log endpoint tests: a fake server the session points
// at, the transfer time-out the client gave each request, and the call and
// outcome types of the tables.
namespace E1 {

// A call whose result does not matter (tables of recorded requests).
using Call = std::function<QCoro::Task<void>()>;
// A call whose result is written as a short text (tables of replies).
using Render = std::function<QCoro::Task<QString>()>;

template<class T>
QCoro::Task<void> discard(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// Runs a call and writes its outcome: the rendered result, or "error: " and
// the APIError's message.
inline QString outcome(const Render &render, int timeoutMs = 15000)
{
    auto result = TestUtil::runTask<QString>(render(), timeoutMs);
    if (result.timedOut)
        return QStringLiteral("timed out");
    if (result.error) {
        try {
            std::rethrow_exception(result.error);
        } catch (const APIError &e) {
            return QStringLiteral("error: ") + e.message;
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

// The transfer time-out (ms) the client set on each finished request, with
// its path; read from the finished replies, so it is what Qt really used.
class TimeoutProbe
{
public:
    struct Entry
    {
        QString path;
        int timeoutMs = 0;
    };

    TimeoutProbe()
    {
        const auto managers = APIClient::shared().findChildren<QNetworkAccessManager *>();
        for (QNetworkAccessManager *nam : managers) {
            m_connections.append(QObject::connect(nam, &QNetworkAccessManager::finished, nam,
                                                  [entries = m_entries](QNetworkReply *reply) {
                                                      entries->append({reply->request().url().path(),
                                                                       reply->request().transferTimeout()});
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
    int last() const { return m_entries->isEmpty() ? -1 : m_entries->last().timeoutMs; }
    void clear() { m_entries->clear(); }

private:
    std::shared_ptr<QList<Entry>> m_entries = std::make_shared<QList<Entry>>();
    QList<QMetaObject::Connection> m_connections;
};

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

// Columns of a table of calls and the request the server recorded.
inline void addRequestColumns()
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
inline void verifyRequestRow(Server &s, const FakeServer::Response &answer = acceptingReply())
{
    QFETCH(Call, call);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QJsonValue, body);
    QFETCH(int, timeoutMs);

    s.select();
    s.server.clearRoutes();
    s.server.routePrefix(QStringLiteral("*"), QStringLiteral("/"), answer);
    s.server.clearRequests();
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

// Columns of a table of replies and what the call returns or throws.
inline void addReplyColumns()
{
    QTest::addColumn<FakeServer::Response>("reply");
    QTest::addColumn<Render>("call");
    QTest::addColumn<QString>("expected"); // the rendered result, or "error: " + message
}

inline void verifyReplyRow(Server &s)
{
    QFETCH(FakeServer::Response, reply);
    QFETCH(Render, call);
    QFETCH(QString, expected);

    s.select();
    s.server.clearRoutes();
    s.server.routePrefix(QStringLiteral("*"), QStringLiteral("/"), reply);
    s.server.clearRequests();
    const QString got = outcome(call);
    // A row ending in "*" compares only the beginning (decoder descriptions).
    if (expected.endsWith(u'*'))
        QVERIFY2(got.startsWith(expected.chopped(1)), qPrintable(got));
    else
        QCOMPARE(got, expected);
}

inline constexpr int kDefaultTimeoutMs = 60000;
inline constexpr int kUploadTimeoutMs = 120000;

} // namespace E1

Q_DECLARE_METATYPE(E1::Call)
Q_DECLARE_METATYPE(E1::Render)
Q_DECLARE_METATYPE(FakeServer::Response)
