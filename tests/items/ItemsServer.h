/*
 * Tests build item objects with item or items, register the paged list with serve and the accounts
 * with serveAccounts on a FakeServer, and address per-item routes with itemPath. serve copies the
 * whole list into its handler and answers each GET by slicing it with page, reading the page
 * number from the query. ok and refused wrap a body with the success flag the client reads, so a
 * route can answer either way without building JSON by hand.
 */
#pragma once

#include "EndpointHarness.h"
#include "FakeServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <algorithm>

// The fake server's side of the items screens: item objects as the server
// lists them, the paged list, the seller accounts and the per-item routes.
namespace ItemsServer {

using namespace Qt::StringLiterals;

inline const QString kList = u"/api/v1/items/paginated"_s;
inline const QString kAccounts = u"/api/v1/cookies/details/paginated"_s;
inline const QString kSync = u"/api/v1/items/get-all-from-account"_s;

// The flag is inserted last, so a success key already in `o` is overwritten with true.
inline FakeServer::Response ok(QJsonObject o = {})
{
    o.insert(u"success"_s, true);
    return FakeServer::Response::json(o);
}

inline FakeServer::Response refused(const QString &message)
{
    return FakeServer::Response::json(QJsonObject{{u"success"_s, false}, {u"message"_s, message}});
}

// Item `i` of account "acc1" or "acc2"; every flag on for i == 0.
inline QJsonObject item(int i)
{
    // Item 0 is the only one with every flag set; the other flags follow the index, for example i
    // = 3 has is_seller_item false (3 % 4 == 3) and has_card false.
    const bool all = i == 0;
    // Even indexes belong to acc1 and odd ones to acc2; the id is "9" followed by the index padded
    // to five digits, so item(7) gets "900007".
    return QJsonObject{{u"cookie_id"_s, i % 2 == 0 ? u"acc1"_s : u"acc2"_s},
                       {u"item_id"_s, u"9%1"_s.arg(i, 5, 10, QLatin1Char('0'))},
                       {u"item_title"_s, u"商品 %1 全新未拆封 国行正品 支持验货"_s.arg(i)},
                       {u"item_description"_s, u"描述 %1"_s.arg(i)},
                       {u"item_image"_s, QString()},
                       {u"item_price"_s, QString::number(10 + i)},
                       {u"item_quantity"_s, QString::number(i % 7)},
                       {u"item_status_desc"_s, u"在售"_s},
                       {u"item_category"_s, i % 3 == 0 ? u"数码"_s : QString()},
                       {u"is_seller_item"_s, i % 4 != 3},
                       {u"is_polished"_s, all || i % 2 == 1},
                       {u"is_multi_spec"_s, all},
                       {u"multi_quantity_delivery"_s, all},
                       {u"has_card"_s, all || i % 3 == 1},
                       {u"has_default_reply"_s, all},
                       {u"default_reply_enabled"_s, all},
                       {u"has_ai_prompt"_s, all}};
}

inline QList<QJsonObject> items(int count)
{
    QList<QJsonObject> out;
    for (int i = 0; i < count; ++i)
        out.append(item(i));
    return out;
}

// Pages count from 1: with 45 items and size 20, page 3 holds indexes 40 to 44 and total_pages is
// (45 + 19) / 20 = 3. A page past the end gives an empty data array, and an empty list still
// reports one page.
inline QJsonObject page(const QList<QJsonObject> &all, int page, int size = 20)
{
    QJsonArray data;
    for (int i = (page - 1) * size; i < std::min<int>(int(all.size()), page * size); ++i)
        data.append(all.at(i));
    const int pages = std::max(1, int((all.size() + size - 1) / size));
    return QJsonObject{{u"success"_s, true}, {u"data"_s, data}, {u"total"_s, int(all.size())}, {u"total_pages"_s, pages}};
}

// The list answered page by page from `all`.
inline void serve(FakeServer &server, const QList<QJsonObject> &all)
{
    server.route(u"GET"_s, kList, [all](const FakeServer::Request &r) {
        // A missing or non-numeric page reads as 0 through toInt and is raised to 1, so such a
        // request gets the first page.
        return FakeServer::Response::json(page(all, std::max(1, r.queryValue(u"page"_s).toInt())));
    });
}

inline void serveAccounts(FakeServer &server)
{
    // acc2 has an empty remark, so screens are shown an account with nothing but its id.
    const QJsonArray accounts{QJsonObject{{u"id"_s, u"acc1"_s}, {u"remark"_s, u"主号"_s}},
                              QJsonObject{{u"id"_s, u"acc2"_s}, {u"remark"_s, QString()}}};
    server.route(u"GET"_s, kAccounts,
                 ok({{u"data"_s, accounts}, {u"total"_s, accounts.size()}, {u"total_pages"_s, 1}}));
}

// For item(1) and tail "/default-reply" this gives "/api/v1/items/acc2/900001/default-reply".
inline QString itemPath(const QJsonObject &item, const QString &tail = {})
{
    return u"/api/v1/items/"_s + item.value(u"cookie_id"_s).toString() + u'/' + item.value(u"item_id"_s).toString()
           + tail;
}

} // namespace ItemsServer
