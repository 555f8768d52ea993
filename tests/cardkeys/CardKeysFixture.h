#pragma once

#include "Core/AuthStore.h"
#include "Core/CardKeys/CardKeyConfig.h"
#include "Core/DiskCache.h"
#include "FakeCardKeySystem.h"
#include "FakeServer.h"
#include "Platform/Appearance.h"
#include "ScreenTest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QString>
#include <QWidget>

// The seller server and the card-key system on two loopback ports, the
// session pointed at the first and the card-key configuration at the
// second (unless a test wants it unconfigured).
struct CardKeysFixture
{
    FakeServer seller;
    FakeCardKeySystem cardKeys;

    bool start(bool configure = true)
    {
        if (!seller.listen() || !cardKeys.listen())
            return false;
        AuthStore::shared().setServerURL(seller.baseUrl());
        AuthStore::shared().save(QStringLiteral("t1"), QStringLiteral("r1"), QStringLiteral("tester"), false);
        DiskCache::flush();
        CardKeyConfig::clear();
        DiskCache::flush();
        if (configure)
            CardKeyConfig::store(cardKeys.domain(), cardKeys.key());
        return true;
    }

    ~CardKeysFixture()
    {
        DiskCache::flush();
        CardKeyConfig::clear();
        DiskCache::flush();
    }

    // Keys "K-001" … with the given status, as one list page.
    static QJsonArray keys(int first, int count, const QString &status = QStringLiteral("unredeemed"))
    {
        QJsonArray out;
        for (int i = first; i < first + count; ++i)
            out.append(FakeCardKeySystem::card(QStringLiteral("K-%1").arg(i, 3, 10, QLatin1Char('0')), status));
        return out;
    }

    QList<FakeServer::Request> listRequests() const
    {
        return cardKeys.externalRequests(QStringLiteral("GET"), QStringLiteral("/cards/list"));
    }
};

// Saves `page` as "<name>-light|dark.png" in the area's output folder, and
// drawn at scale 2 as "<name>-light|dark@2x.png" (a screen already at scale 2
// gives that one alone). Empty when a picture could not be saved.
inline QString captureCardKeysThemed(QWidget *page, const QString &name, bool dark, QSize size)
{
    page->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
    const QString stem = name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
    if (page->devicePixelRatioF() > 1)
        return ScreenTest::capture(page, stem + QStringLiteral("@2x"), size);
    const QString path = ScreenTest::capture(page, stem, size);
    if (path.isEmpty() || ScreenTest::captureAt(page, stem + QStringLiteral("@2x"), 2).isEmpty())
        return {};
    return path;
}
