/*
 * Stands up a fake HTTP server for the management-page tests and answers the card, agent and
 * material routes from three in-memory lists the test owns. start() must succeed first, since it
 * points the shared AuthStore at the server and stores a session. The serve* methods then register
 * handlers that read and change cards, agents and materials live, so edits a test makes between
 * requests show up in the next answer. Static builders fill default record fields, pageOf and
 * pagesOf slice results the way the list routes page them, and ok, refused, requests and bodies
 * give tests canned replies and a view of what the page sent.
 */
#pragma once

#include "Core/AuthStore.h"
#include "FakeServer.h"
#include "PageTestUtil.h"
#include "ScreenTest.h"

#include "UI/Form/FormInput.h"
#include "UI/Form/FormTextArea.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>

#include <functional>

// A fake server with the session pointed at it, for the management pages:
// cards, agents and materials answered from lists the test holds, paged as
// the server pages them (20 a page unless asked otherwise).
struct ManageFixture
{
    // The route lambdas below capture this, so the fixture must outlive every request they answer.
    FakeServer server;
    // Live record lists: the handlers filter, page and edit these directly, and the list routes
    // return them in their current order.
    QList<QJsonObject> cards;
    QList<QJsonObject> agents;
    QList<QJsonObject> materials;

    // Returns false if the server cannot listen, leaving AuthStore untouched; otherwise it points
    // the shared session at the server and saves fixed test values, so pages built afterwards talk
    // to this server.
    bool start()
    {
        if (!server.listen())
            return false;
        AuthStore::shared().setServerURL(server.baseUrl());
        AuthStore::shared().save(QStringLiteral("t1"), QStringLiteral("r1"), QStringLiteral("tester"), false);
        return true;
    }

    // Fields from extra are kept, except id, name and type, which the arguments always overwrite;
    // enabled defaults to true only when extra leaves it out.
    static QJsonObject card(qint64 id, const QString &name, const QString &type = QStringLiteral("text"),
                            QJsonObject extra = {})
    {
        extra.insert("id", id);
        extra.insert("name", name);
        extra.insert("type", type);
        if (!extra.contains("enabled"))
            extra.insert("enabled", true);
        return extra;
    }
    static QJsonObject agent(qint64 id, const QString &name, QJsonObject extra = {})
    {
        extra.insert("id", id);
        extra.insert("name", name);
        return extra;
    }
    // Defaults fill only missing keys: price is 10 + id (id 3 gives 13), category 2 matches the
    // first category that serveLists serves, and quantity is 3.
    static QJsonObject material(qint64 id, const QString &title, QJsonObject extra = {})
    {
        extra.insert("id", id);
        extra.insert("title", title);
        if (!extra.contains("price"))
            extra.insert("price", 10 + id);
        if (!extra.contains("material_category_id"))
            extra.insert("material_category_id", 2);
        if (!extra.contains("description"))
            extra.insert("description", QStringLiteral("九成新，无划痕"));
        if (!extra.contains("quantity"))
            extra.insert("quantity", 3);
        return extra;
    }

    // Returns the 1-based page of rows: page 2 at size 20 over 25 rows takes indices 20 to 24. A
    // page past the end gives an empty array, and page 0 or below starts at a negative index, so
    // the i >= 0 test ends the loop at once.
    static QJsonArray pageOf(const QList<QJsonObject> &rows, int page, int size)
    {
        QJsonArray list;
        for (int i = (page - 1) * size; i >= 0 && i < rows.size() && i < page * size; ++i)
            list.append(rows.at(i));
        return list;
    }
    // Rounds up and never reports fewer than one page: 41 rows at size 20 gives (41 + 19) / 20 =
    // 3, and an empty list gives 1.
    static int pagesOf(const QList<QJsonObject> &rows, int size)
    {
        return std::max(1, int((rows.size() + size - 1) / size));
    }

    // The three lists, answered from the fixture's records (a search on
    // the name or title narrows them).
    void serveLists()
    {
        // Search and type both filter when present, and a card must match both. A missing page or
        // page_size reads as 0 through toInt and is raised to 1, so a request without page_size
        // gets one card per page.
        server.route("GET", "/api/v1/cards", [this](const FakeServer::Request &r) {
            const int page = std::max(1, r.queryValue("page").toInt());
            const int size = std::max(1, r.queryValue("page_size").toInt());
            const QString search = r.queryValue("search");
            const QString type = r.queryValue("type");
            QList<QJsonObject> hits;
            for (const QJsonObject &c : std::as_const(cards)) {
                if (!search.isEmpty() && !c.value("name").toString().contains(search))
                    continue;
                if (!type.isEmpty() && c.value("type").toString() != type)
                    continue;
                hits.append(c);
            }
            return FakeServer::Response::json(
                QJsonObject{{"list", pageOf(hits, page, size)}, {"total_pages", pagesOf(hits, size)}});
        });
        // Agents come back unpaged under items; an empty keyword returns every agent.
        server.route("GET", "/api/v1/ai-knowledge-bases", [this](const FakeServer::Request &r) {
            const QString keyword = r.queryValue("keyword");
            QJsonArray items;
            for (const QJsonObject &a : std::as_const(agents)) {
                if (keyword.isEmpty() || a.value("name").toString().contains(keyword))
                    items.append(a);
            }
            return FakeServer::Response::json(QJsonObject{{"items", items}});
        });
        // Paged the same way as cards, but wrapped in success/data and filtered only by a title
        // substring.
        server.route("GET", "/api/v1/product-publish/materials", [this](const FakeServer::Request &r) {
            const int page = std::max(1, r.queryValue("page").toInt());
            const int size = std::max(1, r.queryValue("page_size").toInt());
            const QString title = r.queryValue("title");
            QList<QJsonObject> hits;
            for (const QJsonObject &m : std::as_const(materials)) {
                if (title.isEmpty() || m.value("title").toString().contains(title))
                    hits.append(m);
            }
            return FakeServer::Response::json(QJsonObject{
                {"success", true},
                {"data", QJsonObject{{"list", pageOf(hits, page, size)}, {"total_pages", pagesOf(hits, size)}}}});
        });
        // A fixed reply: these category counts are not computed from materials, so adding or
        // deleting materials leaves them unchanged.
        server.route("GET", "/api/v1/material-categories",
                     FakeServer::Response::json(QJsonObject{
                         {"success", true},
                         {"data", QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 2}, {"name", "热销"}, {"material_count", 4}},
                                                                  QJsonObject{{"id", 3}, {"name", "数码配件"}, {"material_count", 1}}}},
                                              {"uncategorized", 1}}}}));
    }

    // Takes the first path segment after prefix as the id: "/api/v1/cards/7/items" leaves
    // "7/items", whose first segment gives 7. A non-numeric segment such as batch-delete gives 0.
    static qint64 idAfter(const FakeServer::Request &r, const QString &prefix)
    {
        return r.path.mid(prefix.size()).section(QLatin1Char('/'), 0, 0).toLongLong();
    }
    // Linear search on the id field; returns -1 when no record has that id, which the record
    // routes turn into a 404.
    static int indexIn(const QList<QJsonObject> &rows, qint64 id)
    {
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).value("id").toInteger() == id)
                return i;
        }
        return -1;
    }

    // Reading, saving and deleting one record, on the fixture's lists.
    void serveRecords()
    {
        // One handler for every method under /api/v1/cards/. The items and webhook paths are
        // answered before the lookup result is checked, so they succeed with empty data even for
        // an unknown id.
        server.routePrefix("*", "/api/v1/cards/", [this](const FakeServer::Request &r) {
            const int i = indexIn(cards, idAfter(r, QStringLiteral("/api/v1/cards/")));
            if (r.path.endsWith(QLatin1String("/items")) || r.path.contains(QLatin1String("webhook")))
                return FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonObject()}});
            if (i < 0)
                return FakeServer::Response::json(QJsonObject{{"detail", "not found"}}, 404);
            if (r.method == QLatin1String("DELETE")) {
                cards.removeAt(i);
                return ok();
            }
            // PUT merges the body into the stored record key by key: keys in the body overwrite,
            // and keys absent from it stay as they were.
            if (r.method == QLatin1String("PUT")) {
                const QJsonObject body = r.json().toObject();
                for (auto it = body.begin(); it != body.end(); ++it)
                    cards[i].insert(it.key(), it.value());
                return ok();
            }
            // Any other method reads the card, returned bare rather than wrapped in success/data.
            return FakeServer::Response::json(cards.at(i));
        });
        // New cards get id 900 plus the current count (903 after three cards) and go to the front,
        // so they show first in the next list.
        server.route("POST", "/api/v1/cards", [this](const FakeServer::Request &r) {
            QJsonObject card = r.json().toObject();
            card.insert("id", 900 + cards.size());
            cards.prepend(card);
            return FakeServer::Response::json(QJsonObject{{"success", true}, {"id", card.value("id")}});
        });
        server.routePrefix("*", "/api/v1/ai-knowledge-bases/", [this](const FakeServer::Request &r) {
            const int i = indexIn(agents, idAfter(r, QStringLiteral("/api/v1/ai-knowledge-bases/")));
            if (i < 0)
                return FakeServer::Response::json(QJsonObject{{"detail", "not found"}}, 404);
            if (r.method == QLatin1String("DELETE")) {
                agents.removeAt(i);
                return ok();
            }
            if (r.method == QLatin1String("PUT")) {
                const QJsonObject body = r.json().toObject();
                for (auto it = body.begin(); it != body.end(); ++it)
                    agents[i].insert(it.key(), it.value());
                return ok();
            }
            return FakeServer::Response::json(agents.at(i));
        });
        // Unlike new cards, new agents are appended, so they land at the end of the list.
        server.route("POST", "/api/v1/ai-knowledge-bases", [this](const FakeServer::Request &r) {
            QJsonObject agent = r.json().toObject();
            agent.insert("id", 900 + agents.size());
            agents.append(agent);
            return FakeServer::Response::json(QJsonObject{{"success", true}, {"id", agent.value("id")}});
        });
        const QString root = QStringLiteral("/api/v1/product-publish/materials/");
        // The batch-delete path is checked first because idAfter would read it as id 0 and send it
        // to the 404. Ids that are not found are skipped without error.
        server.routePrefix("*", root, [this, root](const FakeServer::Request &r) {
            if (r.method == QLatin1String("POST") && r.path == root + QLatin1String("batch-delete")) {
                const QJsonArray ids = r.json().toObject().value("ids").toArray();
                for (const QJsonValue &id : ids) {
                    const int i = indexIn(materials, id.toInteger());
                    if (i >= 0)
                        materials.removeAt(i);
                }
                return ok();
            }
            const qint64 id = idAfter(r, root);
            const int i = indexIn(materials, id);
            if (i < 0)
                return FakeServer::Response::json(QJsonObject{{"detail", "not found"}}, 404);
            if (r.method == QLatin1String("DELETE")) {
                materials.removeAt(i);
                return ok();
            }
            // Duplicate prepends a copy with a fresh 900-based id and leaves the source in place.
            if (r.method == QLatin1String("POST") && r.path.endsWith(QLatin1String("/duplicate"))) {
                QJsonObject copy = materials.at(i);
                copy.insert("id", 900 + materials.size());
                materials.prepend(copy);
                return ok();
            }
            if (r.method == QLatin1String("PUT")) {
                const QJsonObject body = r.json().toObject();
                for (auto it = body.begin(); it != body.end(); ++it)
                    materials[i].insert(it.key(), it.value());
                return ok();
            }
            // Reads wrap the material in success/data, the shape these material routes use for
            // their lists as well.
            return FakeServer::Response::json(QJsonObject{{"success", true}, {"data", materials.at(i)}});
        });
        // Assignment changes no record; it only echoes how many material_ids were sent.
        server.route("POST", "/api/v1/material-categories/assign", [](const FakeServer::Request &r) {
            const int count = int(r.json().toObject().value("material_ids").toArray().size());
            return FakeServer::Response::json(
                QJsonObject{{"success", true}, {"data", QJsonObject{{"assigned", count}}}});
        });
    }

    // Three records of each kind ("卡券 1" … of `cardType` with `cardExtra`,
    // "素材 1" …, "客服 1" …), served with every route of the three sections.
    void serveThreeOfEach(const QString &cardType, const QJsonObject &cardExtra)
    {
        // Ids run 1 to 3 in each list, so tests can address records as 1, 2 and 3; cardExtra goes
        // to every card.
        for (int i = 1; i <= 3; ++i) {
            cards.append(card(i, QStringLiteral("卡券 %1").arg(i), cardType, cardExtra));
            materials.append(material(i, QStringLiteral("素材 %1").arg(i)));
            agents.append(agent(i, QStringLiteral("客服 %1").arg(i)));
        }
        serveLists();
        serveRecords();
        server.route("GET", "/api/v1/mcp-servers", FakeServer::Response::json(QJsonObject{{"items", QJsonArray()}}));
    }

    // Types `text` over the field's value, as the operator does.
    static void typeOver(FormInput *field, const QString &text)
    {
        // Selecting first makes the insert replace the whole value instead of adding to it; on an
        // empty field it simply inserts.
        field->lineEdit()->selectAll();
        field->lineEdit()->insert(text);
    }
    static void typeOver(FormTextArea *field, const QString &text)
    {
        // The same replace-by-selection, for the multi-line editor.
        field->editor()->selectAll();
        field->editor()->insertPlainText(text);
    }

    static FakeServer::Response ok() { return FakeServer::Response::json(QJsonObject{{"success", true}}); }
    static FakeServer::Response refused(const QString &message)
    {
        // A refusal carried in the body: success is false, and message holds the text the page is
        // expected to show.
        return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", message}});
    }

    int requests(const QString &method, const QString &path) const
    {
        // Counts the requests the server recorded for this method and exact path.
        return int(server.requestsTo(method, path).size());
    }
    QList<QJsonObject> bodies(const QString &method, const QString &path) const
    {
        return requestBodies(server, method, path);
    }
};
