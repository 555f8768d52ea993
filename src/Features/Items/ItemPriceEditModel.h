#pragma once

#include "Models/ShopItem.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <variant>

// The price and stock of one item, as typed in the price sheet: one price
// and stock for an item with fewer than two SKUs, else one pair per SKU id
// (two SKUs with the same id share one pair). Texts are kept as typed and
// turned into numbers only when saving (ItemNumbers' strict rules); the
// updated item carries the typed texts.
//
// A save runs to its end even when the sheet closed meanwhile: a change the
// server accepted is always handed to `onSaved`.
class ItemPriceEditModel : public QObject
{
    Q_OBJECT

public:
    using SavedAction = std::function<void(const ShopItem &)>;

    struct Outgoing
    {
        QJsonObject body;
        ShopItem updated;
    };

    ItemPriceEditModel(ShopItem item, SavedAction onSaved, QObject *parent = nullptr);

    const ShopItem &item() const { return m_item; }
    bool skuMode() const { return m_item.skus.size() >= 2; }

    QString price() const { return m_price; }
    void setPrice(const QString &text) { m_price = text; }
    QString quantity() const { return m_quantity; }
    void setQuantity(const QString &text) { m_quantity = text; }
    QString skuPrice(const QString &skuId) const { return m_skuPrice.value(skuId); }
    void setSkuPrice(const QString &skuId, const QString &text);
    QString skuQuantity(const QString &skuId) const { return m_skuQty.value(skuId); }
    void setSkuQuantity(const QString &skuId, const QString &text);

    // A field differs from what `seed` put in.
    bool edited() const;

    bool saving() const { return m_saving; }
    const std::optional<QString> &error() const { return m_error; }

    // Copies the item's price and stock (and every SKU's) into the fields.
    void seed();
    // The request body and the updated item, or the message that refuses them.
    std::variant<QString, Outgoing> outgoing() const;

    // Validates, sends, and on success hands the updated item on and asks the
    // sheet to close; a failure stays in `error`.
    QCoro::Task<void> save();

Q_SIGNALS:
    void changed();
    // A field changed from code (seeding, another SKU with the same id).
    void fieldsChanged();
    void closeRequested();

private:
    ShopItem m_item;
    SavedAction m_onSaved;
    QString m_price;
    QString m_quantity;
    QHash<QString, QString> m_skuPrice;
    QHash<QString, QString> m_skuQty;
    QStringList m_seeded; // the fields as seeded
    bool m_saving = false;
    std::optional<QString> m_error;
};
