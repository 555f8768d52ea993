#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One marketplace item of one seller account as the server has recorded it.
struct ShopItem
{
    struct Sku
    {
        QString id;
        QString price;
        QString quantity;
        QString specText; // "name:value" of each variant option joined by " / "

        friend bool operator==(const Sku &, const Sku &) = default;
    };

    QString cookieId;
    QString itemId;
    QString title;
    QString detail;
    QString image;
    QString price;
    QString quantity;
    QString statusDesc;
    QString category;
    bool isSellerItem = false;
    bool isPolished = false;
    bool isMultiSpec = false;
    bool multiQuantityDelivery = false;
    bool hasCard = false;
    bool hasDefaultReply = false;
    bool defaultReplyEnabled = false;
    bool hasAIPrompt = false;
    QList<Sku> skus;
    QString updatedAt;

    // The account id, "|" and the item id.
    QString id() const { return cookieId + u'|' + itemId; }

    // Builds an item from one object of the server's item list; never fails.
    static ShopItem fromJson(const QJsonObject &obj);

    // The list cache form: every property under its own name; decoding is
    // strict and fails as a whole on any missing or mistyped key.
    QJsonObject toCacheJson() const;
    static std::optional<ShopItem> fromCacheJson(const QJsonObject &obj);
    static QByteArray encodeCache(const QList<ShopItem> &items);
    static std::optional<QList<ShopItem>> decodeCache(const QByteArray &bytes);

    friend bool operator==(const ShopItem &, const ShopItem &) = default;
};

size_t qHash(const ShopItem::Sku &s, size_t seed = 0);
size_t qHash(const ShopItem &i, size_t seed = 0);
