#pragma once

#include "FakeCardKeySystem.h"
#include "FakeServer.h"
#include "TestUtil.h"

#include "Core/APIClient.h"
#include "Core/AuthStore.h"
#include "Core/CardKeys/CardKeyAPI.h"
#include "Core/CardKeys/CardKeyConfig.h"
#include "Core/DiskCache.h"
#include "Core/ListLoad.h"
#include "Core/ToastCenter.h"

#include <QJsonObject>

#include <chrono>

// The seller server and the card-key system of the list tests, on two
// loopback ports for the whole test class: the session points at the first
// and the card-key configuration at the second for each test. The gentle
// retry of a failed list waits longer than any test, so that only an answer
// of the same client (or a test that shortens it) brings a list back.
struct ListsServers
{
    FakeServer seller;
    FakeCardKeySystem cardKeySystem;

    bool listen()
    {
        ListLoad::setRetryWaits(std::chrono::minutes(10), std::chrono::minutes(10));
        return seller.listen() && cardKeySystem.listen();
    }
    static void endAll() { ListLoad::setRetryWaits(ListLoad::kRetryFirst, ListLoad::kRetryLast); }

    void beginTest()
    {
        AuthStore::shared().setServerURL(seller.baseUrl());
        AuthStore::shared().save(QStringLiteral("t1"), QStringLiteral("r1"), QStringLiteral("tester"), false);
        DiskCache::flush();
        CardKeyConfig::store(cardKeySystem.domain(), cardKeySystem.key());
        DiskCache::flush();
        ToastCenter::shared().setHideDelayMs(60000);
    }
    static void endTest()
    {
        DiskCache::flush();
        CardKeyConfig::clear();
        DiskCache::flush();
        ToastCenter::shared().setHideDelayMs(ToastCenter::kHideDelayMs);
    }

    // A request of another screen on the same client gets an answer.
    void answerAnotherRequest(bool cardKeys)
    {
        if (cardKeys) {
            cardKeySystem.routeExternal(QStringLiteral("GET"), QStringLiteral("/products"),
                                        FakeServer::Response::json(QJsonObject{{QStringLiteral("success"), true}}));
            QCoro::Task<CardKeyOptions> request = CardKeyAPI::options();
            awaitTask(std::move(request));
        } else {
            seller.route(QStringLiteral("GET"), QStringLiteral("/api/v1/ping"),
                         FakeServer::Response::json(QJsonObject{{QStringLiteral("ok"), true}}));
            QCoro::Task<QByteArray> request = APIClient::shared().send(HTTPMethod::GET, QStringLiteral("/api/v1/ping"));
            awaitTask(std::move(request));
        }
    }
};
