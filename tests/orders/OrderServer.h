/*
 * Builds canned JSON replies for the fake server's order routes. Every reply goes through `ok`,
 * which copies a body and sets `success` to true; `detail`, `cards` and `account` each put their
 * payload under `data` first. `serve` reads the order number out of the given order and routes its
 * detail, the account lookup and its card keys with that number. The account path holds no number,
 * so each `serve` call routes that same path again.
 */
#pragma once

#include "EndpointHarness.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The fake server's answers for the order screens: one order's detail, the
// seller account it belongs to, the card-key states of its codes and the
// buyer's orders.
namespace OrderServer {

using namespace Qt::StringLiterals;

// The order number is appended in `serve`: the default order's detail lives at
// "/api/v1/orders/4001".
inline const QString kDetail = u"/api/v1/orders/"_s;
inline const QString kAccounts = u"/api/v1/cookies/details/paginated"_s;
inline const QString kOrderCards = u"/api/v1/card-status/order/"_s;
// Callers append the account and buyer ids, as in "acc1/b77".
inline const QString kBuyerCards = u"/api/v1/card-status/buyer/"_s;
// Also completed by callers with account and buyer ids, as with `kBuyerCards`.
inline const QString kCustomerOrders = u"/api/v1/chat-new/customer-orders/"_s;

// A paid order with every field the pane shows.
inline QJsonObject order(const QString &number = u"4001"_s)
{
    // Only `order_id` depends on `number`; every other field is the same for each order built
    // here, so two orders from this differ only in their number.
    return QJsonObject{{u"order_id"_s, number},
                       {u"cookie_id"_s, u"acc1"_s},
                       {u"item_id"_s, u"item9"_s},
                       {u"item_title"_s, u"AirPods Pro 二代 全新未拆"_s},
                       {u"buyer_id"_s, u"b77"_s},
                       {u"buyer_fish_nick"_s, u"小明"_s},
                       {u"chat_id"_s, u"c55"_s},
                       {u"sku_info"_s, u"颜色:白色"_s},
                       {u"quantity"_s, 1},
                       {u"amount"_s, u"12.5"_s},
                       {u"status"_s, u"paid"_s},
                       {u"is_bargain"_s, true},
                       {u"is_rated"_s, true},
                       {u"receiver_name"_s, u"张三"_s},
                       {u"receiver_phone"_s, u"138****0000"_s},
                       {u"receiver_address"_s, u"浙江省杭州市西湖区文三路 1 号"_s},
                       {u"delivery_method"_s, u"auto"_s},
                       {u"delivery_content"_s, u"兑换码：A1B2-C3D4"_s},
                       {u"delivery_fail_reason"_s, u"库存不足，请补货后重发"_s},
                       {u"placed_at"_s, u"2024-05-01 10:20:30"_s}};
}

// The body is copied, and `insert` replaces any `success` it already had. For example,
// `ok({{"data", x}})` gives `{"data": x, "success": true}`.
inline FakeServer::Response ok(const QJsonObject &body)
{
    QJsonObject reply = body;
    reply.insert(u"success"_s, true);
    return FakeServer::Response::json(reply);
}

// The order goes under `data`, so the client reads it from `data`, not from the top level.
inline FakeServer::Response detail(const QJsonObject &o) { return ok({{u"data"_s, o}}); }

// Each card has the same six keys. The injection and redemption times default to empty strings,
// and `expires_at` is always an empty string.
inline QJsonObject card(const QString &code, const QString &status, const QString &text,
                        const QString &injected = {}, const QString &redeemed = {})
{
    return QJsonObject{{u"code"_s, code},       {u"status"_s, status},         {u"status_text"_s, text},
                       {u"injected_at"_s, injected}, {u"redeemed_at"_s, redeemed}, {u"expires_at"_s, QString()}};
}

// One order's group of unredeemed keys, as the buyer's key list answers it.
inline QJsonObject keyGroup(const QString &orderNo, const QStringList &codes)
{
    // These cards carry only code, status and status text, with none of the time fields that
    // `card` adds.
    QJsonArray cards;
    for (const QString &code : codes)
        cards.append(QJsonObject{{u"code"_s, code}, {u"status"_s, u"unredeemed"_s}, {u"status_text"_s, u"未兑换"_s}});
    return QJsonObject{{u"order_no"_s, orderNo}, {u"cards"_s, cards}};
}

// `configured` defaults to true. Passing false answers with keys but the flag off, which lets a
// test check that the keys are ignored.
inline FakeServer::Response cards(const QJsonArray &groups, bool configured = true)
{
    return ok({{u"data"_s, QJsonObject{{u"configured"_s, configured}, {u"orders"_s, groups}}}});
}

// One group of three cards: used, unredeemed and disabled. Only the used card has a redemption
// time, and the unredeemed one has no times at all.
inline QJsonArray threeCards(const QString &orderNo = u"4001"_s)
{
    return QJsonArray{QJsonObject{
        {u"order_no"_s, orderNo},
        {u"cards"_s, QJsonArray{card(u"VPN-7F3A-1234"_s, u"used"_s, u"已使用"_s, u"2024-05-02 09:00:00"_s,
                                     u"2024-05-03 09:00:00"_s),
                                card(u"VPN-8B21-5678"_s, u"unredeemed"_s, u"未兑换"_s),
                                card(u"VPN-9C44-9012"_s, u"disabled"_s, u"已禁用"_s, u"2024-05-01 12:00:00"_s)}}}};
}

// The account list answering the name lookup.
inline FakeServer::Response account(const QString &id, const QString &remark)
{
    // A list of exactly one account, so `total` and `total_pages` are both 1.
    return ok({{u"data"_s, QJsonArray{QJsonObject{{u"id"_s, id}, {u"remark"_s, remark}}}},
               {u"total"_s, 1},
               {u"total_pages"_s, 1}});
}

// Every route of one order, answering at once.
inline void serve(FakeServer &server, const QJsonObject &o = order(), const QString &remark = u"主号"_s)
{
    // The routes take the order's own number, so serving order "4002" answers
    // "/api/v1/orders/4002" and its card route.
    const QString number = o.value(u"order_id"_s).toString();
    server.route(u"GET"_s, kDetail + number, detail(o));
    server.route(u"GET"_s, kAccounts, account(o.value(u"cookie_id"_s).toString(), remark));
    server.route(u"GET"_s, kOrderCards + number, cards(threeCards(number)));
}

// Buyer-list rows use `order_no` rather than `order_id`, and every row gets the same placing time.
inline QJsonObject customerOrder(const QString &number, const QString &title, const QString &amount,
                                 const QString &status)
{
    return QJsonObject{{u"order_no"_s, number},
                       {u"item_title"_s, title},
                       {u"amount"_s, amount},
                       {u"status"_s, status},
                       {u"placed_at"_s, u"2024-05-01 10:20:30"_s}};
}

} // namespace OrderServer
