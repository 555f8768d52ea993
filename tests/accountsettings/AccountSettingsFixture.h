#pragma once

#include "Core/AuthStore.h"
#include "FakeServer.h"
#include "PageTestUtil.h"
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
        return requestBodies(server, method, path);
    }
};
