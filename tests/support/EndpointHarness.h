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
#include <QPointer>
#include <QTest>

#include <QCoroTask>

#include <functional>
#include <memory>

// Shared pieces of endpoint tests: a fake server the session points at,
// the time-out each request was given by the client, and tables of calls and
// outcomes.
namespace EndpointHarness {

// A call whose result does not matter (request tables).
using Call = std::function<QCoro::Task<void>()>;
// A call whose result is rendered as a short text (reply tables).
using Render = std::function<QCoro::Task<QString>()>;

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

// Every transfer time-out (ms) the client's network managers gave a request,
// in order; read from the finished replies, so it is what Qt really used.
class TimeoutProbe
{
public:
    TimeoutProbe()
    {
        const auto managers = APIClient::shared().findChildren<QNetworkAccessManager *>();
        for (QNetworkAccessManager *nam : managers) {
            m_connections.append(QObject::connect(nam, &QNetworkAccessManager::finished, nam,
                                                  [this](QNetworkReply *reply) {
                                                      m_timeouts.append(reply->request().transferTimeout());
                                                      m_auth.append(reply->request().hasRawHeader("Authorization"));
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

    const QList<int> &timeouts() const { return m_timeouts; }
    const QList<bool> &authorization() const { return m_auth; }
    void clear()
    {
        m_timeouts.clear();
        m_auth.clear();
    }

private:
    QList<QMetaObject::Connection> m_connections;
    QList<int> m_timeouts;
    QList<bool> m_auth;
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

// Runs a call to its end; an APIError becomes "error: <message>" (with
// " [cancelled]" when it is marked so).
inline QString outcome(const Render &render, int timeoutMs = 10000)
{
    try {
        return awaitTask(render(), timeoutMs);
    } catch (const APIError &e) {
        return QStringLiteral("error: ") + e.message + (e.cancelled ? QStringLiteral(" [cancelled]") : QString());
    }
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

} // namespace EndpointHarness

Q_DECLARE_METATYPE(EndpointHarness::Call)
Q_DECLARE_METATYPE(EndpointHarness::Render)
