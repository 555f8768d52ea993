#pragma once

#include "Core/AuthStore.h"
#include "FakeServer.h"
#include "ScreenTest.h"
#include "Platform/Appearance.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QString>
#include <QWidget>

// A fake server with the session pointed at it, for the per-account
// settings pages: answers are routed per test, and the bodies the pages
// sent are read back from the server's request log.
struct AccountSettingsFixture
{
    FakeServer server;

    bool start()
    {
        if (!server.listen())
            return false;
        AuthStore::shared().setServerURL(server.baseUrl());
        AuthStore::shared().save(QStringLiteral("t1"), QStringLiteral("r1"), QStringLiteral("tester"), false);
        return true;
    }

    static FakeServer::Response envelope(const QJsonObject &data)
    {
        return FakeServer::Response::json(QJsonObject{{"success", true}, {"data", data}});
    }
    static FakeServer::Response refused(const QString &message)
    {
        return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", message}});
    }

    // The JSON bodies of every request with this method and path, in order.
    QList<QJsonObject> bodies(const QString &method, const QString &path) const
    {
        QList<QJsonObject> out;
        for (const FakeServer::Request &r : server.requestsTo(method, path))
            out.append(r.json().toObject());
        return out;
    }
};

// The result alerts open over `page`, oldest first.
inline QList<QMessageBox *> openAlerts(const QWidget *page)
{
    QList<QMessageBox *> out;
    for (QMessageBox *box : page->findChildren<QMessageBox *>(QStringLiteral("resultAlert"))) {
        if (box->isVisible())
            out.append(box);
    }
    return out;
}

inline void closeAlerts(const QWidget *page)
{
    for (QMessageBox *box : openAlerts(page))
        box->done(0);
    QApplication::processEvents();
}

// Saves `page` as "<name>-light|dark[@2x].png" in the area's output folder.
inline QString captureThemed(QWidget *page, const QString &name, bool dark, QSize size)
{
    page->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
    const QString scale = page->devicePixelRatioF() > 1 ? QStringLiteral("@2x") : QString();
    return ScreenTest::capture(page, name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")) + scale, size);
}
