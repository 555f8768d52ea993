#pragma once

#include "FakeServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// A stand-in for the external card-key system: a FakeServer on a port of its
// own that answers "/api/external/…" only with the right bearer key (a wrong
// or missing key gets 401). Tests script its answers per route like any
// FakeServer; installDemoData() gives it a small working data set (every
// status, two keys online, a form with a choice, a bundle product, two
// channels and the codes of the demo orders) for `velmora-fakeserver --demo`.
class FakeCardKeySystem : public FakeServer
{
public:
    static inline const QString kDemoKey = QStringLiteral("demo-cardkey-secret");

    explicit FakeCardKeySystem(QObject *parent = nullptr);

    // The key requests must carry ("Authorization: Bearer <key>").
    QString key() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }
    // The domain to configure: the base address.
    QString domain() const { return baseUrl(); }

    // A route below "/api/external" ("/cards/list", ...), behind the key check.
    void routeExternal(const QString &method, const QString &path, Handler handler);
    void routeExternal(const QString &method, const QString &path, const Response &fixed);
    // Requests that reached a route below "/api/external" with that path.
    QList<Request> externalRequests(const QString &method, const QString &path) const;

    // Answer helpers.
    static QJsonObject card(const QString &code, const QString &status, QJsonObject extra = {});
    static Response page(const QJsonArray &items, qint64 total, const QJsonObject &stats = {});

    // The demo data set, with its own state. Its update route answers every
    // action of the detail ("renew", "permanent", "freeze", "unfreeze",
    // "delete", "note", "channel", "product", "extra_product", "variables"),
    // its connections move on every poll, and a kick drops the key's VPN.
    void installDemoData();
    // The demo data set, with the client's card-key settings (domain and
    // communication key) pointed at this system.
    void installDemoAndConnect();

    // Actions the demo's update route refuses as an older system would:
    // HTTP 400 with "unsupported action: <action>".
    void setUnsupported(const QStringList &actions) { m_unsupported = actions; }
    const QStringList &unsupported() const { return m_unsupported; }

private:
    QString m_key = QStringLiteral("ck-test-key");
    QStringList m_unsupported;
};
