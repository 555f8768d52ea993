#pragma once

#include "Core/AuthStore.h"
#include "FakeServer.h"
#include "ScreenTest.h"
#include "TestUtil.h"
#include "Platform/Appearance.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/FormMenuItem.h"
#include "UI/Form/FormSelect.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// A fake server with the session pointed at it, for the publishing view
// models and screens: accounts, capability per account, the material
// library and the publish endpoint, each replaceable per test.
struct PublishFixture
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

    static QJsonObject account(const QString &id, bool enabled, const QString &remark = {})
    {
        return QJsonObject{{"id", id}, {"enabled", enabled}, {"remark", remark}};
    }

    void routeAccounts(const QJsonArray &accounts)
    {
        server.route("GET", "/api/v1/cookies/details/paginated",
                     FakeServer::Response::json(QJsonObject{{"data", accounts}, {"total", accounts.size()}}));
    }

    // The account list refused with a markup detail (503), or a server that
    // has no accounts at all.
    void routeAccountsRefusedOrNone(bool refused)
    {
        if (refused)
            server.route("GET", "/api/v1/cookies/details/paginated",
                         FakeServer::Response::json(QJsonObject{{"detail", "<b>服务维护</b>"}}, 503));
        else
            routeAccounts(QJsonArray());
    }

    static FakeServer::Response capability(bool shop)
    {
        return FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"is_fish_shop", shop}}}});
    }

    void routeCapability(const QString &account, const FakeServer::Response &answer)
    {
        server.route("GET", QStringLiteral("/api/v1/product-publish/accounts/%1/capability").arg(account), answer);
    }

    // Accounts "shop" (a shop account) and "plain" (an ordinary one), both on.
    void routeShopAndPlain()
    {
        routeAccounts(QJsonArray{account(QStringLiteral("shop"), true, QStringLiteral("旗舰店")),
                                 account(QStringLiteral("plain"), true)});
        routeCapability(QStringLiteral("shop"), capability(true));
        routeCapability(QStringLiteral("plain"), capability(false));
    }

    static QJsonObject material(qint64 id, const QString &title, QJsonObject extra = {})
    {
        extra.insert("id", id);
        extra.insert("title", title);
        if (!extra.contains("price"))
            extra.insert("price", 12);
        if (!extra.contains("quantity"))
            extra.insert("quantity", 5);
        return extra;
    }

    // The material library as pages of `pageSize` (the picker asks for 20).
    void routeMaterials(const QList<QJsonObject> &all, int pageSize = 20)
    {
        server.route("GET", "/api/v1/product-publish/materials", [all, pageSize](const FakeServer::Request &r) {
            const QString title = r.queryValue(QStringLiteral("title"));
            QList<QJsonObject> rows;
            for (const QJsonObject &m : all) {
                if (title.isEmpty() || m.value("title").toString().contains(title))
                    rows.append(m);
            }
            const int page = r.queryValue(QStringLiteral("page")).toInt();
            QJsonArray list;
            for (int i = (page - 1) * pageSize; i < page * pageSize && i < rows.size(); ++i)
                list.append(rows.at(i));
            const int pages = std::max<int>(1, int((rows.size() + pageSize - 1) / pageSize));
            return FakeServer::Response::json(
                QJsonObject{{"success", true}, {"data", QJsonObject{{"list", list}, {"total_pages", pages}}}});
        });
    }

    void routePublish(const FakeServer::Response &answer)
    {
        server.route("POST", "/api/v1/product-publish/publish/single", answer);
    }

    static FakeServer::Response published(const QString &message = QStringLiteral("商品发布成功"),
                                          const QString &url = QStringLiteral("https://www.goofish.com/item?id=1"))
    {
        return FakeServer::Response::json(
            QJsonObject{{"success", true}, {"message", message}, {"data", QJsonObject{{"item_url", url}}}});
    }

    // The bodies the publish endpoint received, in order.
    QList<QJsonObject> publishBodies() const
    {
        QList<QJsonObject> out;
        for (const FakeServer::Request &r : server.requestsTo("POST", "/api/v1/product-publish/publish/single"))
            out.append(r.json().toObject());
        return out;
    }

    int capabilityRequests(const QString &account) const
    {
        return int(server.requestsTo("GET", QStringLiteral("/api/v1/product-publish/accounts/%1/capability").arg(account))
                       .size());
    }
};

// Saves a grab of the page in the light or dark palette ("-light"/"-dark",
// "@2x" at a scale of 2).
inline QString capturePublish(QWidget *page, const QString &name, bool dark, QSize size)
{
    page->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
    const QString scale = page->devicePixelRatioF() > 1 ? QStringLiteral("@2x") : QString();
    return ScreenTest::capture(page, name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")) + scale, size);
}

// Picks an option of a drop-down as a click on its menu entry does.
inline void pickOption(FormSelect *select, int index)
{
    select->menu()->setOpen(true);
    const QList<FormMenuItem> items = select->menu()->items();
    if (index < items.size() && items.at(index).run)
        items.at(index).run();
    select->menu()->setOpen(false);
}
