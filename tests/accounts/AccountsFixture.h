/*
 * A fake server for the seller-account endpoints that keeps accounts as JSON objects, which the
 * routes read and rewrite in place. start() binds the server, points the shared AuthStore at it
 * with a stored login, and installs the routes; fill() seeds the accounts. The GET route filters
 * and pages the list. The PUT routes merge a body into one account, reorder the list, or set the
 * AI flag. Tests read results through accounts, puts() and listRequests(), and each hook can
 * answer before its route does.
 */
#pragma once

#include "Core/AuthStore.h"
#include "FakeServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// A fake server that keeps a list of seller accounts: the paged list (with
// its filter by id), the per-account switches and numbers, the remark, the
// AI reply switch and the saved order. Tests change `accounts` directly and
// script failures and delays through the hooks.
struct AccountsFixture
{
    // Sets how the list answer carries total_pages: the real page count, a literal 0, or no field
    // at all.
    enum class PagesField { Count, Zero, Absent };

    FakeServer server;
    QList<QJsonObject> accounts;
    PagesField pagesField = PagesField::Count;
    // Answers instead of the list when set (a failure, a delay, ...).
    std::function<std::optional<FakeServer::Response>(const FakeServer::Request &)> listHook;
    // Answers a PUT below an account instead of storing it when set.
    std::function<std::optional<FakeServer::Response>(const FakeServer::Request &)> putHook;
    // Milliseconds the normal list answer is held back. An answer supplied by listHook is returned
    // without this delay.
    int listDelayMs = 0;

    // Builds account n with its id zero-padded to at least two digits. For example, n = 3 gives
    // "acc-03", offline because 3 % 3 is 0, with 3 replies today and 6 keywords. Every account
    // starts with pause 10, expire 300 and delay 0.
    static QJsonObject account(int n, const QString &remark = {})
    {
        return QJsonObject{{"id", QStringLiteral("acc-%1").arg(n, 2, 10, QLatin1Char('0'))},
                           {"remark", remark},
                           {"enabled", true},
                           {"online", n % 3 != 0},
                           {"today_reply_count", n},
                           {"keyword_count", 2 * n},
                           {"push_enabled", true},
                           {"pause_duration", 10},
                           {"message_expire_time", 300},
                           {"reply_delay_seconds", 0}};
    }

    // Replaces rather than appends, so after fill(3) the ids are exactly acc-01, acc-02 and
    // acc-03.
    void fill(int count)
    {
        accounts.clear();
        for (int i = 1; i <= count; ++i)
            accounts.append(account(i));
    }

    // Linear search on the exact id. A missing id returns -1, which both account PUT routes answer
    // with a refusal.
    int indexOf(const QString &id) const
    {
        for (int i = 0; i < accounts.size(); ++i) {
            if (accounts.at(i).value("id").toString() == id)
                return i;
        }
        return -1;
    }

    // Returns false if the server cannot listen, before any shared state is touched. On success
    // the shared AuthStore points at this server and holds a saved token, so the code under test
    // can call it.
    bool start()
    {
        if (!server.listen())
            return false;
        AuthStore::shared().setServerURL(server.baseUrl());
        AuthStore::shared().save(QStringLiteral("t1"), QStringLiteral("r1"), QStringLiteral("tester"), false);
        install();
        return true;
    }

    static FakeServer::Response ok() { return FakeServer::Response::json(QJsonObject{{"success", true}}); }
    // A refusal is carried in the body as success false plus a message, which may be empty.
    static FakeServer::Response refused(const QString &message)
    {
        return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", message}});
    }

    void install()
    {
        server.route("GET", "/api/v1/cookies/details/paginated", [this](const FakeServer::Request &r) {
            if (listHook) {
                // A hook that returns nullopt falls through to the normal list handling below.
                if (std::optional<FakeServer::Response> answer = listHook(r))
                    return *answer;
            }
            const QString keyword = r.queryValue("account_id");
            // A page or page_size that is missing, zero or negative is clamped to 1.
            const int page = qMax(1, r.queryValue("page").toInt());
            const int size = qMax(1, r.queryValue("page_size").toInt());
            QList<QJsonObject> hits;
            for (const QJsonObject &a : std::as_const(accounts)) {
                // The filter is a substring match on the id, so "acc-0" matches acc-01 to acc-09
                // and an empty keyword matches all.
                if (keyword.isEmpty() || a.value("id").toString().contains(keyword))
                    hits.append(a);
            }
            QJsonArray data;
            // Takes the slice [(page-1)·size, page·size). For example, 25 hits at page 2, size 10
            // give indices 10–19, and page 4 gives an empty array.
            for (int i = (page - 1) * size; i < hits.size() && i < page * size; ++i)
                data.append(hits.at(i));
            QJsonObject body{{"success", true}, {"data", data}, {"total", hits.size()}};
            if (pagesField == PagesField::Count)
                body.insert("total_pages", int((hits.size() + size - 1) / size));
            else if (pagesField == PagesField::Zero)
                body.insert("total_pages", 0);
            // total counts every filtered hit, not just the ones on this page.
            return FakeServer::Response::json(body).after(listDelayMs);
        });
        server.routePrefix("PUT", "/api/v1/cookies/", [this](const FakeServer::Request &r) {
            if (putHook) {
                if (std::optional<FakeServer::Response> answer = putHook(r))
                    return *answer;
            }
            // Splits the rest of the raw path into id and action, e.g. "acc-01/remark". The id is
            // percent-decoded before lookup, and anything but exactly two segments is refused.
            const QStringList seg = r.rawPath.mid(QStringLiteral("/api/v1/cookies/").size()).split(u'/');
            const int index = indexOf(QUrl::fromPercentEncoding(seg.value(0).toUtf8()));
            if (seg.size() != 2 || index < 0)
                return refused(QStringLiteral("账号不存在"));
            const QJsonObject body = r.json().toObject();
            QJsonObject a = accounts.at(index);
            // Every body field is copied onto the account unchanged, whatever the action segment
            // says.
            for (auto it = body.begin(); it != body.end(); ++it)
                a.insert(it.key(), it.value());
            // Card-only switches the three delivery orders off, as the server does.
            if (body.value("only_send_card").toBool()) {
                a.insert("auto_confirm", false);
                a.insert("confirm_before_send", false);
                a.insert("send_before_confirm", false);
            }
            // QJsonObject is held by value, so the edited copy must be written back into the list.
            accounts[index] = a;
            return ok();
        });
        server.route("PUT", "/api/v1/cookies/sort-order", [this](const FakeServer::Request &r) {
            if (putHook) {
                if (std::optional<FakeServer::Response> answer = putHook(r))
                    return *answer;
            }
            QList<QJsonObject> sorted;
            // Listed ids come first in the given order, and unknown ids are skipped.
            for (const QJsonValue &v : r.json().toObject().value("ids").toArray()) {
                const int i = indexOf(v.toString());
                if (i >= 0)
                    sorted.append(accounts.at(i));
            }
            // Accounts that were not listed follow in their old relative order. contains compares
            // whole objects, not ids.
            for (const QJsonObject &a : std::as_const(accounts)) {
                if (!sorted.contains(a))
                    sorted.append(a);
            }
            accounts = sorted;
            return ok();
        });
        server.routePrefix("PUT", "/api/v1/ai-reply-settings/", [this](const FakeServer::Request &r) {
            if (putHook) {
                if (std::optional<FakeServer::Response> answer = putHook(r))
                    return *answer;
            }
            const int index = indexOf(r.path.mid(QStringLiteral("/api/v1/ai-reply-settings/").size()));
            if (index < 0)
                return refused(QStringLiteral("账号不存在"));
            QJsonObject a = accounts.at(index);
            // Only ai_enabled is taken from the body; other fields are ignored.
            a.insert("ai_enabled", r.json().toObject().value("ai_enabled"));
            accounts[index] = a;
            return ok();
        });
    }

    // The PUT requests in arrival order, as "path body".
    QStringList puts() const
    {
        QStringList out;
        // Reads the server's request log rather than the accounts, so hooked and refused PUTs are
        // included until clearRequests.
        for (const FakeServer::Request &r : server.requests()) {
            if (r.method == QLatin1String("PUT"))
                out.append(r.rawPath + u' ' + QString::fromUtf8(r.body));
        }
        return out;
    }

    int listRequests() const { return int(server.requestsTo("GET", "/api/v1/cookies/details/paginated").size()); }
};
