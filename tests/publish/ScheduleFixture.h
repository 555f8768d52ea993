/*
 * Adds the scheduled-publish answers to the publishing fixture. It builds rule and log objects in
 * the shape the server sends them, wraps them in list envelopes under data.list, and makes plain
 * success or refusal envelopes. Tests build rules with rule() and route them with routeRules. The
 * other overload routes a ready answer, such as an error. ruleLoads counts rule-list loads, and
 * ruleAddress gives the path of one rule. Because it inherits PublishFixture, start() must run
 * before any route is useful.
 */
#pragma once

#include "PublishFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

// The scheduled-publish routes of the fake server on top of the publishing
// fixture: the rule list, its save, delete and run, and the generation log,
// each replaceable per test.
struct ScheduleFixture : PublishFixture
{
    // The rule-list path. ruleAddress appends an id to it, so rule 7 lives at kRules + "/7".
    static inline const QString kRules = QStringLiteral("/api/v1/custom-scheduled-publish/rules");
    static inline const QString kLogs = QStringLiteral("/api/v1/custom-scheduled-publish/generation-logs");

    // A rule as the server sends it; `extra` overrides or adds keys.
    static QJsonObject rule(qint64 id, const QString &name, QJsonObject extra = {})
    {
        // Defaults for every key a rule carries: account "shop", material 3, an hourly interval,
        // enabled and idle.
        QJsonObject r{{"id", id},
                      {"name", name},
                      {"account_ids", QJsonArray{QStringLiteral("shop")}},
                      {"material_ids", QJsonArray{3}},
                      {"interval_seconds", 3600},
                      {"material_interval_seconds", 300},
                      {"publish_limit", 1},
                      {"published_count", 0},
                      {"enabled", true},
                      {"run_status", QStringLiteral("idle")},
                      {"daily_count", 10},
                      {"daily_done", 0}};
        // Each key of extra replaces the default of the same name or adds a new key, so rule(1, n,
        // {{"enabled", false}}) differs from the default only there.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            r.insert(it.key(), it.value());
        return r;
    }

    // Wraps rules as {success: true, data: {list: [...]}}. An empty input gives an empty list, not
    // a missing one.
    static FakeServer::Response ruleList(const QList<QJsonObject> &rules)
    {
        QJsonArray list;
        for (const QJsonObject &r : rules)
            list.append(r);
        return FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"list", list}}}});
    }

    void routeRules(const QList<QJsonObject> &rules) { server.route("GET", kRules, ruleList(rules)); }
    // For answers that are not a plain list, such as a refusal or an error status.
    void routeRules(const FakeServer::Response &answer) { server.route("GET", kRules, answer); }

    QString ruleAddress(qint64 id) const { return kRules + QLatin1Char('/') + QString::number(id); }

    // Each load or reload of the rule list adds one recorded GET.
    int ruleLoads() const { return int(server.requestsTo("GET", kRules).size()); }

    static FakeServer::Response accepted(const QString &message = {})
    {
        QJsonObject o{{"success", true}};
        // The message key is present only when a message is given, so accepted() sends just
        // success: true.
        if (!message.isEmpty())
            o.insert("message", message);
        return FakeServer::Response::json(o);
    }
    static FakeServer::Response refused(const QString &message)
    {
        return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", message}});
    }

    static QJsonObject logEntry(qint64 id, const QString &type, const QString &status, QJsonObject extra = {})
    {
        // Unlike rule(), the given fields are written after extra, so they win over keys of the
        // same name in extra.
        extra.insert("id", id);
        extra.insert("generation_type", type);
        extra.insert("status", status);
        return extra;
    }
    static FakeServer::Response logList(const QList<QJsonObject> &logs)
    {
        QJsonArray list;
        for (const QJsonObject &l : logs)
            list.append(l);
        return FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"list", list}}}});
    }
};
