#pragma once

#include "OrderServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <algorithm>

// The fake server's order list: a set of orders answered page by page with
// the filters the list sends, and the seller accounts of the filter menu.
namespace OrderListServer {

using namespace Qt::StringLiterals;

inline const QString kList = u"/api/v1/orders"_s;

// Order number "5" followed by four digits of `i`; statuses and accounts
// cycle so a set of 25 mixes every kind.
inline QJsonObject listOrder(int i)
{
    static const QStringList statuses = {u"pending_ship"_s, u"shipped"_s,  u"completed"_s, u"pending_payment"_s,
                                         u"refunding"_s,    u"cancelled"_s, u"paid"_s};
    static const QStringList titles = {u"AirPods Pro 二代 全新未拆"_s, u"Switch 游戏卡 塞尔达传说 王国之泪 中文版 实体卡带"_s,
                                       u"三体 全集 平装"_s, u"iPad 保护壳 11寸"_s, u"Kindle Paperwhite 5"_s};
    static const QStringList buyers = {u"爱吃橘子的猫"_s, u"晚风"_s, u""_s, u"Leo"_s, u"书虫"_s};
    QJsonObject o = OrderServer::order(u"5%1"_s.arg(i, 4, 10, QLatin1Char('0')));
    o.insert(u"cookie_id"_s, i % 3 == 0 ? u"acc1"_s : (i % 3 == 1 ? u"acc2"_s : u"acc3"_s));
    o.insert(u"status"_s, statuses.at(i % statuses.size()));
    o.insert(u"item_title"_s, titles.at(i % titles.size()));
    o.insert(u"item_image"_s, QString());
    o.insert(u"buyer_fish_nick"_s, buyers.at(i % buyers.size()));
    o.insert(u"buyer_id"_s, u"b%1"_s.arg(i % 7));
    o.insert(u"quantity"_s, i % 4 == 0 ? 2 : 1);
    o.insert(u"is_bargain"_s, i % 5 == 0);
    o.insert(u"sku_info"_s, i % 2 == 0 ? u"颜色:白色"_s : QString());
    o.insert(u"amount"_s, QString::number(19.9 + i, 'f', 2));
    o.insert(u"delivery_fail_reason"_s, i == 3 ? u"卡券库存不足"_s : QString());
    o.insert(u"placed_at"_s, u"2024-05-%1 10:20:30"_s.arg(1 + i % 28, 2, 10, QLatin1Char('0')));
    return o;
}

inline QList<QJsonObject> listOrders(int count)
{
    QList<QJsonObject> out;
    for (int i = 0; i < count; ++i)
        out.append(listOrder(i));
    return out;
}

// One page of `orders` as the server sends it.
inline QJsonObject page(const QList<QJsonObject> &orders, int page, int size)
{
    QJsonArray data;
    for (int i = (page - 1) * size; i < std::min<int>(int(orders.size()), page * size); ++i)
        data.append(orders.at(i));
    return QJsonObject{{u"success"_s, true},
                       {u"data"_s, data},
                       {u"total"_s, int(orders.size())},
                       {u"total_pages"_s, std::max(1, int((orders.size() + size - 1) / size))}};
}

// Answers the list with `orders`, filtered by account, status and search
// (order number or title) as the server would.
inline void serve(FakeServer &server, const QList<QJsonObject> &orders)
{
    server.route(u"GET"_s, kList, [orders](const FakeServer::Request &r) {
        const QString account = r.queryValue(u"cookie_id"_s);
        const QString status = r.queryValue(u"status"_s);
        const QString search = r.queryValue(u"search"_s);
        QList<QJsonObject> hits;
        for (const QJsonObject &o : orders) {
            if (!account.isEmpty() && o.value(u"cookie_id"_s).toString() != account)
                continue;
            if (!status.isEmpty() && o.value(u"status"_s).toString() != status)
                continue;
            if (!search.isEmpty() && !o.value(u"order_id"_s).toString().contains(search)
                && !o.value(u"item_title"_s).toString().contains(search))
                continue;
            hits.append(o);
        }
        const int p = std::max(1, r.queryValue(u"page"_s).toInt());
        const int size = std::max(1, r.queryValue(u"page_size"_s).toInt());
        return FakeServer::Response::json(page(hits, p, size));
    });
}

inline QJsonObject account(const QString &id, const QString &remark)
{
    return QJsonObject{{u"id"_s, id}, {u"remark"_s, remark}};
}

inline void serveAccounts(FakeServer &server, const QJsonArray &accounts)
{
    server.route(u"GET"_s, OrderServer::kAccounts,
                 OrderServer::ok({{u"data"_s, accounts}, {u"total"_s, accounts.size()}, {u"total_pages"_s, 1}}));
}

} // namespace OrderListServer
