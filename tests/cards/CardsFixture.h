#pragma once

#include "Core/AuthStore.h"
#include "FakeServer.h"
#include "PageTestUtil.h"
#include "ScreenTest.h"
#include "Platform/Appearance.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QString>
#include <QWidget>

// A fake server with the session pointed at it, for the delivery-card
// screens: answers are routed per test and the bodies sent are read back from
// the server's request log.
struct CardsFixture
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

    static QJsonObject card(qint64 id, const QString &name, const QString &type, QJsonObject extra = {})
    {
        extra.insert("id", id);
        extra.insert("name", name);
        extra.insert("type", type);
        if (!extra.contains("enabled"))
            extra.insert("enabled", true);
        return extra;
    }

    // One page of the card list.
    static FakeServer::Response page(const QJsonArray &cards, int totalPages = 1)
    {
        return FakeServer::Response::json(QJsonObject{{"list", cards}, {"total_pages", totalPages}});
    }
    static FakeServer::Response ok()
    {
        return FakeServer::Response::json(QJsonObject{{"success", true}});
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
