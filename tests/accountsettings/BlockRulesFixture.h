/*
 * Holds canned delivery-block data for shop-1: the rules and items endpoint paths, a builder for
 * one rule object, a three-rule list and an items reply. serve routes both GETs to these answers
 * and answers any PUT to the rules path with success. A test therefore calls serve on a started
 * AccountSettingsFixture before opening a page.
 */
#pragma once

#include "AccountSettingsFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The rule lists and item lists the delivery-block tests serve.
namespace BlockRulesFixture {

inline const QString kRules = QStringLiteral("/api/v1/cookies/shop-1/delivery-block-rules");
inline const QString kItems = QStringLiteral("/api/v1/items/cookie/shop-1");

// Every rule carries the full set of keys with neutral values. config is added only when it is
// non-empty, so a rule can also be served without that key.
inline QJsonObject rule(const QString &code, const QString &name, bool enabled, int priority,
                        const QJsonObject &config = {})
{
    QJsonObject o{{"rule_code", code},   {"rule_name", name},         {"enabled", enabled},
                  {"priority", priority}, {"block_reason", QString()}, {"auto_close_order", false},
                  {"only_card_after_close", false}, {"excluded_item_ids", QJsonArray{}}};
    if (!config.isEmpty())
        o.insert("config", config);
    return o;
}

// Two rules the client knows and one it does not.
inline QJsonArray twoRulesAndAnUnknownOne()
{
    QJsonObject credit = rule(QStringLiteral("buyer_credit_zero"), QStringLiteral("零信用买家"), true, 1);
    credit.insert("rule_description", QStringLiteral("买家信用为 0 时不自动发货"));
    credit.insert("default_config", QJsonObject{{"threshold", 0}});
    credit.insert("block_reason", QStringLiteral("您的账号暂无评价，请联系客服人工发货"));
    QJsonObject unconfirmed = rule(QStringLiteral("buyer_unconfirmed"), QStringLiteral("未确认收货"), true, 2,
                                   {{"min_count", 2}, {"same_item_only", true}});
    unconfirmed.insert("rule_description", QStringLiteral("买家有未确认收货的订单时拦截"));
    unconfirmed.insert("auto_close_order", true);
    // One excluded id matches an item that items() serves, and the other matches none of them.
    unconfirmed.insert("excluded_item_ids", QJsonArray{"661001", "gone-7"});
    // This is the rule whose code the client does not know; it is served disabled and with a
    // config of its own.
    QJsonObject unknown = rule(QStringLiteral("night_order"), QStringLiteral("夜间下单"), false, 3,
                               {{"from", "01:00"}, {"to", "06:00"}});
    unknown.insert("rule_description", QStringLiteral("凌晨下单的订单暂缓发货"));
    return {credit, unconfirmed, unknown};
}

inline QJsonObject items()
{
    // The prices come as a string, a number and absent, and the last item has an empty title.
    return QJsonObject{{"success", true},
                       {"items", QJsonArray{QJsonObject{{"item_id", "661001"}, {"title", QStringLiteral("九成新机械键盘")},
                                                        {"price", "199"}},
                                           QJsonObject{{"item_id", "661002"}, {"title", QStringLiteral("蓝牙耳机 Pro")},
                                                        {"price", 88.5}},
                                           QJsonObject{{"item_id", "ABC-9"}, {"title", ""}}}}};
}

inline void serve(AccountSettingsFixture &f, const QJsonArray &rules)
{
    f.server.route("GET", kRules, FakeServer::Response::json(QJsonObject{{"success", true}, {"data", rules}}));
    f.server.route("GET", kItems, FakeServer::Response::json(items()));
    f.server.route("PUT", kRules, FakeServer::Response::json(QJsonObject{{"success", true}}));
}

} // namespace BlockRulesFixture
