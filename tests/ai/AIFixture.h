/*
 * Shared helpers for the AI screen tests. AIFixture starts a FakeServer and points the shared
 * AuthStore at it with a saved session. It also offers canned JSON replies, record builders and
 * readers of the logged request bodies. A test calls start() before showing any screen, then adds
 * or replaces routes per path. The free functions type any Unicode text into a widget, find and
 * close the visible message boxes of a page's window, and capture a page in the light or dark
 * palette.
 */
#pragma once

#include "Core/AuthStore.h"
#include "FakeServer.h"
#include "ScreenTest.h"
#include "Platform/Appearance.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMessageBox>
#include <QString>
#include <QWidget>

// A fake server with the session pointed at it, for the AI screens: answers
// are routed per test, and the bodies sent are read back from the log.
struct AIFixture
{
    FakeServer server;

    // Returns false when the server cannot listen, before AuthStore is touched; tests wrap it in
    // QVERIFY so a failed start stops the slot before any screen sends a request.
    bool start()
    {
        if (!server.listen())
            return false;
        AuthStore::shared().setServerURL(server.baseUrl());
        // Stores a session with fixed test values, so screens that need one find it already saved.
        AuthStore::shared().save(QStringLiteral("t1"), QStringLiteral("r1"), QStringLiteral("tester"), false);
        return true;
    }

    // Copies extra first and then inserts success, so a success key in extra is overwritten with
    // true. Example: ok({{"data", []}}) gives {"data": [], "success": true}.
    static FakeServer::Response ok(const QJsonObject &extra = {})
    {
        QJsonObject o = extra;
        o.insert(QStringLiteral("success"), true);
        return FakeServer::Response::json(o);
    }
    // The refusal shape: success false plus the message, sent through Response::json just as ok()
    // is.
    static FakeServer::Response refused(const QString &message)
    {
        return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", message}});
    }

    // Collects the JSON body of each logged request with this method and path, in the order
    // requestsTo gives them. A body that is not an object becomes an empty object through
    // toObject(). No match gives an empty list, so value(0) on the result yields an empty object.
    QList<QJsonObject> bodies(const QString &method, const QString &path) const
    {
        QList<QJsonObject> out;
        for (const FakeServer::Request &r : server.requestsTo(method, path))
            out.append(r.json().toObject());
        return out;
    }
    int count(const QString &method, const QString &path) const
    {
        return int(server.requestsTo(method, path).size());
    }

    // Eight default fields; each key in extra replaces or adds one. For example, {{"enabled",
    // false}} turns the channel off and keeps the other seven.
    static QJsonObject channel(qint64 id, const QString &name, const QJsonObject &extra = {})
    {
        QJsonObject c{{"id", id},
                      {"name", name},
                      {"provider_type", "openai_compatible"},
                      {"base_url", "https://dashscope.aliyuncs.com/compatible-mode/v1"},
                      {"api_key", "sk-test"},
                      {"default_model_name", "qwen-plus"},
                      {"enabled", true},
                      {"account_count", 1}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            c.insert(it.key(), it.value());
        return c;
    }
    // Wraps the channels under data in an ok() reply and sets it as the answer to the channel list
    // GET.
    void routeChannels(const QJsonArray &channels)
    {
        server.route("GET", "/api/v1/ai-channels", ok({{"data", channels}}));
    }

    // Active and priority 100 unless extra overrides them, merged the same way as in channel().
    static QJsonObject agent(qint64 id, const QString &name, const QJsonObject &extra = {})
    {
        QJsonObject a{{"id", id}, {"name", name}, {"priority", 100}, {"is_active", true}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            a.insert(it.key(), it.value());
        return a;
    }
};

// Types `text` into a widget as key presses (QTest's key clicks take ASCII only).
inline void aiType(QWidget *widget, const QString &text)
{
    // Each character goes out as a press and a release with Key_unknown and the character as event
    // text, so a widget that inserts the event text receives it whatever its script.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// The result alerts open over `page`, oldest first.
inline QList<QMessageBox *> aiOpenAlerts(const QWidget *page)
{
    QList<QMessageBox *> out;
    // Searches every QMessageBox under the top-level window of page, not only page's own children,
    // and keeps only the visible ones.
    for (QMessageBox *box : page->window()->findChildren<QMessageBox *>()) {
        if (box->isVisible())
            out.append(box);
    }
    return out;
}

inline void aiCloseAlerts(const QWidget *page)
{
    // done(0) ends each box with result 0; the event pass afterwards lets the closes take effect
    // before the caller goes on.
    for (QMessageBox *box : aiOpenAlerts(page))
        box->done(0);
    QApplication::processEvents();
}

// Saves `page` as "<name>-light|dark[@2x].png" in the area's output folder.
inline QString aiCapture(QWidget *page, const QString &name, bool dark, QSize size)
{
    // Trace: with dark true, a device pixel ratio of 2.0 and name x, the capture is named
    // x-dark@2x. A ratio of exactly 1 adds no suffix.
    page->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
    const QString scale = page->devicePixelRatioF() > 1 ? QStringLiteral("@2x") : QString();
    return ScreenTest::capture(page, name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")) + scale, size);
}
