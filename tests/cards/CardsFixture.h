#pragma once

#include "Core/AuthStore.h"
#include "FakeServer.h"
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
