#pragma once

#include "FakeCardKeySystem.h"
#include "FakeServer.h"
#include "ListKinds.h"
#include "ListServe.h"
#include "ListsServers.h"

#include "Core/ChatStore.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTest>
#include <QWidget>

#include <memory>

// What the tests of the paged lists stand on: the two fake servers for the
// whole test class, a chat store and a fresh list answer for each test, every
// kind of list by name, and opening, routing and asking a list.
class ListTestBench : public QObject
{
protected:
    ListsServers servers;
    FakeServer &seller = servers.seller;
    FakeCardKeySystem &cardKeySystem = servers.cardKeySystem;
    std::unique_ptr<ChatStore> chat;
    ListServe serve;

    enum class Kind {
        Orders,
        Items,
        CardKeys,
        Cards,
        Materials,
        MaterialPicker,
        PublishLogs,
        Agents,
        AgentsPage,
        RiskLogs,
        Accounts,
        LinkedItems
    };

    ListKinds::ListKind kind(Kind k)
    {
        switch (k) {
        case Kind::Orders: return ListKinds::ordersKind(chat.get());
        case Kind::Items: return ListKinds::itemsKind();
        case Kind::CardKeys: return ListKinds::cardKeysKind();
        case Kind::Cards: return ListKinds::cardsKind();
        case Kind::Materials: return ListKinds::materialsKind();
        case Kind::MaterialPicker: return ListKinds::materialPickerKind();
        case Kind::PublishLogs: return ListKinds::publishLogsKind();
        case Kind::Agents: return ListKinds::agentsKind();
        case Kind::AgentsPage: return ListKinds::agentsPageKind();
        case Kind::RiskLogs: return ListKinds::riskLogsKind();
        case Kind::Accounts: return ListKinds::accountsKind();
        case Kind::LinkedItems: return ListKinds::linkedItemsKind();
        }
        return {};
    }

    // The kinds as rows of a table ("kind"): every list searched by text,
    // with `unsearched` also those filtered otherwise (发布记录, 风控日志),
    // with `linkedItems` the item search of 管理关联商品, with `agents` the AI
    // agents' two lists.
    static void kindRows(bool unsearched, bool linkedItems, bool agents)
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("订单") << int(Kind::Orders);
        QTest::newRow("商品") << int(Kind::Items);
        QTest::newRow("卡密") << int(Kind::CardKeys);
        QTest::newRow("发货卡片") << int(Kind::Cards);
        QTest::newRow("素材库") << int(Kind::Materials);
        QTest::newRow("素材选择") << int(Kind::MaterialPicker);
        if (unsearched) {
            QTest::newRow("发布记录") << int(Kind::PublishLogs);
            QTest::newRow("风控日志") << int(Kind::RiskLogs);
        }
        QTest::newRow("账号") << int(Kind::Accounts);
        if (linkedItems)
            QTest::newRow("关联商品") << int(Kind::LinkedItems);
        if (agents) {
            QTest::newRow("AI 智能体") << int(Kind::Agents);
            QTest::newRow("AI 智能体窄页") << int(Kind::AgentsPage);
        }
    }

    // A fresh test: the session and card-key configuration on the servers,
    // no route and no request left from the one before.
    void beginListTest()
    {
        servers.beginTest();
        chat = std::make_unique<ChatStore>();
        serve = ListServe();
        seller.clearRoutes();
        seller.clearRequests();
        cardKeySystem.clearRequests();
    }
    void endListTest()
    {
        chat.reset();
        ListsServers::endTest();
    }

    QList<FakeServer::Request> listRequests(const ListKinds::ListKind &k)
    {
        return k.cardKeys ? cardKeySystem.externalRequests(QStringLiteral("GET"), k.path)
                          : seller.requestsTo(QStringLiteral("GET"), k.path);
    }

    // Routes the list to `handler`, by default to `serve`'s pages, and the
    // requests its screen sends beside it.
    void route(const ListKinds::ListKind &k, FakeServer::Handler handler = {})
    {
        if (!handler)
            handler = serve.handler(k.searchKey, k.pageSize, k.answer);
        if (k.cardKeys)
            cardKeySystem.routeExternal(QStringLiteral("GET"), k.path, handler);
        else
            seller.route(QStringLiteral("GET"), k.path, handler);
        if (k.besides)
            k.besides(seller, serve);
    }

    // The screen, shown, with its first page in (its list routed already).
    static std::unique_ptr<QWidget> openScreen(const ListKinds::ListKind &k)
    {
        std::unique_ptr<QWidget> screen(k.make());
        screen->resize(900, 640);
        screen->show();
        const bool landed =
            QTest::qWaitFor([&] { return !k.names(screen.get()).isEmpty() && !k.loading(screen.get()); });
        if (!landed)
            qWarning("the first page did not land");
        return screen;
    }

    // Makes the screen ask for `query`.
    static void ask(const ListKinds::ListKind &k, QWidget *screen, const QString &query)
    {
        if (k.ask)
            k.ask(screen, query);
        else
            ListKinds::submitSearch(screen, query);
    }
};
